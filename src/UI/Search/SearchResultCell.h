#pragma once

#include "Support/AppIcon.h"
#include "UI/Articles/ItemRowLayout.h"

#include <QRectF>
#include <QString>
#include <QUrl>
#include <optional>

class QPainter;
class QPalette;
class RowImageStore;
struct ArticleSearchResult;
struct Channel;
struct Feed;

// One row of the search results, in three kinds: a channel or a feed of the person's own that
// the query matches, or a hit from the service (article, highlight or bookmark) with the
// query's matches marked. Marked runs are cut from the text and drawn on the highlight colour;
// nothing else of the text is read as markup. The same layout that places the texts gives the
// row's height, so rows are measured without being drawn.
class SearchResultCell {
public:
    enum class Kind { channel, feed, result };

    struct Label {
        QString text;
        bool marked = false;
        QFont font;
        double lineHeight = 20;
        int maxLines = 1;
        int colorStep = 10;
        ItemRowLayout::Text layout;
    };

    void configure(const Channel& channel);
    void configure(const Feed& feed);
    // `readHere`: the application knows the article as read.
    void configure(const ArticleSearchResult& result, bool readHere);

    // Lays the row out `width` wide; returns its height.
    double arrange(double width);
    // Draws the row at `origin`; pictures come from `images`, which is asked for those missing.
    void paint(QPainter& painter, QPointF origin, const QPalette& palette, RowImageStore* images) const;

    Kind kind() const { return m_kind; }
    const Label& source() const { return m_source; }
    const Label& headline() const { return m_headline; }
    const Label& snippet() const { return m_snippet; }
    const Label& note() const { return m_note; }
    const Label& metadata() const { return m_metadata; }
    bool hasThumbnail() const { return m_hasThumbnail; }
    bool showsBookmarkIcon() const { return m_showsBookmarkIcon; }
    const QRectF& quoteRule() const { return m_quoteRule; }
    const QRectF& thumbnailFrame() const { return m_thumbnail; }
    const std::optional<QUrl>& thumbnailURL() const { return m_thumbnailURL; }
    const std::optional<QUrl>& faviconURL() const { return m_faviconURL; }
    // A feed's own icon, drawn in the tile in place of the feed mark.
    const std::optional<QUrl>& tileURL() const { return m_tileURL; }

    // A feed's address without its leading "http://" or "https://", in any letter case.
    static QString addressWithoutScheme(const QString& address);

private:
    void reset(Kind kind);
    static void place(Label& label, double x, double y, double width);

    Kind m_kind = Kind::result;
    Label m_source;
    Label m_headline;
    Label m_snippet;
    Label m_note;
    Label m_metadata;
    AppIcon m_faviconIcon = AppIcon::rss;
    AppIcon m_tileIcon = AppIcon::hash;
    std::optional<QUrl> m_faviconURL;
    std::optional<QUrl> m_thumbnailURL;
    std::optional<QUrl> m_tileURL;
    bool m_hasThumbnail = false;
    bool m_isShortcut = false;
    bool m_isHighlight = false;
    bool m_showsBookmarkIcon = false;
    bool m_circularFavicon = true;
    QRectF m_favicon;
    QRectF m_thumbnail;
    QRectF m_tileIconFrame;
    QRectF m_bookmarkIcon;
    QRectF m_quoteRule;
};
