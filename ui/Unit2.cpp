#include "Unit2.h"

#include "about_settings.h"

#include "toolkit/shell.h"

#include <string>

using namespace toolkit;

TForm2* Form2 = nullptr;

namespace {

TFont LinkFont(const TFont& font)
{
    TFont link = font;
    link.Color = clBlue;
    link.Style |= fsUnderline;
    return link;
}

}  // namespace

TForm2::TForm2()
{
    SetCaption("О программе");
    SetPosition(220, 156);
    SetClientSize(352, 62);
    SetBorderStyle(TBorderStyle::bsDialog);
    SetBorderIcons(biSystemMenu);
    SetColor(clBtnFace);
    SetFont(TFont{"MS Sans Serif", -11, clWindowText, 0});

    // The blanks leave room for the developer's name, which Label2 shows
    // as a link over them; Label3 follows the sentence's end. Both follow
    // Label1, so that the line reads whole in any face that stands in.
    Label1 = new TLabel(this);
    Label1->SetBounds(8, 8, 224, 13);
    Label1->SetCaption("Разработал               , специально для сайта");

    Label2 = new TLabel(this);
    Label2->SetBounds(72, 8, 40, 13);
    Label2->SetCaption("Ludrevan");
    Label2->SetFont(LinkFont(Font()));
    Label2->OnClick = Handler(this, &TForm2::Label2Click);
    Label2->SetFollows(Label1);

    Label3 = new TLabel(this);
    Label3->SetBounds(240, 8, 108, 13);
    Label3->SetCaption(SiteHost);
    Label3->SetFont(LinkFont(Font()));
    Label3->OnClick = Handler(this, &TForm2::Label3Click);
    Label3->SetFollows(Label1);

    // On screen the sentence is two labels with links over its gaps; a
    // screen reader hears it whole.
    const std::string sentence =
        "Разработал " + Label2->Caption() + ", специально для сайта " + Label3->Caption();
    Label1->SetAccessibleName(sentence);

    Button1 = new TButton(this);
    Button1->SetBounds(272, 32, 75, 25);
    Button1->SetCaption("Ok");
    Button1->SetTabOrder(0);
    Button1->OnClick = Handler(this, &TForm2::Button1Click);
    // Ok has the focus when About opens: what it says of itself is heard
    // for certain, whatever a screen reader makes of the dialog as a whole.
    Button1->SetAccessibleDescription(sentence);

    // The links follow Ok in the tab order, so that the keyboard reaches them.
    Label2->SetTabStop(true);
    Label2->SetTabOrder(1);
    Label3->SetTabStop(true);
    Label3->SetTabOrder(2);
}

void TForm2::Button1Click(TObject*)
{
    Close();
}

void TForm2::Label2Click(TObject*)
{
    ShellOpen(std::string("mailto:") + DeveloperMail);
}

void TForm2::Label3Click(TObject*)
{
    ShellOpen(std::string("http://") + Label3->Caption());
}
