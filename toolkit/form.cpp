// The forms' side that no backend changes: every setter keeps its value and
// hands it to the native window once that is made; until then the making
// reads it (see native_control.h).
#include "native_control.h"

namespace toolkit {

// The native side is made when the form first shows (the instruction comes
// up before the main window, and About may never open).
TForm::TForm() : TComponent(nullptr), native_(MakeNativeForm(this)) {}

TForm::~TForm()
{
    // The controls' native sides live inside the window: destroy them first.
    DestroyComponents();
}

void MakeNative(TForm* form)
{
    MakeOnce(*form->native_);
}

NativeForm& KeptOf(const TForm& form)
{
    return *form.native_;
}

void TForm::SetCaption(const std::string& caption)
{
    Keep(*native_, native_->caption, caption, FormProperty::caption);
}

std::string TForm::Caption() const
{
    return native_->caption;
}

void TForm::SetPosition(int left, int top)
{
    native_->left = left;
    native_->top = top;
    if (native_->made)
        native_->Apply(FormProperty::position);
}

void TForm::SetClientSize(int width, int height)
{
    native_->clientWidth = width;
    native_->clientHeight = height;
    if (native_->made)
        native_->Apply(FormProperty::clientSize);
}

int TForm::ClientWidth() const
{
    return native_->made ? native_->MadeClientWidth() : native_->clientWidth;
}

int TForm::ClientHeight() const
{
    return native_->made ? native_->MadeClientHeight() : native_->clientHeight;
}

void TForm::SetBorderStyle(TBorderStyle style)
{
    Keep(*native_, native_->borderStyle, style, FormProperty::borderStyle);
}

void TForm::SetBorderIcons(unsigned icons)
{
    Keep(*native_, native_->borderIcons, icons, FormProperty::borderIcons);
}

void TForm::SetColor(TColor color)
{
    Keep(*native_, native_->color, std::optional<TColor>(color), FormProperty::color);
}

void TForm::SetFont(const TFont& font)
{
    Keep(*native_, native_->font, font, FormProperty::font);
}

const TFont& TForm::Font() const
{
    return native_->font;
}

void TForm::SetMenu(TMainMenu* menu)
{
    Keep(*native_, native_->menu, menu, FormProperty::menu);
}

void TForm::Show()
{
    native_->Show();
}

bool TForm::Visible() const
{
    return native_->Visible();
}

TModalResult TForm::ShowModal()
{
    return native_->ShowModal();
}

void TForm::Close()
{
    native_->Close();
}

}  // namespace toolkit
