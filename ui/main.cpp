// The program's entry: the application object, its two forms, the loop.
#include "AppIcon.h"
#include "AppTexts.h"
#include "Unit1.h"
#include "Unit2.h"

#include "toolkit/application.h"

using toolkit::Application;

int main()
{
    Application->SetProgramTexts(AppTexts());
    Application->Initialize();
    Application->SetTitle(TitleText);
    Application->SetIcon(AppIcon());
    // The main form's creation shows the instruction and starts the first
    // pass, all before any window of the program is visible.
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Application->Run();
    return 0;
}
