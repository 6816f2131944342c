// A form on the page: the main form is a region of the page with its
// caption and menu bar, every other form a <dialog>, modal when shown so.
#include "web_native.h"

#include "toolkit/application.h"
#include "toolkit/menu.h"

#include <emscripten/emscripten.h>

#include <utility>

// clang-format off
EM_JS(int, web_create_form, (), { return Page.createForm(); });
EM_JS(void, web_set_form_caption, (int form, const char* caption), {
    Page.setCaption(form, UTF8ToString(caption));
});
EM_JS(void, web_set_form_position, (int form, int left, int top), {
    Page.setPosition(form, left, top);
});
EM_JS(void, web_set_client_size, (int form, int width, int height), {
    Page.setClientSize(form, width, height);
});
EM_JS(void, web_set_form_color, (int form, const char* color), {
    Page.setFormColor(form, UTF8ToString(color));
});
EM_JS(void, web_show_form, (int form, bool asMain, bool modal), {
    Page.showForm(form, asMain, modal);
});
EM_JS(void, web_hide_form, (int form), { Page.hideForm(form); });
EM_JS(void, web_forget, (int object), { Page.forget(object); });
// clang-format on

namespace toolkit {

std::unique_ptr<NativeForm> MakeNativeForm(TForm* form)
{
    return std::make_unique<TForm::Impl>(form);
}

TForm::Impl* TForm::Native() const
{
    return static_cast<Impl*>(native_.get());
}

void TForm::Impl::Make()
{
    handle = web_create_form();
    web::ApplyFont(handle, font);
    Apply(FormProperty::caption);
    Apply(FormProperty::position);
    if (clientWidth >= 0 && clientHeight >= 0)
        Apply(FormProperty::clientSize);
    if (color)
        Apply(FormProperty::color);
    for (TControl* control : controls)
        MakeNative(control);
}

TForm::Impl::~Impl()
{
    if (!made)
        return;
    Close();
    web_forget(handle);
}

void TForm::Impl::Apply(FormProperty property)
{
    switch (property) {
    case FormProperty::caption:
        web_set_form_caption(handle, caption.c_str());
        break;
    case FormProperty::position:
        web_set_form_position(handle, left, top);
        break;
    case FormProperty::clientSize:
        shownClientWidth = clientWidth;
        web_set_client_size(handle, clientWidth, clientHeight);
        if (open)
            LayOutLines(*this);
        break;
    // A page has no window frames to resize or minimise: every form keeps
    // its designed size, and only its own commands close it.
    case FormProperty::borderStyle:
    case FormProperty::borderIcons:
        break;
    case FormProperty::color:
        web_set_form_color(handle, web::CssColor(*color).c_str());
        break;
    case FormProperty::font:
        web::ApplyFont(handle, font);
        break;
    case FormProperty::menu:
        break;  // put on the page when the form first shows
    }
}

void TForm::Impl::Show()
{
    if (open)
        return;
    MakeNative(form);
    if (TControl* control = std::exchange(focusOnShow, nullptr))
        control->Native()->Focus();
    MakeMenuBar();
    open = true;
    web_show_form(handle, Application->MainForm() == form, modal);
    for (TControl* control : controls) {
        const TControl::Impl& native = *control->Native();
        if (native.font)
            web::MakeTextReadable(native.handle, *native.font);
        if (native.shown)
            native.shown();
    }
    // In the faces the browser has, with the links made (shown).
    LayOutLines(*this);
}

void TForm::Impl::WidenClient(int width)
{
    if (width != shownClientWidth) {
        shownClientWidth = width;
        web_set_client_size(handle, width, clientHeight);
    }
}

TModalResult TForm::Impl::ShowModal()
{
    modal = true;
    Show();
    while (open)
        web::DispatchNextEvent();
    modal = false;
    // A form closes by Close alone, which sets no result of its own.
    return mrCancel;
}

void TForm::Impl::Close()
{
    if (!open)
        return;
    open = false;
    web_hide_form(handle);
}

}  // namespace toolkit
