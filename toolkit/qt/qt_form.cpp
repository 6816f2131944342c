#include "qt_native.h"

#include "toolkit/application.h"
#include "toolkit/menu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace toolkit {

void FormWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (onClose)
        onClose();
}

TForm::TForm() : TComponent(nullptr), impl_(std::make_unique<Impl>())
{
    impl_->window = new FormWindow(this);
    auto* layout = new QVBoxLayout(impl_->window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    impl_->client = new QWidget(impl_->window);
    impl_->client->setObjectName(QStringLiteral("client"));
    layout->addWidget(impl_->client);
    impl_->window->onClose = [this] {
        if (impl_->modalLoop != nullptr) {
            if (impl_->modalResult == mrNone)
                impl_->modalResult = mrCancel;
            impl_->modalLoop->quit();
        }
        if (Application->MainForm() == this)
            QCoreApplication::quit();
    };
    SetFont(font_);
    impl_->ApplyFrame();
}

TForm::~TForm()
{
    // The controls' widgets live inside the window: destroy them first.
    DestroyComponents();
    delete impl_->window;
}

void TForm::SetCaption(const std::string& caption)
{
    impl_->window->setWindowTitle(ToQt(caption));
}

std::string TForm::Caption() const
{
    return FromQt(impl_->window->windowTitle());
}

void TForm::SetPosition(int left, int top)
{
    impl_->window->move(left, top);
}

void TForm::SetClientSize(int width, int height)
{
    impl_->client->setFixedSize(width, height);
    impl_->window->layout()->activate();  // fixes the frame's size at once
}

int TForm::ClientWidth() const
{
    return impl_->client->width();
}

int TForm::ClientHeight() const
{
    return impl_->client->height();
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
    const QPoint position = window->pos();
    window->setWindowFlags(flags);
    window->move(position);
}

void TForm::SetColor(TColor color)
{
    QPalette palette = impl_->window->palette();
    palette.setColor(QPalette::Window, ToQt(color));
    impl_->window->setPalette(palette);
    impl_->window->setAutoFillBackground(true);
}

void TForm::SetFont(const TFont& font)
{
    font_ = font;
    impl_->window->setFont(ToQt(font));
    QPalette palette = impl_->window->palette();
    palette.setColor(QPalette::WindowText, ToQt(font.Color));
    impl_->window->setPalette(palette);
}

void TForm::SetMenu(TMainMenu* menu)
{
    QMenuBar* bar = menu->Native()->bar;
    bar->setParent(impl_->window);
    bar->setNativeMenuBar(false);
    static_cast<QVBoxLayout*>(impl_->window->layout())->insertWidget(0, bar);
    impl_->menuBar = bar;
    impl_->window->layout()->activate();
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
    impl_->ApplyTabOrder();
    impl_->window->show();
    AnnounceShown(impl_->window);
    impl_->window->raise();
    impl_->window->activateWindow();
}

bool TForm::Visible() const
{
    return impl_->window->isVisible();
}

TModalResult TForm::ShowModal()
{
    impl_->modalResult = mrNone;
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
    impl_->window->close();
}

QWidget* ClientOf(TForm* form)
{
    return form->Native()->client;
}

void RegisterControl(TForm* form, TControl* control)
{
    form->Native()->controls.push_back(control);
}

void UnregisterControl(TForm* form, TControl* control)
{
    auto& controls = form->Native()->controls;
    controls.erase(std::remove(controls.begin(), controls.end(), control), controls.end());
}

}  // namespace toolkit
