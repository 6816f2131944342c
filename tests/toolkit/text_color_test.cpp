// The one rule by which every backend keeps a fixed text color readable.
#include "toolkit/text_color.h"

#include <gtest/gtest.h>

namespace {

using toolkit::Contrast;
using toolkit::ReadableOn;
using toolkit::TColor;

// A TColor holds blue in the high byte, then green, then red in the lowest, so 0xC8D0D4 is red
// 212, green 208, blue 200.
constexpr TColor kWhite = 0xFFFFFFu, kBlack = 0x000000u;
constexpr TColor kClassicFace = 0xC8D0D4u;  // the classic scheme's button face
constexpr TColor kDarkGrey = 0x323232u;     // a dark desktop scheme's window
constexpr TColor kDarkBlueGround = 0x400000u;

// Returned as a signed int so that channels compare directly with plain literals such as 255.
int Red(TColor c)
{
    return int(c & 0xFFu);
}
int Green(TColor c)
{
    return int((c >> 8) & 0xFFu);
}
int Blue(TColor c)
{
    return int((c >> 16) & 0xFFu);
}

TEST(Contrast, MatchesTheWcagScale)
{
    // Black has luminance 0 and white 1, so the ratio is (1 + 0.05) / (0 + 0.05) = 21; swapping
    // the arguments must not change it.
    EXPECT_NEAR(Contrast(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(Contrast(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(Contrast(kDarkGrey, kDarkGrey), 1.0, 1e-9);
    EXPECT_NEAR(Contrast(toolkit::clBlue, kWhite), 8.59, 0.01);
    EXPECT_NEAR(Contrast(toolkit::clBlue, kDarkGrey), 1.49, 0.01);
}

struct Case {
    const char* what;
    TColor text;
    TColor ground;
};

class Readable : public testing::TestWithParam<Case> {};

TEST_P(Readable, StandsOutEnoughAndStaysAsNearTheDesignAsItCan)
{
    const Case c = GetParam();
    const TColor shown = ReadableOn(c.text, c.ground);
    const double contrast = Contrast(shown, c.ground);
    EXPECT_GE(contrast, toolkit::kReadableContrast) << c.what;
    // The designed pair's own contrast decides which promise holds: an exact match, or an upper
    // bound on how far the color was moved.
    if (Contrast(c.text, c.ground) >= toolkit::kReadableContrast) {
        EXPECT_EQ(shown, c.text) << c.what << ": a readable color is kept as designed";
    } else {
        // Mixed only as far as needed: a little less would not do.
        EXPECT_LT(contrast, toolkit::kReadableContrast + 0.1) << c.what;
    }
}

// The prefix names this suite Grounds/Readable, which keeps it apart from the plain TEST cases
// under Readable below.
INSTANTIATE_TEST_SUITE_P(
    Grounds, Readable,
    testing::Values(Case{"links on the classic face", toolkit::clBlue, kClassicFace},
                    Case{"links on white", toolkit::clBlue, kWhite},
                    Case{"links on a dark scheme", toolkit::clBlue, kDarkGrey},
                    Case{"links on black", toolkit::clBlue, kBlack},
                    Case{"blue on dark blue", toolkit::clBlue, kDarkBlueGround},
                    Case{"black on a dark scheme", kBlack, kDarkGrey},
                    Case{"white on white", kWhite, kWhite},
                    Case{"grey on middle grey", 0x777777u, 0x808080u}));

TEST(Readable, ALinkOnADarkSchemeStaysBlue)
{
    const TColor shown = ReadableOn(toolkit::clBlue, kDarkGrey);
    // Mixing blue with white leaves its full blue channel at 255 and raises red and green equally;
    // red below blue shows that it stopped short of white.
    EXPECT_EQ(Blue(shown), 255);
    EXPECT_LT(Red(shown), Blue(shown));
    EXPECT_EQ(Red(shown), Green(shown));
}

TEST(Readable, OnALightGroundATooPaleColorIsDarkened)
{
    const TColor pale = 0xFFE0E0u;  // a pale blue
    const TColor shown = ReadableOn(pale, kWhite);
    // The pale color starts with blue at 255, so a lower value shows it was moved away from the
    // white ground.
    EXPECT_LT(Blue(shown), Blue(pale));
    EXPECT_GE(Blue(shown), Red(shown)) << "still bluer than it is red";
}

}  // namespace
