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

void ApplyFont(QWidget* widget, const TFont& font)
{
    widget->setFont(ToQt(font));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, TextToQt(font.Color, palette.color(QPalette::Window)));
    palette.setColor(QPalette::Text, TextToQt(font.Color, palette.color(QPalette::Base)));
    widget->setPalette(palette);
}

}  // namespace

void MakeIfFormIsMade(TControl* control)
{
    if (QWidget* client = MadeClientOf(control))
        RealiseControl(control, client);
}

void RealiseControl(TControl* control, QWidget* client)
{
    TControl::Impl& impl = *control->Native();
    if (impl.widget != nullptr)
        return;
    impl.widget = impl.make(client);
    impl.widget->setGeometry(impl.bounds);
    impl.widget->setEnabled(impl.enabled);
    impl.widget->setAccessibleName(impl.accessibleName);
    impl.widget->setAccessibleDescription(impl.accessibleDescription);
    if (impl.font)
        ApplyFont(impl.widget, *impl.font);
    if (impl.relayout)
        impl.relayout();
    if (client->isVisible())
        impl.widget->show();
}

QWidget* RealisedWidget(const TControl* control)
{
    RealisedWindow(control->Native()->form);
    return control->Native()->widget;
}

TControl::TControl(TForm* parent)
    : TComponent(parent), impl_(std::make_unique<Impl>()), parent_(parent)
{
    impl_->form = parent;
    RegisterControl(parent_, this);
}

TControl::~TControl()
{
    UnregisterControl(parent_, this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    impl_->bounds = QRect(left, top, width, height);
    if (impl_->widget == nullptr)
        return;
    impl_->widget->setGeometry(impl_->bounds);
    if (impl_->relayout)
        impl_->relayout();
}

int TControl::Left() const
{
    return impl_->bounds.x();
}
int TControl::Top() const
{
    return impl_->bounds.y();
}
int TControl::Width() const
{
    return impl_->bounds.width();
}
int TControl::Height() const
{
    return impl_->bounds.height();
}

void TControl::SetEnabled(bool enabled)
{
    impl_->enabled = enabled;
    if (impl_->widget != nullptr)
        impl_->widget->setEnabled(enabled);
}

bool TControl::Enabled() const
{
    return impl_->widget != nullptr ? impl_->widget->isEnabled() : impl_->enabled;
}

void TControl::SetTabOrder(int order)
{
    tabOrder_ = order;
}

void TControl::SetFont(const TFont& font)
{
    impl_->font = font;
    if (impl_->widget == nullptr)
        return;
    ApplyFont(impl_->widget, font);
    if (impl_->relayout)
        impl_->relayout();
}

void TControl::SetAccessibleName(const std::string& name)
{
    impl_->accessibleName = ToQt(name);
    if (impl_->widget != nullptr)
        impl_->widget->setAccessibleName(impl_->accessibleName);
}

void TControl::SetAccessibleDescription(const std::string& description)
{
    impl_->accessibleDescription = ToQt(description);
    if (impl_->widget != nullptr)
        impl_->widget->setAccessibleDescription(impl_->accessibleDescription);
}

void TControl::SetFocus()
{
    // A form not made yet keeps the wish for its first show.
    if (impl_->widget == nullptr) {
        impl_->form->Native()->focusOnShow = this;
        return;
    }
    QWidget* target = impl_->widget;
    if (impl_->buttons != nullptr) {
        QAbstractButton* chosen = impl_->buttons->checkedButton();
        const QList<QAbstractButton*> items = impl_->buttons->buttons();
        if (chosen == nullptr && !items.isEmpty())
            chosen = items.front();
        if (chosen != nullptr)
            target = chosen;
    }
    target->setFocus(Qt::OtherFocusReason);
}

// --- TMemo ----------------------------------------------------------------

namespace {

QPlainTextEdit* Edit(const TControl::Impl& impl)
{
    return static_cast<QPlainTextEdit*>(impl.widget.data());
}

void ApplyWordWrap(QPlainTextEdit* edit, bool wrap)
{
    edit->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void ApplyScrollBars(QPlainTextEdit* edit, bool visible)
{
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    edit->setHorizontalScrollBarPolicy(policy);
    edit->setVerticalScrollBarPolicy(policy);
}

}  // namespace

TMemo::TMemo(TForm* parent) : TControl(parent)
{
    impl_->make = [impl = impl_.get()](QWidget* client) {
        auto* edit = new QPlainTextEdit(client);
        // Tab moves on to the next control instead of typing a tab.
        edit->setTabChangesFocus(true);
        ApplyWordWrap(edit, impl->wordWrap);
        if (impl->scrollBars)
            ApplyScrollBars(edit, *impl->scrollBars);
        edit->setReadOnly(impl->readOnly);
        edit->setPlainText(impl->text);
        impl->focusChain = {edit};
        return edit;
    };
    MakeIfFormIsMade(this);
}

void TMemo::SetText(const std::string& text)
{
    impl_->text = ToQt(text);
    if (QPlainTextEdit* edit = Edit(*impl_))
        edit->setPlainText(impl_->text);
}

std::string TMemo::Text() const
{
    // The user may have typed into the box.
    return FromQt(impl_->widget != nullptr ? Edit(*impl_)->toPlainText() : impl_->text);
}

void TMemo::SetWordWrap(bool wrap)
{
    impl_->wordWrap = wrap;
    if (QPlainTextEdit* edit = Edit(*impl_))
        ApplyWordWrap(edit, wrap);
}

void TMemo::SetScrollBars(bool visible)
{
    impl_->scrollBars = visible;
    if (QPlainTextEdit* edit = Edit(*impl_))
        ApplyScrollBars(edit, visible);
}

void TMemo::SetReadOnly(bool readOnly)
{
    impl_->readOnly = readOnly;
    if (QPlainTextEdit* edit = Edit(*impl_))
        edit->setReadOnly(readOnly);
}

// --- TButton --------------------------------------------------------------

TButton::TButton(TForm* parent) : TControl(parent)
{
    impl_->make = [this, impl = impl_.get()](QWidget* client) {
        auto* button = new QPushButton(impl->text, client);
        // Enter presses a focused button; a form has no default button.
        button->setAutoDefault(true);
        impl->focusChain = {button};
        QObject::connect(button, &QPushButton::clicked, button, [this] {
            if (OnClick)
                OnClick(this);
        });
        return button;
    };
    MakeIfFormIsMade(this);
}

void TButton::SetCaption(const std::string& caption)
{
    impl_->text = ToQt(caption);
    if (impl_->widget != nullptr)
        static_cast<QPushButton*>(impl_->widget.data())->setText(impl_->text);
}

std::string TButton::Caption() const
{
    return FromQt(impl_->text);
}

// --- TLabel ---------------------------------------------------------------

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
}

void ClickLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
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
    const auto& parts = label_->Native()->drawnParts;
    if (parts.empty()) {
        QLabel::paintEvent(event);
    } else {
        // A sentence laid out afresh: each part where the line has it.
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        for (const auto& [text, left] : parts)
            painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignTop,
                             text);
    }
    if (!hasFocus())
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

namespace {

// Labels are laid out for the designed face. A stand-in face may run a few
// pixels wider; rather than cut the caption off, close up its letters, by at
// most a pixel each, until it fits the designed width.
void FitCaption(QLabel* label)
{
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    const QString text = label->text();
    const double tightening = LetterTightening(QFontMetrics(font).horizontalAdvance(text),
                                               label->width(), std::size_t(text.size()));
    if (tightening > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -tightening);
    label->setFont(font);
}

// A label is a tab stop only where it is asked to be; Tab alone reaches it.
void ApplyTabStop(TControl::Impl& impl, QWidget* label)
{
    label->setFocusPolicy(impl.tabStop ? Qt::TabFocus : Qt::NoFocus);
    impl.focusChain.clear();
    if (impl.tabStop)
        impl.focusChain.push_back(label);
}

}  // namespace

TLabel::TLabel(TForm* parent) : TControl(parent)
{
    impl_->make = [this, impl = impl_.get()](QWidget* client) {
        auto* label = new ClickLabel(this, client);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setText(impl->text);
        ApplyTabStop(*impl, label);
        return label;
    };
    impl_->relayout = [this, impl = impl_.get()] {
        if (impl->widget == nullptr)
            return;
        if (InLine(this))
            LayOutLines(impl->form);
        else
            FitCaption(static_cast<QLabel*>(impl->widget.data()));
    };
    MakeIfFormIsMade(this);
}

void TLabel::SetCaption(const std::string& caption)
{
    impl_->text = ToQt(caption);
    if (impl_->widget == nullptr)
        return;
    static_cast<QLabel*>(impl_->widget.data())->setText(impl_->text);
    impl_->relayout();
}

std::string TLabel::Caption() const
{
    return FromQt(impl_->text);
}

void TLabel::SetFollows(TLabel* text)
{
    impl_->follows = text;
    impl_->relayout();
}

void TLabel::SetTabStop(bool tabStop)
{
    impl_->tabStop = tabStop;
    if (impl_->widget != nullptr)
        ApplyTabStop(*impl_, impl_->widget);
}

}  // namespace toolkit
