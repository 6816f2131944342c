// Lines of labels (TLabel::SetFollows), the same under every backend: the
// backend measures the captions in the faces on screen, the toolkit's one
// rule (line_layout.h) lays the line out, and the backend shows the result.
#include "native_control.h"

#include <algorithm>

namespace toolkit {

namespace {

// The labels that continue a sentence's line, by their designed left.
std::vector<NativeControl*> FollowersOf(const NativeForm& form, const TControl* sentence)
{
    std::vector<NativeControl*> followers;
    for (const TControl* control : form.controls)
        if (KeptOf(*control).follows == sentence)
            followers.push_back(&KeptOf(*control));
    std::stable_sort(followers.begin(), followers.end(),
                     [](const auto* a, const auto* b) { return a->left < b->left; });
    return followers;
}

// A label's designed place, in the form's pixels on screen, and its caption's
// width there.
MeasuredLabel Measure(const NativeControl& label)
{
    const NativeForm& form = KeptOf(*label.form);
    const int left = form.OnScreen(label.left);
    return {left, form.OnScreen(label.left + label.width) - left,
            form.OnScreen(label.top + label.height) - form.OnScreen(label.top),
            label.TextWidth(label.text), LetterCount(label.text)};
}

void Put(NativeControl& label, const PlacedLabel& placed)
{
    label.linePlace = placed;
    label.PlaceInLine();
}

// Lays out one line whose labels are all made; widens `designedRight` and
// `laidOutRight` to the ends of its labels, as designed and as laid out.
void LayOutLine(NativeControl& sentence, const std::vector<NativeControl*>& followers,
                int* designedRight, int* laidOutRight)
{
    const std::string& caption = sentence.text;
    LineMeasure line;
    line.sentence = Measure(sentence);
    line.blank = sentence.TextWidth(" ");
    line.lineHeight = sentence.LineHeight();
    const std::vector<CaptionPart> parts = SplitAtBlankRuns(caption);
    for (const CaptionPart& part : parts) {
        const std::string text = caption.substr(part.begin, part.length);
        const int trailing = !text.empty() && text.back() == ' ' ? line.blank : 0;
        line.parts.push_back({sentence.TextWidth(caption.substr(0, part.begin)),
                              sentence.TextWidth(text), trailing, part.lettersBefore});
    }
    for (const NativeControl* follower : followers)
        line.followers.push_back(Measure(*follower));

    const LineLayout layout = toolkit::LayOutLine(line);
    sentence.drawnParts.clear();
    for (std::size_t i = 0; i < parts.size(); ++i)
        sentence.drawnParts.emplace_back(caption.substr(parts[i].begin, parts[i].length),
                                         layout.designed ? line.parts[i].offset
                                                         : layout.partLefts[i]);
    sentence.drawnWhole = layout.designed;
    Put(sentence, layout.sentence);
    for (std::size_t i = 0; i < followers.size(); ++i)
        Put(*followers[i], layout.followers[i]);

    *designedRight = std::max(*designedRight, line.sentence.left + line.sentence.width);
    for (const MeasuredLabel& follower : line.followers)
        *designedRight = std::max(*designedRight, follower.left + follower.width);
    *laidOutRight = std::max(*laidOutRight, layout.right);
}

}  // namespace

bool InLine(const NativeControl& label)
{
    return label.follows != nullptr || !FollowersOf(KeptOf(*label.form), label.control).empty();
}

void LayOutLines(NativeForm& form)
{
    int designedRight = 0;
    int laidOutRight = 0;
    bool laidOut = false;
    for (TControl* control : form.controls) {
        NativeControl& sentence = KeptOf(*control);
        const std::vector<NativeControl*> followers = FollowersOf(form, control);
        if (followers.empty() || !sentence.made ||
            std::any_of(followers.begin(), followers.end(),
                        [](const NativeControl* follower) { return !follower->made; }))
            continue;
        LayOutLine(sentence, followers, &designedRight, &laidOutRight);
        laidOut = true;
    }
    if (!laidOut || form.clientWidth < 0 || form.clientHeight < 0)
        return;
    const int client = form.OnScreen(form.clientWidth);
    form.WidenClient(NeededClientWidth(client, designedRight, laidOutRight));
}

}  // namespace toolkit
