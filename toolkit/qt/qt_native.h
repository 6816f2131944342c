// What the Qt backend keeps behind the toolkit's opaque Impl pointers.
// Private to the backend and to tests that drive its widgets.
#pragma once

#include "toolkit/component.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"

#include <QAction>
#include <QButtonGroup>
#include <QColor>
#include <QEventLoop>
#include <QFont>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace toolkit {

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
QColor ToQt(TColor color);
// The font as designed, or its nearest face with Cyrillic where it is missing.
QFont ToQt(const TFont& font);

// The top-level window of a form.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form) : form_(form) {}
    TForm* Form() const { return form_; }
    std::function<void()> onClose;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TForm* form_;
};

struct TForm::Impl {
    FormWindow* window = nullptr;
    QWidget* client = nullptr;  // the client area, under the menu bar
    QPointer<QMenuBar> menuBar;
    std::vector<TControl*> controls;
    QEventLoop* modalLoop = nullptr;
    TModalResult modalResult = mrNone;
    TBorderStyle borderStyle = TBorderStyle::bsSizeable;
    unsigned borderIcons = biSystemMenu | biMinimize | biMaximize;

    void ApplyFrame();
    void ApplyTabOrder();
};

struct TControl::Impl {
    QPointer<QWidget> widget;
    // The widgets Tab visits inside this control, in order.
    std::vector<QWidget*> focusChain;
    // Re-lays out children after a change of size or font.
    std::function<void()> relayout;
    QButtonGroup* buttons = nullptr;  // radio groups only
    ~Impl() { delete widget.data(); }
};

// Tells assistive technology about the toolkit's own kinds of widget.
void InstallAccessibility();
// Makes the labels of a window, shown just now, known to assistive
// technology as they are now.
void AnnounceShown(QWidget* window);

// The parent widget for controls of a form: its client area.
QWidget* ClientOf(TForm* form);
void RegisterControl(TForm* form, TControl* control);
void UnregisterControl(TForm* form, TControl* control);

// The widget of a TLabel: it raises the label's OnClick, and is a link
// exactly while the label has a handler.
class ClickLabel : public QLabel {
public:
    ClickLabel(TLabel* label, QWidget* parent) : QLabel(parent), label_(label) {}
    bool IsLink() const { return static_cast<bool>(label_->OnClick); }
    void Click() const
    {
        if (IsLink())
            label_->OnClick(label_);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TLabel* label_;
};

struct TMenuItem::Impl {
    QAction action;
    QMenu* menu = nullptr;  // owned by the action's drop-down, made on first child
    ~Impl() { delete menu; }
};

struct TMainMenu::Impl {
    QPointer<QMenuBar> bar;
    ~Impl() { delete bar.data(); }
};

}  // namespace toolkit
