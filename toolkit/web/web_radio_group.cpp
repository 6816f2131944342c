// The radio group: a <fieldset> of native radio inputs, one column. The
// browser's own arrows pick the next or the previous item round the ends,
// and only a pick by the person raises OnClick.
#include "web_native.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, web_create_radio_group, (int form), { return Page.createRadioGroup(form); });
EM_JS(void, web_clear_radio_items, (int group), { Page.clearRadioItems(group); });
EM_JS(void, web_add_radio_item, (int group, const char* caption), {
    Page.addRadioItem(group, UTF8ToString(caption));
});
EM_JS(void, web_set_item_index, (int group, int index), { Page.setItemIndex(group, index); });
EM_JS(int, web_item_index, (int group), { return Page.itemIndex(group); });
// clang-format on

namespace toolkit {

TRadioGroup::TRadioGroup(TForm* parent) : TControl(parent)
{
    impl_->handle = web_create_radio_group(parent->Native()->handle);
    web::Listen(impl_->handle, [this](int) {
        if (OnClick)
            OnClick(this);
    });
}

void TRadioGroup::SetItems(const std::vector<std::string>& items)
{
    impl_->items = items;
    web_clear_radio_items(impl_->handle);
    for (const std::string& item : items)
        web_add_radio_item(impl_->handle, item.c_str());
}

std::int32_t TRadioGroup::ItemCount() const
{
    return static_cast<std::int32_t>(impl_->items.size());
}

void TRadioGroup::SetItemIndex(std::int32_t index)
{
    web_set_item_index(impl_->handle, index >= 0 && index < ItemCount() ? index : -1);
}

std::int32_t TRadioGroup::ItemIndex() const
{
    // The person may have picked an item.
    return web_item_index(impl_->handle);
}

}  // namespace toolkit
