#include "toolkit/text_color.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

double Channel(TColor colour, int shift)
{
    const double c = double((colour >> shift) & 0xFFu) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance, as WCAG defines it for sRGB.
double Luminance(TColor colour)
{
    return 0.2126 * Channel(colour, 0) + 0.7152 * Channel(colour, 8) + 0.0722 * Channel(colour, 16);
}

TColor Mixed(TColor colour, TColor towards, double amount)
{
    TColor result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double from = double((colour >> shift) & 0xFFu);
        const double to = double((towards >> shift) & 0xFFu);
        result |= TColor(std::lround(from + (to - from) * amount)) << shift;
    }
    return result;
}

}  // namespace

double Contrast(TColor a, TColor b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableOn(TColor text, TColor ground)
{
    text &= 0xFFFFFFu;
    ground &= 0xFFFFFFu;
    if (Contrast(text, ground) >= kReadableContrast)
        return text;
    // White stands out more from a ground darker than the middle grey, black
    // from a lighter one; mixing in more of it only ever adds contrast, so
    // the least that is enough is found by halving.
    const TColor towards = Contrast(0xFFFFFFu, ground) >= Contrast(0, ground) ? 0xFFFFFFu : 0;
    double low = 0.0, high = 1.0;
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        (Contrast(Mixed(text, towards, middle), ground) >= kReadableContrast ? high : low) = middle;
    }
    return Mixed(text, towards, high);
}

}  // namespace toolkit
