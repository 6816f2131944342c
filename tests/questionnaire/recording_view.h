// A stand-in for the main window that writes down every operation the test
// run performs, so that a test reads like the user's session.
#pragma once

#include "questionnaire.h"

#include <string>
#include <utility>
#include <vector>

class RecordingView : public questionnaire::AnswerView {
public:
    RecordingView() = default;
    // A view that shows what another one shows, with nothing recorded yet.
    RecordingView(std::int32_t shownAnswer, bool shownNext, std::string shownQuestion)
        : answer(shownAnswer), nextEnabled(shownNext), question(std::move(shownQuestion))
    {
    }

    std::vector<std::string> log;
    std::int32_t answer = -1;
    bool nextEnabled = true;
    std::string question;
    std::vector<std::string> messages;
    int tones = 0;

    void SetNextEnabled(bool enabled) override
    {
        nextEnabled = enabled;
        log.push_back(enabled ? "enable next" : "disable next");
    }
    void ClearAnswer() override
    {
        answer = -1;
        log.push_back("clear answer");
    }
    std::int32_t ReadAnswer() override
    {
        log.push_back("read answer");
        return answer;
    }
    void ShowQuestion(const std::string& text) override
    {
        question = text;
        log.push_back("question: " + text);
    }
    void ShowMessage(const std::string& text) override
    {
        messages.push_back(text);
        log.push_back("message: " + text);
    }
    void SoundStartTone() override
    {
        ++tones;
        log.push_back("tone");
    }

    // What the window does when the user picks an answer.
    void Pick(std::int32_t position)
    {
        answer = position;
        questionnaire::RadioGroup1Click(*this);
    }
    // What the window does when the user presses an enabled Next.
    void PressNext() { questionnaire::Button1Click(*this); }
};
