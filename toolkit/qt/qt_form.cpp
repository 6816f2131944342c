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

TForm::TForm() : TComponent(nullptr), impl_(std::make_unique<Impl>()) {}

TForm::~TForm()
{
    // The controls' widgets live inside the window: destroy them first.
    DestroyComponents();
    delete impl_->window;
}

void TForm::Impl::Realise(TForm* form)
{
    if (window != nullptr)
        return;
    window = new FormWindow(form);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    client = new QWidget(window);
    client->setObjectName(QStringLiteral("client"));
    layout->addWidget(client);
    window->onClose = [this, form] { Closed(form); };

    window->setWindowTitle(caption);
    ApplyFrame();
    window->setFont(ToQt(form->Font()));
    ApplyColors(form->Font());
    if (clientSize.isValid())
        client->setFixedSize(clientSize);
    if (menu != nullptr)
        AttachMenuBar();
    layout->activate();  // fixes the frame's size at once
    for (TControl* control : controls)
        RealiseControl(control, client);
    LayOutLines(form);
}

void TForm::Impl::Closed(TForm* form)
{
    if (modalLoop != nullptr) {
        if (modalResult == mrNone)
            modalResult = mrCancel;
        modalLoop->quit();
    }
    if (Application->MainForm() == form)
        QCoreApplication::quit();
}

FormWindow* RealisedWindow(TForm* form)
{
    form->Native()->Realise(form);
    return form->Native()->window;
}

void TForm::SetCaption(const std::string& caption)
{
    impl_->caption = ToQt(caption);
    if (impl_->window != nullptr)
        impl_->window->setWindowTitle(impl_->caption);
}

std::string TForm::Caption() const
{
    return FromQt(impl_->caption);
}

void TForm::SetPosition(int left, int top)
{
    impl_->position = QPoint(left, top);
    if (impl_->window != nullptr)
        impl_->window->move(impl_->position);
}

void TForm::SetClientSize(int width, int height)
{
    impl_->clientSize = QSize(width, height);
    if (impl_->window != nullptr) {
        impl_->client->setFixedSize(impl_->clientSize);
        impl_->window->layout()->activate();
        LayOutLines(this);
    }
}

int TForm::ClientWidth() const
{
    return impl_->window != nullptr ? impl_->client->width() : impl_->clientSize.width();
}

int TForm::ClientHeight() const
{
    return impl_->window != nullptr ? impl_->client->height() : impl_->clientSize.height();
}

void TForm::SetBorderStyle(TBorderStyle style)
{
    impl_->borderStyle = style;
    impl_->ApplyFrame();
}

void TForm::SetBorderIcons(unsigned icons)
{
    impl_->borderIcons = icons;
    impl_->ApplyFrame();
}

void TForm::Impl::ApplyFrame()
{
    if (window == nullptr)
        return;
    Qt::WindowFlags flags =
        borderStyle == TBorderStyle::bsDialog ? Qt::Dialog : Qt::WindowFlags(Qt::Window);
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
    window->move(position);  // new flags may move the window
}

void TForm::SetColor(TColor color)
{
    impl_->color = color;
    impl_->ApplyColors(font_);
}

void TForm::SetFont(const TFont& font)
{
    font_ = font;
    if (impl_->window != nullptr) {
        impl_->window->setFont(ToQt(font));
        impl_->ApplyColors(font);
    }
}

// The window's colour, and the colour of its text from the form's font.
void TForm::Impl::ApplyColors(const TFont& font)
{
    if (window == nullptr)
        return;
    QPalette palette = window->palette();
    if (color)
        palette.setColor(QPalette::Window, ToQt(*color));
    palette.setColor(QPalette::WindowText, TextToQt(font.Color, palette.color(QPalette::Window)));
    window->setPalette(palette);
    window->setAutoFillBackground(color.has_value());
}

void TForm::SetMenu(TMainMenu* menu)
{
    impl_->menu = menu;
    if (impl_->window == nullptr)
        return;
    impl_->AttachMenuBar();
    impl_->window->layout()->activate();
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

void TForm::Show()
{
    impl_->Realise(this);
    impl_->ApplyTabOrder();
    if (TControl* control = std::exchange(impl_->focusOnShow, nullptr))
        control->SetFocus();
    impl_->window->show();
    AnnounceShown(impl_->window);
    impl_->window->raise();
    impl_->window->activateWindow();
}

bool TForm::Visible() const
{
    return impl_->window != nullptr && impl_->window->isVisible();
}

TModalResult TForm::ShowModal()
{
    impl_->modalResult = mrNone;
    impl_->Realise(this);
    impl_->window->setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    impl_->modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    impl_->modalLoop = nullptr;
    impl_->window->setWindowModality(Qt::NonModal);
    return impl_->modalResult;
}

void TForm::Close()
{
    if (impl_->window != nullptr)
        impl_->window->close();
    else
        impl_->Closed(this);
}

void RegisterControl(TForm* form, TControl* control)
{
    form->Native()->controls.push_back(control);
}

QWidget* MadeClientOf(const TControl* control)
{
    return control->Native()->form->Native()->client;
}

void UnregisterControl(TForm* form, TControl* control)
{
    auto& controls = form->Native()->controls;
    controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
    if (form->Native()->focusOnShow == control)
        form->Native()->focusOnShow = nullptr;
}

}  // namespace toolkit
