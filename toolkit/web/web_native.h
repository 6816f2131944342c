// What the web backend keeps behind the toolkit's opaque Impl pointers, and
// the loop that hands the page's events to the program.
//
// Every form, control, menu item and message box is an object of the page
// (web_page.js and its neighbours), known here by an int handle. The page's
// listeners only queue what the person did; the program takes the events
// one at a time in its own loop (Run, ShowModal, ShowMessage), so that a
// modal call returns only when its window is dismissed, as on the desktop.
#pragma once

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

// What ShellOpen hands on while a link's address is being learnt.
struct AddressProbe {
    AddressProbe();
    ~AddressProbe();
    std::string address;
};

}  // namespace web

struct TForm::Impl {
    web::Handle handle = 0;
    std::string caption;
    int clientWidth = 0;
    int clientHeight = 0;
    TMainMenu* menu = nullptr;
    std::vector<TControl*> controls;  // in creation order
    bool modal = false;
    bool open = false;

    // Makes the menu bar's items in the page, once.
    void MakeMenuBar();
};

struct TControl::Impl {
    TForm* form = nullptr;
    web::Handle handle = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool enabled = true;
    std::string text;  // a button's or a label's caption
    std::vector<std::string> items;
    // Labels of a line (TLabel::SetFollows): the label whose text a follower
    // continues, and for that text, where the line's designed labels end.
    TLabel* follows = nullptr;
    int lineDesignedRight = 0;
    // Run when the form has just been put on the page, before it takes input.
    std::function<void()> shown;
    ~Impl();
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
