// Loaded by window_probe.exe into the program it looks at, through a hook
// on the program's window procedures: there the font a control draws with
// and the window's menu can be read (under Wine, font and menu handles mean
// nothing in another process). Asked by a registered message, it sends the
// answer back as JSON.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "probe_json.h"

#include <string>
#include <vector>

namespace {

// The face the control's font gets here, and how many of the control's
// letters that face has no glyph for.
std::string Describe(HWND control)
{
    HFONT font = HFONT(SendMessageW(control, WM_GETFONT, 0, 0));
    LOGFONTW asked{};
    if (font == nullptr || GetObjectW(font, sizeof(asked), &asked) == 0)
        return "null";
    std::wstring text(size_t(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(size_t(GetWindowTextW(control, text.data(), int(text.size()))));
    HDC dc = GetDC(control);
    HGDIOBJ previous = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    int missing = 0;
    SIZE extent{};
    if (!text.empty()) {
        std::vector<WORD> glyphs(text.size());
        GetGlyphIndicesW(dc, text.c_str(), int(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] > L' ' && glyphs[i] == 0xFFFF)
                ++missing;
        GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    }
    SelectObject(dc, previous);
    ReleaseDC(control, dc);
    return "{\"asked\":" + Quoted(asked.lfFaceName) +
           ",\"charset\":" + std::to_string(asked.lfCharSet) +
           ",\"height\":" + std::to_string(asked.lfHeight) +
           ",\"underline\":" + (asked.lfUnderline ? "true" : "false") +
           ",\"face\":" + Quoted(face) + ",\"face_charset\":" + std::to_string(metrics.tmCharSet) +
           ",\"missing\":" + std::to_string(missing) + ",\"width\":" + std::to_string(extent.cx) +
           "}";
}

// The menu bar's items: captions and places on the screen.
std::string MenuOf(HWND window)
{
    std::string items = "[";
    HMENU bar = GetMenu(window);
    for (int i = 0; bar != nullptr && i < GetMenuItemCount(bar); ++i) {
        wchar_t caption[64] = {};
        GetMenuStringW(bar, UINT(i), caption, 64, MF_BYPOSITION);
        RECT place{};
        GetMenuItemRect(window, bar, UINT(i), &place);
        items += std::string(i ? "," : "") + "{\"text\":" + Quoted(caption) + ",\"screen\":[" +
                 std::to_string(place.left) + "," + std::to_string(place.top) + "," +
                 std::to_string(place.right) + "," + std::to_string(place.bottom) + "]}";
    }
    return items + "]";
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK
    FontQueryHook(int code, WPARAM wParam, LPARAM lParam)
{
    static const UINT query = RegisterWindowMessageW(L"WindowProbeFontQuery");
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == query) {
        // wParam: the window to answer; lParam: 0 for the font, 1 for the menu.
        const std::string answer = sent->lParam == 1 ? MenuOf(sent->hwnd) : Describe(sent->hwnd);
        COPYDATASTRUCT data{1, DWORD(answer.size()), const_cast<char*>(answer.data())};
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(HWND(sent->wParam), WM_COPYDATA, WPARAM(sent->hwnd), LPARAM(&data),
                            SMTO_ABORTIFHUNG, 2000, &ignored);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
