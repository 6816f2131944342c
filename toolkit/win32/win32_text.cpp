// Strings, colours and fonts between the toolkit and Windows.
#include "win32_native.h"

#include "stand_in_faces.h"

#include "toolkit/text_color.h"

namespace toolkit {

std::wstring Widen(const std::string& text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring result(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size);
    return result;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

std::wstring WithCrLf(const std::wstring& text)
{
    std::wstring result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r'))
            result += L'\r';
        result += text[i];
    }
    return result;
}

COLORREF ToColorRef(TColor color)
{
    // The toolkit's colours share Windows' byte order; system colours name
    // an entry of the desktop's scheme.
    if (color & clSystemColor)
        return GetSysColor(int(color & 0xFFu));
    return COLORREF(color & 0xFFFFFFu);
}

COLORREF ToTextColorRef(TColor color)
{
    if (color & clSystemColor)
        return ToColorRef(color);
    return COLORREF(ReadableOn(color, TColor(GetSysColor(COLOR_BTNFACE))));
}

namespace {

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

HFONT CreateRussianFont(int height, int weight, BYTE italic, BYTE underline,
                        const std::wstring& face)
{
    return CreateFontW(height, 0, 0, 0, weight, italic, underline, FALSE, RUSSIAN_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face.c_str());
}

// Whether the font mapper draws a font asked for by this name in this very
// face: Wine answers the enumeration of a face it only substitutes (its "MS
// Sans Serif" is drawn in Liberation Sans where that is installed).
bool IsDrawnInItself(const std::wstring& face)
{
    HFONT font = CreateRussianFont(-11, FW_NORMAL, FALSE, FALSE, face);
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    wchar_t drawn[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, drawn);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return lstrcmpiW(drawn, face.c_str()) == 0;
}

bool HasCyrillicFace(const std::wstring& face)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = RUSSIAN_CHARSET;
    lstrcpynW(wanted.lfFaceName, face.c_str(), LF_FACESIZE);
    bool found = false;
    HDC dc = GetDC(nullptr);
    EnumFontFamiliesExW(dc, &wanted, NoteFace, LPARAM(&found), 0);
    ReleaseDC(nullptr, dc);
    return found && IsDrawnInItself(face);
}

// The face of an edit control's text, which Windows and Wine shape with
// Uniscribe: the designed face where it is there itself, else Tahoma, which
// every Windows since XP and every Wine (its own copy) has. Wine 10.0's
// shaping of Liberation Sans, the stand-in for the rest, faults in its
// mark-to-mark positioning, and draws "д" wrongly where it does not.
std::wstring EditFace(const std::string& designed)
{
    const std::wstring face = Widen(designed);
    if (HasCyrillicFace(face))
        return face;
    if (HasCyrillicFace(L"Tahoma"))
        return L"Tahoma";
    return CyrillicFace(designed);
}

}  // namespace

std::wstring CyrillicFace(const std::string& designed)
{
    const std::wstring face = Widen(designed);
    if (HasCyrillicFace(face))
        return face;
    for (const char* standIn : kStandInFaces)
        if (HasCyrillicFace(Widen(standIn)))
            return Widen(standIn);
    return face;  // let the font mapper choose
}

HFONT MakeFont(const TFont& font, int dpi, FontUse use)
{
    // The designed font is Russian: in the default character set a Windows
    // whose code page is not 1251 maps it to a face without Cyrillic, and the
    // texts come out as boxes.
    struct Chosen {
        std::string name;
        std::wstring face;
    };
    static Chosen chosen[2];
    Chosen& last = chosen[use == FontUse::editText ? 1 : 0];
    if (last.face.empty() || last.name != font.Name) {
        last.name = font.Name;
        last.face = use == FontUse::editText ? EditFace(font.Name) : CyrillicFace(font.Name);
    }
    return CreateRussianFont(MulDiv(font.Height, dpi, kDesignedDpi),
                             (font.Style & fsBold) ? FW_BOLD : FW_NORMAL,
                             (font.Style & fsItalic) ? TRUE : FALSE,
                             (font.Style & fsUnderline) ? TRUE : FALSE, last.face);
}

HFONT TControl::Impl::RemakeEditFont()
{
    HFONT previous = editFont;
    editFont = MakeFont(font ? *font : form->Font(), form->Native()->dpi, FontUse::editText);
    return previous;
}

HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

}  // namespace toolkit
