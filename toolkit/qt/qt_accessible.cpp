// What assistive technology is told about our own widgets.
#include "qt_native.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace toolkit {
namespace {

// A clickable label reads as a link with its caption, and can be followed
// from a screen reader as well as by mouse.
class LinkAccessible : public QAccessibleWidget {
public:
    explicit LinkAccessible(ClickLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return Label()->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action == pressAction() && Label()->onClick)
            Label()->onClick();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    ClickLabel* Label() const { return static_cast<ClickLabel*>(widget()); }
};

QAccessibleInterface* Describe(const QString&, QObject* object)
{
    auto* label = dynamic_cast<ClickLabel*>(object);
    if (label != nullptr && label->IsLink())
        return new LinkAccessible(label);
    return nullptr;
}

}  // namespace

void InstallAccessibility()
{
    QAccessible::installFactory(Describe);
}

}  // namespace toolkit
