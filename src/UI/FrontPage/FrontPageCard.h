#pragma once

#include "Networking/FeedItem.h"
#include "UI/Foundation/TextBlock.h"

#include <QAbstractButton>
#include <QImage>
#include <QRectF>
#include <QUrl>
#include <functional>
#include <optional>

class ArticleImageView;
class ImageLoader;

// One article of the front page, painted in one of four styles: an optional cover, the feed's
// icon and name, the date, a balanced headline and a short excerpt. A click (on release)
// opens it; its menu opens or copies the article's web address. A cover that fails to load or
// is too small for its box turns it into a text card, and the owner hears of it once.
class FrontPageCard : public QAbstractButton {
    Q_OBJECT
public:
    enum class Style { hero, topStory, imageRow, trending };

    // The card's content sits this far inside its frame.
    static constexpr QPointF inset { 14, 10 };
    static constexpr int minimumCoverWidth = 400;
    static constexpr int minimumCoverHeight = 200;
    // The box a card of `style` laid out `width` wide gives its cover; empty where the style
    // shows none.
    static QSizeF coverBox(double width, Style style, bool horizontalImage);
    // The pixels a cover is decoded to for `box` on a screen of `devicePixelRatio`: the box's
    // device pixels, and never less than the smallest cover a card shows, so that a cover decoded
    // reduced fits exactly the boxes its source fits. A card holds no more pixels than it shows.
    static QSize coverPixels(QSizeF box, qreal devicePixelRatio);

    // `imageLoader` absent: the shared loader. With `restoreArtwork` the cover may also come
    // from the article image disk cache at once, else only from memory.
    FrontPageCard(FeedItem item, ImageLoader* imageLoader, bool restoreArtwork, QWidget* parent = nullptr);

    const FeedItem& item() const { return m_item; }
    void setRead(bool read);
    // Shows the card, its cover included, at `opacity` while it fades in; 1 shows it as usual.
    void setFadeOpacity(double opacity);
    double fadeOpacity() const;
    bool isRead() const { return m_read; }
    bool hasImage() const { return m_hasImage; }
    // The decoded cover the card holds; null while it loads or while the card lets it go.
    // Decoded for the card's box, once the card is laid out; decoded again when the box grows.
    const QImage& artwork() const { return m_artwork; }
    // The cover comes first from the article image disk cache and has not been asked for yet.
    bool awaitsRestoredCover() const { return m_restoreArtwork && m_hasImage; }
    // Whether the card keeps its decoded cover (it does at first). A card far from the screen
    // lets it go, and one coming back asks for it again; its layout stays as it was.
    void holdCover(bool held);
    bool holdsCover() const { return m_holdsCover; }

    // Lays the card out for a content width; the frame keeps its origin and takes the size
    // of the content plus the inset on both sides. Returns the content's height.
    double arrange(double width, Style style, bool horizontalImage);
    // Whether arrange() with these arguments only restores the layout it made last, without
    // laying out any text.
    bool isArranged(double width, Style style, bool horizontalImage) const;
    // Lets the card reach from `top` to `bottom` (in its parent's coordinates) while its
    // content stays where it is on screen.
    void extendPressSurface(double top, double bottom);
    // The exact frame in the parent's coordinates; the widget's geometry is it rounded once
    // applyFrame() puts it there.
    const QRectF& frame() const { return m_frame; }
    void setOrigin(QPointF origin);
    // Moves the widget to the frame worked out since the last call, and repaints only when
    // its content changed: a layout pass that ends where the last one did costs no paint.
    void applyFrame();

    // Called when the cover turns out to be unusable.
    std::function<void()> onBrokenImage;

    void openInBrowser();
    void copyLink();

    // The laid-out parts, in the card's coordinates, for tests and accessibility.
    const QRectF& coverFrame() const { return m_coverFrame; }
    const QRectF& faviconFrame() const { return m_faviconFrame; }
    const QRectF& publisherFrame() const { return m_publisherFrame; }
    const std::optional<QRectF>& dateFrame() const { return m_dateFrame; }
    const QRectF& headlineFrame() const { return m_headlineFrame; }
    const QRectF& excerptFrame() const { return m_excerptFrame; }
    const TextBlock& headline() const { return m_headline; }
    const TextBlock& excerpt() const { return m_excerpt; }
    const QString& publisherText() const { return m_publisherText; }
    const QString& dateText() const { return m_dateText; }
    const QString& excerptText() const { return m_excerptText; }
    bool isCoverShown() const { return !m_coverFrame.isEmpty(); }

    // The address of an article's cover: its picture's address resolved against its own.
    static std::optional<QUrl> coverURL(const FeedItem& item);

    // The text an excerpt is cut from: the article's description as plain text, or its
    // content's when the description has none. Making it runs the preview-text script.
    static QString plainTextOf(const FeedItem& item);
    // The excerpt a card of `style` shows of an article's plain text.
    static QString excerptFor(const QString& plainText, Style style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void loadFavicon();
    // Asks for the cover at the pixels its box needs unless it holds it so or is loading it.
    void keepCoverSharp();
    void loadCover(QSize pixels);
    void acceptCover(const QImage& image, QSize pixels);
    void reportBrokenImage();
    bool fitsCover(QSize image, QSizeF box) const;
    void moveContent(double dy);

    // What the last full layout was made for, and its result before any press surface grew:
    // the same arguments again only restore it.
    struct Layout {
        double width = -1;
        Style style = Style::trending;
        bool horizontalImage = false;
        bool hasImage = false;
        double contentHeight = 0;
        QRectF cover;
        QRectF favicon;
        QRectF publisher;
        std::optional<QRectF> date;
        QRectF headline;
        QRectF excerpt;
    };
    void restore(const Layout& layout);

    FeedItem m_item;
    Layout m_layout;
    // The content was laid out anew since the frame was last applied.
    bool m_relaidOut = false;
    ImageLoader& m_imageLoader;
    ArticleImageView* m_cover;
    QImage m_favicon;
    bool m_hasImage = false;
    bool m_restoreArtwork;
    QImage m_artwork;
    // The size of the cover last loaded and the pixels it was asked for, kept while the card
    // does not hold it. A cover that covers what it was asked for may have come reduced.
    QSize m_artworkSize;
    QSize m_artworkPixels;
    // The pixels of the load under way; empty when none is.
    QSize m_loadingPixels;
    // The cover's box in the last layout (empty for a top story); absent before the first.
    std::optional<QSizeF> m_coverBox;
    bool m_holdsCover = true;
    bool m_read = false;
    Style m_style = Style::trending;

    // plainTextOf(m_item), made when the card is first laid out.
    std::optional<QString> m_plainText;
    QString m_publisherText;
    QString m_dateText;
    QString m_excerptText;
    TextBlock m_publisher;
    TextBlock m_date;
    TextBlock m_headline;
    TextBlock m_excerpt;
    QRectF m_frame;
    // The parts in the card's coordinates; an empty cover frame hides the cover.
    QRectF m_coverFrame;
    QRectF m_faviconFrame;
    QRectF m_publisherFrame;
    std::optional<QRectF> m_dateFrame;
    QRectF m_headlineFrame;
    QRectF m_excerptFrame;
};
