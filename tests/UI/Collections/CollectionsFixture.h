#pragma once

#include "State/AppStateFixture.h"

#include "Networking/Bookmark.h"
#include "Networking/Highlight.h"
#include "support/RecordJSON.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

namespace collections_testing {

inline Highlight highlight(qint64 id, qint64 itemID = 10, const QString& note = {})
{
    Highlight value;
    value.id = id;
    value.itemID = itemID;
    value.itemSlug = QStringLiteral("item-%1").arg(itemID);
    value.itemTitle = QStringLiteral("Article %1").arg(itemID);
    value.feedTitle = QStringLiteral("Feed");
    value.quote = QStringLiteral("Quote %1").arg(id);
    value.note = note;
    value.sourceView = QStringLiteral("reader");
    return value;
}

inline Bookmark bookmark(qint64 id, const QString& excerpt = {})
{
    Bookmark value;
    value.id = id;
    value.slug = QStringLiteral("saved-%1").arg(id);
    value.url = QStringLiteral("https://example.test/%1").arg(id);
    value.title = QStringLiteral("Saved page %1").arg(id);
    value.excerpt = excerpt;
    value.siteName = QStringLiteral("Example");
    value.createdAt = QDateTime(QDate(2026, 3, 5), QTime(15, 7), Qt::UTC);
    return value;
}

// A record as the service sends it: the client's own encoding, with dates as ISO 8601 text.
inline QByteArray serviceRecord(const Highlight& record)
{
    return testing_support::encoded(record);
}

inline QByteArray serviceRecord(const Bookmark& record)
{
    QJsonObject json = QJsonDocument::fromJson(testing_support::encoded(record)).object();
    json[QStringLiteral("created_at")] = record.createdAt.toString(Qt::ISODate);
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

// The service's page of `records` with `nextCursor`, as JSON data.
template <class Record>
QByteArray pageJSON(const std::vector<Record>& records, qint64 nextCursor)
{
    QByteArray items = "[";
    for (size_t index = 0; index < records.size(); ++index) {
        if (index > 0)
            items += ',';
        items += serviceRecord(records[index]);
    }
    items += "]";
    return R"({"items":)" + items + R"(,"next_cursor":)" + QByteArray::number(nextCursor) + "}";
}

inline std::vector<Highlight> highlights(std::initializer_list<qint64> ids, qint64 itemID = 10)
{
    std::vector<Highlight> result;
    for (qint64 id : ids)
        result.push_back(highlight(id, itemID));
    return result;
}

// The ids of `records`, in order.
template <class Record>
std::vector<qint64> idsOf(const std::vector<Record>& records)
{
    std::vector<qint64> ids;
    for (const Record& record : records)
        ids.push_back(record.id);
    return ids;
}

// Whether `part` of `screen` is painted with more than one colour there, as a line of text is.
inline bool paintsSomething(QWidget& screen, const QWidget& part)
{
    const QImage shown = screen.grab(QRect(part.mapTo(&screen, QPoint()), part.size())).toImage();
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != shown.pixel(0, 0))
                return true;
        }
    }
    return false;
}

// An application state over a held transport, for the collection views; the test answers
// their requests to the service by path.
class CollectionsTest : public state_testing::AppStateTest {
protected:
    // Answers the oldest open request to `path` with a page and lets the view apply it.
    template <class Record>
    void answerPage(const QString& path, const std::vector<Record>& records, qint64 nextCursor)
    {
        ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(path) > 0; })) << path.toStdString();
        transport->answerData(path, pageJSON(records, nextCursor));
        state_testing::settle();
    }

    void fail(const QString& path, int status = 500)
    {
        ASSERT_TRUE(testing_support::waitUntil([&] { return transport->openCount(path) > 0; }));
        transport->answer(path, status, R"({"status":"error","error":{"code":"server","message":"Broken"}})");
        state_testing::settle();
    }

    // The query of every request to `path` so far.
    std::vector<QString> queries(const QString& path) const
    {
        std::vector<QString> result;
        for (const auto& exchange : transport->sentTo(path))
            result.push_back(exchange.query);
        return result;
    }
};

} // namespace collections_testing
