#include "web_native.h"

#include "toolkit/tone.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, web_start_tone, (unsigned frequencyHz, unsigned durationMs), {
    return Page.beep(frequencyHz, durationMs) ? 1 : 0;
});
// clang-format on

namespace toolkit {

// Web Audio plays the tone; the program waits while it sounds, as the
// desktop's does, with the person's input kept queued meanwhile. A tone
// held until the main window is on the page (see Page.beep) sounds while
// the program goes on to show it.
void Beep(unsigned frequencyHz, unsigned durationMs)
{
    if (web_start_tone(frequencyHz, durationMs) != 0)
        web::Pause(durationMs);
}

}  // namespace toolkit
