// How one line made of several labels reads whole in any face: a sentence
// label whose caption leaves runs of blanks where later labels (links) lie
// over it, and labels that follow its end. Shared by every backend, so that
// the line reads the same under each; the backends only measure and draw.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace toolkit {

// A part of a caption between the runs of blanks that other labels lie over:
// bytes [begin, begin + length) of the UTF-8 caption. A part before a run
// keeps the run's first blank: the space between its last word and the label
// that comes next.
struct CaptionPart {
    std::size_t begin = 0;
    std::size_t length = 0;
    std::size_t lettersBefore = 0;  // letters (code points) of the caption before it
};

// The parts of a caption, cut at each run of two blanks or more; a caption
// without such a run is one part.
std::vector<CaptionPart> SplitAtBlankRuns(const std::string& caption);

// Letters (code points) of a UTF-8 text.
std::size_t LetterCount(const std::string& text);

// A label as designed, and its caption as measured in the face on screen.
struct MeasuredLabel {
    int left = 0;
    int width = 0;
    int height = 0;
    int natural = 0;  // the caption's width, its letters not closed up
    std::size_t letters = 0;
};

// A part of the sentence (see SplitAtBlankRuns), measured in the face on screen.
struct MeasuredPart {
    int offset = 0;    // where it starts when the whole caption is drawn
    int width = 0;     // its own width
    int trailing = 0;  // the width of the blank it ends with, 0 if none
    std::size_t lettersBefore = 0;
};

struct LineMeasure {
    MeasuredLabel sentence;
    std::vector<MeasuredPart> parts;
    // The labels that continue the sentence, in the order of their designed
    // left: first those over its runs of blanks, one for each run, then those
    // after its end.
    std::vector<MeasuredLabel> followers;
    int blank = 0;       // the width of one blank
    int lineHeight = 0;  // from the top of the face's ascent to the bottom of its descent
};

struct PlacedLabel {
    int left = 0;
    int width = 0;
    int height = 0;           // the designed one, or the face's line height if taller
    double tightening = 0.0;  // pixels each letter is closed up by
};

struct LineLayout {
    bool designed = true;  // every label keeps its designed place
    PlacedLabel sentence;
    // Where each part of the sentence is drawn, from the sentence's left;
    // empty while the caption is drawn whole.
    std::vector<int> partLefts;
    std::vector<PlacedLabel> followers;
    int right = 0;  // where the line's last label ends
};

// A glyph's ink may stand out of its advance by a pixel (Liberation Sans'
// "а" under Windows' renderer), and the last column must stay clear: a label
// gets that room beyond its caption where nothing follows close after it.
inline constexpr int kInkOverhang = 2;

// Each part of the sentence and each label goes at its designed place, or,
// where the one before it runs on past that place, right after it: a label
// after the sentence's end a blank apart. A label that runs on by less than
// LetterTightening can take up is closed up instead, so that what follows
// keeps its place.
LineLayout LayOutLine(const LineMeasure& line);

// The client width a form needs so that a line laid out to `laidOutRight`
// keeps the margin the designed layout has on its right.
int NeededClientWidth(int designedClient, int designedRight, int laidOutRight);

}  // namespace toolkit
