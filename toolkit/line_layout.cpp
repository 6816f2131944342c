#include "toolkit/line_layout.h"

#include "toolkit/caption_fit.h"

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

bool ContinuesLetter(unsigned char byte)
{
    return (byte & 0xC0u) == 0x80u;
}

// One thing the line draws, in reading order: a part of the sentence or a
// label that follows it.
struct Item {
    int designedLeft;
    int natural;
    std::size_t letters;  // 0 for parts of the sentence, which are never closed up
    int gapBefore;        // the least room between it and the item before
    int follower;         // its index among the followers, or -1 for a part
};

std::vector<Item> ItemsOf(const LineMeasure& line)
{
    const MeasuredLabel& sentence = line.sentence;
    std::vector<Item> items;
    std::size_t next = 0;
    for (std::size_t i = 0; i < line.parts.size(); ++i) {
        items.push_back({sentence.left + line.parts[i].offset, line.parts[i].width, 0, 0, -1});
        // The part before a run of blanks ends with a blank of its own.
        if (i + 1 < line.parts.size() && next < line.followers.size() &&
            line.followers[next].left < sentence.left + sentence.width) {
            const MeasuredLabel& over = line.followers[next];
            items.push_back({over.left, over.natural, over.letters, 0, int(next++)});
        }
    }
    for (; next < line.followers.size(); ++next) {
        const MeasuredLabel& after = line.followers[next];
        items.push_back({after.left, after.natural, after.letters, line.blank, int(next)});
    }
    return items;
}

}  // namespace

std::vector<CaptionPart> SplitAtBlankRuns(const std::string& caption)
{
    std::vector<CaptionPart> parts;
    CaptionPart current;
    std::size_t letters = 0;
    std::size_t i = 0;
    while (i < caption.size()) {
        if (caption[i] == ' ' && i + 1 < caption.size() && caption[i + 1] == ' ') {
            std::size_t end = i;
            while (end < caption.size() && caption[end] == ' ')
                ++end;
            current.length = i + 1 - current.begin;  // with the first blank
            parts.push_back(current);
            letters += end - i;
            current = {end, 0, letters};
            i = end;
            continue;
        }
        if (!ContinuesLetter(static_cast<unsigned char>(caption[i])))
            ++letters;
        ++i;
    }
    current.length = caption.size() - current.begin;
    parts.push_back(current);
    return parts;
}

std::size_t LetterCount(const std::string& text)
{
    return std::size_t(std::count_if(text.begin(), text.end(), [](char byte) {
        return !ContinuesLetter(static_cast<unsigned char>(byte));
    }));
}

LineLayout LayOutLine(const LineMeasure& line)
{
    LineLayout layout;
    if (line.parts.empty())
        return layout;
    const std::vector<Item> items = ItemsOf(line);
    std::vector<int> lefts(items.size());
    std::vector<double> tightenings(items.size(), 0.0);
    std::vector<int> ends(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        lefts[i] =
            i == 0 ? item.designedLeft : std::max(item.designedLeft, ends[i - 1] + item.gapBefore);
        ends[i] = lefts[i] + item.natural;
        if (i + 1 == items.size())
            break;
        // Closing up, within its bound, may keep the next item in its place.
        const int room = items[i + 1].designedLeft - items[i + 1].gapBefore - lefts[i];
        const double tightening = LetterTightening(item.natural, room, item.letters);
        const double fitted = item.natural - tightening * double(item.letters);
        // Half a pixel to spare, as LetterTightening leaves when not bound.
        if (tightening > 0 && fitted + 0.5 <= room + 1e-9) {
            tightenings[i] = tightening;
            ends[i] = lefts[i] + int(std::ceil(fitted));
        }
    }

    const MeasuredLabel& sentence = line.sentence;
    int sentenceEnd = sentence.left;
    int afterSentence = -1;  // the left of the first label after its end
    for (std::size_t i = 0, part = 0; i < items.size(); ++i) {
        layout.designed &= lefts[i] == items[i].designedLeft;
        if (items[i].follower < 0) {
            layout.partLefts.push_back(lefts[i] - sentence.left);
            sentenceEnd = ends[i];
            ++part;
        } else if (part == line.parts.size() && afterSentence < 0) {
            afterSentence = lefts[i];
        }
    }
    if (layout.designed)
        layout.partLefts.clear();  // drawn whole, as designed

    // Each label as wide as its caption's ink needs, at least as designed,
    // but never over what comes next: over a run of blanks a label ends where
    // the sentence goes on.
    // A label moved on keeps its designed right edge where its caption
    // allows, so that the line grows no longer than it must.
    auto widthOf = [&](std::size_t i, int designedWidth) {
        const int limit = i + 1 < items.size() ? lefts[i + 1] - lefts[i] : 1 << 20;
        const int designedRight = items[i].designedLeft + designedWidth;
        return std::min(limit,
                        std::max(designedRight - lefts[i], ends[i] - lefts[i] + kInkOverhang));
    };
    int sentenceWidth = std::max(sentence.width, sentenceEnd + kInkOverhang - sentence.left);
    if (afterSentence >= 0)
        sentenceWidth = std::min(sentenceWidth, afterSentence - sentence.left);
    layout.sentence = {sentence.left, sentenceWidth, std::max(sentence.height, line.lineHeight),
                       0.0};
    layout.followers.resize(line.followers.size());
    layout.right = sentence.left + sentenceWidth;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].follower < 0)
            continue;
        const MeasuredLabel& measured = line.followers[std::size_t(items[i].follower)];
        const int width = widthOf(i, measured.width);
        layout.followers[std::size_t(items[i].follower)] = {
            lefts[i], width, std::max(measured.height, line.lineHeight), tightenings[i]};
        layout.right = std::max(layout.right, lefts[i] + width);
    }
    return layout;
}

int NeededClientWidth(int designedClient, int designedRight, int laidOutRight)
{
    return std::max(designedClient, laidOutRight + std::max(0, designedClient - designedRight));
}

}  // namespace toolkit
