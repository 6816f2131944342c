#include "qt_native.h"

#include "toolkit/caption_fit.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace toolkit {

// --- TControl -------------------------------------------------------------

TControl::TControl(TForm* parent)
    : TComponent(parent), impl_(std::make_unique<Impl>()), parent_(parent)
{
    RegisterControl(parent_, this);
}

TControl::~TControl()
{
    UnregisterControl(parent_, this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    impl_->widget->setGeometry(left, top, width, height);
    if (impl_->relayout)
        impl_->relayout();
}

int TControl::Left() const
{
    return impl_->widget->x();
}
int TControl::Top() const
{
    return impl_->widget->y();
}
int TControl::Width() const
{
    return impl_->widget->width();
}
int TControl::Height() const
{
    return impl_->widget->height();
}

void TControl::SetEnabled(bool enabled)
{
    impl_->widget->setEnabled(enabled);
}

bool TControl::Enabled() const
{
    return impl_->widget->isEnabled();
}

void TControl::SetTabOrder(int order)
{
    tabOrder_ = order;
}

void TControl::SetFont(const TFont& font)
{
    impl_->widget->setFont(ToQt(font));
    QPalette palette = impl_->widget->palette();
    palette.setColor(QPalette::WindowText, ToQt(font.Color));
    palette.setColor(QPalette::Text, ToQt(font.Color));
    impl_->widget->setPalette(palette);
    if (impl_->relayout)
        impl_->relayout();
}

// --- TMemo ----------------------------------------------------------------

namespace {
QPlainTextEdit* Edit(const TControl::Impl& impl)
{
    return static_cast<QPlainTextEdit*>(impl.widget.data());
}
}  // namespace

TMemo::TMemo(TForm* parent) : TControl(parent)
{
    auto* edit = new QPlainTextEdit(ClientOf(parent));
    // Tab moves on to the next control instead of typing a tab.
    edit->setTabChangesFocus(true);
    impl_->widget = edit;
    impl_->focusChain = {edit};
    SetWordWrap(false);
}

void TMemo::SetText(const std::string& text)
{
    Edit(*impl_)->setPlainText(ToQt(text));
}

std::string TMemo::Text() const
{
    return FromQt(Edit(*impl_)->toPlainText());
}

void TMemo::SetWordWrap(bool wrap)
{
    Edit(*impl_)->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    Edit(*impl_)->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TMemo::SetScrollBars(bool visible)
{
    const Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    Edit(*impl_)->setHorizontalScrollBarPolicy(policy);
    Edit(*impl_)->setVerticalScrollBarPolicy(policy);
}

void TMemo::SetReadOnly(bool readOnly)
{
    Edit(*impl_)->setReadOnly(readOnly);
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

}  // namespace

TRadioGroup::TRadioGroup(TForm* parent) : TControl(parent)
{
    auto* box = new QGroupBox(ClientOf(parent));
    impl_->widget = box;
    impl_->buttons = new QButtonGroup(box);
    impl_->buttons->setExclusive(true);
    impl_->relayout = [impl = impl_.get()] { ArrangeItems(*impl); };
    // Only a user's click or key raises idClicked; setChecked never does.
    QObject::connect(impl_->buttons, &QButtonGroup::idClicked, box, [this](int) {
        if (OnClick)
            OnClick(this);
    });
}

void TRadioGroup::SetItems(const std::vector<std::string>& items)
{
    for (QAbstractButton* old : impl_->buttons->buttons()) {
        impl_->buttons->removeButton(old);
        delete old;
    }
    impl_->focusChain.clear();
    int id = 0;
    for (const std::string& item : items) {
        auto* button = new QRadioButton(ToQt(item), Box(*impl_));
        impl_->buttons->addButton(button, id++);
        impl_->focusChain.push_back(button);
        button->show();
    }
    ArrangeItems(*impl_);
}

std::int32_t TRadioGroup::ItemCount() const
{
    return static_cast<std::int32_t>(impl_->buttons->buttons().size());
}

void TRadioGroup::SetItemIndex(std::int32_t index)
{
    if (QAbstractButton* chosen = impl_->buttons->button(index)) {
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
    return impl_->buttons->checkedId();
}

// --- TButton --------------------------------------------------------------

TButton::TButton(TForm* parent) : TControl(parent)
{
    auto* button = new QPushButton(ClientOf(parent));
    // Enter presses a focused button; a form has no default button.
    button->setAutoDefault(true);
    impl_->widget = button;
    impl_->focusChain = {button};
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        if (OnClick)
            OnClick(this);
    });
}

void TButton::SetCaption(const std::string& caption)
{
    static_cast<QPushButton*>(impl_->widget.data())->setText(ToQt(caption));
}

std::string TButton::Caption() const
{
    return FromQt(static_cast<QPushButton*>(impl_->widget.data())->text());
}

// --- TLabel ---------------------------------------------------------------

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Click();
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

}  // namespace

TLabel::TLabel(TForm* parent) : TControl(parent)
{
    auto* label = new ClickLabel(this, ClientOf(parent));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    impl_->widget = label;
    impl_->relayout = [label] { FitCaption(label); };
}

void TLabel::SetCaption(const std::string& caption)
{
    static_cast<QLabel*>(impl_->widget.data())->setText(ToQt(caption));
    impl_->relayout();
}

std::string TLabel::Caption() const
{
    return FromQt(static_cast<QLabel*>(impl_->widget.data())->text());
}

}  // namespace toolkit
