/*
 * Keeps menu items as QActions and builds the drop-downs and the bar around them on demand. Until
 * RealiseMenuBar runs, Add on a main menu merely records items; afterwards it also puts them on
 * the existing bar.
 */
#include "qt_native.h"

namespace toolkit {

namespace {

// The drop-downs of an item and of its children; the bar holds only actions
// until it is made.
void RealiseDropDowns(TMenuItem* item)
{
    TMenuItem::Impl& impl = *item->Native();
    if (impl.children.empty() || impl.menu != nullptr)
        return;
    impl.menu = new QMenu(impl.action.text());
    for (TMenuItem* child : impl.children) {
        RealiseDropDowns(child);
        // The child's own drop-down is made first, so its action already opens a submenu when it
        // joins this one.
        impl.menu->addAction(&child->Native()->action);
    }
    impl.action.setMenu(impl.menu);
}

}  // namespace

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
    // Reads back the converted text, so a caption set with "\r\n" returns with "\n".
    return FromQt(impl_->action.text());
}

void TMenuItem::Add(TMenuItem* child)
{
    impl_->children.push_back(child);
    if (impl_->menu == nullptr)
        return;
    RealiseDropDowns(child);
    impl_->menu->addAction(&child->Native()->action);
}

TMainMenu::TMainMenu(TForm* owner) : TComponent(owner), impl_(std::make_unique<Impl>()) {}

TMainMenu::~TMainMenu() = default;

void TMainMenu::Add(TMenuItem* item)
{
    impl_->items.push_back(item);
    if (impl_->bar == nullptr)
        return;
    RealiseDropDowns(item);
    impl_->bar->addAction(&item->Native()->action);
}

QMenuBar* RealiseMenuBar(TMainMenu* menu)
{
    TMainMenu::Impl& impl = *menu->Native();
    if (impl.bar == nullptr) {
        // Made without a parent; AttachMenuBar hands it to the window. If the window deletes it,
        // the QPointer turns null and the next call builds a new bar.
        impl.bar = new QMenuBar;
        for (TMenuItem* item : impl.items) {
            RealiseDropDowns(item);
            impl.bar->addAction(&item->Native()->action);
        }
    }
    return impl.bar;
}

}  // namespace toolkit
