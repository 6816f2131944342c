// How a caption laid out for the designed face fits its designed width when
// a stand-in face runs wider. Shared by every backend, so that a label reads
// the same under each.
#pragma once

#include <cstddef>

namespace toolkit {

// At 11 px the faces that stand in leave about a pixel between letters;
// closing up each by a quarter of it keeps a gap that the eye still sees.
inline constexpr double kMostTightening = 0.25;

// The pixels by which every letter of a caption is closed up so that its
// natural width fits the designed one: 0 when it fits already, and at most
// kMostTightening, so that letters never touch, even when the caption then
// still does not fit (a line of labels is then laid out afresh, see
// line_layout.h).
double LetterTightening(int naturalWidth, int designedWidth, std::size_t letters);

}  // namespace toolkit
