// A top-level window with a client area for controls and an optional menu.
#pragma once

#include "component.h"

#include <memory>
#include <string>

namespace toolkit {

class TMainMenu;
struct NativeForm;

enum class TBorderStyle {
    bsSizeable,  // a resizable frame
    bsSingle,    // a fixed-size frame
    bsDialog,    // a fixed-size dialog frame
};

enum TBorderIcon : unsigned { biSystemMenu = 1u, biMinimize = 2u, biMaximize = 4u };

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

class TForm : public TComponent {
public:
    // Forms are made by TApplication::CreateForm and start hidden.
    TForm();
    ~TForm() override;

    void SetCaption(const std::string& caption);
    std::string Caption() const;

    // Left and top of the frame on the screen, and the size of the client
    // area under the menu bar.
    void SetPosition(int left, int top);
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;

    void SetBorderStyle(TBorderStyle style);
    void SetBorderIcons(unsigned icons);  // TBorderIcon flags
    void SetColor(TColor color);
    void SetFont(const TFont& font);
    const TFont& Font() const;
    void SetMenu(TMainMenu* menu);

    void Show();
    bool Visible() const;
    // Shows the form modally: other windows take no input until it closes.
    TModalResult ShowModal();
    // Hides the form; closing the main form ends the program.
    void Close();

    // Raised once, after the layout is in place and before the form shows.
    TNotifyEvent OnCreate;

    // The backend's side, with the native window; opaque outside the backend.
    struct Impl;
    Impl* Native() const;

private:
    friend void MakeNative(TForm* form);
    friend NativeForm& KeptOf(const TForm& form);
    friend class TControl;

    std::unique_ptr<NativeForm> native_;
};

}  // namespace toolkit
