/*
 * Writes an article's publication time and id as a text token, reads such tokens back, and
 * compares articles with the place they name.
 */
#include "ArticleCursor.h"

#include "StoredArticle.h"

#include <QByteArray>
#include <tuple>

namespace {
// The id breaks ties between articles published in the same millisecond, so two different articles
// never share a place.
std::tuple<qint64, qint64> place(const StoredArticle& article)
{
    return { article.publishedAt.toMSecsSinceEpoch(), article.id };
}
} // namespace

ArticleCursor::ArticleCursor(qint64 publishedMs, qint64 id)
    : m_publishedMs(publishedMs)
    , m_id(id)
{
}

QString ArticleCursor::of(const StoredArticle& article)
{
    const QByteArray text = QByteArray::number(article.publishedAt.toMSecsSinceEpoch()) + '.' + QByteArray::number(article.id);
    return QString::fromLatin1(text.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<ArticleCursor> ArticleCursor::parse(const QString& text)
{
    // Without the abort flag Qt would skip invalid characters and decode what is left.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
        QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QList<QByteArray> parts = decoded.decoded.split('.');
    bool timeOk = false;
    bool idOk = false;
    // Unless there are exactly two parts, both flags stay false and the text is refused, as it is
    // when a number overflows.
    const qint64 publishedMs = parts.size() == 2 ? parts[0].toLongLong(&timeOk) : 0;
    const qint64 id = parts.size() == 2 ? parts[1].toLongLong(&idOk) : 0;
    if (!timeOk || !idOk)
        return std::nullopt;
    return ArticleCursor(publishedMs, id);
}

bool ArticleCursor::isOlder(const StoredArticle& article) const
{
    // Strict, so the cursor's own article is neither older nor newer.
    return place(article) < std::tuple(m_publishedMs, m_id);
}

bool ArticleCursor::isNewer(const StoredArticle& article) const
{
    return place(article) > std::tuple(m_publishedMs, m_id);
}
