// The fixed, ordered questions of the test and the instruction shown once
// before the first pass. All texts are UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace questionnaire {

// An ordered list of question texts: kept in the order they were added,
// never sorted or de-duplicated. Positions are 0-based.
class QuestionBank {
public:
    // Creates the list anew and appends the sixteen questions in order.
    void Build();
    // Destroys the list; nothing reads it afterwards.
    void Release();

    void Add(std::string text);
    std::int32_t Count() const;
    // Callers ask only for positions 0 to Count() - 1.
    const std::string& Get(std::int32_t position) const;

private:
    std::vector<std::string> items_;
};

// The bank a pass reads; built by the main window at start-up.
extern QuestionBank Questions;

extern const char* const IntroText;

}  // namespace questionnaire
