// Turns the total of a pass into the interpretation text the user sees.
#pragma once

#include <array>
#include <cstdint>

namespace questionnaire {

// An inclusive range of totals and its text. The text is UTF-8, broken by
// hand into lines joined by CR LF, with no break after the last line.
struct ResultBand {
    std::int32_t low;
    std::int32_t high;
    const char* text;
};

// Seven bands covering 0 to 32 without overlap, lowest first; a higher
// total means a less sociable respondent.
extern const std::array<ResultBand, 7> ResultBands;

// The text of the band holding score; score lies between 0 and 32.
const char* Interpret(std::int32_t score);

}  // namespace questionnaire
