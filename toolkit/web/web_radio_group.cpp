// The radio group: a <fieldset> of native radio inputs, one column. The
// browser's own arrows pick the next or the previous item round the ends,
// and only a pick by the person raises OnClick.
#include "web_native.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, web_clear_radio_items, (int group), { Page.clearRadioItems(group); });
EM_JS(void, web_add_radio_item, (int group, const char* caption), {
    Page.addRadioItem(group, UTF8ToString(caption));
});
EM_JS(int, web_item_index, (int group), { return Page.itemIndex(group); });
// clang-format on

namespace toolkit {

void TControl::Impl::ApplyItems()
{
    web_clear_radio_items(handle);
    for (const std::string& item : items)
        web_add_radio_item(handle, item.c_str());
}

std::int32_t TControl::Impl::ChosenItem() const
{
    // The person may have picked an item.
    return web_item_index(handle);
}

}  // namespace toolkit
