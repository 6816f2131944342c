// The controls' side that no backend changes: every setter keeps its value
// and hands it to the native control once that is made; until then the
// making reads it (see native_control.h).
#include "native_control.h"

#include <algorithm>

namespace toolkit {

// The form is both owner and parent: as owner it deletes the control, as parent it lists it for
// the backend. It must not be null, since the body dereferences it at once.
TControl::TControl(TForm* parent) : TComponent(parent), parent_(parent)
{
    parent_->native_->controls.push_back(this);
}

TControl::~TControl()
{
    // The form's native side is still alive here even when the form itself is being destroyed,
    // because TForm's destructor deletes its components in its body, before its members go.
    NativeForm& form = *parent_->native_;
    std::erase(form.controls, this);
    // Otherwise the form's first show would give the focus to a deleted control.
    if (form.focusOnShow == this)
        form.focusOnShow = nullptr;
}

// Called once from each kind's constructor, before any setter, since the setters dereference
// native_. On a form already made the widget is made at once; otherwise it waits until the form is
// made.
void TControl::MakeNativeSide(ControlKind kind)
{
    native_ = MakeNativeControl(kind, this, parent_);
    if (parent_->native_->made)
        MakeNative(this);
}

void MakeNative(TControl* control)
{
    MakeOnce(*control->native_);
}

NativeControl& KeptOf(const TControl& control)
{
    return *control.native_;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // All four values are stored before the single Apply, so the backend never sees a half-changed
    // rectangle.
    native_->left = left;
    native_->top = top;
    native_->width = width;
    native_->height = height;
    if (native_->made)
        native_->Apply(ControlProperty::bounds);
}

int TControl::Left() const
{
    return native_->left;
}
int TControl::Top() const
{
    return native_->top;
}
int TControl::Width() const
{
    return native_->width;
}
int TControl::Height() const
{
    return native_->height;
}

void TControl::SetEnabled(bool enabled)
{
    Keep(*native_, native_->enabled, enabled, ControlProperty::enabled);
}

bool TControl::Enabled() const
{
    return native_->enabled;
}

void TControl::SetTabOrder(int order)
{
    // The order lives in the control, not in native_, so it is stored and applied by hand here.
    tabOrder_ = order;
    if (native_->made)
        native_->Apply(ControlProperty::tabOrder);
}

void TControl::SetFont(const TFont& font)
{
    Keep(*native_, native_->font, std::optional<TFont>(font), ControlProperty::font);
}

void TControl::SetAccessibleName(const std::string& name)
{
    Keep(*native_, native_->accessibleName, name, ControlProperty::accessibleName);
}

void TControl::SetAccessibleDescription(const std::string& description)
{
    Keep(*native_, native_->accessibleDescription, description,
         ControlProperty::accessibleDescription);
}

void TControl::SetFocus()
{
    // A form not made yet keeps the wish for its first show.
    if (native_->made)
        native_->Focus();
    else
        parent_->native_->focusOnShow = this;
}

TMemo::TMemo(TForm* parent) : TControl(parent)
{
    MakeNativeSide(ControlKind::memo);
}

void TMemo::SetText(const std::string& text)
{
    Keep(Kept(), Kept().text, text, ControlProperty::text);
}

void TMemo::SetWordWrap(bool wrap)
{
    Keep(Kept(), Kept().wordWrap, wrap, ControlProperty::wordWrap);
}

void TMemo::SetScrollBars(bool visible)
{
    // The optional keeps "never set" apart from an explicit false.
    Keep(Kept(), Kept().scrollBars, std::optional<bool>(visible), ControlProperty::scrollBars);
}

void TMemo::SetReadOnly(bool readOnly)
{
    Keep(Kept(), Kept().readOnly, readOnly, ControlProperty::readOnly);
}

TRadioGroup::TRadioGroup(TForm* parent) : TControl(parent)
{
    MakeNativeSide(ControlKind::radioGroup);
}

void TRadioGroup::SetItems(const std::vector<std::string>& items)
{
    // New items start with none chosen.
    Kept().itemIndex = -1;
    Keep(Kept(), Kept().items, items, ControlProperty::items);
}

std::int32_t TRadioGroup::ItemCount() const
{
    return static_cast<std::int32_t>(Kept().items.size());
}

void TRadioGroup::SetItemIndex(std::int32_t index)
{
    // With three items, 0 to 2 are kept, while 3 or -5 becomes -1. Items must therefore be set
    // first: on an empty group every index becomes -1.
    const std::int32_t chosen = index >= 0 && index < ItemCount() ? index : -1;
    Keep(Kept(), Kept().itemIndex, chosen, ControlProperty::itemIndex);
}

std::int32_t TRadioGroup::ItemIndex() const
{
    // Once the widget is made the user may have chosen another item, so the widget is asked
    // instead of the kept index.
    return Kept().made ? Kept().ChosenItem() : Kept().itemIndex;
}

TButton::TButton(TForm* parent) : TControl(parent)
{
    MakeNativeSide(ControlKind::button);
}

void TButton::SetCaption(const std::string& caption)
{
    Keep(Kept(), Kept().text, caption, ControlProperty::text);
}

TLabel::TLabel(TForm* parent) : TControl(parent)
{
    MakeNativeSide(ControlKind::label);
}

void TLabel::SetCaption(const std::string& caption)
{
    Keep(Kept(), Kept().text, caption, ControlProperty::text);
}

std::string TLabel::Caption() const
{
    return Kept().text;
}

void TLabel::SetTabStop(bool tabStop)
{
    Keep(Kept(), Kept().tabStop, tabStop, ControlProperty::tabStop);
}

void TLabel::SetFollows(TLabel* text)
{
    // Only the follower stores the link; the line layout finds followers by scanning the form's
    // controls for this pointer. Null takes the label out of the line.
    Keep(Kept(), Kept().follows, text, ControlProperty::follows);
}

}  // namespace toolkit
