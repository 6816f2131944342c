// How a caption laid out for the designed face fits its designed width when
// a stand-in face runs wider. Shared by every backend, so that a label reads
// the same under each.
#pragma once

#include <cstddef>

namespace toolkit {

// The pixels by which every letter of a caption is closed up so that its
// natural width fits the designed one: 0 when it fits already, at most one
// pixel a letter, so the caption stays readable even when it still does not
// fit quite.
double LetterTightening(int naturalWidth, int designedWidth, std::size_t letters);

}  // namespace toolkit
