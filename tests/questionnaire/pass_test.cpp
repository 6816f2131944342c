/*
 * Drives the questionnaire through a recording view and checks what the view was asked to do, in
 * order, along with the score and the question index. The question bank, Score and QuestionIndex
 * are shared globals, so the fixture builds the bank and starts a pass before each test and
 * releases the bank afterwards. An answer goes in as a pick followed by a press of Next, and its
 * effects come back through the view's log, messages and question text. Tests of single steps come
 * first, then whole passes of sixteen answers that must end in the right result text and a new
 * pass.
 */
#include "recording_view.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

using namespace questionnaire;

namespace {

// These are positions in the answer group, not points. An answer adds 2 minus its position, so Yes
// gives 2, Sometimes 1 and No 0.
constexpr std::int32_t Yes = 0;
constexpr std::int32_t Sometimes = 1;
constexpr std::int32_t No = 2;

class PassTest : public ::testing::Test {
protected:
    RecordingView view;

    void SetUp() override
    {
        // The bank has to be built before StartTest, which puts question 0 on the view.
        Questions.Build();
        StartTest(view);
        // Keeps what the view shows but drops the log, messages and tone count of the start, so a
        // test sees only what it causes itself.
        view = RecordingView{view.answer, view.nextEnabled, view.question};
    }
    void TearDown() override { Questions.Release(); }

    // Next is pressed whatever nextEnabled says, since PressNext calls the handler directly.
    void Answer(std::int32_t position)
    {
        view.Pick(position);
        view.PressNext();
    }
    void AnswerAll(const std::vector<std::int32_t>& positions)
    {
        for (std::int32_t position : positions)
            Answer(position);
    }
};

// Bands are numbered from 1, so band 7 reads element 6. A number outside the table makes at()
// throw.
std::string BandText(int band)
{
    return ResultBands.at(static_cast<std::size_t>(band - 1)).text;
}

TEST_F(PassTest, StartTestPutsTheFirstQuestionUpThenSoundsTheTone)
{
    RecordingView fresh;
    // Leftovers from an earlier pass, so that the 0 and 1 expected below prove that StartTest
    // resets both.
    Score = 7;
    QuestionIndex = 5;
    StartTest(fresh);
    const std::vector<std::string> expected{"disable next", "clear answer",
                                            "question: " + Questions.Get(0), "tone"};
    EXPECT_EQ(fresh.log, expected);
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(QuestionIndex, 1);
    EXPECT_TRUE(fresh.messages.empty());
}

TEST_F(PassTest, ShowNextQuestionDisablesClearsShowsThenAdvances)
{
    // With the index at 3 the text shown is Get(3), the fourth question, and only then does the
    // index become 4.
    QuestionIndex = 3;
    ShowNextQuestion(view);
    const std::vector<std::string> expected{"disable next", "clear answer",
                                            "question: " + Questions.Get(3)};
    EXPECT_EQ(view.log, expected);
    EXPECT_EQ(QuestionIndex, 4);
}

TEST_F(PassTest, PickingAnAnswerOnlyEnablesNext)
{
    view.Pick(Sometimes);
    EXPECT_EQ(view.log, std::vector<std::string>{"enable next"});
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(QuestionIndex, 1);
}

TEST_F(PassTest, NextWithNoAnswerRefusesAndChangesNothing)
{
    // One counted answer first, so a refusal that wrongly reset or advanced the pass would show up
    // against Score 2 and index 2.
    Answer(Yes);
    view.log.clear();
    const bool nextBefore = view.nextEnabled;
    const std::string questionBefore = view.question;

    view.PressNext();

    const std::vector<std::string> expected{"read answer", "message: Надо выбрать один из ответов"};
    EXPECT_EQ(view.log, expected);
    EXPECT_EQ(Score, 2);
    EXPECT_EQ(QuestionIndex, 2);
    EXPECT_EQ(view.question, questionBefore);
    EXPECT_EQ(view.nextEnabled, nextBefore);
}

TEST_F(PassTest, OnlyTheAnswerStandingWhenNextIsPressedCounts)
{
    view.Pick(Yes);
    view.Pick(No);
    view.PressNext();
    EXPECT_EQ(Score, 0);

    // This is the second question; the first added 0, so the final 2 comes from this Yes alone.
    view.Pick(No);
    view.Pick(Sometimes);
    view.Pick(Yes);
    view.PressNext();
    EXPECT_EQ(Score, 2);
}

TEST_F(PassTest, EachAnswerMovesToTheNextQuestionWithNoAnswerAndNextDisabled)
{
    // Stops after fifteen answers, because the sixteenth would show a result and restart the pass.
    // Sometimes is worth 1, so Score equals n throughout.
    for (std::int32_t n = 1; n < Questions.Count(); ++n) {
        EXPECT_EQ(view.question, Questions.Get(n - 1));
        EXPECT_EQ(QuestionIndex, n);
        Answer(Sometimes);
        EXPECT_EQ(view.answer, -1);
        EXPECT_FALSE(view.nextEnabled);
        EXPECT_EQ(Score, n);
    }
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(view.tones, 0);
}

TEST_F(PassTest, APressRightAfterAnAnsweredNextCountsNothing)
{
    view.Pick(Yes);
    view.PressNext();
    // The first press cleared the answer to -1, so this one is refused just like a press before
    // any pick.
    view.PressNext();
    EXPECT_EQ(Score, 2);
    EXPECT_EQ(QuestionIndex, 2);
    EXPECT_EQ(view.messages, std::vector<std::string>{NoAnswerText});
}

struct Pass {
    const char* name;
    std::vector<std::int32_t> answers;
    int band;
};

void PrintTo(const Pass& pass, std::ostream* out)
{
    *out << pass.name;
}

// PassTest already brings in ::testing::Test, so only the parameter interface is added here.
class WholePass : public PassTest, public ::testing::WithParamInterface<Pass> {};

TEST_P(WholePass, ShowsOnlyTheBandTextThenStartsAgain)
{
    const Pass& pass = GetParam();
    // Fatal on purpose: back() and end() - 1 below need a list that is not empty.
    ASSERT_EQ(pass.answers.size(), 16u);
    const std::int32_t total =
        std::accumulate(pass.answers.begin(), pass.answers.end(), 0,
                        [](std::int32_t sum, std::int32_t position) { return sum + 2 - position; });

    // The last answer is held back because pressing Next on it resets Score. This is the last
    // point where the running score can be checked.
    AnswerAll(std::vector<std::int32_t>(pass.answers.begin(), pass.answers.end() - 1));
    EXPECT_EQ(Score, total - (2 - pass.answers.back()));
    view.log.clear();
    Answer(pass.answers.back());

    // The result box, then a new pass: first question, then the tone.
    const std::vector<std::string> expected{
        "enable next",  "read answer",  "message: " + BandText(pass.band),
        "disable next", "clear answer", "question: " + Questions.Get(0),
        "tone"};
    EXPECT_EQ(view.log, expected);
    EXPECT_EQ(std::string(Interpret(total)), BandText(pass.band));
    EXPECT_EQ(Score, 0);
    EXPECT_EQ(QuestionIndex, 1);
}

std::vector<std::int32_t> Repeat(std::int32_t position)
{
    // Parentheses give sixteen copies; braces would give a list of two elements, 16 and the
    // position.
    return std::vector<std::int32_t>(16, position);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WholePass,
    ::testing::Values(
        Pass{"AllYes", Repeat(Yes), 7}, Pass{"AllNo", Repeat(No), 1},
        Pass{"AllSometimes", Repeat(Sometimes), 4},
        // 3: band 1 at its top.
        Pass{"ThreeFromOneYesOneSometimes", {0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 1},
        // 9: band 3 at its bottom.
        Pass{"NineMixed", {0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 3},
        // 24: band 5 at its top.
        Pass{"TwentyFour", {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 5},
        // 25: band 6 at its bottom; the last answer decides it.
        Pass{"TwentyFiveLastYes", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 0}, 6},
        // 30: band 7 at its bottom.
        Pass{"Thirty", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0}, 7},
        // 8: band 2 at its top, answers alternating.
        Pass{"EightAlternating", {0, 2, 0, 2, 0, 2, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2}, 2}),
    [](const ::testing::TestParamInfo<Pass>& info) { return std::string(info.param.name); });

TEST_F(PassTest, ASecondPassShowsTheSameQuestionsInTheSameOrderWithoutTheInstruction)
{
    std::vector<std::string> first{view.question};
    for (int i = 0; i < 15; ++i) {
        Answer(Yes);
        first.push_back(view.question);
    }
    // The sixteenth answer brings 32 points, shows band 7 and puts the first question up again,
    // ready to open the second list.
    Answer(Yes);
    std::vector<std::string> second{view.question};
    for (int i = 0; i < 15; ++i) {
        Answer(No);
        second.push_back(view.question);
    }
    Answer(No);

    EXPECT_EQ(first, second);
    for (std::int32_t i = 0; i < Questions.Count(); ++i)
        EXPECT_EQ(first[static_cast<std::size_t>(i)], Questions.Get(i));
    EXPECT_EQ(view.messages, (std::vector<std::string>{BandText(7), BandText(1)}));
    // One tone for each restart; the tone of the first start was dropped by the fixture.
    EXPECT_EQ(view.tones, 2);
    for (const std::string& message : view.messages)
        EXPECT_NE(message, IntroText);
}

}  // namespace
