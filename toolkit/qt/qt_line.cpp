// Lines of labels (a sentence with links over its blanks and after it):
// the Qt side measures in the faces on screen and places what the toolkit
// lays out (see LayOutLines).
#include "qt_native.h"

#include <QFontMetrics>
#include <QLayout>

namespace toolkit {

namespace {

// The label's font as the widget has it, its letters not closed up.
QFont NaturalFont(const QWidget* label)
{
    QFont font = label->font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return font;
}

}  // namespace

int TControl::Impl::TextWidth(const std::string& text) const
{
    return QFontMetrics(NaturalFont(widget)).horizontalAdvance(ToQt(text));
}

int TControl::Impl::LineHeight() const
{
    return QFontMetrics(NaturalFont(widget)).height();
}

void TControl::Impl::PlaceInLine()
{
    QFont font = NaturalFont(widget);
    if (linePlace->tightening > 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -linePlace->tightening);
    widget->setFont(font);
    widget->setGeometry(linePlace->left, top, linePlace->width, linePlace->height);
    widget->update();
}

void TForm::Impl::WidenClient(int width)
{
    if (width != client->width()) {
        client->setFixedSize(width, clientHeight);
        window->layout()->activate();
    }
}

}  // namespace toolkit
