// The main window: the question box, the three answers, Next and the menu.
#pragma once

#include "questionnaire.h"

#include "toolkit/component.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/menu.h"

#include <cstdint>
#include <string>

extern const char* const TitleText;

class TForm1 : public toolkit::TForm, public questionnaire::AnswerView {
public:
    TForm1();

    toolkit::TRadioGroup* RadioGroup1;
    toolkit::TButton* Button1;
    toolkit::TMemo* Memo1;
    toolkit::TMainMenu* MainMenu1;
    toolkit::TMenuItem* File1;
    toolkit::TMenuItem* Exit1;
    toolkit::TMenuItem* About1;

    void FormCreate(toolkit::TObject* Sender);
    void RadioGroup1Click(toolkit::TObject* Sender);
    void Button1Click(toolkit::TObject* Sender);
    void Exit1Click(toolkit::TObject* Sender);
    void About1Click(toolkit::TObject* Sender);

    // What a pass does to the window.
    void SetNextEnabled(bool enabled) override;
    void ClearAnswer() override;
    std::int32_t ReadAnswer() override;
    void ShowQuestion(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void SoundStartTone() override;

private:
    // What a screen reader says of the question on screen: its place in the
    // test, and that a new pass has begun.
    std::string HeardQuestion(const std::string& text);
    int passesBegun_ = 0;
};

extern TForm1* Form1;
