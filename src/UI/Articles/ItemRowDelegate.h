#pragma once

#include "Networking/FeedItem.h"
#include "UI/Articles/ArticleRefreshAnimation.h"
#include "UI/Articles/ItemRowLayout.h"
#include "UI/Articles/RowImageStore.h"
#include "Support/SerialQueue.h"
#include "Support/TemplateImage.h"

#include <QCoro/QCoroTask>
#include <QCache>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <functional>
#include <optional>

class FeedItemListModel;
class ImageLoader;
class QListView;

// Paints the article rows of a list straight onto it: favicon and feed, headline and excerpt
// with their search matches on the highlight colour, date, the image beside or above the text,
// and the separator. Keeps each row's height for the width it was measured at, and the full
// layouts of the rows recently drawn. Pictures are decoded at the size of their slot and held
// only for the rows drawn last; all of them go when the rows are replaced. An article image
// keeps its slot from the moment the row knows its address; a picture that fails, or is too
// small for the slot, gives the slot up and the row is measured again. The excerpts of rows that come in are made on a worker thread, so
// that measuring them as they come near the screen seldom waits for the formatting script.
class ItemRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using ReadCheck = std::function<bool(qint64 id)>;
    // Full layouts kept: a few screens of rows.
    static constexpr int layoutCacheSize = 256;

    // Installs itself on `view`, whose model is `model`. `images` absent: the shared loader.
    ItemRowDelegate(QListView& view, FeedItemListModel& model, ReadCheck isRead, ImageLoader* images = nullptr);

    // The article's image address, resolved against its page: absent without one.
    static std::optional<QUrl> imageURL(const FeedItem& item);
    static std::optional<QUrl> faviconURL(const FeedItem& item);

    // The layout the row of `index` is drawn with at the view's width.
    std::shared_ptr<const ItemRowLayout> layout(const QModelIndex& index) const;
    // Forgets every measurement: the rows were replaced.
    void forgetRows();

    ArticleRefreshAnimation& fades() { return m_fades; }
    RowImageStore& images() { return m_images; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Measure {
        double width = 0;
        bool hasImage = false;
        int height = 0;
    };
    // The box an article picture is decoded to cover for rows `width` wide.
    QSize artworkPixels(double width) const;
    bool keepsImageSlot(const FeedItem& item, double width) const;
    const QString& excerptOf(const FeedItem& item) const;
    // Makes on the worker the excerpts of rows `first` to `last` that are not made yet.
    void prepareExcerpts(int first, int last);
    QCoro::Task<void> makeExcerpts(std::vector<FeedItem> items);
    double rowWidth() const;
    void imageArrived(const QUrl& url, const QImage& image);
    void giveUpImage(qint64 id);
    void paintImage(QPainter& painter, const QRectF& slot, const QImage& image) const;
    const QImage& placeholder(const QColor& tint, qreal devicePixelRatio) const;

    QPointer<QListView> m_view;
    FeedItemListModel& m_model;
    ReadCheck m_isRead;
    // Asked for pictures while painting.
    mutable RowImageStore m_images;
    TemplateImage m_placeholder;
    mutable QImage m_placeholderImage;
    mutable QColor m_placeholderTint;
    ArticleRefreshAnimation m_fades;
    mutable QHash<qint64, Measure> m_heights;
    // Each article's excerpt, made once: making it runs the text formatting script.
    mutable QHash<qint64, QString> m_excerpts;
    // Renewed whenever the rows are replaced: excerpts made for earlier rows are dropped.
    quint64 m_rowsGeneration = 0;
    // Pages are prepared in the order they came; the formatting script runs one call at a
    // time anyway.
    SerialQueue m_excerptMaker { QStringLiteral("Row excerpts") };
    mutable QCache<qint64, std::shared_ptr<const ItemRowLayout>> m_layouts { layoutCacheSize };
    // Articles whose image slot was given up until the rows are replaced.
    mutable QSet<qint64> m_droppedImages;
    // The articles drawn with an empty slot while their image loads, by its address.
    mutable QHash<QUrl, QSet<qint64>> m_artworkRows;
};
