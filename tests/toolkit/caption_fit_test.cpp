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

TEST_P(LetterTightening, ClosesUpOnlyWhatOverflowsAndNeverUntilLettersTouch)
{
    const Case c = GetParam();
    EXPECT_DOUBLE_EQ(toolkit::LetterTightening(c.natural, c.designed, c.letters), c.tightening);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, LetterTightening,
    testing::Values(Case{40, 40, 8, 0.0},          // fits exactly
                    Case{30, 40, 8, 0.0},          // room to spare
                    Case{41, 40, 8, 1.5 / 8},      // a pixel over: closed up by less than the bound
                    Case{46, 45, 8, 1.5 / 8},      // the developer's name in Liberation Sans
                    Case{46, 40, 8, 0.25},         // too wide: a quarter pixel a letter, no more
                    Case{41, 40, 1, 0.25},         // one letter, half a pixel over its room
                    Case{229, 224, 47, 5.5 / 47},  // the About sentence in Liberation Sans
                    Case{12, 10, 0, 0.0},          // no letters to close up
                    Case{224, 224, 47, 0.0}));     // the About sentence in its room

TEST(LetterTighteningFit, ATightenedCaptionEndsInsideItsRoomWhenItCan)
{
    // Rounding each letter's place must not push the last one past the edge,
    // for every overflow the bound can take up.
    for (std::size_t letters : {8u, 11u, 47u}) {
        const int most = int(letters * toolkit::kMostTightening - 0.5);
        for (int natural = 41; natural <= 40 + most; ++natural) {
            const double tightening = toolkit::LetterTightening(natural, 40, letters);
            EXPECT_LE(natural - tightening * double(letters), 40.0 - 0.5 + 1e-9)
                << natural << " px, " << letters << " letters";
        }
    }
}

}  // namespace
