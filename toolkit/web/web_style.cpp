// The toolkit's colours and fonts as CSS.
#include "web_native.h"

#include "stand_in_faces.h"
#include "toolkit/text_color.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, web_set_font, (int object, const char* family, int px, const char* color, unsigned style), {
    Page.setFont(object, UTF8ToString(family), px, UTF8ToString(color), style);
});
EM_JS(unsigned, web_ground_color, (int object), { return Page.groundColor(object); });
EM_JS(void, web_set_text_color, (int object, const char* color), {
    Page.setTextColor(object, UTF8ToString(color));
});
// clang-format on

namespace toolkit::web {

// System colours are the page's own (style.css): the desktop's, the same in
// every engine, or the system's where the person has forced colours or
// asked for more contrast.
std::string CssColor(TColor color)
{
    // The toolkit names two: the face of buttons and dialogs, and text.
    if (color & clSystemColor)
        return color == clBtnFace ? "var(--face)" : "var(--text)";
    // Formatted by hand: a printf would bring its whole formatter into the
    // page's code for six hex digits.
    static const char kDigits[] = "0123456789abcdef";
    std::string css = "#";
    for (const unsigned channel : {color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF}) {
        css += kDigits[channel >> 4];
        css += kDigits[channel & 0xF];
    }
    return css;
}

// The designed face where the person's system has it, else the faces that
// stand in for it on the desktop, nearest first, else the browser's own.
std::string CssFontFamily(const std::string& face)
{
    std::string family;
    if (!face.empty())
        family = "\"" + face + "\", ";
    for (const std::string standIn : kStandInFaces)
        family += (standIn.find(' ') != std::string::npos ? "\"" + standIn + "\"" : standIn) + ", ";
    return family + "sans-serif";
}

void ApplyFont(Handle element, const TFont& font)
{
    // A negative height is the character height in pixels, which is CSS's
    // font-size; a positive one is a cell height, roughly 4/3 of it.
    const int px = font.Height < 0 ? -font.Height : font.Height * 3 / 4;
    web_set_font(element, CssFontFamily(font.Name).c_str(), px, CssColor(font.Color).c_str(),
                 font.Style);
}

void MakeTextReadable(Handle element, const TFont& font)
{
    if (font.Color & clSystemColor)
        return;
    const TColor readable = ReadableOn(font.Color, TColor(web_ground_color(element)));
    if (readable != font.Color)
        web_set_text_color(element, CssColor(readable).c_str());
}

}  // namespace toolkit::web
