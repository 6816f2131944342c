#include "toolkit/caption_fit.h"

#include <algorithm>

namespace toolkit {

double LetterTightening(int naturalWidth, int designedWidth, std::size_t letters)
{
    const int overflow = naturalWidth - designedWidth;
    if (overflow <= 0 || letters == 0)
        return 0.0;
    // Half a pixel more than the overflow, so that rounding of the letters'
    // places cannot leave the last one cut.
    return std::min(kMostTightening, (overflow + 0.5) / double(letters));
}

}  // namespace toolkit
