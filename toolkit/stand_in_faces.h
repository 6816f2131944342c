// The faces that stand in for a designed face the system lacks, for every
// backend alike.
#pragma once

namespace toolkit {

// Each has Cyrillic; nearest to the classic Windows dialog face in width
// first, so that captions fit their designed room. Windows has the first;
// Linux has the metric twins of Arial where installed; Wine always has its
// own Tahoma, which runs wider; DejaVu Sans and FreeSans run wider still.
inline constexpr const char* kStandInFaces[] = {
    "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial", "Tahoma",
    "DejaVu Sans",          "FreeSans",
};

}  // namespace toolkit
