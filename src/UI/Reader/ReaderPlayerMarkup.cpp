/*
 * Rebuilds embed markup from a short list of elements and attributes and wraps it in a complete
 * page. sanitized() finds the tags and keeps the nesting balanced; element() writes each opening
 * tag anew from its filtered, decoded and re-escaped attributes. Text and other tags are dropped.
 * page() and fetchesOverHttp() both work on that output, so they see the same addresses.
 */
#include "UI/Reader/ReaderPlayerMarkup.h"

#include "Support/URLPolicy.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

const QStringList& playerElements()
{
    static const QStringList names { QStringLiteral("iframe"), QStringLiteral("video"), QStringLiteral("audio"),
        QStringLiteral("source") };
    return names;
}

bool isAddressAttribute(const QString& name)
{
    return name == u"src" || name == u"poster";
}

// Both names must be in lower case already. A `source` has a list of its own; `allow` passes on an
// iframe but not on a video, and `controls` the other way round.
bool isAllowedAttribute(const QString& element, const QString& name)
{
    static const QStringList common { QStringLiteral("src"), QStringLiteral("width"), QStringLiteral("height"),
        QStringLiteral("title") };
    static const QStringList media { QStringLiteral("controls"), QStringLiteral("loop"), QStringLiteral("muted"),
        QStringLiteral("playsinline"), QStringLiteral("preload"), QStringLiteral("poster") };
    static const QStringList frame { QStringLiteral("allow"), QStringLiteral("allowfullscreen") };
    if (element == u"source")
        return name == u"src" || name == u"type";
    return common.contains(name) || (element == u"iframe" ? frame.contains(name) : media.contains(name));
}

// toHtmlEscaped() handles &, <, > and the double quote but leaves the single quote, which is added
// here.
QString escaped(const QString& value)
{
    return value.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
}

// The value of an attribute as the page would read it: character references resolved, so that
// an address written with entities is checked as the address it is.
QString decoded(const QString& value)
{
    static const QRegularExpression reference(QStringLiteral("&(#[0-9]+|#[xX][0-9a-fA-F]+|amp|lt|gt|quot|apos);?"));
    QString result;
    qsizetype at = 0;
    // Each reference is replaced once and its result is not read again, so "&amp;lt;" gives "&lt;"
    // and not "<".
    for (auto it = reference.globalMatch(value); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += value.mid(at, match.capturedStart() - at);
        const QString name = match.captured(1);
        if (name.startsWith(u'#')) {
            const bool hex = name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X');
            bool ok = false;
            // For "&#x26;" the digits after "#x" are read in base 16, giving 38, the ampersand. A
            // number too large for toUInt() clears `ok` and adds nothing.
            const char32_t code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Like a reference to nothing, one to half of a surrogate pair stands for no character.
            if (ok && code > 0 && code <= 0x10FFFF && !QChar::isSurrogate(code))
                result += QString::fromUcs4(&code, 1);
        } else {
            result += name == u"amp" ? u"&" : name == u"lt" ? u"<" : name == u"gt" ? u">" : name == u"quot" ? u"\"" : u"'";
        }
        at = match.capturedEnd();
    }
    return result + value.mid(at);
}

QString element(const QString& name, const QString& attributes)
{
    // A name, then optionally a value in double quotes, single quotes or none. At most one of the
    // three value groups is filled, which is why they can simply be joined below.
    static const QRegularExpression attribute(
        QStringLiteral(R"re(([^\s"'<>/=]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'<>`]+)))?)re"));
    QString out = u'<' + name;
    QStringList seen;
    for (auto it = attribute.globalMatch(attributes); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString key = match.captured(1).toLower();
        if (seen.contains(key) || !isAllowedAttribute(name, key))
            continue;
        // Noted before the address check, so the first `src` counts even when it is refused and a
        // later one cannot take its place.
        seen.append(key);
        // A bare `controls` matches no more than its name and is written without a value;
        // `title=""` matches more and keeps its empty one.
        const bool valued = match.capturedLength(0) > match.capturedLength(1);
        QString value = decoded(match.captured(2) + match.captured(3) + match.captured(4)).trimmed();
        // A refused address drops only this attribute; the element itself is still written.
        if (isAddressAttribute(key)) {
            const QUrl url(value, QUrl::StrictMode);
            if (!url.isValid() || !URLPolicy::isWebAddress(url))
                continue;
            value = url.toString(QUrl::FullyEncoded);
        }
        out += u' ' + key;
        if (valued)
            out += QStringLiteral("=\"") + escaped(value) + u'"';
    }
    // Neither attribute is on the allowed list, so the markup cannot bring its own and these are
    // the only ones.
    if (name == u"iframe") {
        // The frame plays and may open its own pages in a new browsing context, but never
        // navigates or scripts the shell.
        out += QStringLiteral(" sandbox=\"allow-scripts allow-same-origin allow-presentation allow-popups\""
                              " referrerpolicy=\"strict-origin-when-cross-origin\"");
    }
    return out + u'>';
}

} // namespace

QString ReaderPlayerMarkup::sanitized(const QString& markup)
{
    // Quoted values are consumed whole, so the ">" in title="a>b" does not end the tag.
    static const QRegularExpression tag(QStringLiteral(R"re(<(/?)([a-zA-Z][a-zA-Z0-9-]*)((?:[^>"']|"[^"]*"|'[^']*')*)>)re"));
    QString out;
    QStringList open;
    for (auto it = tag.globalMatch(markup); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(2).toLower();
        if (!playerElements().contains(name))
            continue;
        if (!match.captured(1).isEmpty()) {
            const qsizetype at = open.lastIndexOf(name);
            if (at < 0)
                continue;
            // Closes whatever was opened inside as well: with video and then audio open,
            // "</video>" writes "</audio></video>". A closing tag with nothing open to match is
            // skipped above.
            while (open.size() > at)
                out += QStringLiteral("</") + open.takeLast() + u'>';
            continue;
        }
        out += element(name, match.captured(3));
        // `source` has no closing tag in HTML, so it must not wait on the stack for one.
        if (name != u"source")
            open.append(name);
    }
    // Elements the markup left open are closed here, so that they cannot swallow what page()
    // appends.
    while (!open.isEmpty())
        out += QStringLiteral("</") + open.takeLast() + u'>';
    return out;
}

bool ReaderPlayerMarkup::fetchesOverHttp(const QString& markup)
{
    // Sanitized, every address is an absolute URL in a double-quoted value, and no value
    // holds a quote: the pattern can only meet an address attribute.
    static const QRegularExpression httpAddress(QStringLiteral(R"re( (?:src|poster)="http:)re"));
    // QUrl writes the scheme in lower case, and the colon right after "http" keeps https addresses
    // from matching.
    return sanitized(markup).contains(httpAddress);
}

// The colour scheme is filled in before the markup is appended, so a "%1" within the markup stays
// as it is. The policy starts from 'none' and opens only frames, media, images and inline styles,
// so the shell runs no scripts of its own.
QString ReaderPlayerMarkup::page(const QString& markup, bool dark)
{
    return QStringLiteral(
               "<!doctype html><html><head><meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">\n"
               "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; frame-src http: https:; "
               "media-src http: https:; img-src http: https:; style-src 'unsafe-inline'; base-uri 'none'; "
               "form-action 'none'\">\n"
               "<meta name=\"referrer\" content=\"strict-origin-when-cross-origin\">\n"
               "<style>:root{color-scheme:%1}html,body{margin:0;width:100%;height:100%;overflow:hidden;"
               "background:transparent}video,audio,iframe{display:block;width:100%;height:100%;border:0;"
               "border-radius:7px}video{object-fit:contain}</style>\n"
               "</head><body>")
               .arg(colorScheme(dark))
        + sanitized(markup) + QStringLiteral("</body></html>");
}

QString ReaderPlayerMarkup::colorScheme(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}
