// Strings, colours and fonts between the toolkit and Qt.
#include "qt_native.h"

#include "stand_in_faces.h"

#include "toolkit/text_color.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStringList>

#include <map>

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

QColor TextToQt(TColor color, const QColor& ground)
{
    if (color & clSystemColor)
        return ToQt(color);
    const TColor plainGround =
        TColor(ground.red()) | TColor(ground.green()) << 8 | TColor(ground.blue()) << 16;
    return ToQt(ReadableOn(color, plainGround));
}

// The stand-ins for a missing designed face, nearest first.
const QStringList& FontFallbacks()
{
    static const QStringList fallbacks = [] {
        QStringList faces;
        for (const char* face : kStandInFaces)
            faces.append(QString::fromLatin1(face));
        return faces;
    }();
    return fallbacks;
}

namespace {

// The installed family that stands for a designed face: the face itself, or
// its nearest stand-in. Resolved once per face, since a request that lists
// missing faces makes fontconfig sort every installed font, for each
// distinct font asked for.
QStringList InstalledFamilyFor(const std::string& name)
{
    static std::map<std::string, QStringList> resolved;
    auto found = resolved.find(name);
    if (found != resolved.end())
        return found->second;
    QStringList families{ToQt(name)};
    families.append(FontFallbacks());
    // The installed families, as listed; asking for each name instead would
    // have fontconfig resolve it as an alias, which costs as much as the sort.
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            families = QStringList{family};
            break;
        }
    }
    // With none of them installed, Qt picks from the whole list.
    return resolved.emplace(name, families).first->second;
}

}  // namespace

QFont ToQt(const TFont& font)
{
    QFont result;
    result.setFamilies(InstalledFamilyFor(font.Name));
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
