#include "win32_native.h"

#include "toolkit/tone.h"

namespace toolkit {

void Beep(unsigned frequencyHz, unsigned durationMs)
{
    // Windows' own tone returns once it has played, as the toolkit's must.
    ::Beep(frequencyHz, durationMs);
}

}  // namespace toolkit
