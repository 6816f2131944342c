/*
 * Builds the main window and acts as the screen side of the test, whose steps run in the
 * questionnaire namespace. Clicks on an answer or on Next go there along with the form, which that
 * code sees as an AnswerView for reading the choice and showing questions. Creation shows the
 * introduction, builds the questions and starts the first pass, in that order. QuestionIndex and
 * Questions belong to that namespace and are read here to word the spoken question.
 */
#include "Unit1.h"

#include "Unit2.h"
#include "title.h"

#include "toolkit/application.h"
#include "toolkit/message_box.h"
#include "toolkit/tone.h"

#include <string>

using namespace toolkit;

const char* const TitleText = TITLE_TEXT;

TForm1* Form1 = nullptr;

TForm1::TForm1()
{
    SetCaption(TitleText);
    SetPosition(192, 107);
    SetClientSize(418, 286);
    SetBorderStyle(TBorderStyle::bsSingle);
    SetBorderIcons(biSystemMenu);
    SetColor(clBtnFace);
    SetFont(TFont{"MS Sans Serif", -11, clWindowText, 0});

    MainMenu1 = new TMainMenu(this);
    File1 = new TMenuItem(this);
    File1->SetCaption("File");
    Exit1 = new TMenuItem(this);
    Exit1->SetCaption("Exit");
    Exit1->OnClick = Handler(this, &TForm1::Exit1Click);
    File1->Add(Exit1);
    About1 = new TMenuItem(this);
    About1->SetCaption("About");
    About1->OnClick = Handler(this, &TForm1::About1Click);
    MainMenu1->Add(File1);
    MainMenu1->Add(About1);
    SetMenu(MainMenu1);

    RadioGroup1 = new TRadioGroup(this);
    RadioGroup1->SetBounds(0, 144, 417, 105);
    RadioGroup1->SetItems({"Да", "Иногда", "Нет"});
    RadioGroup1->SetTabOrder(0);
    RadioGroup1->OnClick = Handler(this, &TForm1::RadioGroup1Click);

    Button1 = new TButton(this);
    Button1->SetBounds(168, 256, 75, 25);
    Button1->SetCaption("Далее");
    Button1->SetEnabled(false);
    Button1->SetTabOrder(1);
    Button1->OnClick = Handler(this, &TForm1::Button1Click);

    Memo1 = new TMemo(this);
    Memo1->SetBounds(0, 0, 417, 145);
    Memo1->SetWordWrap(true);
    Memo1->SetScrollBars(false);
    Memo1->SetReadOnly(false);
    Memo1->SetTabOrder(2);
    Memo1->SetText("Memo1");
    Memo1->SetAccessibleName("Текст вопроса");

    // Creation runs a pass that writes to the controls, so they must all exist by then.
    OnCreate = Handler(this, &TForm1::FormCreate);
}

void TForm1::FormCreate(TObject*)
{
    Application->SetTitle(Caption());
    toolkit::ShowMessage(questionnaire::IntroText);
    questionnaire::Questions.Build();
    questionnaire::StartTest(*this);
}

void TForm1::RadioGroup1Click(TObject*)
{
    questionnaire::RadioGroup1Click(*this);
}

void TForm1::Button1Click(TObject*)
{
    questionnaire::Button1Click(*this);
}

void TForm1::Exit1Click(TObject*)
{
    questionnaire::Questions.Release();
    Close();
}

void TForm1::About1Click(TObject*)
{
    Form2->ShowModal();
}

void TForm1::SetNextEnabled(bool enabled)
{
    Button1->SetEnabled(enabled);
}

void TForm1::ClearAnswer()
{
    // -1 selects no item, so the last answer does not carry over.
    RadioGroup1->SetItemIndex(-1);
}

std::int32_t TForm1::ReadAnswer()
{
    return RadioGroup1->ItemIndex();
}

void TForm1::ShowQuestion(const std::string& text)
{
    Memo1->SetText(text);
    // A screen reader reads out the answer group's name when the focus
    // enters one of its answers, and answering is what comes next: so the
    // group is named after the whole question and where it stands in the
    // test, and the focus goes to the answers.
    RadioGroup1->SetAccessibleName(HeardQuestion(text));
    RadioGroup1->SetFocus();
}

std::string TForm1::HeardQuestion(const std::string& text)
{
    // Called before the pass advances QuestionIndex past this question.
    const std::int32_t number = questionnaire::QuestionIndex + 1;
    std::string heard = "Вопрос " + std::to_string(number) + " из " +
                        std::to_string(questionnaire::Questions.Count()) + ": " + text;
    // The && leaves the counter alone except on question 1. First pass: 0 > 0 is false, so no
    // prefix; second pass: 1 > 0, so the restart is announced. Calling this twice for question 1
    // in one pass would also announce a restart.
    if (number == 1 && passesBegun_++ > 0)
        heard = "Тест начат заново. " + heard;
    return heard;
}

void TForm1::ShowMessage(const std::string& text)
{
    // Without the qualifier the name would find this method and recurse endlessly.
    toolkit::ShowMessage(text);
}

void TForm1::SoundStartTone()
{
    Beep(100, 300);
}
