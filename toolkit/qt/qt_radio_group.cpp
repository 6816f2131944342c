// The radio group: a framed column of radio buttons, at most one chosen.
#include "qt_native.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace toolkit {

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

// Arrows pick the next or the previous item, round the column's ends, as a
// click does, as on Windows. Qt's own arrows only move the focus while no
// item is checked, which would leave Next disabled.
class ArrowPicker : public QObject {
public:
    ArrowPicker(QButtonGroup* buttons, QObject* parent) : QObject(parent), buttons_(buttons) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool backwards = key == Qt::Key_Up || key == Qt::Key_Left;
        if (!backwards && key != Qt::Key_Down && key != Qt::Key_Right)
            return false;
        const QList<QAbstractButton*> items = buttons_->buttons();
        const auto at = items.indexOf(static_cast<QAbstractButton*>(watched));
        if (at < 0)
            return false;
        const auto count = items.size();
        QAbstractButton* next = items[(at + (backwards ? count - 1 : 1)) % count];
        next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        next->click();
        return true;
    }

private:
    QButtonGroup* buttons_;
};

// The group's radio buttons, one for each kept item, with the kept choice.
void MakeItems(TControl::Impl& impl)
{
    for (QAbstractButton* old : impl.buttons->buttons()) {
        impl.buttons->removeButton(old);
        delete old;
    }
    impl.focusChain.clear();
    int id = 0;
    for (const std::string& item : impl.items) {
        auto* button = new QRadioButton(ToQt(item), Box(impl));
        button->installEventFilter(impl.arrows);
        impl.buttons->addButton(button, id++);
        impl.focusChain.push_back(button);
        button->show();
    }
    if (QAbstractButton* chosen = impl.buttons->button(impl.itemIndex))
        chosen->setChecked(true);
}

void ShowItemIndex(TControl::Impl& impl)
{
    if (QAbstractButton* chosen = impl.buttons->button(impl.itemIndex)) {
        chosen->setChecked(true);
        return;
    }
    // An exclusive group keeps one item checked: lift that while clearing.
    impl.buttons->setExclusive(false);
    for (QAbstractButton* item : impl.buttons->buttons())
        item->setChecked(false);
    impl.buttons->setExclusive(true);
}

}  // namespace

void SetUpRadioGroup(TControl::Impl& impl)
{
    impl.make = [&impl](QWidget* client) {
        auto* box = new QGroupBox(client);
        impl.widget = box;
        impl.buttons = new QButtonGroup(box);
        impl.buttons->setExclusive(true);
        impl.arrows = new ArrowPicker(impl.buttons, box);
        MakeItems(impl);
        // Only a user's click or key raises idClicked; setChecked never does.
        QObject::connect(impl.buttons, &QButtonGroup::idClicked, box, [&impl](int) {
            auto* group = static_cast<TRadioGroup*>(impl.control);
            if (group->OnClick)
                group->OnClick(group);
        });
        return box;
    };
    impl.relayout = [&impl] { ArrangeItems(impl); };
    impl.apply = [&impl](ControlProperty property) {
        if (property == ControlProperty::items) {
            MakeItems(impl);
            ArrangeItems(impl);
        } else if (property == ControlProperty::itemIndex) {
            ShowItemIndex(impl);
        }
    };
}

std::int32_t TControl::Impl::ChosenItem() const
{
    // The user may have picked an item.
    return buttons->checkedId();
}

}  // namespace toolkit
