#include "qt_native.h"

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
    palette.setColor(QPalette::WindowText, ToQt(font.Color));
    palette.setColor(QPalette::Text, ToQt(font.Color));
    widget->setPalette(palette);
}

// A control created on a form whose window exists gets its widget at once.
void MakeIfFormIsMade(TControl* control)
{
    if (QWidget* client = MadeClientOf(control))
        RealiseControl(control, client);
}

}  // namespace

void RealiseControl(TControl* control, QWidget* client)
{
    TControl::Impl& impl = *control->Native();
    if (impl.widget != nullptr)
        return;
    impl.widget = impl.make(client);
    impl.widget->setGeometry(impl.bounds);
    impl.widget->setEnabled(impl.enabled);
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
    impl_->widget->setAccessibleName(ToQt(name));
}

void TControl::SetAccessibleDescription(const std::string& description)
{
    impl_->widget->setAccessibleDescription(ToQt(description));
}

void TControl::SetFocus()
{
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

// --- TRadioGroup ----------------------------------------------------------

namespace {

QGroupBox* Box(const TControl::Impl& impl)
{
    return static_cast<QGroupBox*>(impl.widget.data());
}

// One column of items sharing the room under the frame's top edge equally,
// each as tall as its share and as wide as the frame less its margins.
void ArrangeItems(TControl::Impl& impl)
{
    if (impl.widget == nullptr)
        return;
    const QList<QAbstractButton*> items = impl.buttons->buttons();
    if (items.isEmpty())
        return;
    QGroupBox* box = Box(impl);
    const int textHeight = QFontMetrics(box->font()).height();
    const int room = box->height() - textHeight - 5;
    const int count = int(items.size());
    const int itemHeight = room / count;
    const int top = textHeight + 1 + (room - itemHeight * count) / 2;
    for (int i = 0; i < count; ++i)
        items[i]->setGeometry(8, top + i * itemHeight, box->width() - 10 - 8, itemHeight);
}

// The group's radio buttons, one for each kept item, with the kept choice.
void MakeItems(TControl::Impl& impl)
{
    for (QAbstractButton* old : impl.buttons->buttons()) {
        impl.buttons->removeButton(old);
        delete old;
    }
    impl.focusChain.clear();
    int id = 0;
    for (const QString& item : impl.items) {
        auto* button = new QRadioButton(item, Box(impl));
        impl.buttons->addButton(button, id++);
        impl.focusChain.push_back(button);
        button->show();
    }
    if (QAbstractButton* chosen = impl.buttons->button(impl.itemIndex))
        chosen->setChecked(true);
}

}  // namespace

TRadioGroup::TRadioGroup(TForm* parent) : TControl(parent)
{
    impl_->make = [this, impl = impl_.get()](QWidget* client) {
        auto* box = new QGroupBox(client);
        impl->widget = box;
        impl->buttons = new QButtonGroup(box);
        impl->buttons->setExclusive(true);
        MakeItems(*impl);
        // Only a user's click or key raises idClicked; setChecked never does.
        QObject::connect(impl->buttons, &QButtonGroup::idClicked, box, [this](int) {
            if (OnClick)
                OnClick(this);
        });
        return box;
    };
    impl_->relayout = [impl = impl_.get()] { ArrangeItems(*impl); };
    MakeIfFormIsMade(this);
}

void TRadioGroup::SetItems(const std::vector<std::string>& items)
{
    impl_->items.clear();
    for (const std::string& item : items)
        impl_->items.append(ToQt(item));
    impl_->itemIndex = -1;
    if (impl_->widget == nullptr)
        return;
    MakeItems(*impl_);
    ArrangeItems(*impl_);
}

std::int32_t TRadioGroup::ItemCount() const
{
    return static_cast<std::int32_t>(impl_->items.size());
}

void TRadioGroup::SetItemIndex(std::int32_t index)
{
    impl_->itemIndex = index >= 0 && index < impl_->items.size() ? index : -1;
    if (impl_->widget == nullptr)
        return;
    if (QAbstractButton* chosen = impl_->buttons->button(impl_->itemIndex)) {
        chosen->setChecked(true);
        return;
    }
    // An exclusive group keeps one item checked: lift that while clearing.
    impl_->buttons->setExclusive(false);
    for (QAbstractButton* item : impl_->buttons->buttons())
        item->setChecked(false);
    impl_->buttons->setExclusive(true);
}

std::int32_t TRadioGroup::ItemIndex() const
{
    // The user may have picked an item.
    return impl_->widget != nullptr ? impl_->buttons->checkedId() : impl_->itemIndex;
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
    QLabel::paintEvent(event);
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
    const int overflow = QFontMetrics(font).horizontalAdvance(text) - label->width();
    if (overflow > 0 && !text.isEmpty())
        font.setLetterSpacing(QFont::AbsoluteSpacing,
                              -std::min(1.0, (overflow + 0.5) / double(text.size())));
    label->setFont(font);
}

}  // namespace

TLabel::TLabel(TForm* parent) : TControl(parent)
{
    impl_->make = [this, impl = impl_.get()](QWidget* client) {
        auto* label = new ClickLabel(this, client);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setText(impl->text);
        return label;
    };
    impl_->relayout = [impl = impl_.get()] {
        if (impl->widget != nullptr)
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

void TLabel::SetTabStop(bool tabStop)
{
    QWidget* label = impl_->widget;
    label->setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
    impl_->focusChain.clear();
    if (tabStop)
        impl_->focusChain.push_back(label);
}

}  // namespace toolkit
