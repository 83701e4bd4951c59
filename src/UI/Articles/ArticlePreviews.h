#pragma once

#include "Networking/Bookmark.h"
#include "Support/SerialQueue.h"
#include "UI/Articles/ArticlePreviewCell.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QSet>

// The previews of a list's rows, each made once per change of what it shows: making one runs
// the preview-text script for its excerpt, and a row is drawn and read out far more often than
// its record changes. Whether an article is open or read is applied at every look-up. A saved
// page's preview is made on a worker, from its record without the saved content, which can run
// to megabytes.
class ArticlePreviews : public QObject {
    Q_OBJECT
public:
    explicit ArticlePreviews(QObject* parent = nullptr);

    // Valid until the next look-up.
    const ArticlePreviewCell::Preview& of(const FeedItem& item, bool current, bool read);
    // The preview of a saved page, valid until the next look-up; null until its first one is
    // made (made() follows). While a changed record's preview is made, the former one stands.
    const ArticlePreviewCell::Preview* of(const Bookmark& bookmark);
    // Forgets every preview: the rows were replaced.
    void clear();
    // Forgets the previews of saved pages other than `ids`: they are no longer listed.
    void keepSaved(const QSet<qint64>& ids);

Q_SIGNALS:
    // The preview of the saved page `id` is made.
    void made(qint64 id);

private:
    struct SavedPreview {
        // The record the preview is made from, without its content.
        Bookmark record;
        std::optional<ArticlePreviewCell::Preview> preview;
    };
    QCoro::Task<void> make(Bookmark record);

    QHash<qint64, ArticlePreviewCell::Preview> m_previews;
    QHash<qint64, SavedPreview> m_saved;
    SerialQueue m_maker { QStringLiteral("ArticlePreviews") };
};
