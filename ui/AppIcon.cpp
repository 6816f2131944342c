#include "AppIcon.h"

#include <array>

namespace {

// One character a pixel: a blue and an orange speech bubble on a white
// ground, with a dark outline.
// clang-format off
constexpr std::array<const char*, 16> kPicture{
    "                ",
    " kkkkkkkkk      ",
    "kbbbbbbbbbk     ",
    "kbwwbwwbwbk     ",
    "kbbbbbbbbbk     ",
    "kbwbwwbwwbk     ",
    "kbbbbbbbbbkkkkk ",
    " kkbkkkkkkoooook",
    "   kb k oooooooo",
    "    kk ooowowwoo",
    "       oooooooo ",
    "       oowwowoo ",
    "       oooooooo ",
    "        kkkkokk ",
    "            kok ",
    "             kk ",
};
// clang-format on

}  // namespace

toolkit::TIcon AppIcon()
{
    toolkit::TIcon icon;
    icon.Width = 16;
    icon.Height = 16;
    for (const char* row : kPicture) {
        for (int x = 0; x < 16; ++x) {
            std::array<std::uint8_t, 3> rgb{};
            switch (row[x]) {
            case 'k':
                rgb = {0x20, 0x28, 0x40};
                break;
            case 'b':
                rgb = {0x2F, 0x6F, 0xD8};
                break;
            case 'o':
                rgb = {0xF0, 0x8A, 0x24};
                break;
            default:
                rgb = {0xFF, 0xFF, 0xFF};
                break;
            }
            icon.Rgb.insert(icon.Rgb.end(), rgb.begin(), rgb.end());
        }
    }
    return icon;
}
