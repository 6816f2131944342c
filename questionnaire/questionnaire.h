// The questionnaire engine: the operations it needs from the main window,
// and the pass that drives them.
#pragma once

#include "question_bank.h"
#include "result_bands.h"

#include <cstdint>
#include <string>

namespace questionnaire {

// What a pass asks of the window that shows it. The engine never
// touches a control directly, so it runs the same with a real window, a
// native one or the recording fake of the tests.
class AnswerView {
public:
    virtual ~AnswerView() = default;

    // A disabled Next cannot be pressed by mouse or keyboard.
    virtual void SetNextEnabled(bool enabled) = 0;
    // Shows no answer as chosen; raises no answer-chosen event.
    virtual void ClearAnswer() = 0;
    // -1 for none, 0 "Да", 1 "Иногда", 2 "Нет".
    virtual std::int32_t ReadAnswer() = 0;
    // Replaces the whole content of the question box.
    virtual void ShowQuestion(const std::string& text) = 0;
    // Modal: returns once the user has dismissed the box.
    virtual void ShowMessage(const std::string& text) = 0;
    // 100 Hz for 300 ms; returns once the tone has ended.
    virtual void SoundStartTone() = 0;
};

// The running total of the current pass, 0 to 32.
extern std::int32_t Score;
// The 0-based position of the next question to show: while question n
// (counting from 1) is on screen, it equals n.
extern std::int32_t QuestionIndex;

// Begins a pass at the first question, then sounds the start tone.
void StartTest(AnswerView& view);
// Shows the question at QuestionIndex with no answer chosen and Next
// disabled, and advances QuestionIndex.
void ShowNextQuestion(AnswerView& view);
// Shows the interpretation of Score, then begins a new pass.
void ShowResult(AnswerView& view);

// The user picked an answer: Next may now be pressed.
void RadioGroup1Click(AnswerView& view);
// Next: counts the standing answer and moves on, or refuses when none is
// chosen.
void Button1Click(AnswerView& view);

extern const char* const NoAnswerText;

}  // namespace questionnaire
