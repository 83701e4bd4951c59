/*
 * Turns the bytes of a page into text with the first usable charset found: the byte order mark,
 * then the content type, then a <meta> declaration near the start, and UTF-8 when none of them
 * helps. A label that no decoder knows counts as no label, so the next source is tried. The
 * functions looking for a label return it as written, and decoderFor tidies it.
 */
#include "Reader/PageCharset.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <optional>

namespace {
// Bytes of the page searched for a <meta> declaration, as browsers pre-scan a page.
constexpr qsizetype metaScanLength = 4096;

// Browsers read these labels as Windows-1252, which is what such pages are written in.
bool isWindows1252Label(const QByteArray& label)
{
    // The comparison is exact, so labels must arrive in lower case.
    static const QByteArrayList labels { "iso-8859-1", "iso8859-1", "latin1", "l1", "us-ascii", "ascii",
        "cp1252", "x-cp1252", "cp819", "ibm819", "iso-ir-100", "csisolatin1", "iso_8859-1" };
    return labels.contains(label);
}

// For example, " Latin1 " is trimmed and lowered to "latin1", then read as windows-1252.
std::optional<QStringDecoder> decoderFor(QByteArray label)
{
    label = label.trimmed().toLower();
    // Drops the first and last character: the 7 characters of "utf-8" with its quotes leave the 5
    // between them.
    if (label.startsWith('"') || label.startsWith('\''))
        label = label.mid(1, label.size() - 2).trimmed();
    if (label.isEmpty())
        return std::nullopt;
    if (isWindows1252Label(label))
        label = "windows-1252";
    else if (label == "utf8" || label == "unicode-1-1-utf-8")
        label = "utf-8";
    else if (label == "x-sjis" || label == "sjis" || label == "ms_kanji" || label == "windows-31j")
        label = "shift_jis";
    QStringDecoder decoder(label.constData(), QStringDecoder::Flag::Default);
    if (!decoder.isValid())
        return std::nullopt;
    return decoder;
}

std::optional<QByteArray> bomCharset(const QByteArray& body)
{
    if (body.startsWith("\xEF\xBB\xBF"))
        return QByteArray("utf-8");
    if (body.startsWith("\xFF\xFE"))
        return QByteArray("utf-16le");
    if (body.startsWith("\xFE\xFF"))
        return QByteArray("utf-16be");
    return std::nullopt;
}

QByteArray headerCharset(const QByteArray& contentType)
{
    // A quoted value is captured with its quotes, which decoderFor takes off; an unquoted one ends
    // at a semicolon or white space.
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*(\"[^\"]*\"|[^;\\s]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(contentType));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

QByteArray metaCharset(const QByteArray& body)
{
    // <meta charset="x"> or <meta http-equiv="Content-Type" content="text/html; charset=x">.
    static const QRegularExpression meta(
        QStringLiteral("<meta\\s[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9._:-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns every byte into one character, so the search works before the charset is
    // known.
    const QRegularExpressionMatch match = meta.match(QString::fromLatin1(body.left(metaScanLength)));
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}
} // namespace

QString PageCharset::decode(const QByteArray& body, const QByteArray& contentType)
{
    std::optional<QStringDecoder> decoder;
    // A mark settles the matter: neither the header nor the page is asked after it.
    if (const auto bom = bomCharset(body))
        decoder.emplace(bom->constData()); // the decoder drops the mark itself
    if (!decoder)
        decoder = decoderFor(headerCharset(contentType));
    if (!decoder) {
        decoder = decoderFor(metaCharset(body));
        // A page cannot declare UTF-16 from inside itself: the declaration would be unreadable.
        if (decoder && QByteArray(decoder->name()).toLower().startsWith("utf-16"))
            decoder.reset();
    }
    if (!decoder)
        decoder.emplace(QStringDecoder::Utf8);
    return decoder->decode(body);
}
