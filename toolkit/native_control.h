// What every control and form keeps, whatever the backend, and the little a
// backend does with it. A backend's TControl::Impl and TForm::Impl derive
// from these: they make the native control from the kept values, apply one
// value changed after that, and raise the control's events. Private to the
// toolkit, its backends and the tests that drive a backend's widgets.
#pragma once

#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/line_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

enum class ControlKind { memo, radioGroup, button, label };

// What a setter changed, for a control whose native control exists.
enum class ControlProperty {
    bounds,
    enabled,
    tabOrder,
    font,
    accessibleName,
    accessibleDescription,
    text,
    wordWrap,
    scrollBars,
    readOnly,
    items,
    itemIndex,
    tabStop,
    follows,
};

// The values a control is given are kept here, so that its native control
// can be made only when first needed (a form's first showing, as the
// start-up has no use for it) and then be made from them.
struct NativeControl {
    NativeControl(ControlKind kind, TControl* control, TForm* form)
        : kind(kind), control(control), form(form)
    {
    }
    NativeControl(const NativeControl&) = delete;
    NativeControl& operator=(const NativeControl&) = delete;
    virtual ~NativeControl() = default;

    // Makes the native control inside its form's, from the kept values.
    virtual void Make() = 0;
    // Shows a value set after the native control was made.
    virtual void Apply(ControlProperty property) = 0;
    // Gives the made control the keyboard focus.
    virtual void Focus() = 0;
    // The item of a made radio group that is chosen now: the person may have
    // picked one.
    virtual std::int32_t ChosenItem() const { return itemIndex; }
    // Labels of a line (see LayOutLines), made: the width of a text in the
    // label's face on screen, its letters not closed up, and the face's
    // height, in the form's pixels on screen.
    virtual int TextWidth(const std::string& text) const = 0;
    virtual int LineHeight() const = 0;
    // Shows the label where its line has put it (linePlace, and for its
    // sentence drawnParts).
    virtual void PlaceInLine() = 0;

    const ControlKind kind;
    TControl* const control;
    TForm* const form;
    bool made = false;

    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool enabled = true;
    std::optional<TFont> font;  // none while the control shares the form's
    std::string accessibleName;
    std::string accessibleDescription;
    std::string text;  // a memo's text, a button's or a label's caption
    bool wordWrap = false;
    std::optional<bool> scrollBars;  // the backend's own choice until set
    bool readOnly = false;
    std::vector<std::string> items;
    std::int32_t itemIndex = -1;
    bool tabStop = false;       // labels: reached by Tab, pressed by Enter and Space
    TLabel* follows = nullptr;  // labels: the sentence whose line this one continues

    // Labels of a line, as LayOutLines laid it out last, in the form's pixels
    // on screen (the designed top stays). For a sentence, each part of its
    // caption (SplitAtBlankRuns) and where it starts from the sentence's
    // left; while no label of the line has moved, that is where the caption
    // drawn whole has it, and it may be drawn whole.
    std::optional<PlacedLabel> linePlace;
    std::vector<std::pair<std::string, int>> drawnParts;
    bool drawnWhole = true;
};

// The backend's native side of a new control of this kind.
std::unique_ptr<NativeControl> MakeNativeControl(ControlKind kind, TControl* control, TForm* form);

enum class FormProperty {
    caption,
    position,
    clientSize,
    borderStyle,
    borderIcons,
    color,
    font,
    menu,
};

struct NativeForm {
    explicit NativeForm(TForm* form) : form(form) {}
    NativeForm(const NativeForm&) = delete;
    NativeForm& operator=(const NativeForm&) = delete;
    virtual ~NativeForm() = default;

    // Makes the form's window and, inside it, its controls' (MakeNative).
    virtual void Make() = 0;
    virtual void Apply(FormProperty property) = 0;
    // The client area of the made window, which a line of labels may have
    // widened.
    virtual int MadeClientWidth() const = 0;
    virtual int MadeClientHeight() const = 0;
    // The form's pixels on screen for designed ones.
    virtual int OnScreen(int designed) const { return designed; }
    // Gives the made window's client area the width its lines of labels
    // need, on screen: the designed one, or more.
    virtual void WidenClient(int width) = 0;
    virtual void Show() = 0;
    virtual bool Visible() const = 0;
    virtual TModalResult ShowModal() = 0;
    virtual void Close() = 0;

    TForm* const form;
    bool made = false;

    std::string caption;
    int left = 0;
    int top = 0;
    int clientWidth = -1;  // -1 until set
    int clientHeight = -1;
    TBorderStyle borderStyle = TBorderStyle::bsSizeable;
    unsigned borderIcons = biSystemMenu | biMinimize | biMaximize;
    std::optional<TColor> color;  // the backend's own ground until set
    TFont font;
    TMainMenu* menu = nullptr;
    std::vector<TControl*> controls;  // in creation order, which is their stacking order
    TControl* focusOnShow = nullptr;  // asked for the focus before the window was made
};

std::unique_ptr<NativeForm> MakeNativeForm(TForm* form);

// The kept values behind a form and a control.
NativeForm& KeptOf(const TForm& form);
NativeControl& KeptOf(const TControl& control);

// Lays out every line of labels of a made form (see TLabel::SetFollows) in
// the faces on screen, and widens its client area where a line needs it. A
// line waits until all its labels are made.
void LayOutLines(NativeForm& form);
// Whether a label is part of a line, which LayOutLines places.
bool InLine(const NativeControl& label);

// Makes the native side once, marking it made first, so that what the
// making asks of the toolkit finds it made.
void MakeNative(TForm* form);
void MakeNative(TControl* control);

// The steps a form and a control share. A native side is made once, from the
// kept values; a value set after that is kept and shown at once.
template <class Native>
void MakeOnce(Native& native)
{
    if (native.made)
        return;
    native.made = true;
    native.Make();
}

template <class Native, class Value, class Property>
void Keep(Native& native, Value& kept, const Value& value, Property property)
{
    kept = value;
    if (native.made)
        native.Apply(property);
}

}  // namespace toolkit
