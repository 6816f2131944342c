/*
 * Keeps Win32 menus in step with the toolkit's menu items. Each item takes a command id when
 * constructed and is listed under it in one shared map, through which a command id finds its way
 * back to the item's OnClick. Captions and drop-downs live in the item and are copied into the
 * parent menu's entry, so children and captions may be set before or after the item is added.
 */
#include "win32_native.h"

#include <map>

namespace toolkit {
namespace {

// Command ids of menu items, which WM_COMMAND reports.
std::map<UINT, TMenuItem*>& Commands()
{
    static std::map<UINT, TMenuItem*> commands;
    return commands;
}

UINT NextCommandId()
{
    static UINT next = 1000;
    return next++;
}

int PositionOf(HMENU menu, UINT id)
{
    // A failed count is -1, so a menu handle that is no longer valid skips the loop and gives -1.
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID;
        if (GetMenuItemInfoW(menu, UINT(position), TRUE, &info) && info.wID == id)
            return position;
    }
    return -1;
}

// Destroys a menu but not the drop-downs listed in it, which belong to
// their own items.
void DestroyMenuAlone(HMENU menu)
{
    // DestroyMenu would take attached drop-downs with it, while RemoveMenu only detaches them.
    // Entries move up after each removal, so index 0 is always the next.
    while (GetMenuItemCount(menu) > 0)
        RemoveMenu(menu, 0, MF_BYPOSITION);
    DestroyMenu(menu);
}

}  // namespace

TMenuItem::Impl::~Impl()
{
    // The entry goes before the drop-down, so the parent never lists a destroyed handle.
    if (parent != nullptr) {
        const int position = PositionOf(parent, id);
        if (position >= 0)
            RemoveMenu(parent, UINT(position), MF_BYPOSITION);
    }
    if (popup != nullptr)
        DestroyMenuAlone(popup);
    Commands().erase(id);
}

void TMenuItem::Impl::Update() const
{
    if (parent == nullptr)
        return;
    const int position = PositionOf(parent, id);
    if (position < 0)
        return;
    std::wstring text = caption;
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text.data();
    info.hSubMenu = popup;
    SetMenuItemInfoW(parent, UINT(position), TRUE, &info);
}

void AppendItem(HMENU menu, TMenuItem* item)
{
    TMenuItem::Impl& impl = *item->Native();
    std::wstring text = impl.caption;
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    // An item without children is a command, on the bar as in a drop-down.
    info.fMask = MIIM_ID | MIIM_STRING | MIIM_FTYPE | (impl.popup != nullptr ? MIIM_SUBMENU : 0);
    info.fType = MFT_STRING;
    info.wID = impl.id;
    info.dwTypeData = text.data();
    info.hSubMenu = impl.popup;
    // A position equal to the count appends: with three entries, the new one goes in at 3.
    InsertMenuItemW(menu, UINT(GetMenuItemCount(menu)), TRUE, &info);
    impl.parent = menu;
}

void DispatchMenuCommand(UINT id)
{
    const auto found = Commands().find(id);
    if (found != Commands().end() && found->second->OnClick)
        found->second->OnClick(found->second);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>())
{
    impl_->id = NextCommandId();
    Commands()[impl_->id] = this;
}

TMenuItem::~TMenuItem() = default;

void TMenuItem::SetCaption(const std::string& caption)
{
    impl_->caption = Widen(caption);
    impl_->Update();
}

std::string TMenuItem::Caption() const
{
    return Narrow(impl_->caption);
}

void TMenuItem::Add(TMenuItem* child)
{
    if (impl_->popup == nullptr) {
        impl_->popup = CreatePopupMenu();
        // Turns an entry already listed into a drop-down; for an unlisted item this does nothing,
        // and AppendItem attaches the popup later.
        impl_->Update();
    }
    AppendItem(impl_->popup, child);
}

TMainMenu::Impl::~Impl()
{
    // Another menu set on the window since is left alone.
    if (window != nullptr && GetMenu(window) == bar)
        SetMenu(window, nullptr);
    DestroyMenuAlone(bar);
}

TMainMenu::TMainMenu(TForm* owner) : TComponent(owner), impl_(std::make_unique<Impl>())
{
    impl_->bar = CreateMenu();
}

TMainMenu::~TMainMenu() = default;

void TMainMenu::Add(TMenuItem* item)
{
    AppendItem(impl_->bar, item);
}

}  // namespace toolkit
