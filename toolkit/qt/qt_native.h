// The Qt backend's side of the forms and controls: their widgets, made from
// the values the portable side keeps (native_control.h). Private to the
// backend and to tests that drive its widgets.
#pragma once

#include "native_control.h"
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
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

QString ToQt(const std::string& text);
std::string FromQt(const QString& text);
QColor ToQt(TColor color);
// A text color on `ground`: system colors as the desktop's scheme gives them,
// fixed ones made readable on it (see text_color.h).
QColor TextToQt(TColor color, const QColor& ground);
// The font as designed, or its nearest face with Cyrillic where it is missing.
QFont ToQt(const TFont& font);

// The session bus address set when the desktop gives none (see
// qt_application.cpp); children started by the program do not inherit it.
inline constexpr char kNoSessionBus[] = "disabled:";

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

// A form and its controls make their Qt widgets only when first needed:
// when the event loop starts (every form, after the start-up's message
// box), when the form is first shown, or when a test or the backend asks
// for a widget.

struct TForm::Impl : NativeForm {
    explicit Impl(TForm* form) : NativeForm(form) {}

    void Make() override;
    void Apply(FormProperty property) override;
    int MadeClientWidth() const override { return client->width(); }
    int MadeClientHeight() const override { return client->height(); }
    void WidenClient(int width) override;
    void Show() override;
    bool Visible() const override { return window != nullptr && window->isVisible(); }
    TModalResult ShowModal() override;
    void Close() override;

    FormWindow* window = nullptr;
    QWidget* client = nullptr;  // the client area, under the menu bar
    QPointer<QMenuBar> menuBar;

    QEventLoop* modalLoop = nullptr;
    TModalResult modalResult = mrNone;

    ~Impl() override { delete window; }
    void ApplyFrame();
    void ApplyColors();
    // Puts the menu's bar at the top of the made window.
    void AttachMenuBar();
    void ApplyTabOrder();
    // What closing the window does, also for a window not yet made.
    void Closed();
};

struct TControl::Impl : NativeControl {
    using NativeControl::NativeControl;

    void Make() override;
    void Apply(ControlProperty property) override;
    void Focus() override;
    std::int32_t ChosenItem() const override;
    int TextWidth(const std::string& text) const override;
    int LineHeight() const override;
    void PlaceInLine() override;

    // Makes the kind's widget from the kept values, as a child of parent.
    std::function<QWidget*(QWidget* parent)> make;
    // Shows one kept value of the kind's own on its made widget.
    std::function<void(ControlProperty property)> apply;

    QPointer<QWidget> widget;
    // The widgets Tab visits inside this control, in order.
    std::vector<QWidget*> focusChain;
    // Re-lays out children after a change of size or font.
    std::function<void()> relayout;
    QButtonGroup* buttons = nullptr;  // radio groups only
    QObject* arrows = nullptr;        // radio groups: turns arrow keys into picks
    ~Impl() override { delete widget.data(); }
};

// Sets up how a radio group's widgets are made and kept up to date.
void SetUpRadioGroup(TControl::Impl& impl);

// The widgets behind a form and a control, made first if need be.
FormWindow* RealisedWindow(TForm* form);
QWidget* RealisedWidget(const TControl* control);

// Tells assistive technology about the toolkit's own kinds of widget.
void InstallAccessibility();
// Makes the labels of a window, shown just now, known to assistive
// technology as they are now.
void AnnounceShown(QWidget* window);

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
    std::vector<TMenuItem*> children;
    QMenu* menu = nullptr;  // the drop-down of the children, made with the menu bar
    ~Impl() { delete menu; }
};

struct TMainMenu::Impl {
    std::vector<TMenuItem*> items;
    QPointer<QMenuBar> bar;
    ~Impl() { delete bar.data(); }
};

// Makes a main menu's bar, with the drop-downs of its items, once.
QMenuBar* RealiseMenuBar(TMainMenu* menu);

}  // namespace toolkit
