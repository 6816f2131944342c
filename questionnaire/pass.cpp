/*
 * Moves a pass along on the view's events: a question is shown, an answer enables Next, Next
 * scores it, and after the last question the result restarts the pass.
 */
#include "questionnaire.h"

namespace questionnaire {

std::int32_t Score = 0;
std::int32_t QuestionIndex = 0;

const char* const NoAnswerText = "Надо выбрать один из ответов";

void StartTest(AnswerView& view)
{
    Score = 0;
    QuestionIndex = 0;
    ShowNextQuestion(view);
    view.SoundStartTone();
}

void ShowNextQuestion(AnswerView& view)
{
    view.SetNextEnabled(false);
    view.ClearAnswer();
    view.ShowQuestion(Questions.Get(QuestionIndex));
    ++QuestionIndex;
}

void ShowResult(AnswerView& view)
{
    view.ShowMessage(Interpret(Score));
    StartTest(view);
}

void RadioGroup1Click(AnswerView& view)
{
    view.SetNextEnabled(true);
}

void Button1Click(AnswerView& view)
{
    const std::int32_t position = view.ReadAnswer();
    if (position == -1) {
        view.ShowMessage(NoAnswerText);
        return;
    }
    // Positions 0, 1 and 2 add 2, 1 and 0 points, so sixteen answers total at most 32.
    Score += 2 - position;
    if (QuestionIndex < Questions.Count())
        ShowNextQuestion(view);
    else
        ShowResult(view);
}

}  // namespace questionnaire
