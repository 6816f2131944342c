// The memo, the button and the label on the page; what every control has.
#include "web_native.h"

#include "toolkit/caption_fit.h"
#include "toolkit/line_layout.h"

#include <algorithm>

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
EM_JS(void, web_clear_line, (int label), { Page.clearLine(label); });
EM_JS(void, web_draw_line_part, (int label, const char* words, int follower), {
    Page.drawLinePart(label, UTF8ToString(words), follower);
});
EM_JS(int, web_line_right, (int label), { return Page.lineRight(label); });
EM_JS(int, web_natural_width, (int label), { return Page.naturalWidth(label); });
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
    std::size_t letters = 0;
    for (unsigned char byte : impl.text)
        letters += (byte & 0xC0) != 0x80;  // one for each character's first byte
    const double tightening = LetterTightening(web_natural_width(impl.handle), impl.width, letters);
    web_set_letter_spacing(impl.handle, -tightening);
}

// The form widens where the line, in the face the browser has, runs on
// past its designed end, keeping the margin the design leaves after it.
void WidenForLine(const TControl::Impl& line)
{
    TForm& form = *line.form;
    const int needed =
        NeededClientWidth(form.ClientWidth(), line.lineDesignedRight, web_line_right(line.handle));
    if (needed != form.ClientWidth())
        form.SetClientSize(needed, form.ClientHeight());
}

// The labels that continue a sentence's line, by their designed left.
std::vector<const TControl::Impl*> FollowersOf(const TControl::Impl& sentence)
{
    std::vector<const TControl::Impl*> followers;
    for (const TControl* control : sentence.form->Native()->controls)
        if (control->Native()->follows == sentence.control)
            followers.push_back(control->Native());
    std::stable_sort(followers.begin(), followers.end(),
                     [](const auto* a, const auto* b) { return a->left < b->left; });
    return followers;
}

// Draws a sentence's line anew, cut as every backend cuts it: each follower
// in place of a run of blanks, after the part before it and its blank, and
// the rest after the end, a blank apart. The browser lays the line out.
void DrawLine(const TControl::Impl& sentence)
{
    const std::vector<const TControl::Impl*> followers = FollowersOf(sentence);
    const std::vector<CaptionPart> parts = SplitAtBlankRuns(sentence.text);
    std::size_t next = 0;
    web_clear_line(sentence.handle);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::string words = sentence.text.substr(parts[i].begin, parts[i].length);
        const bool followed = i + 1 < parts.size() && next < followers.size();
        if (!followed && i + 1 < parts.size())
            words.pop_back();  // the run's blank, with no label after it
        web_draw_line_part(sentence.handle, words.c_str(),
                           followed ? followers[next++]->handle : 0);
    }
    for (; next < followers.size(); ++next)
        web_draw_line_part(sentence.handle, " ", followers[next]->handle);
}

template <class Control>
void ListenForClicks(TControl::Impl& impl)
{
    web::Listen(impl.handle, [control = static_cast<Control*>(impl.control)](int) {
        if (control->OnClick)
            control->OnClick(control);
    });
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
    web::StopListening(handle);
    web_destroy_control(handle);
}

// Made as the control is created: nothing has been set on it yet.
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
            // A line of labels is laid out by the browser, never closed up.
            if (lineDesignedRight == 0 && follows == nullptr)
                FitCaption(*this);
            else if (lineDesignedRight != 0)
                WidenForLine(*this);
        };
        break;
    }
}

void TControl::Impl::Apply(ControlProperty property)
{
    switch (property) {
    case ControlProperty::bounds:
        web_set_bounds(handle, left, top, width, height);
        break;
    case ControlProperty::enabled:
        web_set_enabled(handle, enabled);
        break;
    case ControlProperty::tabOrder:
        web_set_tab_order(handle, control->TabOrder());
        break;
    case ControlProperty::font:
        web::ApplyFont(handle, *font);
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
        if (kind == ControlKind::label && !FollowersOf(*this).empty())
            DrawLine(*this);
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
    case ControlProperty::follows: {
        Impl& line = *follows->Native();
        line.lineDesignedRight =
            std::max({line.lineDesignedRight, line.left + line.width, left + width});
        web_set_follows(handle, line.handle);
        DrawLine(line);
        break;
    }
    }
}

void TControl::Impl::Focus()
{
    web_focus_control(form->Native()->handle, handle);
}

}  // namespace toolkit
