// Sounds the toolkit tone a given number of times, so the tone tests can look
// at what reaches the audio device.
//
//   tone_probe [count [frequencyHz [durationMs]]]     defaults: 1 100 300
#include "toolkit/tone.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool ParseUnsigned(const char* text, unsigned& value)
{
    char* end = nullptr;
    errno = 0;
    const unsigned long parsed = std::strtoul(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' || parsed > 0xFFFFFFFFul)
        return false;
    value = static_cast<unsigned>(parsed);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned values[3] = {1, 100, 300};  // count, frequency, duration
    if (argc > 4) {
        std::fputs("usage: tone_probe [count [frequencyHz [durationMs]]]\n", stderr);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        if (!ParseUnsigned(argv[i], values[i - 1])) {
            std::fprintf(stderr, "tone_probe: not a number: %s\n", argv[i]);
            return 2;
        }
    }
    for (unsigned n = 0; n < values[0]; ++n)
        toolkit::Beep(values[1], values[2]);
    return 0;
}
