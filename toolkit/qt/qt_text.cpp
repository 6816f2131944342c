// Strings, colours and fonts between the toolkit and Qt.
#include "qt_native.h"

#include <QApplication>
#include <QPalette>
#include <QStringList>

namespace toolkit {

QString ToQt(const std::string& text)
{
    QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return result;
}

std::string FromQt(const QString& text)
{
    return text.toStdString();
}

QColor ToQt(TColor color)
{
    if (color & clSystemColor) {
        const QPalette palette = QApplication::palette();
        switch (color) {
        case clBtnFace:
            return palette.color(QPalette::Window);
        case clWindowText:
            return palette.color(QPalette::WindowText);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Faces that stand in for a missing designed face, nearest first; each has
// Cyrillic. The classic Windows dialog face is matched in metrics by the
// Arial-like faces, then by the wider DejaVu.
const QStringList& FontFallbacks()
{
    static const QStringList fallbacks{QStringLiteral("Microsoft Sans Serif"),
                                       QStringLiteral("Liberation Sans"),
                                       QStringLiteral("Arimo"),
                                       QStringLiteral("Arial"),
                                       QStringLiteral("DejaVu Sans"),
                                       QStringLiteral("FreeSans")};
    return fallbacks;
}

QFont ToQt(const TFont& font)
{
    QFont result;
    QStringList families{ToQt(font.Name)};
    families.append(FontFallbacks());
    result.setFamilies(families);
    result.setStyleHint(QFont::SansSerif);
    if (font.Height < 0)
        result.setPixelSize(-font.Height);
    else if (font.Height > 0)
        result.setPixelSize(font.Height * 3 / 4);  // a cell height, roughly 4/3 the em
    result.setBold(font.Style & fsBold);
    result.setItalic(font.Style & fsItalic);
    result.setUnderline(font.Style & fsUnderline);
    return result;
}

}  // namespace toolkit
