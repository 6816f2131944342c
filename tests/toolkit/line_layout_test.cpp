// The one rule by which every backend lays out a line of labels: a sentence
// with links over its runs of blanks and after its end. The widths are those
// of About's first line at 11 px in the faces Debian has.
#include "toolkit/line_layout.h"

#include "toolkit/caption_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using toolkit::LineLayout;
using toolkit::LineMeasure;

const std::string kSentence = "Разработал               , специально для сайта";

// About's line in one face: the widths of "Разработал ", of ", специально для
// сайта" and where it starts in the whole caption, of the whole caption, of
// the developer's name and of the site's host, and of one blank.
struct Face {
    const char* name;
    int prefix, suffixOffset, suffix, whole, developer, host, blank;
    bool keepsDesign;
    int clientWidth;  // of the dialog, designed 352
    int developerLeft, hostLeft;
};

LineMeasure AboutLine(const Face& face)
{
    LineMeasure line;
    line.sentence = {8, 224, 13, face.whole, 47};
    line.parts = {{0, face.prefix, face.blank, 0}, {face.suffixOffset, face.suffix, 0, 25}};
    line.followers = {{72, 40, 13, face.developer, 8}, {240, 108, 13, face.host, 11}};
    line.blank = face.blank;
    line.lineHeight = 13;
    return line;
}

// What is drawn, in reading order: [left, right) of each part and label, as
// each caption takes it once closed up.
std::vector<std::pair<double, double>> Drawn(const LineMeasure& line, const LineLayout& layout)
{
    std::vector<std::pair<double, double>> spans;
    auto label = [&](std::size_t i) {
        const auto& placed = layout.followers[i];
        const auto& measured = line.followers[i];
        spans.push_back({double(placed.left),
                         placed.left + measured.natural - placed.tightening * measured.letters});
    };
    const double t = layout.sentence.tightening;
    for (std::size_t i = 0; i < line.parts.size(); ++i) {
        const auto& part = line.parts[i];
        double left = layout.sentence.left + part.offset - t * part.lettersBefore;
        if (!layout.partLefts.empty())
            left = layout.sentence.left + layout.partLefts[i];
        spans.push_back({left, left + part.width - part.trailing});
        if (i + 1 < line.parts.size())
            label(i);
    }
    for (std::size_t i = line.parts.size() - 1; i < line.followers.size(); ++i)
        label(i);
    return spans;
}

class AboutLineIn : public testing::TestWithParam<Face> {};

TEST_P(AboutLineIn, EveryPartIsDrawnWholeAndClearOfTheNext)
{
    const Face face = GetParam();
    const LineMeasure line = AboutLine(face);
    const LineLayout layout = toolkit::LayOutLine(line);
    EXPECT_EQ(layout.designed, face.keepsDesign);
    EXPECT_EQ(layout.partLefts.empty(), face.keepsDesign) << "drawn whole only as designed";

    const auto spans = Drawn(line, layout);
    ASSERT_EQ(spans.size(), 4u);
    for (std::size_t i = 0; i + 1 < spans.size(); ++i)
        EXPECT_LE(spans[i].second, spans[i + 1].first + 1e-9)
            << "part " << i << " runs under part " << i + 1;
    EXPECT_GE(spans[3].first - spans[2].second, face.blank) << "the host apart from 'сайта'";
    for (std::size_t i = 0; i < layout.followers.size(); ++i) {
        const auto& placed = layout.followers[i];
        EXPECT_GE(placed.left, line.followers[i].left) << "a label never moves left";
        EXPECT_LE(placed.tightening, toolkit::kMostTightening);
        EXPECT_LE(line.followers[i].natural - placed.tightening * line.followers[i].letters,
                  placed.width + 1e-9)
            << "label " << i << " is cut by its own width";
    }
    // The name's label ends before the sentence goes on: it hides no comma.
    if (!layout.partLefts.empty()) {
        EXPECT_LE(layout.followers[0].left + layout.followers[0].width,
                  layout.sentence.left + layout.partLefts[1]);
    }
    EXPECT_EQ(toolkit::NeededClientWidth(352, 348, layout.right), face.clientWidth);
    EXPECT_EQ(layout.followers[0].left, face.developerLeft);
    EXPECT_EQ(layout.followers[1].left, face.hostLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, AboutLineIn,
    testing::Values(
        // The designed face: every label fits its designed room exactly.
        Face{"MsSansSerif", 64, 109, 115, 224, 40, 100, 3, true, 352, 72, 240},
        // A little wider: the name, closed up a little, keeps the design.
        Face{"NearlyDesigned", 64, 106, 115, 221, 43, 100, 3, true, 352, 72, 240},
        // The name would need closing up until its letters touch: the
        // sentence goes on after it, and the host moves on by a pixel.
        Face{"LiberationSans", 63, 106, 120, 226, 46, 60, 3, false, 352, 72, 241},
        // "Разработал " itself runs past the name's designed place.
        Face{"DejaVuSans", 70, 119, 137, 256, 51, 69, 3, false, 352, 78, 269},
        Face{"NotoSans", 65, 105, 125, 230, 48, 65, 3, false, 352, 73, 249},
        Face{"FreeSans", 61, 99, 115, 214, 45, 59, 3, false, 352, 72, 240},
        // A face wide enough that the dialog must widen for the line.
        Face{"Wide", 90, 150, 170, 320, 60, 80, 5, false, 419, 98, 333}),
    [](const testing::TestParamInfo<Face>& info) { return std::string(info.param.name); });

TEST(AboutLine, MoreLinksThanRunsOfBlanksFollowTheSentence)
{
    LineMeasure line = AboutLine(Face{"Designed", 64, 109, 115, 224, 40, 100, 3, true, 352, 0, 0});
    line.parts.pop_back();  // the caption lost its run of blanks
    line.parts[0].width = 224;
    line.parts[0].trailing = 0;
    const LineLayout layout = toolkit::LayOutLine(line);
    EXPECT_FALSE(layout.designed);
    EXPECT_GE(layout.followers[0].left, layout.sentence.left + 224 + 3);
    EXPECT_GE(layout.followers[1].left, layout.followers[0].left + 40 + 3);
}

TEST(AboutLine, EveryLabelIsAsTallAsTheFacesLine)
{
    // Noto Sans at 11 px: its descenders and underline reach below 13 px.
    for (const int name : {40, 60}) {
        LineMeasure line =
            AboutLine(Face{"Noto", 64, 109, 115, 224, name, 100, 3, true, 352, 0, 0});
        line.lineHeight = 15;
        const LineLayout layout = toolkit::LayOutLine(line);
        EXPECT_EQ(layout.sentence.height, 15);
        for (const auto& placed : layout.followers)
            EXPECT_EQ(placed.height, 15);
    }
}

TEST(AboutLine, ALabelHasRoomForItsInkWhereNothingFollowsClose)
{
    const LineLayout layout = toolkit::LayOutLine(
        AboutLine(Face{"FreeSans", 61, 99, 115, 214, 45, 59, 3, false, 352, 0, 0}));
    EXPECT_EQ(layout.sentence.width, 72 + 45 + 115 + toolkit::kInkOverhang - 8);
    EXPECT_EQ(layout.followers[0].width, 45) << "the comma follows the name at once";
    EXPECT_EQ(layout.followers[1].width, 108) << "as designed, wider than its caption";
}

struct Split {
    std::string caption;
    std::vector<std::string> parts;
    std::vector<std::size_t> lettersBefore;
};

class SplitAtBlankRuns : public testing::TestWithParam<Split> {};

TEST_P(SplitAtBlankRuns, CutsAtEachRunAndKeepsItsFirstBlank)
{
    const Split c = GetParam();
    const auto parts = toolkit::SplitAtBlankRuns(c.caption);
    std::vector<std::string> texts;
    std::vector<std::size_t> before;
    for (const auto& part : parts) {
        texts.push_back(c.caption.substr(part.begin, part.length));
        before.push_back(part.lettersBefore);
    }
    EXPECT_EQ(texts, c.parts);
    EXPECT_EQ(before, c.lettersBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, SplitAtBlankRuns,
    testing::Values(Split{kSentence, {"Разработал ", ", специально для сайта"}, {0, 25}},
                    Split{"для сайта", {"для сайта"}, {0}},
                    Split{"a  b   c", {"a ", "b ", "c"}, {0, 3, 7}}, Split{"", {""}, {0}}));

TEST(LetterCount, CountsLettersNotBytes)
{
    EXPECT_EQ(toolkit::LetterCount(kSentence), 47u);
    EXPECT_EQ(toolkit::LetterCount("Ludrevan"), 8u);
}

}  // namespace
