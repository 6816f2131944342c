#include "win32_native.h"

#include "toolkit/application.h"
#include "toolkit/message_box.h"

#include <algorithm>

namespace toolkit {

const wchar_t* const MessageClassName = L"ToolkitMessage";

namespace {

// Room around the text and the button, as in the Qt build of the program.
constexpr int kMargin = 16;
constexpr int kBottomMargin = 12;
constexpr int kSpacing = 16;
constexpr SIZE kButton{75, 25};

LRESULT CALLBACK MessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
    }
    auto* answered = reinterpret_cast<bool*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            *answered = true;
        return 0;
    case WM_CLOSE:
        *answered = true;
        return 0;
    case WM_CTLCOLORSTATIC:
        SetBkMode(HDC(wParam), TRANSPARENT);
        SetTextColor(HDC(wParam), GetSysColor(COLOR_WINDOWTEXT));
        return LRESULT(GetSysColorBrush(COLOR_BTNFACE));
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The text's extent: as wide as its widest line, but never wider than half
// the screen; longer lines wrap there, every given break is kept.
RECT MeasureText(HFONT font, const std::wstring& text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    RECT extent{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &extent,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    // The static control may set a wrapped line a little wider than it was
    // measured; a character's room more keeps its end from being cut off.
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    extent.right += metrics.tmAveCharWidth;
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return extent;
}

}  // namespace

void RegisterMessageClass()
{
    RegisterWindowClass(MessageClassName, MessageProc);
}

void AnswerMessage(HWND box)
{
    SendMessageW(box, WM_COMMAND, IDOK, 0);
}

void ShowMessage(const std::string& text)
{
    const std::wstring message = WithCrLf(Widen(text));
    // The box takes the DPI of the window it comes up over.
    HWND over = GetActiveWindow();
    const int dpi = over != nullptr ? DpiOf(over) : SystemDpi();
    HFONT font = MakeFont(TFont{}, dpi);
    const RECT extent = MeasureText(font, message);
    const int textWidth = extent.right - extent.left;
    const int textHeight = extent.bottom - extent.top;
    const int margin = Scaled(kMargin, dpi);
    const int spacing = Scaled(kSpacing, dpi);
    const SIZE button{Scaled(kButton.cx, dpi), Scaled(kButton.cy, dpi)};
    const int clientWidth = std::max(textWidth, int(button.cx)) + 2 * margin;
    const int clientHeight = margin + textHeight + spacing + button.cy + Scaled(kBottomMargin, dpi);

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD extended = WS_EX_DLGMODALFRAME;  // a dialog frame, without an icon
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustFrame(frame, style, false, extended, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;

    bool answered = false;
    HWND box =
        CreateWindowExW(extended, MessageClassName, Widen(Application->Title()).c_str(), style,
                        left, top, width, height, over, nullptr, Instance(), &answered);
    HWND label = CreateWindowExW(0, L"STATIC", message.c_str(),
                                 WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, margin, margin,
                                 textWidth, textHeight, box, nullptr, Instance(), nullptr);
    HWND ok =
        CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                        (clientWidth - button.cx) / 2, margin + textHeight + spacing, button.cx,
                        button.cy, box, HMENU(INT_PTR(IDOK)), Instance(), nullptr);
    SendMessageW(label, WM_SETFONT, WPARAM(font), FALSE);
    SendMessageW(ok, WM_SETFONT, WPARAM(font), FALSE);

    ShowWindow(box, SW_SHOW);
    SetForegroundWindow(box);
    SetFocus(ok);
    RunModal(box, [&answered] { return answered; });
    DestroyWindow(box);
    DeleteObject(font);
}

}  // namespace toolkit
