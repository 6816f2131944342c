// What assistive technology is told about our own widgets.
#include "qt_native.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace toolkit {
namespace {

// A label reads as its caption; one that reacts to clicks reads as a link
// and can be followed from a screen reader as well as by mouse. Whether it
// reacts is asked each time: the interface is made, and kept, as soon as the
// label exists, before its handler is bound.
class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(ClickLabel* label) : QAccessibleWidget(label, QAccessible::StaticText)
    {
    }

    QAccessible::Role role() const override
    {
        return Label()->IsLink() ? QAccessible::Link : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return Label()->accessibleName().isEmpty() ? Label()->text()
                                                       : Label()->accessibleName();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        if (!Label()->IsLink())
            return QAccessibleWidget::actionNames();
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && Label()->IsLink())
            Label()->Click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    ClickLabel* Label() const { return static_cast<ClickLabel*>(widget()); }
};

// A form reads as a frame, or as a dialog where it has a dialog's frame;
// Qt takes a plain top-level widget for a mere filler.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(FormWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        const auto* window = static_cast<FormWindow*>(widget());
        return window->Form()->Native()->borderStyle == TBorderStyle::bsDialog
                   ? QAccessible::Dialog
                   : QAccessible::Window;
    }
};

QAccessibleInterface* Describe(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<FormWindow*>(object))
        return new FormAccessible(window);
    if (auto* label = dynamic_cast<ClickLabel*>(object))
        return new LabelAccessible(label);
    return nullptr;
}

}  // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(Describe);
}

// Qt reports a shown window's labels as showing but never as visible, and a
// screen reader that met them while the window was hidden (their captions
// are set then) keeps them invisible: its review of the window passes them
// over. Each label is therefore made known afresh, as a new object, once its
// window shows.
void AnnounceShown(QWidget* window)
{
    if (!QAccessible::isActive())
        return;
    for (QWidget* widget : window->findChildren<QLabel*>()) {
        if (!widget->isVisible())
            continue;
        QAccessibleInterface* old = QAccessible::queryAccessibleInterface(widget);
        if (old == nullptr)
            continue;
        QAccessibleEvent gone(old, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(old));
        QAccessibleEvent made(widget, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&made);
    }
}

}  // namespace toolkit
