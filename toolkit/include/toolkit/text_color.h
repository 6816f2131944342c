// How a text color stays readable on whatever ground the desktop's scheme
// paints. A fixed color, such as the links' blue, is chosen for the light
// face of classic dialogs; on a dark scheme it would all but vanish (blue on
// dark grey stands out by 1.5 : 1). Shared by every backend, so that a text
// reads the same under each; the backends only give the ground's color.
#pragma once

#include "toolkit/component.h"

namespace toolkit {

// What WCAG asks of text that people read: 4.5 : 1.
inline constexpr double kReadableContrast = 4.5;

// The contrast of two plain colors (no system colors), from 1 to 21.
double Contrast(TColor a, TColor b);

// `text` where it stands out from `ground` by kReadableContrast, as designed;
// otherwise the same color mixed with white (on a dark ground) or black (on
// a light one) just far enough to. Both are plain colors.
TColor ReadableOn(TColor text, TColor ground);

}  // namespace toolkit
