// A form on the page: the main form is a region of the page with its
// caption and menu bar, every other form a <dialog>, modal when shown so.
#include "web_native.h"

#include "toolkit/application.h"
#include "toolkit/menu.h"

#include <emscripten/emscripten.h>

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

TForm::TForm() : TComponent(nullptr), impl_(std::make_unique<Impl>())
{
    impl_->handle = web_create_form();
    web::ApplyFont(impl_->handle, font_);
}

TForm::~TForm()
{
    Close();
    DestroyComponents();
    web_forget(impl_->handle);
}

void TForm::SetCaption(const std::string& caption)
{
    impl_->caption = caption;
    web_set_form_caption(impl_->handle, caption.c_str());
}

std::string TForm::Caption() const
{
    return impl_->caption;
}

void TForm::SetPosition(int left, int top)
{
    web_set_form_position(impl_->handle, left, top);
}

void TForm::SetClientSize(int width, int height)
{
    impl_->clientWidth = width;
    impl_->clientHeight = height;
    web_set_client_size(impl_->handle, width, height);
}

int TForm::ClientWidth() const
{
    return impl_->clientWidth;
}

int TForm::ClientHeight() const
{
    return impl_->clientHeight;
}

// A page has no window frames to resize or minimise: every form keeps its
// designed size, and only its own commands close it.
void TForm::SetBorderStyle(TBorderStyle) {}
void TForm::SetBorderIcons(unsigned) {}

void TForm::SetColor(TColor color)
{
    web_set_form_color(impl_->handle, web::CssColor(color).c_str());
}

void TForm::SetFont(const TFont& font)
{
    font_ = font;
    web::ApplyFont(impl_->handle, font);
}

void TForm::SetMenu(TMainMenu* menu)
{
    impl_->menu = menu;
}

void TForm::Show()
{
    if (impl_->open)
        return;
    impl_->MakeMenuBar();
    impl_->open = true;
    web_show_form(impl_->handle, Application->MainForm() == this, impl_->modal);
    for (TControl* control : impl_->controls) {
        if (control->Native()->shown)
            control->Native()->shown();
    }
}

bool TForm::Visible() const
{
    return impl_->open;
}

TModalResult TForm::ShowModal()
{
    impl_->modal = true;
    Show();
    while (impl_->open)
        web::DispatchNextEvent();
    impl_->modal = false;
    // A form closes by Close alone, which sets no result of its own.
    return mrCancel;
}

void TForm::Close()
{
    if (!impl_->open)
        return;
    impl_->open = false;
    web_hide_form(impl_->handle);
}

}  // namespace toolkit
