// Lines of labels (a sentence with links over its blanks and after it),
// measured in the face on screen at the form's DPI and placed by the
// toolkit's one rule.
#include "win32_native.h"

#include "toolkit/line_layout.h"

#include <algorithm>

namespace toolkit {

namespace {

int WidthOf(HDC dc, const std::wstring& text)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    return int(size.cx);
}

MeasuredLabel Measure(HDC dc, const TControl::Impl& label, int dpi)
{
    const RECT place = Scaled(label.Bounds(), dpi);
    const std::wstring text = Widen(label.text);
    HGDIOBJ previous = SelectObject(dc, label.Font());
    const MeasuredLabel measured{int(place.left), int(place.right - place.left),
                                 int(place.bottom - place.top), WidthOf(dc, text), text.size()};
    SelectObject(dc, previous);
    return measured;
}

void Put(TControl::Impl& label, const PlacedLabel& placed, int dpi)
{
    const int top = Scaled(label.top, dpi);
    label.inLine = true;
    label.lineRect = {placed.left, top, placed.left + placed.width, top + placed.height};
    label.tightening = placed.tightening;
    label.Place();
    InvalidateRect(label.hwnd, nullptr, TRUE);
}

// The labels that continue a sentence's line, by their designed left.
std::vector<TControl::Impl*> FollowersOf(const TForm::Impl& form, const TControl* sentence)
{
    std::vector<TControl::Impl*> followers;
    for (TControl* control : form.controls)
        if (control->Native()->follows == sentence && control->Native()->hwnd != nullptr)
            followers.push_back(control->Native());
    std::stable_sort(
        followers.begin(), followers.end(),
        [](const TControl::Impl* a, const TControl::Impl* b) { return a->left < b->left; });
    return followers;
}

// Lays out one line; returns its right end, and the designed one.
void LayOutLine(HDC dc, TControl::Impl& sentence, const std::vector<TControl::Impl*>& followers,
                int dpi, int* designedRight, int* laidOutRight)
{
    HGDIOBJ previous = SelectObject(dc, sentence.Font());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    LineMeasure line;
    line.blank = WidthOf(dc, L" ");
    line.lineHeight = int(metrics.tmHeight);
    const std::string& caption = sentence.text;
    std::vector<std::wstring> partTexts;
    for (const CaptionPart& part : SplitAtBlankRuns(caption)) {
        const std::wstring text = Widen(caption.substr(part.begin, part.length));
        const int trailing = !text.empty() && text.back() == L' ' ? line.blank : 0;
        line.parts.push_back({WidthOf(dc, Widen(caption.substr(0, part.begin))), WidthOf(dc, text),
                              trailing, part.lettersBefore});
        partTexts.push_back(text);
    }
    SelectObject(dc, previous);
    line.sentence = Measure(dc, sentence, dpi);
    for (const TControl::Impl* follower : followers)
        line.followers.push_back(Measure(dc, *follower, dpi));

    const LineLayout layout = toolkit::LayOutLine(line);
    sentence.drawnParts.clear();
    for (std::size_t i = 0; i < layout.partLefts.size(); ++i)
        sentence.drawnParts.emplace_back(partTexts[i], layout.partLefts[i]);
    Put(sentence, layout.sentence, dpi);
    for (std::size_t i = 0; i < followers.size(); ++i)
        Put(*followers[i], layout.followers[i], dpi);

    *designedRight = std::max(*designedRight, line.sentence.left + line.sentence.width);
    for (const MeasuredLabel& follower : line.followers)
        *designedRight = std::max(*designedRight, follower.left + follower.width);
    *laidOutRight = std::max(*laidOutRight, layout.right);
}

}  // namespace

void LayOutLines(TForm::Impl& form)
{
    if (form.hwnd == nullptr)
        return;
    HDC dc = GetDC(form.hwnd);
    int designedRight = 0;
    int laidOutRight = 0;
    bool laidOut = false;
    for (TControl* control : form.controls) {
        TControl::Impl& sentence = *control->Native();
        if (sentence.kind != ControlKind::label || sentence.hwnd == nullptr)
            continue;
        const std::vector<TControl::Impl*> followers = FollowersOf(form, control);
        if (followers.empty())
            continue;
        LayOutLine(dc, sentence, followers, form.dpi, &designedRight, &laidOutRight);
        laidOut = true;
    }
    ReleaseDC(form.hwnd, dc);
    if (!laidOut)
        return;
    const int client = Scaled(form.clientWidth, form.dpi);
    const int width = NeededClientWidth(client, designedRight, laidOutRight);
    if (width != form.lineClientWidth) {
        form.lineClientWidth = width;
        form.ApplyFrame();
    }
}

}  // namespace toolkit
