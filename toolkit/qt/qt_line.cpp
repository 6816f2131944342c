// Lines of labels (a sentence with links over its blanks and after it),
// measured in the faces on screen and placed by the toolkit's one rule.
#include "qt_native.h"

#include "toolkit/line_layout.h"

#include <QFontMetrics>
#include <QLayout>

#include <algorithm>
#include <cmath>

namespace toolkit {

namespace {

QLabel* LabelWidget(const TControl* control)
{
    return static_cast<QLabel*>(control->Native()->widget.data());
}

// The label's font as the widget has it, its letters not closed up.
QFont NaturalFont(const QLabel* label)
{
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

MeasuredLabel Measure(const TControl* control)
{
    const QString text = ToQt(control->Native()->text);
    const QFontMetrics metrics(NaturalFont(LabelWidget(control)));
    return {control->Left(), control->Width(), control->Height(), metrics.horizontalAdvance(text),
            std::size_t(text.size())};
}

void Place(const TControl* control, const PlacedLabel& placed)
{
    QLabel* label = LabelWidget(control);
    QFont font = NaturalFont(label);
    if (placed.tightening > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -placed.tightening);
    label->setFont(font);
    label->setGeometry(placed.left, control->Top(), placed.width, placed.height);
}

// The labels that continue a sentence's line, by their designed left.
std::vector<const TControl*> FollowersOf(const TForm::Impl& form, const TControl* sentence)
{
    std::vector<const TControl*> followers;
    for (const TControl* control : form.controls)
        if (control->Native()->follows == sentence)
            followers.push_back(control);
    std::stable_sort(followers.begin(), followers.end(),
                     [](const TControl* a, const TControl* b) { return a->Left() < b->Left(); });
    return followers;
}

// Lays out one line; false while one of its widgets is not made yet.
bool LayOutLine(TControl* sentence, const std::vector<const TControl*>& followers,
                int* designedRight, int* laidOutRight)
{
    if (LabelWidget(sentence) == nullptr)
        return false;
    for (const TControl* follower : followers)
        if (LabelWidget(follower) == nullptr)
            return false;

    TControl::Impl& impl = *sentence->Native();
    const std::string& caption = impl.text;
    const QFontMetrics metrics(NaturalFont(LabelWidget(sentence)));
    LineMeasure line;
    line.sentence = Measure(sentence);
    line.blank = metrics.horizontalAdvance(QLatin1Char(' '));
    line.lineHeight = metrics.height();
    std::vector<QString> partTexts;
    for (const CaptionPart& part : SplitAtBlankRuns(caption)) {
        const QString text = ToQt(caption.substr(part.begin, part.length));
        const int trailing = text.endsWith(QLatin1Char(' ')) ? line.blank : 0;
        line.parts.push_back({metrics.horizontalAdvance(ToQt(caption.substr(0, part.begin))),
                              metrics.horizontalAdvance(text), trailing, part.lettersBefore});
        partTexts.push_back(text);
    }
    for (const TControl* follower : followers)
        line.followers.push_back(Measure(follower));

    const LineLayout layout = toolkit::LayOutLine(line);
    Place(sentence, layout.sentence);
    impl.drawnParts.clear();
    for (std::size_t i = 0; i < layout.partLefts.size(); ++i)
        impl.drawnParts.emplace_back(partTexts[i], layout.partLefts[i]);
    LabelWidget(sentence)->update();
    for (std::size_t i = 0; i < followers.size(); ++i)
        Place(followers[i], layout.followers[i]);

    *designedRight = std::max(*designedRight, sentence->Left() + sentence->Width());
    for (const TControl* follower : followers)
        *designedRight = std::max(*designedRight, follower->Left() + follower->Width());
    *laidOutRight = std::max(*laidOutRight, layout.right);
    return true;
}

}  // namespace

bool InLine(const TControl* label)
{
    if (label->Native()->follows != nullptr)
        return true;
    return !FollowersOf(*label->Native()->form->Native(), label).empty();
}

void LayOutLines(TForm* form)
{
    TForm::Impl& impl = *form->Native();
    if (impl.client == nullptr)
        return;
    int designedRight = 0;
    int laidOutRight = 0;
    bool laidOut = false;
    for (TControl* control : impl.controls) {
        const std::vector<const TControl*> followers = FollowersOf(impl, control);
        if (!followers.empty())
            laidOut |= LayOutLine(control, followers, &designedRight, &laidOutRight);
    }
    if (!laidOut || impl.clientWidth < 0 || impl.clientHeight < 0)
        return;
    const int width = NeededClientWidth(impl.clientWidth, designedRight, laidOutRight);
    if (width != impl.client->width()) {
        impl.client->setFixedSize(width, impl.clientHeight);
        impl.window->layout()->activate();
    }
}

}  // namespace toolkit
