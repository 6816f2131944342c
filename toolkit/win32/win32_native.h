// The Win32 backend's side of the forms and controls: their windows, made
// from the values the portable side keeps (native_control.h). Private to the
// backend.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "native_control.h"
#include "toolkit/component.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

// Texts are UTF-8 outside the backend and UTF-16 inside Windows.
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
// Windows' edit and static controls break lines only at CR LF.
std::wstring WithCrLf(const std::wstring& text);

COLORREF ToColorRef(TColor color);
// A text colour on the dialogs' face: system colours as the desktop's scheme
// gives them, fixed ones made readable on it (see text_color.h).
COLORREF ToTextColorRef(TColor color);

// The designed sizes, fonts included, are pixels at this DPI.
constexpr int kDesignedDpi = 96;
int SystemDpi();
// The DPI of the monitor a window is on.
int DpiOf(HWND window);
int Scaled(int designed, int dpi);
RECT Scaled(const RECT& designed, int dpi);
// The frame around a client rectangle, at a DPI.
void AdjustFrame(RECT& frame, DWORD style, bool menu, DWORD extended, int dpi);

// The designed face when it has Cyrillic, else a face near it that has.
std::wstring CyrillicFace(const std::string& designed);
// What a font is for: captions drawn by the controls, or an edit control's
// text, which is shaped and may need another face (see EditFace).
enum class FontUse { captions, editText };
// A font of the Russian character set, its height scaled to the DPI.
HFONT MakeFont(const TFont& font, int dpi, FontUse use = FontUse::captions);

// The module's instance, for window classes.
HINSTANCE Instance();

// Runs a nested loop until done() holds, with every other top-level window
// of the program disabled. Returns false when the program is quitting.
bool RunModal(HWND window, const std::function<bool()>& done);

// Tab, Enter, Escape and arrows, handled as on a dialog. True when the key
// was taken.
bool HandleDialogKey(const MSG& message);

// A visible child window of ours, on top of those made before it.
HWND MakeChild(HWND parent, const wchar_t* type, DWORD style, DWORD extended = 0);

// A form and its controls make their windows only when the form is first
// shown, as the start-up has no need of them.
struct TControl::Impl : NativeControl {
    using NativeControl::NativeControl;
    ~Impl() override;

    void Make() override;
    void Apply(ControlProperty property) override;
    void Focus() override;
    int TextWidth(const std::string& text) const override;
    int LineHeight() const override;
    void PlaceInLine() override;
    // Passes the focus on when it leaves with the control's enabling.
    void ApplyEnabled();

    HWND hwnd = nullptr;  // null until the form is shown
    std::vector<HWND>
        itemWindows;  // radio groups: one button per item; the texts are NativeControl's
    // Radio groups: set while an item takes the focus, when Windows clicks an
    // unchecked radio button of its own accord; that click is no pick.
    bool itemTakingFocus = false;
    HFONT ownFont = nullptr;   // null while the control shares the form's font
    HFONT editFont = nullptr;  // memos: their own font, in a face fit for shaping
    // The colour its text is drawn in, as drawn on the dialogs' face.
    COLORREF TextColor() const { return ToTextColorRef(font ? font->Color : form->Font().Color); }
    // Raises the control's OnClick.
    void Click() const;

    RECT Bounds() const { return {left, top, left + width, top + height}; }
    void MakeItems();
    HFONT Font() const;
    // Memos: makes their font again from their own or the form's; gives back
    // the one it replaces, to be deleted once the edit has the new one.
    HFONT RemakeEditFont();
    void ApplyFont();
    // Puts the window at its designed bounds, scaled to the form's DPI, or
    // where its line puts it.
    void Place();
    RECT PlacedRect() const;
    void ArrangeItems();
    // The item index of a window of this radio group, or -1.
    int ItemOf(HWND window) const;
    void Check(int index);
    // The window the focus goes to: a radio group's chosen item, or its first.
    HWND FocusWindow() const;
};

struct TForm::Impl : NativeForm {
    explicit Impl(TForm* form);
    ~Impl() override;

    void Make() override;
    void Apply(FormProperty property) override;
    int MadeClientWidth() const override;
    int MadeClientHeight() const override;
    int OnScreen(int designed) const override { return Scaled(designed, dpi); }
    void WidenClient(int width) override;
    void Show() override;
    bool Visible() const override;
    TModalResult ShowModal() override;
    void Close() override;

    HWND hwnd = nullptr;     // null until the form is first shown
    TForm* owner = nullptr;  // the main form, for every later one
    HFONT hfont = nullptr;
    int dpi = kDesignedDpi;  // of the monitor the form is on
    HBRUSH background = nullptr;
    bool ownBackground = false;
    int lineClientWidth = 0;   // at the DPI: what the widest line of labels needs, or 0
    HWND lastFocus = nullptr;  // given back when the form is activated again
    bool modal = false;
    TModalResult modalResult = mrNone;

    // The form's window, made with its controls' at the first need.
    HWND Window();
    HMENU MenuBar() const;
    void ApplyBackground();
    void ApplyFrame();
    // Scales fonts and layout to a new DPI.
    void ApplyDpi(int newDpi);
    // The controls Tab visits, in tab order.
    std::vector<TControl*> TabStops() const;
    TControl* ControlOf(HWND window) const;
};

// Makes a radio group's frame and its itemWindows.
void MakeRadioGroupWindow(TControl::Impl& impl);

// The form a window (a form, or any window inside one) belongs to.
TForm* FormOf(HWND window);
// Gives the keyboard focus to a control; a radio group passes it to its
// chosen item, or to its first one.
void FocusControl(TControl* control);

// Annotations read by screen readers on a control's window, in place of or
// beside what the system reports of it.
void AnnotateName(HWND window, const std::wstring& name);
void AnnotateDescription(HWND window, const std::wstring& description);
void AnnotateLink(HWND window);

struct TMenuItem::Impl {
    UINT id = 0;
    std::wstring caption;
    HMENU parent = nullptr;  // the menu this item is listed in
    HMENU popup = nullptr;   // made on the first child
    ~Impl();
    // Writes caption and drop-down into the parent's entry.
    void Update() const;
};

struct TMainMenu::Impl {
    HMENU bar = nullptr;
    HWND window = nullptr;  // the form showing it
    ~Impl();
};

// Draws an owner-drawn label: its caption in its font and colour, closed up
// to fit its designed width when the face runs wider.
void DrawLabel(const TControl& label, const DRAWITEMSTRUCT& item);

// Appends an item to a menu bar or a drop-down.
void AppendItem(HMENU menu, TMenuItem* item);
// Raises the OnClick of the menu item with this command id.
void DispatchMenuCommand(UINT id);

// The icon the application gave, or null; forms take it as their class icon.
HICON ApplicationIcon();
void SetClassIcon(HWND window, HICON icon);

// Window classes of forms and of message boxes, registered by
// TApplication::Initialize.
extern const wchar_t* const FormClassName;
extern const wchar_t* const MessageClassName;
// A window class of ours: arrow pointer, button-face ground.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure);
void RegisterFormClass();
void RegisterMessageClass();
// Enter or Escape in a message box.
void AnswerMessage(HWND box);

}  // namespace toolkit
