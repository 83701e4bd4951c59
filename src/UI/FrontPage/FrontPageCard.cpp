/*
 * Draws one article as a clickable card and looks after its two pictures, the feed's icon and the
 * cover. arrange() works out the parts' rectangles and the frame's size, setOrigin() and then
 * extendPressSurface() place the frame in the parent, and applyFrame() hands the result to the
 * widget. Cover loads start from arrange() or holdCover() through keepCoverSharp() and end in
 * acceptCover(), which keeps the picture or clears m_hasImage. That flag is part of the saved
 * layout's key, so clearing it makes the next arrange() lay the card out as text.
 */
#include "UI/FrontPage/FrontPageCard.h"

#include "Support/AppIcon.h"
#include "Support/DateText.h"
#include "Support/HTMLText.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/ArticleImageView.h"
#include "UI/Foundation/FeedIconView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
constexpr double metaLineHeight = 20;
constexpr double faviconSide = 16;

QString cardFeedTitle(const FeedItem& item)
{
    return item.feedTitle && !item.feedTitle->isEmpty() ? *item.feedTitle : QStringLiteral("Feed");
}

using Style = FrontPageCard::Style;

int excerptLimit(Style style)
{
    switch (style) {
    case Style::hero:
        return 220;
    case Style::topStory:
        return 160;
    case Style::imageRow:
        return 200;
    case Style::trending:
        break;
    }
    return 120;
}

// The cover's height above the text, for a cover as wide as the card.
double coverHeight(Style style, double width)
{
    // A hero 720 wide gets a cover 400 high, an image row card 544 wide one of 272. Trending uses
    // the fixed 240 only when its picture is above the text; coverBox() returns before asking for
    // a top story.
    switch (style) {
    case Style::hero:
        return width / 1.8;
    case Style::imageRow:
        return width / 2;
    case Style::topStory:
    case Style::trending:
        break;
    }
    return 240;
}

double headlineSize(Style style)
{
    switch (style) {
    case Style::hero:
        return 26.25;
    case Style::topStory:
    case Style::imageRow:
        return 21;
    case Style::trending:
        break;
    }
    return 18.2;
}

double headlineLineHeight(Style style)
{
    return headlineSize(style) * (style == Style::hero ? 1.1 : 1.25);
}

// The fonts are made once, on the first call, and indexed by the enum's value: a new Style needs a
// larger array and a place in the list below.
const QFont& headlineFontOf(Style style)
{
    static const std::array<QFont, 4> fonts = [] {
        std::array<QFont, 4> made;
        for (const Style each : { Style::hero, Style::topStory, Style::imageRow, Style::trending })
            made[size_t(each)] = AntialiasedLabel::smoothed(Theme::font(QStringLiteral("DieGrotesk-B-Bold"), headlineSize(each)));
        return made;
    }();
    return fonts[size_t(style)];
}

// Whether `size` reaches `box` in both directions.
bool covers(QSize size, QSize box)
{
    return size.width() >= box.width() && size.height() >= box.height();
}

const TemplateImage& rssPlaceholder()
{
    static const TemplateImage image = AppIcons::image(AppIcon::rss, std::nullopt, faviconSide);
    return image;
}
} // namespace

// The body reads m_item, since `item` has been moved from. No cover is asked for here, because its
// size in pixels depends on the box that arrange() sets. The loader is kept by reference and must
// outlive the card.
FrontPageCard::FrontPageCard(FeedItem item, ImageLoader* imageLoader, bool restoreArtwork, QWidget* parent)
    : QAbstractButton(parent)
    , m_item(std::move(item))
    , m_imageLoader(imageLoader ? *imageLoader : ImageLoader::shared())
    , m_cover(new ArticleImageView(this))
    , m_restoreArtwork(restoreArtwork)
{
    // True on the strength of an address alone. It can only turn false later, when the cover fails
    // or proves too small.
    m_hasImage = coverURL(m_item).has_value();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(cardFeedTitle(m_item) + QStringLiteral(": ") + m_item.title);
    setAccessibleDescription(tr("Open article"));
    m_cover->setCornerRadius(6);
    m_cover->hide();
    m_publisherText = cardFeedTitle(m_item);
    m_dateText = DateText::calendarDate(m_item.publishedAt ? m_item.publishedAt : m_item.createdAt);
    loadFavicon();
}

// Being read changes only the headline's colour, so a repaint is enough and the layout stays
// valid.
void FrontPageCard::setRead(bool read)
{
    if (m_read == read)
        return;
    m_read = read;
    update();
}

void FrontPageCard::setFadeOpacity(double opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    // The effect draws the card through an offscreen picture: it is there only while fading.
    if (opacity >= 1) {
        if (effect)
            setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

// No effect means fully opaque, which matches setFadeOpacity() removing it at 1.
double FrontPageCard::fadeOpacity() const
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

void FrontPageCard::loadFavicon()
{
    const std::optional<QUrl> favicon = ImageLoader::resolve(m_item.feedFavicon.value_or(QString()), m_item.feedURL.value_or(QString()));
    if (!favicon)
        return;
    m_favicon = m_imageLoader.cachedFavicon(*favicon);
    if (m_favicon.isNull()) {
        // The lambda captures nothing and takes its values as parameters, which live in the
        // coroutine's frame after the lambda itself is gone. The QPointer turns null if the card
        // is deleted during the wait.
        [](QPointer<FrontPageCard> card, ImageLoader& loader, QUrl url) -> QCoro::Task<void> {
            const QImage image = co_await loader.favicon(url);
            if (card && !image.isNull()) {
                card->m_favicon = image;
                card->update();
            }
        }(this, m_imageLoader, *favicon);
    }
}

std::optional<QUrl> FrontPageCard::coverURL(const FeedItem& item)
{
    return ImageLoader::resolve(item.imageURL.value_or(QString()), item.url.value_or(QString()));
}

// Beside the text a trending cover takes 36% of the width, at most 208: a card 544 wide gives it
// 195.84, one 600 wide gives it 208 instead of 216.
QSizeF FrontPageCard::coverBox(double width, Style style, bool horizontalImage)
{
    if (style == Style::topStory)
        return QSizeF();
    if (style == Style::trending && horizontalImage)
        return QSizeF(std::min(0.36 * width, 208.0), 176);
    return QSizeF(width, coverHeight(style, width));
}

QSize FrontPageCard::coverPixels(QSizeF box, qreal devicePixelRatio)
{
    // Never fewer pixels than points: a reduced cover must still answer the fitting check.
    const double scale = std::max<double>(devicePixelRatio, 1);
    // The 0.001 keeps floating-point noise from adding a pixel. A box of 195.84 by 176 at ratio 2
    // is raised to the minimum of 400 by 200 and gives 800 by 400. The empty box of a top story
    // ends at the same minimum, so its cover is loaded and judged though not shown.
    return QSize(int(std::ceil(std::max<double>(box.width(), minimumCoverWidth) * scale - 0.001)),
        int(std::ceil(std::max<double>(box.height(), minimumCoverHeight) * scale - 0.001)));
}

// Does nothing before the first layout, while the cover is let go, or during a load. A box that
// grows during a load is not missed, because acceptCover() calls this again at its end.
void FrontPageCard::keepCoverSharp()
{
    if (!m_hasImage || !m_holdsCover || !m_coverBox || m_loadingPixels.isValid())
        return;
    // A smaller box asks for nothing new, since the earlier request already covers it. If 800 by
    // 400 was asked for and 600 by 500 came, the source has no more to give and a larger box does
    // not ask again.
    const QSize wanted = coverPixels(*m_coverBox, devicePixelRatioF());
    // A cover that came smaller than asked for is its source whole: it gets no sharper.
    if (!m_artwork.isNull() && (covers(m_artworkPixels, wanted) || !covers(m_artworkSize, m_artworkPixels)))
        return;
    loadCover(wanted);
}

void FrontPageCard::loadCover(QSize pixels)
{
    const std::optional<QUrl> url = coverURL(m_item);
    if (!url)
        return;
    // The exchange lets only the first request use the disk cache; later ones look in memory
    // before going to the loader.
    const QImage held = std::exchange(m_restoreArtwork, false) ? m_imageLoader.cachedArticleImage(*url, pixels)
                                                               : m_imageLoader.cachedImage(*url, pixels);
    // A cached cover is accepted before this returns, so m_hasImage may change in the middle of
    // the arrange() that asked.
    if (!held.isNull()) {
        acceptCover(held, pixels);
        return;
    }
    // Set before the coroutine starts, as it may finish without suspending: acceptCover() would
    // then clear the value first, and setting it afterwards would block later loads for good.
    m_loadingPixels = pixels;
    // A null image is passed on too, unlike for the favicon, because acceptCover() has to learn of
    // the failure.
    [](QPointer<FrontPageCard> card, ImageLoader& loader, QUrl url, QSize pixels) -> QCoro::Task<void> {
        const QImage image = co_await loader.image(url, true, pixels);
        if (card)
            card->acceptCover(image, pixels);
    }(this, m_imageLoader, *url, pixels);
}

// Letting go drops the pixels but keeps m_hasImage, the recorded sizes and the frames, so the
// layout does not move. A load under way goes on, and its result is kept if the card holds its
// cover again by then.
void FrontPageCard::holdCover(bool held)
{
    if (m_holdsCover == held)
        return;
    m_holdsCover = held;
    if (!held) {
        m_artwork = QImage();
        m_cover->setImage(QImage());
        return;
    }
    keepCoverSharp();
}

// Compares image pixels with the box in points, not device pixels: a source 700 by 400 fits a box
// of 652.8 by 362.67 on a screen of ratio 2 as well, only less sharply.
bool FrontPageCard::fitsCover(QSize image, QSizeF box) const
{
    return !image.isEmpty() && image.width() >= std::max<double>(minimumCoverWidth, std::ceil(box.width() - 0.001))
        && image.height() >= std::max<double>(minimumCoverHeight, std::ceil(box.height() - 0.001));
}

void FrontPageCard::acceptCover(const QImage& image, QSize pixels)
{
    // Cleared first, or the keepCoverSharp() at the end would take this load for one still
    // running.
    m_loadingPixels = QSize();
    // A sharper decode that failed leaves the picture shown as it is.
    if (!m_hasImage || (image.isNull() && !m_artwork.isNull()))
        return;
    const QSizeF box = m_coverBox.value_or(QSizeF());
    // Asked for before the box grew, a cover that came reduced tells nothing of its source's
    // fit: it is shown until the one decoded for the new box comes, which is judged instead.
    const bool outgrown = !covers(pixels, coverPixels(box, devicePixelRatioF()));
    // A null image gets here only when no picture is held. Say 653 by 363 was asked for at ratio 1
    // and the box has since grown to 1000 by 556: a cover of 653 by 363 is shown for now, while
    // one of 600 by 340 is its whole source and is rejected at once.
    if (image.isNull() || (!fitsCover(image.size(), box) && !(outgrown && covers(image.size(), pixels)))) {
        m_hasImage = false;
        m_artwork = QImage();
        m_cover->setImage(QImage());
        m_cover->hide();
        reportBrokenImage();
        return;
    }
    // Recorded even for a card that holds no cover, since arrange() judges the source against a
    // new box by these sizes.
    m_artworkSize = image.size();
    m_artworkPixels = pixels;
    // A load that ends after the card let its cover go leaves only the size behind.
    if (!m_holdsCover)
        return;
    m_artwork = image;
    m_cover->replaceImage(image);
    // Asks again if the box outgrew this request. The chain ends once the pixels asked for cover
    // the box or the source proves to be smaller.
    keepCoverSharp();
}

// Both callers clear m_hasImage first and act only while it is set, so this runs at most once for
// a card. With the card as the timer's context, the call is dropped if the card is destroyed
// before it fires.
void FrontPageCard::reportBrokenImage()
{
    // After the layout pass that found it, so the owner never lays out inside its own pass.
    QTimer::singleShot(0, this, [this] {
        if (onBrokenImage)
            onBrokenImage();
    });
}

QString FrontPageCard::plainTextOf(const FeedItem& item)
{
    const QString text = HTMLText::plainText(item.description.value_or(QString()));
    return text.isEmpty() ? HTMLText::plainText(item.content.value_or(QString())) : text;
}

QString FrontPageCard::excerptFor(const QString& text, Style style)
{
    // The limit counts UTF-16 units and leaves out the ellipsis, so a trending excerpt can be 121
    // units long. Text of exactly 120 stays whole.
    const int limit = excerptLimit(style);
    if (text.size() <= limit)
        return text;
    int cut = limit;
    // A character outside the basic plane is never split in half.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut).trimmed() + QStringLiteral("…");
}

double FrontPageCard::arrange(double width, Style style, bool horizontalImage)
{
    const double W = width;
    // Restoring also undoes an earlier extendPressSurface(), so the owner has to extend the card
    // again after each call.
    if (isArranged(width, style, horizontalImage)) {
        restore(m_layout);
        return m_layout.contentHeight;
    }
    m_style = style;
    m_relaidOut = true;
    const QSizeF box = coverBox(W, style, horizontalImage);
    m_coverBox = box;
    // Has to come after m_coverBox is set and before m_hasImage is read below: a cached cover is
    // accepted or rejected inside this call, and the layout must follow the outcome.
    keepCoverSharp();
    const bool sideBox = style == Style::trending && horizontalImage && m_hasImage;

    // Only a cover that came whole tells its source's size; one that came reduced is decoded
    // again for a larger box and judged when it comes.
    if (style != Style::topStory && m_hasImage && m_artworkSize.isValid() && !covers(m_artworkSize, m_artworkPixels)
        && !fitsCover(m_artworkSize, box)) {
        m_hasImage = false;
        m_artwork = QImage();
        m_cover->setImage(QImage());
        reportBrokenImage();
    }
    const bool coverShown = m_hasImage && style != Style::topStory;
    const bool side = sideBox && coverShown;

    // L is where the text starts, T its width and Y0 its top. A trending card 544 wide with its
    // picture beside the text has L 211.84, T 332.16 and Y0 0; a hero 720 wide has L 0 and Y0 424.
    const double L = side ? box.width() + 16 : 0;
    const double T = std::max(W - L, 1.0);
    const double Y0 = (!coverShown || side) ? 0 : box.height() + (style == Style::hero ? 24 : 16);

    static const QFont metaFont = AntialiasedLabel::smoothed(Theme::ui(12.25));
    // Laid out with practically no width limit just to measure it; the real layout follows once D
    // is known.
    m_date.setText(m_dateText, metaFont, 100000);
    const double D = std::min(0.48 * T, m_date.naturalWidth() + 2);
    // The 22 is the icon's 2 and 16 plus a gap of 4, and 12 separates the name from the date. With
    // T 500 and a date 78 wide, D is 80 and the name gets 386, ending at 408 where the date starts
    // at 420. Trending puts the date below, so the name keeps the whole line.
    const double publisherWidth = std::max(style == Style::trending ? T - 22 : T - 22 - (D + 12), 1.0);
    m_publisher.setText(m_publisherText, metaFont, publisherWidth, { .lineHeight = metaLineHeight, .maxLines = 1 });
    m_date.setText(m_dateText, metaFont, D, { .lineHeight = metaLineHeight, .maxLines = 1 });

    m_coverFrame = coverShown ? QRectF(QPointF(0, 0), box) : QRectF();
    m_faviconFrame = QRectF(L + 2, Y0 + 2, faviconSide, faviconSide);
    m_publisherFrame = QRectF(L + 22, Y0, publisherWidth, metaLineHeight);
    m_dateFrame = style == Style::trending ? std::nullopt : std::optional<QRectF>(QRectF(W - D, Y0, D, metaLineHeight));

    const double Y1 = Y0 + (style == Style::hero ? 36 : 28);
    double y = Y1;
    const QFont& headlineFont = headlineFontOf(style);
    const QString title = m_item.title.trimmed();
    // A blank title takes no height, so the excerpt moves up to Y1. Setting the empty text clears
    // the headline of an earlier layout.
    if (title.isEmpty()) {
        m_headline.setText(QString(), headlineFont, T);
        m_headlineFrame = QRectF(L, Y1, T, 0);
    } else {
        const double balanced = m_headline.setBalancedText(m_item.title, headlineFont, T, headlineLineHeight(style));
        m_headlineFrame = QRectF(L, Y1, balanced, m_headline.height());
        y = Y1 + m_headline.height();
    }

    if (!m_plainText)
        m_plainText = plainTextOf(m_item);
    m_excerptText = excerptFor(*m_plainText, style);
    if (m_excerptText.isEmpty()) {
        m_excerpt.setText(QString(), QFont(), T);
        m_excerptFrame = QRectF();
    } else {
        static const QFont excerptFont = AntialiasedLabel::smoothed(Theme::serif(14));
        m_excerpt.setText(m_excerptText, excerptFont, T, { .lineHeight = 21 });
        const double height = std::ceil(m_excerpt.height());
        m_excerptFrame = QRectF(L, y, T, height);
        y += height;
    }

    if (style == Style::trending) {
        y += 8;
        m_dateFrame = QRectF(L, y, T, metaLineHeight);
        m_date.setText(m_dateText, metaFont, T, { .lineHeight = metaLineHeight, .maxLines = 1 });
        y += metaLineHeight;
    }

    // With the picture beside the text the card is at least as tall as the picture, even when the
    // text is shorter.
    const double content = side ? std::max(y, box.height()) : y;
    m_frame.setSize(QSizeF(W + 2 * inset.x(), content + 2 * inset.y()));
    // Up to here the parts are measured from the content's corner; this moves them into the card's
    // coordinates. Null frames stay equal to QRectF().
    for (QRectF* frame : { &m_coverFrame, &m_faviconFrame, &m_publisherFrame, &m_headlineFrame, &m_excerptFrame }) {
        if (!frame->isNull())
            frame->translate(inset);
    }
    if (m_dateFrame)
        m_dateFrame->translate(inset);
    // Saved after the inset is applied and before any press surface grows, so restore() can copy
    // it back as it is. The values must follow the order of Layout's fields.
    m_layout = { width, style, horizontalImage, m_hasImage, content, m_coverFrame, m_faviconFrame, m_publisherFrame,
        m_dateFrame, m_headlineFrame, m_excerptFrame };
    return content;
}

// Widths are compared exactly. The initial width of -1 matches no real one, so the first arrange()
// lays out in full.
bool FrontPageCard::isArranged(double width, Style style, bool horizontalImage) const
{
    return m_layout.width == width && m_layout.style == style && m_layout.horizontalImage == horizontalImage
        && m_layout.hasImage == m_hasImage;
}

void FrontPageCard::restore(const Layout& layout)
{
    m_coverFrame = layout.cover;
    m_faviconFrame = layout.favicon;
    m_publisherFrame = layout.publisher;
    m_dateFrame = layout.date;
    m_headlineFrame = layout.headline;
    m_excerptFrame = layout.excerpt;
    m_frame.setSize(QSizeF(layout.width + 2 * inset.x(), layout.contentHeight + 2 * inset.y()));
}

void FrontPageCard::moveContent(double dy)
{
    if (dy == 0)
        return;
    for (QRectF* frame : { &m_coverFrame, &m_faviconFrame, &m_publisherFrame, &m_headlineFrame, &m_excerptFrame }) {
        if (!frame->isNull())
            frame->translate(0, dy);
    }
    if (m_dateFrame)
        m_dateFrame->translate(0, dy);
}

// The surface only grows. A frame from 100 to 300 asked to reach from 90 to 350 becomes 260 high,
// and its content moves down by 10 inside it, which cancels the higher top.
void FrontPageCard::extendPressSurface(double top, double bottom)
{
    const double newTop = std::min(m_frame.top(), top);
    const double newBottom = std::max(m_frame.bottom(), bottom);
    moveContent(m_frame.top() - newTop);
    m_frame = QRectF(m_frame.left(), newTop, m_frame.width(), newBottom - newTop);
}

void FrontPageCard::setOrigin(QPointF origin)
{
    m_frame.moveTopLeft(origin);
}

void FrontPageCard::applyFrame()
{
    // A new size repaints the widget by itself, and the content moves only with the frame.
    const QRect geometry = m_frame.toRect();
    // The size is compared before setGeometry(), after which the two would be equal. The exchange
    // stands first so that the flag is cleared whichever way the comparison goes.
    if (std::exchange(m_relaidOut, false) && geometry.size() == size())
        update();
    setGeometry(geometry);
    m_cover->setVisible(!m_coverFrame.isEmpty());
    if (!m_coverFrame.isEmpty())
        m_cover->setGeometry(m_coverFrame.toRect());
}

void FrontPageCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Colours are resolved at each paint, so a changed palette needs no stored colour updated.
    const QPalette& colors = palette();
    if (isDown()) {
        QPainterPath surface;
        surface.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(surface, Theme::articleInteractionBackground().resolve(colors));
    }
    if (hasFocus()) {
        painter.setPen(QPen(colors.color(QPalette::Highlight), 2));
        // The pen is 2 wide and centred on its path, so moving the path in by 1 keeps the whole
        // ring inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

    const QColor meta = Theme::gray(10).resolve(colors);
    const QSizeF natural = m_favicon.isNull() ? rssPlaceholder().size() : QSizeF(m_favicon.deviceIndependentSize());
    FeedIconView::paint(painter, m_faviconFrame, natural, true, !m_favicon.isNull(), [&](const QRectF& target) {
        if (m_favicon.isNull())
            rssPlaceholder().paint(painter, target, meta);
        else
            painter.drawImage(target, m_favicon);
    });
    m_publisher.paint(painter, m_publisherFrame, meta);
    if (m_dateFrame)
        m_date.paint(painter, *m_dateFrame, meta, m_style == Style::trending ? Qt::AlignLeft : Qt::AlignRight);
    m_headline.paint(painter, m_headlineFrame, Theme::gray(m_read ? 10 : 12).resolve(colors));
    m_excerpt.paint(painter, m_excerptFrame, Theme::gray(11).resolve(colors));
}

void FrontPageCard::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu lives on the heap and deletes itself when closed; if
    // the card goes first, it takes the menu with it as its child.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Open in Browser"), this, &FrontPageCard::openInBrowser);
    menu->addAction(tr("Copy Link"), this, &FrontPageCard::copyLink);
    menu->popup(event->globalPos());
}

void FrontPageCard::openInBrowser()
{
    if (const std::optional<QUrl> url = m_item.articleURL())
        QDesktopServices::openUrl(*url);
}

void FrontPageCard::copyLink()
{
    // The fully encoded form keeps spaces and non-ASCII characters percent-encoded, so the pasted
    // link stays in one piece.
    if (const std::optional<QUrl> url = m_item.articleURL())
        QApplication::clipboard()->setText(url->toString(QUrl::FullyEncoded));
}
