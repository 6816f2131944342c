#include "qt_native.h"

namespace toolkit {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>())
{
    QObject::connect(&impl_->action, &QAction::triggered, &impl_->action, [this] {
        if (OnClick)
            OnClick(this);
    });
}

TMenuItem::~TMenuItem() = default;

void TMenuItem::SetCaption(const std::string& caption)
{
    impl_->action.setText(ToQt(caption));
    if (impl_->menu != nullptr)
        impl_->menu->setTitle(impl_->action.text());
}

std::string TMenuItem::Caption() const
{
    return FromQt(impl_->action.text());
}

void TMenuItem::Add(TMenuItem* child)
{
    if (impl_->menu == nullptr) {
        impl_->menu = new QMenu(impl_->action.text());
        impl_->action.setMenu(impl_->menu);
    }
    impl_->menu->addAction(&child->Native()->action);
}

TMainMenu::TMainMenu(TForm* owner) : TComponent(owner), impl_(std::make_unique<Impl>())
{
    impl_->bar = new QMenuBar;
}

TMainMenu::~TMainMenu() = default;

void TMainMenu::Add(TMenuItem* item)
{
    impl_->bar->addAction(&item->Native()->action);
}

}  // namespace toolkit
