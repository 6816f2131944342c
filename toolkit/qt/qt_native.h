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
#include <utility>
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
// for a widget. Until then every setter keeps its value in the Impl; making the
// widget applies all kept values, and from then on a setter updates both.
// A new property is a field here, its line where the widget is made, and a
// setter that keeps the value and applies it to a widget that exists.

struct TForm::Impl {
    // Kept from the setters; TForm keeps the font itself.
    QString caption;
    QPoint position;
    QSize clientSize;
    TBorderStyle borderStyle = TBorderStyle::bsSizeable;
    unsigned borderIcons = biSystemMenu | biMinimize | biMaximize;
    std::optional<TColor> color;
    TMainMenu* menu = nullptr;
    TControl* focusOnShow = nullptr;  // asked for the focus before the window was made

    // Made by Realise.
    FormWindow* window = nullptr;
    QWidget* client = nullptr;  // the client area, under the menu bar
    QPointer<QMenuBar> menuBar;

    std::vector<TControl*> controls;  // in creation order, which is their stacking order
    QEventLoop* modalLoop = nullptr;
    TModalResult modalResult = mrNone;

    // Makes the window, its controls and its menu bar, once.
    void Realise(TForm* form);
    void ApplyFrame();
    void ApplyColors(const TFont& font);
    // Puts the menu's bar at the top of the made window.
    void AttachMenuBar();
    void ApplyTabOrder();
    // What closing the window does, also for a window not yet made.
    void Closed(TForm* form);
};

struct TControl::Impl {
    TForm* form = nullptr;
    // Kept from the setters of every control.
    QRect bounds;
    bool enabled = true;
    std::optional<TFont> font;
    // Kept from the setters of the kinds that have them.
    QString text;  // a memo's text, a button's or a label's caption
    bool wordWrap = false;
    std::optional<bool> scrollBars;  // Qt's own policy until set
    bool readOnly = false;
    QStringList items;
    int itemIndex = -1;
    QString accessibleName;
    QString accessibleDescription;
    bool tabStop = false;       // labels only
    TLabel* follows = nullptr;  // labels: the sentence whose line this one continues
    // A sentence laid out afresh: each part of its caption and where it is drawn.
    std::vector<std::pair<QString, int>> drawnParts;

    // Makes the kind's widget from the kept values, as a child of parent.
    std::function<QWidget*(QWidget* parent)> make;

    QPointer<QWidget> widget;
    // The widgets Tab visits inside this control, in order.
    std::vector<QWidget*> focusChain;
    // Re-lays out children after a change of size or font.
    std::function<void()> relayout;
    QButtonGroup* buttons = nullptr;  // radio groups only
    QObject* arrows = nullptr;        // radio groups: turns arrow keys into picks
    ~Impl() { delete widget.data(); }
};

// The widgets behind a form and a control, made first if need be.
FormWindow* RealisedWindow(TForm* form);
QWidget* RealisedWidget(const TControl* control);

// Tells assistive technology about the toolkit's own kinds of widget.
void InstallAccessibility();
// Makes the labels of a window, shown just now, known to assistive
// technology as they are now.
void AnnounceShown(QWidget* window);

void RegisterControl(TForm* form, TControl* control);
void UnregisterControl(TForm* form, TControl* control);
// Makes a control's widget inside its form's client area.
void RealiseControl(TControl* control, QWidget* client);
// A control created on a form whose window exists gets its widget at once.
void MakeIfFormIsMade(TControl* control);
// The client area of a control's form, where the form's window exists yet.
QWidget* MadeClientOf(const TControl* control);

// Lays out every line of labels of a form's made window (see TLabel::SetFollows)
// for the faces on screen, and widens the client area where a line needs it.
void LayOutLines(TForm* form);
// Whether a label is part of a line, which LayOutLines places.
bool InLine(const TControl* label);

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
