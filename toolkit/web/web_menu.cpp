// The menu bar of a form: its items are made in the page when the form
// first shows, from the captions and children kept here.
#include "web_native.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, web_create_menu_bar, (int form), { return Page.createMenuBar(form); });
EM_JS(int, web_add_menu_item, (int bar, int parent, const char* caption), {
    return Page.addMenuItem(bar, parent, UTF8ToString(caption));
});
EM_JS(void, web_set_menu_caption, (int item, const char* caption), {
    Page.setMenuCaption(item, UTF8ToString(caption));
});
// clang-format on

namespace toolkit {

namespace {

void MakeItem(TMenuItem* item, web::Handle bar, web::Handle parent)
{
    TMenuItem::Impl& impl = *item->Native();
    impl.handle = web_add_menu_item(bar, parent, impl.caption.c_str());
    web::Listen(impl.handle, [item](int) {
        if (item->OnClick)
            item->OnClick(item);
    });
    for (TMenuItem* child : impl.children)
        MakeItem(child, bar, impl.handle);
}

}  // namespace

void TForm::Impl::MakeMenuBar()
{
    if (menu == nullptr || menu->Native()->handle != 0)
        return;
    TMainMenu::Impl& bar = *menu->Native();
    bar.handle = web_create_menu_bar(handle);
    for (TMenuItem* item : bar.items)
        MakeItem(item, bar.handle, bar.handle);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>()) {}

TMenuItem::~TMenuItem()
{
    web::StopListening(impl_->handle);
}

void TMenuItem::SetCaption(const std::string& caption)
{
    impl_->caption = caption;
    if (impl_->handle != 0)
        web_set_menu_caption(impl_->handle, caption.c_str());
}

std::string TMenuItem::Caption() const
{
    return impl_->caption;
}

// Items are added before their form first shows; the page makes them then.
void TMenuItem::Add(TMenuItem* child)
{
    impl_->children.push_back(child);
}

TMainMenu::TMainMenu(TForm* owner) : TComponent(owner), impl_(std::make_unique<Impl>()) {}

TMainMenu::~TMainMenu() = default;

void TMainMenu::Add(TMenuItem* item)
{
    impl_->items.push_back(item);
}

}  // namespace toolkit
