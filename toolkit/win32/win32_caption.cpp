// Labels draw their one line themselves, so that a caption laid out for the
// designed face keeps to its designed width in whatever face stands in; and
// they measure themselves for the line of labels they are in.
#include "win32_native.h"

#include "toolkit/caption_fit.h"

#include <cmath>
#include <vector>

namespace toolkit {
namespace {

// Each letter's advance as the font reports it, less `tightening` a letter:
// each moves left by the tightening of all before it, to the whole pixel at or
// before, so the text shrinks evenly and ends inside its room. Drawn with
// these, the text takes exactly the room it was measured to take, even where
// Wine draws a face's small sizes from bitmaps of other advances.
std::vector<int> Advances(HDC dc, const std::wstring& text, double tightening)
{
    const int count = int(text.size());
    std::vector<int> ends(text.size());
    SIZE natural{};
    GetTextExtentExPointW(dc, text.c_str(), count, 0, nullptr, ends.data(), &natural);
    std::vector<int> advances(text.size());
    int previousEnd = 0;
    for (int i = 0; i < count; ++i) {
        const int end = int(std::floor(ends[size_t(i)] - tightening * (i + 1)));
        advances[size_t(i)] = end - previousEnd;
        previousEnd = end;
    }
    return advances;
}

void DrawRun(HDC dc, POINT at, const RECT& clip, const std::wstring& text, double tightening)
{
    if (text.empty())
        return;
    const std::vector<int> advances = Advances(dc, text, tightening);
    ExtTextOutW(dc, at.x, at.y, ETO_CLIPPED, &clip, text.c_str(), UINT(text.size()),
                advances.data());
}

// Draws a label's caption with its left top at `at`, clipped to `clip`.
void DrawCaption(HDC dc, const TControl& label, POINT at, const RECT& clip)
{
    const TControl::Impl& native = *label.Native();
    const std::wstring text = Widen(native.text);
    HGDIOBJ previous = SelectObject(dc, native.Font());
    SetTextColor(dc, native.TextColor());
    SetBkMode(dc, TRANSPARENT);

    if (!native.drawnWhole) {
        // A sentence laid out afresh: each part where its line has it.
        for (const auto& [part, left] : native.drawnParts)
            DrawRun(dc, {at.x + left, at.y}, clip, Widen(part), 0.0);
    } else if (native.linePlace) {
        DrawRun(dc, at, clip, text, native.linePlace->tightening);
    } else {
        // Any other label closes up to fit its room.
        SIZE natural{};
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &natural);
        const RECT place = native.PlacedRect();
        DrawRun(dc, at, clip, text,
                LetterTightening(natural.cx, place.right - place.left, text.size()));
    }
    SelectObject(dc, previous);
}

// Measures with the label's font in a device context of its form.
template <class Measure>
int Measured(const TControl::Impl& label, Measure measure)
{
    HWND window = label.form->Native()->hwnd;
    HDC dc = GetDC(window);
    HGDIOBJ previous = SelectObject(dc, label.Font());
    const int measured = measure(dc);
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return measured;
}

}  // namespace

int TControl::Impl::TextWidth(const std::string& text) const
{
    const std::wstring wide = Widen(text);
    return Measured(*this, [&](HDC dc) {
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), int(wide.size()), &size);
        return int(size.cx);
    });
}

int TControl::Impl::LineHeight() const
{
    return Measured(*this, [](HDC dc) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        return int(metrics.tmHeight);
    });
}

void TControl::Impl::PlaceInLine()
{
    Place();
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Labels may overlap, as when one leaves blanks for another to show a link
// in: each draws the captions of all labels over its room, in the order they
// were made, so neither hides the other's letters.
void DrawLabel(const TControl& label, const DRAWITEMSTRUCT& item)
{
    const TForm::Impl& form = *label.Native()->form->Native();
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, form.background);
    const RECT own = label.Native()->PlacedRect();
    for (const TControl* other : form.controls) {
        if (other->Native()->kind != ControlKind::label)
            continue;
        const RECT place = other->Native()->PlacedRect();
        RECT overlap;
        if (IntersectRect(&overlap, &place, &own))
            DrawCaption(item.hDC, *other, {place.left - own.left, place.top - own.top}, area);
    }
    if (GetFocus() == item.hwndItem)
        DrawFocusRect(item.hDC, &area);
}

}  // namespace toolkit
