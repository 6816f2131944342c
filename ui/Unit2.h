// The About dialog: who made the program and for which site, as links.
#pragma once

#include "toolkit/component.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"

class TForm2 : public toolkit::TForm {
public:
    TForm2();

    toolkit::TLabel* Label1;
    toolkit::TLabel* Label2;
    toolkit::TLabel* Label3;
    toolkit::TButton* Button1;

    void Button1Click(toolkit::TObject* Sender);
    void Label2Click(toolkit::TObject* Sender);
    void Label3Click(toolkit::TObject* Sender);
};

extern TForm2* Form2;
