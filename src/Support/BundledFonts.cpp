#include "Support/BundledFonts.h"

#include <QFile>
#include <QtEndian>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QResource>
#include <QScreen>

namespace {
struct FontFile {
    const char* resource;
    const char* postScriptName;
    bool serif = false;
};

constexpr FontFile files[] = {
    { "die-grotesk-a-regular", "DieGrotesk-A-Regular" },
    { "die-grotesk-a-medium", "DieGrotesk-A-Medium" },
    { "die-grotesk-a-bold", "DieGrotesk-A-Bold" },
    { "die-grotesk-b-bold", "DieGrotesk-B-Bold" },
    { "die-grotesk-c-bold", "DieGrotesk-C-Bold" },
    { "tiempos-text-regular", "TiemposText-Regular", true },
    { "tiempos-text-regular-italic", "TiemposText-RegularItalic", true },
    { "tiempos-text-semibold", "TiemposText-Semibold", true },
    { "tiempos-text-semibold-italic", "TiemposText-SemiboldItalic", true },
    { "geist-mono", "GeistMono-Regular" },
};

// The faces that draw what the bundled ones lack: the system's Noto faces of the scripts the
// setup installs, in the bundled face's manner. The system chooses for any other script;
// italics of scripts without them are slanted.
struct ScriptFaces {
    QChar::Script script;
    const char* serif;
    const char* sans;
};

constexpr ScriptFaces scriptFaces[] = {
    { QChar::Script_Arabic, "Noto Naskh Arabic", "Noto Sans Arabic" },
    { QChar::Script_Hebrew, "Noto Serif Hebrew", "Noto Sans Hebrew" },
    { QChar::Script_Han, "Noto Serif CJK JP", "Noto Sans CJK JP" },
};

QStringList fallbackFamilies(bool serif)
{
    QStringList families;
    for (const ScriptFaces& faces : scriptFaces)
        families.append(QLatin1String(serif ? faces.serif : faces.sans));
    return families;
}

// The face's bytes. A face packed uncompressed into the resources is used where it lies, in
// the program's read-only pages, instead of a copy of a few megabytes on the heap.
QByteArray readFace(const QString& folder, const QString& resource)
{
    for (const char* extension : { ".ttf", ".otf" }) {
        const QString path = folder + u'/' + resource + QLatin1String(extension);
        const QResource packed(path);
        if (packed.isValid() && packed.compressionAlgorithm() == QResource::NoCompression)
            return QByteArray::fromRawData(reinterpret_cast<const char*>(packed.data()), packed.size());
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    return {};
}

// Lengths of the interface are device-independent pixels; Qt sizes fonts in points.
qreal pointSize(qreal pixels)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return pixels * 72.0 / (dpi > 0 ? dpi : 96.0);
}
} // namespace

BundledFonts::BundledFonts(const QString& folder)
{
    for (const FontFile& file : files) {
        const QByteArray bytes = readFace(folder, QLatin1String(file.resource));
        if (bytes.isEmpty())
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            continue;
        const QRawFont raw(bytes, 12);
        Face face { QStringList { families.first() } + fallbackFamilies(file.serif), raw.styleName(), raw.weight(),
            raw.style() != QFont::StyleNormal };
        // The face's own weight class and italic flag, which Qt does not read from the file.
        const QByteArray os2 = raw.fontTable("OS/2");
        if (os2.size() >= 64) {
            face.weight = qFromBigEndian<quint16>(os2.constData() + 4);
            face.italic = qFromBigEndian<quint16>(os2.constData() + 62) & 1;
        }
        m_faces.insert(QLatin1String(file.postScriptName), face);
    }
}

const BundledFonts& BundledFonts::registration()
{
    static const BundledFonts fonts(QStringLiteral(":/Fonts"));
    return fonts;
}

QFont BundledFonts::font(const QString& postScriptName, qreal size) const
{
    const auto face = m_faces.constFind(postScriptName);
    if (face == m_faces.cend()) {
        QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        system.setWeight(QFont::Normal);
        system.setItalic(false);
        system.setPointSizeF(pointSize(size));
        return system;
    }
    QFont font(face->families);
    font.setStyleName(face->styleName);
    font.setWeight(QFont::Weight(face->weight));
    font.setItalic(face->italic);
    font.setPointSizeF(pointSize(size));
    return font;
}

QChar::Script BundledFonts::faceScript(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Arabic:
    case QChar::Script_Hebrew:
        return script;
    // One face draws the Han characters and the kana, Hangul and Bopomofo written with them.
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
        return QChar::Script_Han;
    default:
        return QChar::Script_Common;
    }
}

QFont BundledFonts::forScript(QFont font, QChar::Script script)
{
    for (const ScriptFaces& faces : scriptFaces) {
        if (faces.script != script)
            continue;
        QStringList families = font.families();
        for (const QString& family : { QString::fromLatin1(faces.serif), QString::fromLatin1(faces.sans) }) {
            if (families.removeOne(family)) {
                families.prepend(family);
                font.setFamilies(families);
                break;
            }
        }
    }
    return font;
}
