/*
 * Builds a form's Qt window from the kept values, passes later changes on to it and runs it plain
 * or modal. Show and ShowModal make the widgets first, while Apply needs them already made.
 * However the window closes, control reaches Closed, which ends the modal loop through the shared
 * modalLoop pointer and, for the main form, the application's loop.
 */
#include "qt_native.h"

#include "toolkit/application.h"
#include "toolkit/menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace toolkit {

void FormWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (onClose)
        onClose();
}

std::unique_ptr<NativeForm> MakeNativeForm(TForm* form)
{
    return std::make_unique<TForm::Impl>(form);
}

TForm::Impl* TForm::Native() const
{
    // The cast holds only while native_ owns a TForm::Impl, the type MakeNativeForm makes.
    return static_cast<Impl*>(native_.get());
}

void TForm::Impl::Make()
{
    window = new FormWindow(form);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window takes its size from the menu bar and the client area, so the user cannot resize
    // it, whatever the border style.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    client = new QWidget(window);
    client->setObjectName(QStringLiteral("client"));
    layout->addWidget(client);
    window->onClose = [this] { Closed(); };

    window->setWindowTitle(ToQt(caption));
    ApplyFrame();
    window->setFont(ToQt(font));
    ApplyColors();
    // A negative width or height leaves the client's size to the layout.
    if (clientWidth >= 0 && clientHeight >= 0)
        client->setFixedSize(clientWidth, clientHeight);
    if (menu != nullptr)
        AttachMenuBar();
    layout->activate();  // fixes the frame's size at once
    // Lines are laid out last because measuring their text reads the fonts of the controls' made
    // widgets.
    for (TControl* control : controls)
        MakeNative(control);
    LayOutLines(*this);
}

void TForm::Impl::WidenClient(int width)
{
    if (width != client->width()) {
        client->setFixedSize(width, clientHeight);
        window->layout()->activate();
    }
}

void TForm::Impl::Apply(FormProperty property)
{
    switch (property) {
    case FormProperty::caption:
        window->setWindowTitle(ToQt(caption));
        break;
    case FormProperty::position:
        window->move(left, top);
        break;
    case FormProperty::clientSize:
        client->setFixedSize(clientWidth, clientHeight);
        window->layout()->activate();
        LayOutLines(*this);
        break;
    case FormProperty::borderStyle:
    case FormProperty::borderIcons:
        ApplyFrame();
        break;
    case FormProperty::color:
        ApplyColors();
        break;
    case FormProperty::font:
        // The text colour is part of the font, so the palette follows.
        window->setFont(ToQt(font));
        ApplyColors();
        break;
    case FormProperty::menu:
        AttachMenuBar();
        window->layout()->activate();
        break;
    }
}

void TForm::Impl::Closed()
{
    if (modalLoop != nullptr) {
        // Closing without an answer counts as cancel; an answer already given stays.
        if (modalResult == mrNone)
            modalResult = mrCancel;
        modalLoop->quit();
    }
    // Needed because Initialize turns off quitting on the last closed window.
    if (Application->MainForm() == form)
        QCoreApplication::quit();
}

FormWindow* RealisedWindow(TForm* form)
{
    MakeNative(form);
    return form->Native()->window;
}

void TForm::Impl::ApplyFrame()
{
    Qt::WindowFlags flags =
        borderStyle == TBorderStyle::bsDialog ? Qt::Dialog : Qt::WindowFlags(Qt::Window);
    // With the customize hint Qt adds no buttons of its own: a bsDialog form with biSystemMenu and
    // biMinimize gets a close button but no minimize button.
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderStyle == TBorderStyle::bsSizeable || borderStyle == TBorderStyle::bsSingle) {
        if (borderIcons & biMinimize)
            flags |= Qt::WindowMinimizeButtonHint;
        if (borderIcons & biMaximize)
            flags |= Qt::WindowMaximizeButtonHint;
    }
    window->setWindowFlags(flags);
    window->move(left, top);  // new flags may move the window
}

// The window's colour, and the colour of its text from the form's font.
void TForm::Impl::ApplyColors()
{
    QPalette palette = window->palette();
    if (color)
        palette.setColor(QPalette::Window, ToQt(*color));
    // Reads the ground just set above, so a fixed text colour is made readable on the new one.
    palette.setColor(QPalette::WindowText, TextToQt(font.Color, palette.color(QPalette::Window)));
    window->setPalette(palette);
    window->setAutoFillBackground(color.has_value());
}

void TForm::Impl::AttachMenuBar()
{
    menuBar = RealiseMenuBar(menu);
    menuBar->setParent(window);
    menuBar->setNativeMenuBar(false);
    static_cast<QVBoxLayout*>(window->layout())->insertWidget(0, menuBar);
}

void TForm::Impl::ApplyTabOrder()
{
    std::vector<TControl*> ordered = controls;
    // Equal tab orders keep their order in controls: A, B, C with 1, 0, 1 become B, A, C.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
    QWidget* previous = nullptr;
    QWidget* first = nullptr;
    for (TControl* control : ordered) {
        for (QWidget* widget : control->Native()->focusChain) {
            if (previous != nullptr)
                QWidget::setTabOrder(previous, widget);
            else
                first = widget;
            previous = widget;
        }
    }
    // A form first shows with the focus on its first tab stop, not on
    // whichever control Qt happens to find first among its children.
    if (window->focusWidget() == nullptr && first != nullptr)
        first->setFocus(Qt::TabFocusReason);
}

void TForm::Impl::Show()
{
    MakeNative(form);
    ApplyTabOrder();
    // Comes after ApplyTabOrder so that a requested focus wins over the first tab stop, and is
    // cleared so that it applies to one showing only.
    if (TControl* control = std::exchange(focusOnShow, nullptr))
        control->SetFocus();
    window->show();
    AnnounceShown(window);
    window->raise();
    window->activateWindow();
}

TModalResult TForm::Impl::ShowModal()
{
    modalResult = mrNone;
    MakeNative(form);
    // Qt heeds a change of modality only when the window is next shown, so this precedes Show.
    window->setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop lives on this stack frame; a later Closed must not reach it.
    modalLoop = nullptr;
    window->setWindowModality(Qt::NonModal);
    return modalResult;
}

void TForm::Impl::Close()
{
    // A form not yet made has no close event to raise, so Closed runs directly.
    if (window != nullptr)
        window->close();
    else
        Closed();
}

}  // namespace toolkit
