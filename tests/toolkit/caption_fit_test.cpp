// The one rule by which every backend fits a caption to its designed width.
#include "toolkit/caption_fit.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int natural;
    int designed;
    std::size_t letters;
    double tightening;
};

class LetterTightening : public testing::TestWithParam<Case> {};

TEST_P(LetterTightening, ClosesUpOnlyWhatOverflowsAndAtMostAPixelALetter)
{
    const Case c = GetParam();
    EXPECT_DOUBLE_EQ(toolkit::LetterTightening(c.natural, c.designed, c.letters), c.tightening);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, LetterTightening,
    testing::Values(Case{40, 40, 8, 0.0},       // fits exactly
                    Case{30, 40, 8, 0.0},       // room to spare
                    Case{46, 40, 8, 6.5 / 8},   // the developer's name in Liberation Sans
                    Case{50, 40, 8, 1.0},       // too wide: a pixel a letter, no more
                    Case{41, 40, 1, 1.0},       // one letter, half a pixel over its room
                    Case{12, 10, 0, 0.0},       // no letters to close up
                    Case{224, 224, 47, 0.0}));  // the About sentence in its room

TEST(LetterTighteningFit, ATightenedCaptionEndsInsideItsRoomWhenItCan)
{
    // Rounding each letter's place must not push the last one past the edge.
    // Up to 47 px in 40 with 8 letters; beyond, the cap of a pixel a letter holds.
    for (int natural = 41; natural <= 47; ++natural) {
        const double tightening = toolkit::LetterTightening(natural, 40, 8);
        EXPECT_LE(natural - tightening * 8, 40.0 - 0.5 + 1e-9) << natural;
    }
}

}  // namespace
