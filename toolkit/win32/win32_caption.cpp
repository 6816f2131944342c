// Labels draw their one line themselves, so that a caption laid out for the
// designed face keeps to its designed width in whatever face stands in.
#include "win32_native.h"

#include "toolkit/caption_fit.h"

#include <cmath>
#include <vector>

namespace toolkit {
namespace {

// Draws a label's caption with its left top at `at`, clipped to `clip`.
void DrawCaption(HDC dc, const TControl& label, POINT at, const RECT& clip)
{
    const TControl::Impl& native = *label.Native();
    const std::wstring& text = native.text;
    HGDIOBJ previous = SelectObject(dc, native.Font());
    SetTextColor(dc,
                 native.hasTextColor ? native.textColor : ToColorRef(native.form->Font().Color));
    SetBkMode(dc, TRANSPARENT);

    const int count = int(text.size());
    std::vector<int> ends(text.size());
    SIZE natural{};
    GetTextExtentExPointW(dc, text.c_str(), count, 0, nullptr, ends.data(), &natural);
    const RECT place = Scaled(native.bounds, native.form->Native()->dpi);
    const double tightening = LetterTightening(natural.cx, place.right - place.left, text.size());
    std::vector<int> advances;
    if (tightening > 0) {
        // Each letter moves left by the tightening of all before it, to the
        // whole pixel at or before, so the caption shrinks evenly and ends
        // inside its room.
        advances.resize(text.size());
        int previousEnd = 0;
        for (int i = 0; i < count; ++i) {
            const int end = int(std::floor(ends[size_t(i)] - tightening * (i + 1)));
            advances[size_t(i)] = end - previousEnd;
            previousEnd = end;
        }
    }
    ExtTextOutW(dc, at.x, at.y, ETO_CLIPPED, &clip, text.c_str(), UINT(count),
                advances.empty() ? nullptr : advances.data());
    SelectObject(dc, previous);
}

}  // namespace

// Labels may overlap, as when one leaves blanks for another to show a link
// in: each draws the captions of all labels over its room, in the order they
// were made, so neither hides the other's letters.
void DrawLabel(const TControl& label, const DRAWITEMSTRUCT& item)
{
    const TForm::Impl& form = *label.Native()->form->Native();
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, form.background);
    const RECT own = Scaled(label.Native()->bounds, form.dpi);
    for (const TControl* other : form.controls) {
        if (other->Native()->kind != ControlKind::label)
            continue;
        const RECT place = Scaled(other->Native()->bounds, form.dpi);
        RECT overlap;
        if (IntersectRect(&overlap, &place, &own))
            DrawCaption(item.hDC, *other, {place.left - own.left, place.top - own.top}, area);
    }
    if (GetFocus() == item.hwndItem)
        DrawFocusRect(item.hDC, &area);
}

}  // namespace toolkit
