// Lines of labels (a sentence with links over its blanks and after it): the
// Win32 side measures in the face on screen at the form's DPI and places
// what the toolkit lays out (see LayOutLines).
#include "win32_native.h"

namespace toolkit {

namespace {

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

void TForm::Impl::WidenClient(int width)
{
    if (width != lineClientWidth) {
        lineClientWidth = width;
        ApplyFrame();
    }
}

}  // namespace toolkit
