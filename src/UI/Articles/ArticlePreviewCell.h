#pragma once

#include "Support/TemplateImage.h"
#include "UI/Articles/RowImageStore.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <QUrl>
#include <functional>
#include <optional>

class ImageLoader;
class QListView;
struct Bookmark;
struct FeedItem;

// Paints compact article rows, 156 high: favicon and feed, a headline of at most two lines, an
// excerpt of at most three, a square thumbnail, the date and, on the open article, "Reading".
// The selected row sits on a grey plate with rounded corners and keeps its text colours. The
// navigation pane shows its articles with it, the related-bookmarks list its saved pages.
class ArticlePreviewCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 156;
    static constexpr double thumbnailSide = 56;

    // What one row shows.
    struct Preview {
        QString feed;
        QString headline;
        QString excerpt;
        QString date;
        // Unread or open: the darker text.
        bool emphasised = true;
        // The open article, marked "Reading".
        bool current = false;
        std::optional<QUrl> image;
        std::optional<QUrl> favicon;
        // The icon shown until the favicon has loaded: a feed's, or a saved page's globe.
        bool globePlaceholder = false;
        QString accessibleText;

        // A read article is dimmed unless it is the open one.
        static Preview article(const FeedItem& item, bool current, bool read);
        // Marks an article's preview open or read, as article() does.
        void setState(bool current, bool read);
        // A saved page: its own excerpt (never one of its saved content), a social post's
        // author as the headline, "Saved on" and its date. Safe on any thread.
        static Preview bookmark(const Bookmark& bookmark);
    };
    // The preview of the row at `index`; absent for rows that are no article (headings,
    // footers), which are drawn as plain items.
    using PreviewSource = std::function<std::optional<Preview>(const QModelIndex& index)>;

    // Installs itself on `view`, whose model is set. `images` absent: the shared loader.
    ArticlePreviewCell(QListView& view, PreviewSource source, ImageLoader* images = nullptr);

    RowImageStore& images() { return m_images; }

    // The width left for the headline and excerpt in a row `width` wide.
    static double textWidth(double width, bool hasThumbnail);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void paintPreview(QPainter& painter, const Preview& preview, const QRectF& bounds, bool selected,
        const QPalette& palette) const;

    QPointer<QListView> m_view;
    PreviewSource m_source;
    // Thumbnails decoded at their slot's size, let go when the rows are replaced.
    mutable RowImageStore m_images;
    TemplateImage m_feedPlaceholder;
    TemplateImage m_globePlaceholder;
};
