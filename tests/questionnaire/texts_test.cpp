/*
 * Checks the wording and shape of the questionnaire's texts: the questions, the instruction and
 * the result texts, together with the score ranges that select a result. Small helpers turn UTF-8
 * into characters, lines and words, so that lengths are counted as a reader sees them and the
 * polite form of address can be checked word by word. The tests that use the question bank build
 * it first and release it at the end, because it is shared between them. The result bands are read
 * straight from their table and also through Interpret.
 */
#include "questionnaire.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace questionnaire;

namespace {

// Characters as the user sees them: Unicode code points of the UTF-8 text.
std::u32string Decode(const std::string& utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells how many bytes follow: none below 0x80, one below 0xE0, two below
        // 0xF0, otherwise three.
        const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        // The mask drops the length bits of the lead byte. For D0 92, one byte follows, so D0 & 1F
        // is 10; shifted by six and joined with 12 it gives 412, the letter "В".
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        // Each following byte adds its low six bits. at() throws if the text ends in the middle of
        // a character.
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8.at(i + k)) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// Counts characters rather than bytes: a Cyrillic letter counts once although it takes two bytes,
// and a CR LF pair counts as two.
std::size_t Length(const std::string& utf8)
{
    return Decode(utf8).size();
}

// Returns one part more than there are separators and keeps empty parts, so "a\r\n" gives "a" and
// "". The test of the result texts relies on this to notice a break at the end. The separator must
// not be empty, or the search would never move on.
std::vector<std::string> Split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The polite pronoun in every case form, and the same words written in
// lower case, which the texts must never use.
const std::vector<std::string> PoliteForms{"Вы",     "Вас",  "Вам",    "Вами",  "Ваш",    "Ваша",
                                           "Ваше",   "Ваши", "Вашего", "Вашей", "Вашему", "Вашим",
                                           "Вашими", "Вашу", "Вашем",  "Ваших"};

std::vector<std::string> Words(const std::string& text)
{
    // Split on anything that is not a letter: ASCII punctuation and blanks
    // are single bytes, Cyrillic letters are two.
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed; without the cast, Cyrillic bytes could be negative, fail the
        // 0x80 test and be invalid input for isalpha.
        const auto c = static_cast<unsigned char>(text[i]);
        const bool letter = c >= 0x80 || std::isalpha(c);
        if (letter)
            word.push_back(text[i]);
        else if (!word.empty())
            words.push_back(std::exchange(word, {}));
    }
    // A text that ends in a letter has no separator after it to push its last word.
    if (!word.empty())
        words.push_back(word);
    return words;
}

std::string Lower(std::string word)
{
    // "В" (D0 92) becomes "в" (D0 B2); the rest of these words is lower case.
    if (word.size() >= 2 && word.compare(0, 2, "\xD0\x92") == 0)
        word[1] = '\xB2';
    return word;
}

// Needs at least one capitalised form in the text and rejects each form in lower case. Whole words
// are compared, so "выбирая" is not mistaken for "вы".
void ExpectPoliteAddress(const std::string& text)
{
    bool polite = false;
    for (const std::string& word : Words(text)) {
        for (const std::string& form : PoliteForms) {
            polite = polite || word == form;
            EXPECT_NE(word, Lower(form)) << "lower-case pronoun in: " << text;
        }
    }
    EXPECT_TRUE(polite) << "no polite pronoun in: " << text;
}

TEST(QuestionBank, HoldsSixteenQuestionsInOrderOfAdding)
{
    Questions.Build();
    // Stops here on a wrong count, since the check of entry 16 below assumes that the added
    // question is the seventeenth.
    ASSERT_EQ(Questions.Count(), 16);
    Questions.Add("Вы здесь?");
    EXPECT_EQ(Questions.Count(), 17);
    EXPECT_EQ(Questions.Get(16), "Вы здесь?");
    Questions.Build();
    EXPECT_EQ(Questions.Count(), 16) << "building again starts from an empty list";
    Questions.Release();
    EXPECT_EQ(Questions.Count(), 0);
}

TEST(QuestionBank, EntriesKeepTheirTopicsAtBothEnds)
{
    Questions.Build();
    EXPECT_NE(Questions.Get(0).find("встреч"), std::string::npos) << Questions.Get(0);
    // Either wording will do for the last question; the stem leaves the word ending free.
    EXPECT_TRUE(Questions.Get(15).find("письменн") != std::string::npos ||
                Questions.Get(15).find("на бумаге") != std::string::npos)
        << Questions.Get(15);
    Questions.Release();
}

TEST(QuestionBank, EveryQuestionHasItsLengthAndForm)
{
    // Lengths in characters, in the order of the bank; changing a question's wording means
    // updating its entry here.
    const std::vector<std::size_t> lengths{83,  164, 58,  139, 62,  143, 110, 112,
                                           124, 137, 207, 85,  167, 159, 111, 92};
    Questions.Build();
    // Fatal on a mismatch, because the loop uses the question's index to read the list of lengths.
    ASSERT_EQ(static_cast<std::size_t>(Questions.Count()), lengths.size());
    for (std::int32_t i = 0; i < Questions.Count(); ++i) {
        // Adds the question's number, counted from 1, to failures in this turn, including those
        // reported inside ExpectPoliteAddress.
        SCOPED_TRACE("question " + std::to_string(i + 1));
        const std::string& text = Questions.Get(i);
        EXPECT_EQ(Length(text), lengths[static_cast<std::size_t>(i)]) << text;
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(text.back(), '?');
        EXPECT_NE(text.front(), ' ');
        ExpectPoliteAddress(text);
        // Comparing with the earlier questions only covers each pair once, 120 pairs for sixteen
        // questions.
        for (std::int32_t j = 0; j < i; ++j)
            EXPECT_NE(text, Questions.Get(j));
    }
    Questions.Release();
}

TEST(IntroText, IsTheInstructionWordForWord)
{
    const std::string text = IntroText;
    EXPECT_EQ(text, "Вашему вниманию предлагается несколько простых вопросов. "
                    "Отвечайте быстро, выбирая \"да\", \"нет\", \"иногда\".");
    EXPECT_EQ(Length(text), 105u);
}

// What one result text must look like. Bands count from 1, low and high both belong to the band,
// and length is in characters including the CR and LF of each line break.
struct BandForm {
    int band;
    std::int32_t low;
    std::int32_t high;
    std::size_t lines;
    std::size_t length;
};

void PrintTo(const BandForm& form, std::ostream* out)
{
    *out << "band " << form.band;
}

class ResultText : public ::testing::TestWithParam<BandForm> {};

TEST_P(ResultText, HasItsRangeLinesAndLength)
{
    const BandForm& form = GetParam();
    const ResultBand& band = ResultBands.at(static_cast<std::size_t>(form.band - 1));
    EXPECT_EQ(band.low, form.low);
    EXPECT_EQ(band.high, form.high);

    const std::string text = band.text;
    EXPECT_EQ(Length(text), form.length);
    // Splitting on the full pair first means that a CR or LF still found inside a line below must
    // be a lone one.
    const std::vector<std::string> lines = Split(text, "\r\n");
    EXPECT_EQ(lines.size(), form.lines);
    for (const std::string& line : lines) {
        EXPECT_FALSE(line.empty()) << "an empty line, or a break at the end";
        EXPECT_LE(Length(line), 65u) << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF: " << line;
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
    }
    ExpectPoliteAddress(text);
}

// Each entry gives the band, its lowest and highest score, its number of lines and its length.
INSTANTIATE_TEST_SUITE_P(Bands, ResultText,
                         ::testing::Values(BandForm{1, 0, 3, 12, 680}, BandForm{2, 4, 8, 9, 548},
                                           BandForm{3, 9, 13, 9, 517}, BandForm{4, 14, 18, 6, 349},
                                           BandForm{5, 19, 24, 6, 324}, BandForm{6, 25, 29, 9, 510},
                                           BandForm{7, 30, 32, 5, 245}),
                         [](const ::testing::TestParamInfo<BandForm>& info) {
                             return "Band" + std::to_string(info.param.band);
                         });

TEST(Interpret, EveryBoundaryFallsInItsBand)
{
    // Both ends of each band, plus 16, the score of a pass answered "sometimes" throughout.
    const struct {
        std::int32_t score;
        int band;
    } cases[] = {{0, 1},  {3, 1},  {4, 2},  {8, 2},  {9, 3},  {13, 3}, {14, 4}, {16, 4},
                 {18, 4}, {19, 5}, {24, 5}, {25, 6}, {29, 6}, {30, 7}, {32, 7}};
    for (const auto& c : cases) {
        // Compares the characters, not the pointers, so equal text passes wherever it is stored.
        EXPECT_STREQ(Interpret(c.score), ResultBands.at(static_cast<std::size_t>(c.band - 1)).text)
            << "score " << c.score;
    }
}

TEST(Interpret, BandsCoverEveryScoreOnceAndDiffer)
{
    // Sixteen answers of at most 2 points each make 32 the highest score.
    for (std::int32_t score = 0; score <= 32; ++score) {
        int holders = 0;
        // Each band that contains the score adds 1, so a total of 0 means a gap between bands and
        // 2 an overlap.
        for (const ResultBand& band : ResultBands)
            holders += score >= band.low && score <= band.high;
        EXPECT_EQ(holders, 1) << "score " << score;
    }
    for (std::size_t i = 0; i < ResultBands.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_STRNE(ResultBands[i].text, ResultBands[j].text);
}

}  // namespace
