// The standard controls a form carries: memo, radio group, button, label.
#pragma once

#include "component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

class TForm;
enum class ControlKind;
struct NativeControl;

// A control sits on a form at a rectangle of the form's client area.
class TControl : public TComponent {
public:
    explicit TControl(TForm* parent);
    ~TControl() override;

    void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;

    // A disabled control takes no input from mouse or keyboard.
    void SetEnabled(bool enabled);
    bool Enabled() const;

    // Position in the form's tab order; Tab visits lower numbers first.
    void SetTabOrder(int order);
    int TabOrder() const { return tabOrder_; }

    // The control's own font; by default it shares the form's.
    void SetFont(const TFont& font);

    // What assistive technology reads as the control's name instead of its
    // visible text; it is never shown on screen. A radio group's name is read
    // out when the focus enters one of its items.
    void SetAccessibleName(const std::string& name);
    // What assistive technology reads after the name and the kind of the
    // control when it takes the focus; never shown on screen either.
    void SetAccessibleDescription(const std::string& description);

    // Gives the control the keyboard focus, now if its form is active, or
    // else when it is. A radio group passes it to its chosen item, or to its
    // first one.
    void SetFocus();

    // The backend's side, with the native widget; opaque outside the backend.
    struct Impl;
    Impl* Native() const;

protected:
    // Each kind's constructor gives the control its backend's side.
    void MakeNativeSide(ControlKind kind);
    NativeControl& Kept() const { return *native_; }

private:
    friend void MakeNative(TControl* control);
    friend NativeControl& KeptOf(const TControl& control);

    std::unique_ptr<NativeControl> native_;
    TForm* parent_;
    int tabOrder_ = -1;
};

// A multi-line text box.
class TMemo : public TControl {
public:
    explicit TMemo(TForm* parent);

    // The whole text; CR LF and LF both end a line.
    void SetText(const std::string& text);

    void SetWordWrap(bool wrap);
    void SetScrollBars(bool visible);
    void SetReadOnly(bool readOnly);
};

// A framed group of radio items, of which at most one is chosen.
class TRadioGroup : public TControl {
public:
    explicit TRadioGroup(TForm* parent);

    // Items are laid out in one column, evenly spaced, top to bottom.
    void SetItems(const std::vector<std::string>& items);
    std::int32_t ItemCount() const;

    // -1 for none. Setting it is not a choice of the user: OnClick stays quiet.
    void SetItemIndex(std::int32_t index);
    std::int32_t ItemIndex() const;

    // Raised only when the user picks an item, by mouse or keyboard.
    TNotifyEvent OnClick;
};

class TButton : public TControl {
public:
    explicit TButton(TForm* parent);

    void SetCaption(const std::string& caption);

    // Pressed by mouse, or by Enter or Space while it has the focus.
    TNotifyEvent OnClick;
};

// Static text, optionally clickable.
class TLabel : public TControl {
public:
    explicit TLabel(TForm* parent);

    void SetCaption(const std::string& caption);
    std::string Caption() const;

    // A label with a handler is announced to assistive technology as a link.
    TNotifyEvent OnClick;

    // A label that is a tab stop takes the focus by Tab (never by a click)
    // and is pressed by Enter or Space as by a click.
    void SetTabStop(bool tabStop);

    // Makes this label part of the line of `text`: it lies over a run of
    // blanks of that label's caption, or after its end, as its designed place
    // says. In a face that runs other than the designed one, so that the
    // captions would cut or hide each other there, the line is laid out
    // afresh, each label right after the text it follows, and the form widens
    // where the line needs it (see line_layout.h).
    void SetFollows(TLabel* text);
};

}  // namespace toolkit
