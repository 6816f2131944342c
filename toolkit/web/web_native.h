// What the web backend keeps behind the toolkit's opaque Impl pointers, and
// the loop that hands the page's events to the program.
//
// Every form, control, menu item and message box is an object of the page,
// known here by an int handle. The page's listeners only queue what the
// person did; the program takes the events one at a time in its own loop
// (Run, ShowModal, ShowMessage), so that a modal call returns only when its
// window is dismissed, as on the desktop.
//
// Which script does the page's side of which file here:
//   web_application.cpp  web_page.js (the event queue, the start) and
//                        web_dialogs.js (the ended page, the icon)
//   web_form.cpp         web_page.js (forms, their frames and the focus),
//                        web_dialogs.js (forgetting a handle)
//   web_controls.cpp,    web_controls.js (the memo, the button, the label
//   web_radio_group.cpp  and its line, the radio group), web_page.js (the
//                        focus)
//   web_menu.cpp         web_menu.js
//   web_message_box.cpp  web_dialogs.js (the message box)
//   web_shell.cpp        web_dialogs.js (opening an address)
//   web_tone.cpp         web_dialogs.js (the tone)
//   web_style.cpp        web_page.js (fonts and colours)
//   (the module)         web_module.js (what the page says when it stops)
// The C++ side decides, with the rules every backend shares; the scripts
// measure, build the page's elements and listen.
#pragma once

#include "native_control.h"
#include "toolkit/component.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

namespace web {

using Handle = int;

// What an event of the page object does; detail is the radio item picked.
void Listen(Handle object, std::function<void(int detail)> handler);
void StopListening(Handle object);
// Waits for the person's next event and runs what it does.
void DispatchNextEvent();
// Waits without running any handler: events meanwhile stay queued.
void Pause(unsigned ms);

// CSS for the toolkit's colours and fonts.
std::string CssColor(TColor color);
std::string CssFontFamily(const std::string& face);
void ApplyFont(Handle element, const TFont& font);
// A fixed text colour made readable on the ground the browser paints behind
// the element, once it is on the page (see text_color.h).
void MakeTextReadable(Handle element, const TFont& font);

// What ShellOpen hands on while a link's address is being learnt.
struct AddressProbe {
    AddressProbe();
    ~AddressProbe();
    std::string address;
};

}  // namespace web

// A form and its controls are put on the page when the form first shows,
// from the values kept until then; after that each value is applied as it
// is set.
struct TForm::Impl : NativeForm {
    using NativeForm::NativeForm;
    ~Impl() override;

    void Make() override;
    void Apply(FormProperty property) override;
    int MadeClientWidth() const override { return shownClientWidth; }
    int MadeClientHeight() const override { return clientHeight; }
    void Show() override;
    bool Visible() const override { return open; }
    TModalResult ShowModal() override;
    void Close() override;
    void WidenClient(int width) override;

    web::Handle handle = 0;
    int shownClientWidth = -1;  // the designed width, or what its lines need
    bool modal = false;
    bool open = false;

    // Makes the menu bar's items in the page, once.
    void MakeMenuBar();
};

struct TControl::Impl : NativeControl {
    using NativeControl::NativeControl;
    ~Impl() override;

    void Make() override;
    void Apply(ControlProperty property) override;
    void Focus() override;
    std::int32_t ChosenItem() const override;
    int TextWidth(const std::string& text) const override;
    int LineHeight() const override;
    void PlaceInLine() override;
    // Radio groups: puts the kept items on the page, none chosen.
    void ApplyItems();

    web::Handle handle = 0;
    // Run when the form has just been put on the page, before it takes input.
    std::function<void()> shown;
};

struct TMenuItem::Impl {
    std::string caption;
    std::vector<TMenuItem*> children;
    web::Handle handle = 0;
};

struct TMainMenu::Impl {
    std::vector<TMenuItem*> items;
    web::Handle handle = 0;
};

}  // namespace toolkit
