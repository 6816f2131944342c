/*
 * Turns the values kept in NativeControl into Qt widgets for memos, buttons and labels, and
 * carries later changes to them. MakeNativeControl builds an Impl and lets a set-up function for
 * its kind fill in hooks; no widget exists until Make runs the make hook and then applies the
 * values that all kinds share. After that, Apply handles the shared properties itself and passes
 * the others to the kind's apply hook. Labels also have a relayout hook, which either closes up
 * the caption to fit its designed width or has the form lay out its lines again, ending in
 * PlaceInLine.
 */
#include "qt_native.h"

#include "toolkit/caption_fit.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace toolkit {

// --- TControl -------------------------------------------------------------

namespace {

// The color is converted once for each ground, since text on the window and text in an edit field
// may lie on different backgrounds.
void ApplyFont(QWidget* widget, const TFont& font)
{
    widget->setFont(ToQt(font));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, TextToQt(font.Color, palette.color(QPalette::Window)));
    palette.setColor(QPalette::Text, TextToQt(font.Color, palette.color(QPalette::Base)));
    widget->setPalette(palette);
}

}  // namespace

// The cast holds because MakeNativeControl creates every native side as a TControl::Impl.
TControl::Impl* TControl::Native() const
{
    return static_cast<Impl*>(native_.get());
}

// The form's client widget must exist by now, as the new widget becomes its child.
void TControl::Impl::Make()
{
    QWidget* client = form->Native()->client;
    widget = make(client);
    widget->setGeometry(left, top, width, height);
    widget->setEnabled(enabled);
    widget->setAccessibleName(ToQt(accessibleName));
    widget->setAccessibleDescription(ToQt(accessibleDescription));
    // Without a font of its own the widget is left alone and inherits the client's, as Qt children
    // do.
    if (font)
        ApplyFont(widget, *font);
    // Comes after the font, because the relayout measures the caption in the face the widget has
    // by then.
    if (relayout)
        relayout();
    // Qt keeps a child hidden when it is added to a parent already on screen, so it has to be
    // shown explicitly.
    if (client->isVisible())
        widget->show();
}

// Needs a made widget: Keep stores the new value first and calls this only once the control is
// made.
void TControl::Impl::Apply(ControlProperty property)
{
    switch (property) {
    case ControlProperty::bounds:
        // This puts a label back at its designed bounds, so one that belongs to a line has to be
        // placed again.
        widget->setGeometry(left, top, width, height);
        if (relayout)
            relayout();
        break;
    case ControlProperty::enabled:
        widget->setEnabled(enabled);
        break;
    case ControlProperty::font:
        // A new face brings new widths, so the earlier fit or line layout no longer holds.
        ApplyFont(widget, *font);
        if (relayout)
            relayout();
        break;
    case ControlProperty::accessibleName:
        widget->setAccessibleName(ToQt(accessibleName));
        break;
    case ControlProperty::accessibleDescription:
        widget->setAccessibleDescription(ToQt(accessibleDescription));
        break;
    case ControlProperty::tabOrder:
        break;  // read when the form shows
    default:
        apply(property);
        break;
    }
}

// For a group of buttons the focus goes to the checked one, or to the first if none is checked; an
// empty group takes it on its own widget.
void TControl::Impl::Focus()
{
    QWidget* target = widget;
    if (buttons != nullptr) {
        QAbstractButton* chosen = buttons->checkedButton();
        const QList<QAbstractButton*> items = buttons->buttons();
        if (chosen == nullptr && !items.isEmpty())
            chosen = items.front();
        if (chosen != nullptr)
            target = chosen;
    }
    target->setFocus(Qt::OtherFocusReason);
}

// Realising the form makes its controls' widgets too, so the form has to come first.
QWidget* RealisedWidget(const TControl* control)
{
    RealisedWindow(control->Native()->form);
    return control->Native()->widget;
}

// --- TMemo ----------------------------------------------------------------

namespace {

// Valid only for a memo's Impl, whose make hook creates a QPlainTextEdit.
QPlainTextEdit* Edit(const TControl::Impl& impl)
{
    return static_cast<QPlainTextEdit*>(impl.widget.data());
}

void ApplyWordWrap(QPlainTextEdit* edit, bool wrap)
{
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // A word longer than the line is broken inside rather than running out of view; this matters
    // only while wrapping is on.
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void ApplyScrollBars(QPlainTextEdit* edit, bool visible)
{
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    edit->setHorizontalScrollBarPolicy(policy);
    edit->setVerticalScrollBarPolicy(policy);
}

void SetUpMemo(TControl::Impl& impl)
{
    // The hooks hold a reference to the Impl, so it must stay at one address for as long as they
    // may run.
    impl.make = [&impl](QWidget* client) {
        auto* edit = new QPlainTextEdit(client);
        // Tab moves on to the next control instead of typing a tab.
        edit->setTabChangesFocus(true);
        ApplyWordWrap(edit, impl.wordWrap);
        // Until the property is set, Qt's default stays: each bar appears as needed.
        if (impl.scrollBars)
            ApplyScrollBars(edit, *impl.scrollBars);
        edit->setReadOnly(impl.readOnly);
        edit->setPlainText(ToQt(impl.text));
        impl.focusChain = {edit};
        return edit;
    };
    // Setting the text replaces the whole document, which also clears the undo history.
    impl.apply = [&impl](ControlProperty property) {
        QPlainTextEdit* edit = Edit(impl);
        if (property == ControlProperty::text)
            edit->setPlainText(ToQt(impl.text));
        else if (property == ControlProperty::wordWrap)
            ApplyWordWrap(edit, impl.wordWrap);
        else if (property == ControlProperty::scrollBars)
            ApplyScrollBars(edit, *impl.scrollBars);
        else if (property == ControlProperty::readOnly)
            edit->setReadOnly(impl.readOnly);
    };
}

// --- TButton --------------------------------------------------------------

void SetUpButton(TControl::Impl& impl)
{
    impl.make = [&impl](QWidget* client) {
        auto* button = new QPushButton(ToQt(impl.text), client);
        // Enter presses a focused button; a form has no default button.
        button->setAutoDefault(true);
        impl.focusChain = {button};
        // OnClick is looked up at each click, so a handler bound or changed after the button was
        // made still takes effect. With the button as context, the connection ends when the button
        // is destroyed.
        QObject::connect(button, &QPushButton::clicked, button, [&impl] {
            auto* control = static_cast<TButton*>(impl.control);
            if (control->OnClick)
                control->OnClick(control);
        });
        return button;
    };
    impl.apply = [&impl](ControlProperty property) {
        if (property == ControlProperty::text)
            static_cast<QPushButton*>(impl.widget.data())->setText(ToQt(impl.text));
    };
}

}  // namespace

// --- TLabel ---------------------------------------------------------------

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A press that is dragged off the label and released outside it does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

void ClickLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // A held key repeats, but only its first press clicks; the repeats are still accepted, so they
    // go no further.
    if (IsLink() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        if (!event->isAutoRepeat())
            Click();
        return;
    }
    QLabel::keyPressEvent(event);
}

// A focused link shows the platform's focus frame round its caption, so that
// a keyboard user sees where Tab has brought them; a mouse never focuses it.
void ClickLabel::paintEvent(QPaintEvent* event)
{
    const TControl::Impl& native = *label_->Native();
    if (native.drawnWhole) {
        QLabel::paintEvent(event);
    } else {
        // A sentence laid out afresh: each part where the line has it.
        QPainter painter(this);
        painter.setFont(font());
        // The same palette role QLabel draws with, so a sentence drawn in parts keeps the color
        // ApplyFont gave it.
        painter.setPen(palette().color(foregroundRole()));
        // Each part may use the room up to the label's right edge: in a label 200 wide, a part
        // starting at 120 gets a rectangle 80 wide.
        for (const auto& [text, left] : native.drawnParts)
            painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignTop,
                             ToQt(text));
    }
    if (!hasFocus())
        return;
    // Qt allows one active painter on a widget at a time; the one that drew the parts has ended
    // with its block.
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

namespace {

// The label's font as the widget has it, its letters closed up by
// `tightening` pixels each.
QFont ClosedUp(const QWidget* label, double tightening)
{
    // The spacing is set outright, never added to what the widget's font already has, so repeated
    // calls do not pile up, and a tightening of 0 gives back the natural spacing.
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, tightening > 0 ? -tightening : 0);
    return font;
}

// Labels are laid out for the designed face. A stand-in face may run a few
// pixels wider; rather than cut the caption off, close up its letters, by at
// most a quarter of a pixel each, until it fits the designed width.
void FitCaption(TControl::Impl& impl)
{
    // TextWidth measures without any earlier closing up, so fitting twice gives the same result. A
    // caption 3 pixels too wide with 20 letters needs at least 0.15 pixel from each, within the
    // bound; one 4 pixels too wide with 12 letters needs 0.33 and stays too wide.
    const double tightening =
        LetterTightening(impl.TextWidth(impl.text), impl.width, LetterCount(impl.text));
    impl.widget->setFont(ClosedUp(impl.widget, tightening));
}

// A label is a tab stop only where it is asked to be; Tab alone reaches it.
void ApplyTabStop(TControl::Impl& impl, QWidget* label)
{
    label->setFocusPolicy(impl.tabStop ? Qt::TabFocus : Qt::NoFocus);
    // Cleared first, so that setting the property again neither lists the label twice nor leaves
    // it in after it stops being a tab stop.
    impl.focusChain.clear();
    if (impl.tabStop)
        impl.focusChain.push_back(label);
}

void SetUpLabel(TControl::Impl& impl)
{
    auto* control = static_cast<TLabel*>(impl.control);
    impl.make = [&impl, control](QWidget* client) {
        auto* label = new ClickLabel(control, client);
        // Otherwise QLabel guesses the format from the text, and a caption that looks like markup
        // would be rendered as such.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setText(ToQt(impl.text));
        ApplyTabStop(impl, label);
        return label;
    };
    impl.relayout = [&impl] {
        if (impl.widget == nullptr)
            return;
        // One label's width can shift those after it, so the line is laid out as a whole. While a
        // form is being made, a line with labels still to come just waits; the last one made gets
        // it placed.
        if (InLine(impl))
            LayOutLines(*impl.form->Native());
        else
            FitCaption(impl);
    };
    impl.apply = [&impl](ControlProperty property) {
        if (property == ControlProperty::text) {
            static_cast<QLabel*>(impl.widget.data())->setText(ToQt(impl.text));
            impl.relayout();
        } else if (property == ControlProperty::follows) {
            // Joining a line changes which of the two layouts applies to the label.
            impl.relayout();
        } else if (property == ControlProperty::tabStop) {
            ApplyTabStop(impl, impl.widget);
        }
    };
}

}  // namespace

// Lines of labels: measured in the faces on screen, placed where the toolkit
// lays them out (see LayOutLines).
int TControl::Impl::TextWidth(const std::string& text) const
{
    // The widget's font may still be closed up from the last layout; measuring with that would
    // make the caption seem narrower than it is.
    return QFontMetrics(ClosedUp(widget, 0)).horizontalAdvance(ToQt(text));
}

int TControl::Impl::LineHeight() const
{
    return QFontMetrics(ClosedUp(widget, 0)).height();
}

// linePlace must be set before the call. Font and geometry go straight to the widget, not through
// Apply, so placing a label does not start another relayout.
void TControl::Impl::PlaceInLine()
{
    widget->setFont(ClosedUp(widget, linePlace->tightening));
    widget->setGeometry(linePlace->left, top, linePlace->width, linePlace->height);
    // The sentence's parts may have moved while its font and bounds stayed the same, in which case
    // Qt would not repaint by itself.
    widget->update();
}

std::unique_ptr<NativeControl> MakeNativeControl(ControlKind kind, TControl* control, TForm* form)
{
    // Lives on the heap, so the references its hooks capture stay good when the pointer is handed
    // to the caller.
    auto impl = std::make_unique<TControl::Impl>(kind, control, form);
    switch (kind) {
    case ControlKind::memo:
        SetUpMemo(*impl);
        break;
    case ControlKind::radioGroup:
        SetUpRadioGroup(*impl);
        break;
    case ControlKind::button:
        SetUpButton(*impl);
        break;
    case ControlKind::label:
        SetUpLabel(*impl);
        break;
    }
    return impl;
}

}  // namespace toolkit
