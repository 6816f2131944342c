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
EM_JS(int, web_line_right, (int label), { return Page.lineRight(label); });
EM_JS(int, web_natural_width, (int label), { return Page.naturalWidth(label); });
EM_JS(void, web_set_letter_spacing, (int label, double px), { Page.setLetterSpacing(label, px); });
// clang-format on

namespace toolkit {

// --- TControl -------------------------------------------------------------

TControl::Impl::~Impl()
{
    web::StopListening(handle);
    web_destroy_control(handle);
}

TControl::TControl(TForm* parent)
    : TComponent(parent), impl_(std::make_unique<Impl>()), parent_(parent)
{
    impl_->form = parent;
    parent->Native()->controls.push_back(this);
}

TControl::~TControl()
{
    auto& controls = parent_->Native()->controls;
    std::erase(controls, this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    impl_->left = left;
    impl_->top = top;
    impl_->width = width;
    impl_->height = height;
    web_set_bounds(impl_->handle, left, top, width, height);
}

int TControl::Left() const
{
    return impl_->left;
}
int TControl::Top() const
{
    return impl_->top;
}
int TControl::Width() const
{
    return impl_->width;
}
int TControl::Height() const
{
    return impl_->height;
}

void TControl::SetEnabled(bool enabled)
{
    impl_->enabled = enabled;
    web_set_enabled(impl_->handle, enabled);
}

bool TControl::Enabled() const
{
    return impl_->enabled;
}

void TControl::SetTabOrder(int order)
{
    tabOrder_ = order;
    web_set_tab_order(impl_->handle, order);
}

void TControl::SetFont(const TFont& font)
{
    web::ApplyFont(impl_->handle, font);
}

void TControl::SetAccessibleName(const std::string& name)
{
    web_set_accessible_name(impl_->handle, name.c_str());
}

void TControl::SetAccessibleDescription(const std::string& description)
{
    web_set_accessible_description(impl_->handle, description.c_str());
}

void TControl::SetFocus()
{
    web_focus_control(parent_->Native()->handle, impl_->handle);
}

// --- TMemo ----------------------------------------------------------------

TMemo::TMemo(TForm* parent) : TControl(parent)
{
    impl_->handle = web_create_memo(parent->Native()->handle);
}

void TMemo::SetText(const std::string& text)
{
    web_set_memo_text(impl_->handle, text.c_str());
}

std::string TMemo::Text() const
{
    // The person may have typed into the box.
    std::string text(std::size_t(web_memo_text_size(impl_->handle)), '\0');
    web_copy_memo_text(impl_->handle, text.data(), int(text.size()));
    text.resize(text.size() - 1);
    return text;
}

void TMemo::SetWordWrap(bool wrap)
{
    web_set_word_wrap(impl_->handle, wrap);
}

void TMemo::SetScrollBars(bool visible)
{
    web_set_scroll_bars(impl_->handle, visible);
}

void TMemo::SetReadOnly(bool readOnly)
{
    web_set_read_only(impl_->handle, readOnly);
}

// --- TButton --------------------------------------------------------------

TButton::TButton(TForm* parent) : TControl(parent)
{
    impl_->handle = web_create_button(parent->Native()->handle);
    web::Listen(impl_->handle, [this](int) {
        if (OnClick)
            OnClick(this);
    });
}

void TButton::SetCaption(const std::string& caption)
{
    impl_->text = caption;
    web_set_button_caption(impl_->handle, caption.c_str());
}

std::string TButton::Caption() const
{
    return impl_->text;
}

// --- TLabel ---------------------------------------------------------------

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
// most a pixel each, until it fits the designed width.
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

}  // namespace

TLabel::TLabel(TForm* parent) : TControl(parent)
{
    impl_->handle = web_create_label(parent->Native()->handle);
    web::Listen(impl_->handle, [this](int) {
        if (OnClick)
            OnClick(this);
    });
    impl_->shown = [this] {
        web_set_link(impl_->handle, OnClick ? LinkAddress(this).c_str() : "");
        // A line of labels is laid out by the browser, never closed up.
        if (impl_->lineDesignedRight == 0 && impl_->follows == nullptr)
            FitCaption(*impl_);
        else if (impl_->lineDesignedRight != 0)
            WidenForLine(*impl_);
    };
}

void TLabel::SetCaption(const std::string& caption)
{
    impl_->text = caption;
    web_set_label_caption(impl_->handle, caption.c_str());
}

std::string TLabel::Caption() const
{
    return impl_->text;
}

void TLabel::SetFollows(TLabel* text)
{
    impl_->follows = text;
    Impl& line = *text->Native();
    line.lineDesignedRight =
        std::max({line.lineDesignedRight, line.left + line.width, impl_->left + impl_->width});
    web_set_follows(impl_->handle, line.handle);
}

void TLabel::SetTabStop(bool tabStop)
{
    web_set_tab_stop(impl_->handle, tabStop);
}

}  // namespace toolkit
