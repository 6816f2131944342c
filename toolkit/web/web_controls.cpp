// The memo, the button and the label on the page; what every control has.
#include "web_native.h"

#include "toolkit/caption_fit.h"
#include "toolkit/line_layout.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, web_destroy_control, (int control), { Page.destroyControl(control); });
EM_JS(void, web_set_bounds, (int control, int left, int top, int width, int height), {
    Page.setBounds(control, left, top, width, height);
});
EM_JS(void, web_set_enabled, (int control, bool enabled), { Page.setEnabled(control, enabled); });
EM_JS(void, web_set_tab_order, (int control, int order), { Page.setTabOrder(control, order); });
EM_JS(void, web_set_accessible_name, (int control, const char* name), {
    Page.setAccessibleName(control, UTF8ToString(name));
});
EM_JS(void, web_set_accessible_description, (int control, const char* text), {
    Page.setAccessibleDescription(control, UTF8ToString(text));
});
EM_JS(void, web_focus_control, (int form, int control), { Page.focusOnShow(form, control); });
EM_JS(int, web_create_memo, (int form), { return Page.createMemo(form); });
EM_JS(void, web_set_memo_text, (int memo, const char* text), {
    Page.setMemoText(memo, UTF8ToString(text));
});
EM_JS(int, web_memo_text_size, (int memo), { return lengthBytesUTF8(Page.memoText(memo)) + 1; });
EM_JS(void, web_copy_memo_text, (int memo, char* text, int size), {
    stringToUTF8(Page.memoText(memo), text, size);
});
EM_JS(void, web_set_word_wrap, (int memo, bool wrap), { Page.setWordWrap(memo, wrap); });
EM_JS(void, web_set_scroll_bars, (int memo, bool visible), { Page.setScrollBars(memo, visible); });
EM_JS(void, web_set_read_only, (int memo, bool readOnly), { Page.setReadOnly(memo, readOnly); });
EM_JS(int, web_create_button, (int form), { return Page.createButton(form); });
EM_JS(int, web_create_radio_group, (int form), { return Page.createRadioGroup(form); });
EM_JS(void, web_set_item_index, (int group, int index), { Page.setItemIndex(group, index); });
EM_JS(void, web_set_button_caption, (int button, const char* caption), {
    Page.setButtonCaption(button, UTF8ToString(caption));
});
EM_JS(int, web_create_label, (int form), { return Page.createLabel(form); });
EM_JS(void, web_set_label_caption, (int label, const char* caption), {
    Page.setLabelCaption(label, UTF8ToString(caption));
});
EM_JS(void, web_set_link, (int label, const char* address), {
    Page.setLink(label, UTF8ToString(address));
});
EM_JS(void, web_set_tab_stop, (int label, bool tabStop), { Page.setTabStop(label, tabStop); });
EM_JS(void, web_set_follows, (int label, int text), { Page.setFollows(label, text); });
EM_JS(int, web_text_width, (int label, const char* text), {
    return Page.textWidth(label, UTF8ToString(text));
});
EM_JS(int, web_line_height, (int label), { return Page.lineHeight(label); });
EM_JS(void, web_clear_line, (int label), { Page.clearLine(label); });
EM_JS(void, web_draw_line_part, (int label, const char* words, int left), {
    Page.drawLinePart(label, UTF8ToString(words), left);
});
EM_JS(void, web_place_in_line, (int label, int left, int top, int width, int height, double px), {
    Page.placeInLine(label, left, top, width, height, px);
});
EM_JS(void, web_set_letter_spacing, (int label, double px), { Page.setLetterSpacing(label, px); });
// clang-format on

namespace toolkit {

namespace {

// A link is a real <a>, which the browser follows in the click's own turn;
// so the address is learnt before: the click handler runs once with
// ShellOpen noting the address instead of opening it. A link's handler
// does nothing but hand its address on.
std::string LinkAddress(TLabel* label)
{
    web::AddressProbe probe;
    label->OnClick(label);
    return probe.address;
}

// Labels are laid out for the designed face. A stand-in face may run a few
// pixels wider; rather than cut the caption off, close up its letters, by at
// most a quarter of a pixel each, until it fits the designed width.
void FitCaption(const TControl::Impl& impl)
{
    const double tightening =
        LetterTightening(impl.TextWidth(impl.text), impl.width, LetterCount(impl.text));
    web_set_letter_spacing(impl.handle, -tightening);
}

// A change to a label of a form on the page may move every label of its line.
void RelayOutLine(const TControl::Impl& impl)
{
    if (impl.kind == ControlKind::label && impl.form->Native()->open && InLine(impl))
        LayOutLines(*impl.form->Native());
}

template <class Control>
void ListenForClicks(TControl::Impl& impl)
{
    web::Listen(impl.handle, [control = static_cast<Control*>(impl.control)](int) {
        if (control->OnClick)
            control->OnClick(control);
    });
}

// Puts on the page, once made, every value set on the control before.
void ApplyKept(TControl::Impl& impl)
{
    impl.Apply(ControlProperty::bounds);
    if (impl.font)
        impl.Apply(ControlProperty::font);
    if (!impl.text.empty())
        impl.Apply(ControlProperty::text);
    if (impl.kind == ControlKind::memo) {
        impl.Apply(ControlProperty::wordWrap);
        if (impl.scrollBars)
            impl.Apply(ControlProperty::scrollBars);
        impl.Apply(ControlProperty::readOnly);
    }
    if (impl.kind == ControlKind::radioGroup) {
        impl.ApplyItems();
        if (impl.itemIndex >= 0)
            impl.Apply(ControlProperty::itemIndex);
    }
    if (!impl.enabled)
        impl.Apply(ControlProperty::enabled);
    if (impl.control->TabOrder() >= 0)
        impl.Apply(ControlProperty::tabOrder);
    if (!impl.accessibleName.empty())
        impl.Apply(ControlProperty::accessibleName);
    if (!impl.accessibleDescription.empty())
        impl.Apply(ControlProperty::accessibleDescription);
    if (impl.kind == ControlKind::label) {
        impl.Apply(ControlProperty::tabStop);
        if (impl.follows != nullptr) {
            MakeNative(impl.follows);  // the sentence it continues, made first
            impl.Apply(ControlProperty::follows);
        }
    }
}

}  // namespace

std::unique_ptr<NativeControl> MakeNativeControl(ControlKind kind, TControl* control, TForm* form)
{
    return std::make_unique<TControl::Impl>(kind, control, form);
}

TControl::Impl* TControl::Native() const
{
    return static_cast<Impl*>(native_.get());
}

TControl::Impl::~Impl()
{
    if (!made)
        return;
    web::StopListening(handle);
    web_destroy_control(handle);
}

// Made as its form first shows, from what was set on it until then.
void TControl::Impl::Make()
{
    const web::Handle page = form->Native()->handle;
    switch (kind) {
    case ControlKind::memo:
        handle = web_create_memo(page);
        break;
    case ControlKind::radioGroup:
        handle = web_create_radio_group(page);
        ListenForClicks<TRadioGroup>(*this);
        break;
    case ControlKind::button:
        handle = web_create_button(page);
        ListenForClicks<TButton>(*this);
        break;
    case ControlKind::label:
        handle = web_create_label(page);
        ListenForClicks<TLabel>(*this);
        shown = [this] {
            auto* label = static_cast<TLabel*>(control);
            web_set_link(handle, label->OnClick ? LinkAddress(label).c_str() : "");
            // A line of labels is laid out once all of them are shown.
            if (!InLine(*this))
                FitCaption(*this);
        };
        break;
    }
    ApplyKept(*this);
}

void TControl::Impl::Apply(ControlProperty property)
{
    switch (property) {
    case ControlProperty::bounds:
        web_set_bounds(handle, left, top, width, height);
        RelayOutLine(*this);
        break;
    case ControlProperty::enabled:
        web_set_enabled(handle, enabled);
        break;
    case ControlProperty::tabOrder:
        web_set_tab_order(handle, control->TabOrder());
        break;
    case ControlProperty::font:
        web::ApplyFont(handle, *font);
        RelayOutLine(*this);
        break;
    case ControlProperty::accessibleName:
        web_set_accessible_name(handle, accessibleName.c_str());
        break;
    case ControlProperty::accessibleDescription:
        web_set_accessible_description(handle, accessibleDescription.c_str());
        break;
    case ControlProperty::text:
        if (kind == ControlKind::memo)
            web_set_memo_text(handle, text.c_str());
        else if (kind == ControlKind::button)
            web_set_button_caption(handle, text.c_str());
        else
            web_set_label_caption(handle, text.c_str());
        RelayOutLine(*this);
        break;
    case ControlProperty::wordWrap:
        web_set_word_wrap(handle, wordWrap);
        break;
    case ControlProperty::scrollBars:
        web_set_scroll_bars(handle, *scrollBars);
        break;
    case ControlProperty::readOnly:
        web_set_read_only(handle, readOnly);
        break;
    case ControlProperty::items:
        ApplyItems();
        break;
    case ControlProperty::itemIndex:
        web_set_item_index(handle, itemIndex);
        break;
    case ControlProperty::tabStop:
        web_set_tab_stop(handle, tabStop);
        break;
    case ControlProperty::follows:
        web_set_follows(handle, follows->Native()->handle);
        RelayOutLine(*this);
        break;
    }
}

int TControl::Impl::TextWidth(const std::string& text) const
{
    return web_text_width(handle, text.c_str());
}

int TControl::Impl::LineHeight() const
{
    return web_line_height(handle);
}

// A sentence is drawn part by part even as designed, so that the labels
// that follow it stand among its parts in the order the line is read.
void TControl::Impl::PlaceInLine()
{
    if (follows == nullptr) {
        web_clear_line(handle);
        for (const auto& [words, partLeft] : drawnParts)
            web_draw_line_part(handle, words.c_str(), partLeft);
    }
    web_place_in_line(handle, linePlace->left, top, linePlace->width, linePlace->height,
                      -linePlace->tightening);
}

void TControl::Impl::Focus()
{
    web_focus_control(form->Native()->handle, handle);
}

}  // namespace toolkit
