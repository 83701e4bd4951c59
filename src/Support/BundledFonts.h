#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

// The application's own faces, registered for this process only and looked up by the
// PostScript names the interface asks for. The faces are open-licensed stand-ins packed from
// the system's font packages (see src/Resources/Artwork.cmake):
//   DieGrotesk-A-Regular/Medium/Bold  Inter Regular/Medium/Bold
//   DieGrotesk-B-Bold, DieGrotesk-C-Bold  Inter Display Bold
//   TiemposText-Regular/Semibold (and …Italic)  Vollkorn Regular/SemiBold (and italics)
//   GeistMono-Regular  Geist Mono Regular
class BundledFonts {
public:
    // Registers the faces of `folder` (one file per face; a missing file is skipped).
    explicit BundledFonts(const QString& folder);

    // The faces of the application's resources, registered on first use, once.
    static const BundledFonts& registration();

    // The face `postScriptName` at `size` device-independent pixels (the unit of every
    // length of the interface), falling back to the system's Noto faces for the scripts it
    // lacks; the system font of that size when the face is missing.
    QFont font(const QString& postScriptName, qreal size) const;
    bool hasFace(const QString& postScriptName) const { return m_faces.contains(postScriptName); }

    // The script whose fallback face draws text of `script`; Script_Common where the bundled
    // faces draw it themselves.
    static QChar::Script faceScript(QChar::Script script);
    // `font` (one of font()'s) drawing first with the fallback face of `script`, a faceScript():
    // a run in that script then takes its spaces and punctuation from the face of its letters.
    static QFont forScript(QFont font, QChar::Script script);

private:
    struct Face {
        QStringList families; // the face's own, then its fallbacks
        QString styleName;
        int weight = QFont::Normal;
        bool italic = false;
    };
    QHash<QString, Face> m_faces;
};
