/*
 * Decides whether a typed address must be subscribed privately, and why. The service's rules are
 * decoded into parameter globs and host-and-path rules. An address is normalized, parsed and taken
 * apart, then tested for a login, for credential parameters and last against the rules, and the
 * first hit gives the reason. One wildcard matcher serves parameter names, hosts and paths.
 */
#include "Networking/FeedPrivacyPatterns.h"

#include "Networking/FeedSubscriptionInput.h"
#include "Support/JSONReader.h"

#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace {

// The user-perceived characters of `text`, each in composed form so that canonically
// equivalent characters compare equal.
QStringList globCharacters(const QString& text)
{
    // A base letter followed by a combining accent becomes one entry, equal to the precomposed
    // letter, so "?" takes both forms as one character.
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        result.append(text.mid(start, end - start).normalized(QString::NormalizationForm_C));
        start = end;
    }
    return result;
}

// "/" plus the path's segments with "." and ".." resolved, keeping a trailing "/" when
// anything remains.
QString privacyPath(const QString& path)
{
    // "/a/./b/../c/" keeps "a" and "c" and gives "/a/c/". A ".." at the root removes nothing,
    // repeated slashes collapse, and an empty path becomes "/".
    QStringList retained;
    for (const QString& segment : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (!retained.isEmpty())
                retained.removeLast();
            continue;
        }
        retained.append(segment);
    }
    QString result = QLatin1Char('/') + retained.join(QLatin1Char('/'));
    if (path.endsWith(QLatin1Char('/')) && !retained.isEmpty())
        result += QLatin1Char('/');
    return result;
}

bool ruleCoversHost(const QString& domainPattern, const QString& host)
{
    if (domainPattern.isEmpty())
        return true;
    if (domainPattern.contains(QLatin1Char('*')) || domainPattern.contains(QLatin1Char('?')))
        return FeedPrivacyPatterns::glob(domainPattern, host);
    // The added dot keeps the match on a label boundary: "example.com" covers "news.example.com"
    // but not "myexample.com".
    return host == domainPattern || host.endsWith(QLatin1Char('.') + domainPattern);
}

} // namespace

FeedPrivacyPatterns::Rule FeedPrivacyPatterns::Rule::decode(const JSONObjectReader& json)
{
    // The values fill the struct in its declared order. All three are strings, so reordering the
    // fields would swap them without a compile error.
    return { json.string(QStringLiteral("name")), json.string(QStringLiteral("domain_pattern")),
        json.string(QStringLiteral("path_pattern")) };
}

FeedPrivacyPatterns FeedPrivacyPatterns::decode(const JSONObjectReader& json)
{
    return { json.array(QStringLiteral("credential_parameters"), &JSONElement::string),
        json.array(QStringLiteral("url_patterns"), &Rule::decode) };
}

std::optional<QString> FeedPrivacyPatterns::privateReason(const QString& text) const
{
    const QUrl url(FeedSubscriptionInput::normalizedURL(text), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host.isEmpty())
        return std::nullopt;
    // Outer dots go, so that "example.com." meets the same rules as "example.com".
    while (host.startsWith(QLatin1Char('.')))
        host.remove(0, 1);
    while (host.endsWith(QLatin1Char('.')))
        host.chop(1);

    if (!url.userName(QUrl::FullyDecoded).isEmpty() || !url.password(QUrl::FullyDecoded).isEmpty())
        return QStringLiteral("URL contains login credentials");

    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& item : items) {
        // Only the query name is lower-cased, so a pattern with capitals in it cannot match. The
        // parameter's value plays no part.
        const QString name = item.first.toLower();
        for (const QString& pattern : credentialParameters) {
            if (glob(pattern, name))
                return QStringLiteral("URL contains a credential parameter");
        }
    }

    // The path is decoded before its dot segments are resolved, so an escaped spelling is compared
    // like the plain one.
    const QString path = privacyPath(url.path(QUrl::FullyDecoded));
    for (const Rule& rule : urlPatterns) {
        if (ruleCoversHost(rule.domainPattern, host) && glob(rule.pathPattern, path))
            return rule.name;
    }
    return std::nullopt;
}

// Walks both texts once and remembers only the latest "*". On a mismatch that star takes one more
// character and matching resumes after it. For "a*c" against "abcc" the star first takes nothing,
// then "b", then "bc", and the last "c" completes the match.
bool FeedPrivacyPatterns::glob(const QString& pattern, const QString& candidate)
{
    static const QString star = QStringLiteral("*");
    static const QString any = QStringLiteral("?");
    const QStringList p = globCharacters(pattern);
    const QStringList c = globCharacters(candidate);
    qsizetype pi = 0;
    qsizetype ci = 0;
    qsizetype lastStar = -1;
    qsizetype lastStarCandidate = 0;
    while (ci < c.size()) {
        // A "*" in the pattern is kept out of the literal comparison, so it stays a wildcard even
        // when the candidate has a "*" there.
        if (pi < p.size() && (p[pi] == any || (p[pi] != star && p[pi] == c[ci]))) {
            ++pi;
            ++ci;
        } else if (pi < p.size() && p[pi] == star) {
            lastStar = pi++;
            lastStarCandidate = ci;
        } else if (lastStar >= 0) {
            pi = lastStar + 1;
            ci = ++lastStarCandidate;
        } else {
            return false;
        }
    }
    // Stars left over match an empty run, so "a*" accepts "a"; anything else left over fails the
    // match.
    while (pi < p.size() && p[pi] == star)
        ++pi;
    return pi == p.size();
}
