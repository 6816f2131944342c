// Labels draw their one line themselves, so that a caption laid out for the
// designed face keeps to its designed width in whatever face stands in.
#include "win32_native.h"

#include "toolkit/caption_fit.h"

#include <cmath>
#include <vector>

namespace toolkit {

void DrawLabel(const TControl& label, const DRAWITEMSTRUCT& item)
{
    const TControl::Impl& native = *label.Native();
    const TForm::Impl& form = *native.form->Native();
    HDC dc = item.hDC;
    RECT area = item.rcItem;
    FillRect(dc, &area, form.background);

    std::wstring text(size_t(GetWindowTextLengthW(item.hwndItem)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(item.hwndItem, text.data(), int(text.size()))));
    HGDIOBJ previous = SelectObject(dc, native.Font());
    SetTextColor(dc,
                 native.hasTextColor ? native.textColor : ToColorRef(native.form->Font().Color));
    SetBkMode(dc, TRANSPARENT);

    const int count = int(text.size());
    std::vector<int> ends(text.size());
    SIZE natural{};
    GetTextExtentExPointW(dc, text.c_str(), count, 0, nullptr, ends.data(), &natural);
    const double tightening = LetterTightening(natural.cx, area.right - area.left, text.size());
    std::vector<int> advances;
    if (tightening > 0) {
        // Each letter moves left by the tightening of all before it, rounded
        // as it goes, so the caption shrinks evenly.
        advances.resize(text.size());
        int previousEnd = 0;
        for (int i = 0; i < count; ++i) {
            const int end = int(std::lround(ends[size_t(i)] - tightening * (i + 1)));
            advances[size_t(i)] = end - previousEnd;
            previousEnd = end;
        }
    }
    ExtTextOutW(dc, area.left, area.top, ETO_CLIPPED, &area, text.c_str(), UINT(count),
                advances.empty() ? nullptr : advances.data());
    if (GetFocus() == item.hwndItem)
        DrawFocusRect(dc, &area);
    SelectObject(dc, previous);
}

}  // namespace toolkit
