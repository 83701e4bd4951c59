/*
 * Turns a run of highlights into a card: the constructor builds the styled texts, arrange() places
 * them for a width, and paintContent() draws them where the last layout put them. Article data
 * such as the title, date and cover comes from the first highlight, so the run must not be empty.
 * Pictures arrive after the layout. A cover that proves too small clears m_hasImage, which makes
 * the stored layout stale, and onImageChanged tells the owner to arrange again.
 */
#include "UI/Collections/HighlightCollectionCard.h"

#include "Support/ArticleCardLayout.h"
#include "Support/DateText.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {

// Sizes of the two forms; the full card first.
struct HighlightCardMetrics {
    qreal meta, headline, headlineLine;
    int headlineLines;
    qreal quote, quoteLine;
    int quoteLines;
    qreal note, noteLine;
    int noteLines;
};
constexpr HighlightCardMetrics fullMetrics { 12.25, 21, 26.25, 0, 14, 22, 6, 14, 22, 0 };
constexpr HighlightCardMetrics compactMetrics { 11, 14, 17.5, 2, 12.25, 19, 4, 12.25, 19, 8 };

constexpr int minimumCoverWidth = 400;
constexpr int minimumCoverHeight = 200;

QString highlightCardPublisher(const Highlight& highlight)
{
    return highlight.feedTitle ? *highlight.feedTitle : QStringLiteral("Feed");
}

// Both sides must reach the frame's size and at least 400 by 200 pixels. For a frame of 600 by
// 300, an image of 640 by 280 fails on its height.
bool coverIsLargeEnough(const QImage& image, QSizeF frame)
{
    return image.width() >= std::max<qreal>(frame.width(), minimumCoverWidth)
        && image.height() >= std::max<qreal>(frame.height(), minimumCoverHeight);
}

} // namespace

HighlightCollectionCard::HighlightCollectionCard(std::vector<Highlight> highlights, bool compact, QWidget* parent)
    : CollectionCard(parent)
    , m_highlights(std::move(highlights))
    , m_compact(compact)
{
    Q_ASSERT(!m_highlights.empty());
    const Highlight& first = m_highlights.front();
    const HighlightCardMetrics& metrics = compact ? compactMetrics : fullMetrics;
    // A full card counts on its cover as soon as the address resolves, so the space is reserved
    // before the picture arrives. The compact form has none.
    m_hasImage = !compact && coverURL().has_value();

    QStringList entries;
    for (const Highlight& highlight : m_highlights)
        entries << (highlight.note.isEmpty() ? displayQuote(highlight)
                                             : displayQuote(highlight) + QStringLiteral(". ") + highlight.note);
    // Read aloud as "publisher: title. quote. note", with each further highlight on a line of its
    // own.
    setAccessibleName(highlightCardPublisher(first) + QStringLiteral(": ") + first.itemTitle + QStringLiteral(". ")
        + entries.join(QLatin1Char('\n')));
    setAccessibleDescription(
        tr("Open article at saved highlight. Use the context menu for note details and copy actions."));

    const qreal metaLine = compact ? 16 : 21;
    m_publisher = CardText(highlightCardPublisher(first), { Theme::ui(metrics.meta), Theme::gray(10), metaLine, 1 });
    // Without a creation date the text stays empty, which both layouts test to leave out the line
    // and its spacing.
    m_date = CardText(first.createdAt ? tr("Saved on ") + DateText::publicationDate(first.createdAt) : QString(),
        { Theme::ui(metrics.meta), Theme::gray(10), metaLine, 1 });
    m_headline = CardText(first.itemTitle, { Theme::font(QStringLiteral("DieGrotesk-B-Bold"), metrics.headline),
                                               Theme::gray(12), metrics.headlineLine, metrics.headlineLines });
    // One style for every quote and one for every note: a card of many highlights looks its
    // fonts up once.
    const CardText::Style quoteStyle { Theme::serif(metrics.quote), Theme::gray(11), metrics.quoteLine,
        metrics.quoteLines };
    const CardText::Style noteStyle { Theme::ui(metrics.note), Theme::gray(12), metrics.noteLine, metrics.noteLines };
    // Quotes and notes run parallel to m_highlights. An empty note gets an entry too, so one index
    // serves all three vectors.
    m_quotes.reserve(m_highlights.size());
    m_notes.reserve(m_highlights.size());
    for (const Highlight& highlight : m_highlights) {
        m_quotes.emplace_back(displayQuote(highlight), quoteStyle);
        m_notes.emplace_back(highlight.note, noteStyle);
    }
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onOpen)
            onOpen(m_highlights.front());
    });
}

// Only neighbours join a run, and each is compared with the run's first highlight. Articles A, A,
// B, A give three groups of 2, 1 and 1, so the caller's order decides how many cards there are.
std::vector<std::vector<Highlight>> HighlightCollectionCard::groups(std::span<const Highlight> highlights)
{
    std::vector<std::vector<Highlight>> result;
    for (const Highlight& highlight : highlights) {
        if (!result.empty() && continuesRun(result.back().front(), highlight))
            result.back().push_back(highlight);
        else
            result.push_back({ highlight });
    }
    return result;
}

// Both fields must match: highlights with the same itemID but different bookmarkSlug values go to
// separate cards.
bool HighlightCollectionCard::continuesRun(const Highlight& first, const Highlight& next)
{
    return first.itemID == next.itemID && first.bookmarkSlug == next.bookmarkSlug;
}

QString HighlightCollectionCard::displayQuote(const Highlight& highlight)
{
    return highlight.quoteDisplay && !highlight.quoteDisplay->isEmpty() ? *highlight.quoteDisplay : highlight.quote;
}

std::optional<QUrl> HighlightCollectionCard::coverURL() const
{
    const Highlight& first = m_highlights.front();
    return ImageLoader::resolve(first.imageURL.value_or(QString()), first.itemURL.value_or(QString()));
}

std::optional<QUrl> HighlightCollectionCard::faviconURL() const
{
    const Highlight& first = m_highlights.front();
    return ImageLoader::resolve(first.feedFaviconURL.value_or(QString()), first.itemURL.value_or(QString()));
}

qreal HighlightCollectionCard::arrange(qreal width)
{
    // The same width lays out the same way: a long collection re-arranges only what changed.
    if (isArranged(width))
        return m_arrangedHeight;
    const qreal height = m_compact ? arrangeCompact(width) : arrangeFull(width);
    m_arrangedWidth = width;
    m_arrangedHeight = height;
    // Recorded after the layout, because arrangeFull() can clear m_hasImage. The value from before
    // would make the next call at this width lay everything out again.
    m_arrangedHasImage = m_hasImage;
    // Both layouts return a height already rounded up, so the conversion loses nothing; a width of
    // 500.4 becomes 501.
    resize(int(std::ceil(width)), int(height));
    update();
    return height;
}

qreal HighlightCollectionCard::arrangeFull(qreal width)
{
    // Measured as if the cover were shown, because the loaded artwork has to fit the frame of this
    // width, which may differ from the one acceptCover() tested.
    const ArticleCardLayout withImage(width, true, 1);
    if (m_hasImage && !m_artwork.isNull()
        && !coverIsLargeEnough(m_artwork, QSizeF(withImage.imageWidth, withImage.imageHeight))) {
        // A cover too small for this width is given up; the owner lays out again.
        m_hasImage = false;
        m_artwork = QImage();
        // Deferred to the event loop, so the owner is not called back in the middle of its own
        // arrange() call. With the card as context, the call is dropped if the card is destroyed
        // first.
        QTimer::singleShot(0, this, [this] {
            if (onImageChanged)
                onImageChanged();
        });
    }
    // Worked out afresh, since m_hasImage may just have been cleared.
    const ArticleCardLayout layout(width, m_hasImage, 1);
    const bool beside = m_hasImage && !layout.isStacked;
    m_coverFrame = QRectF(beside ? width - layout.margin - layout.imageWidth : layout.margin, 24, layout.imageWidth,
        layout.imageHeight);
    // A stacked cover pushes the text down: with an image 200 high, the text starts at 24 + 200 +
    // 16 = 240. Otherwise it starts at 24.
    const qreal top = m_hasImage && layout.isStacked ? 24 + layout.imageHeight + 16 : 24;

    m_faviconFrame = QRectF(layout.margin + 2, top + 2.5, 16, 16);
    m_publisher.arrange(std::max<qreal>(layout.textWidth - 22, 1));
    m_publisher.setPosition(QPointF(layout.margin + 22, top));
    // The publisher's line is 21 high, and 8 more separate it from the headline.
    qreal y = top + 29;
    if (!m_headline.isEmpty()) {
        m_headline.setPosition(QPointF(layout.margin, y));
        y += m_headline.arrange(layout.readableWidth);
    }
    if (!m_date.text().isEmpty()) {
        y += 8;
        m_date.arrange(layout.textWidth);
        m_date.setPosition(QPointF(layout.margin, y));
        y += 21;
    }
    m_rules.clear();
    const qreal quoteX = layout.margin + 12;
    const qreal quoteWidth = std::max<qreal>(layout.readableWidth - 12, 1);
    // Each rule takes its quote's top and height, leaving the note outside. A quote at 100 that is
    // 44 high gets a rule from 100 to 144; its note starts at 156 and, if 22 high, ends at 178, so
    // the next quote starts at 198.
    for (size_t index = 0; index < m_quotes.size(); ++index) {
        y += index == 0 ? 12 : 20;
        m_quotes[index].setPosition(QPointF(quoteX, y));
        const qreal quoteHeight = m_quotes[index].arrange(quoteWidth);
        m_rules.emplace_back(layout.margin, y, 2, quoteHeight);
        y += quoteHeight;
        if (!m_notes[index].text().isEmpty()) {
            y += 12;
            m_notes[index].setPosition(QPointF(quoteX, y));
            y += m_notes[index].arrange(quoteWidth);
        }
    }
    // Short text must not cut off a cover beside it: with text ending at 150 and an image 180
    // high, the bottom is 204 and the card 229 high.
    const qreal bottom = std::max(y, beside ? layout.imageHeight + 24 : 0.0);
    return std::ceil(bottom + 25);
}

// Follows the same order as arrangeFull() with fixed margins of 20 and no cover. At a width of 300
// the content is 260 wide, and quotes run from 32 to 280, clear of the rule at 20.
qreal HighlightCollectionCard::arrangeCompact(qreal width)
{
    const qreal content = std::max<qreal>(width - 40, 1);
    m_faviconFrame = QRectF(22, 18, 12, 12);
    m_publisher.arrange(std::max<qreal>(content - 18, 1));
    m_publisher.setPosition(QPointF(38, 16));
    qreal y = 36;
    if (!m_headline.isEmpty()) {
        m_headline.setPosition(QPointF(20, y));
        y += m_headline.arrange(content);
    }
    if (!m_date.text().isEmpty()) {
        y += 4;
        m_date.arrange(content);
        m_date.setPosition(QPointF(20, y));
        y += 16;
    }
    m_rules.clear();
    const qreal quoteWidth = std::max<qreal>(content - 12, 1);
    for (size_t index = 0; index < m_quotes.size(); ++index) {
        y += 10;
        m_quotes[index].setPosition(QPointF(32, y));
        const qreal quoteHeight = m_quotes[index].arrange(quoteWidth);
        m_rules.emplace_back(20, y, 2, quoteHeight);
        y += quoteHeight;
        if (!m_notes[index].text().isEmpty()) {
            y += 8;
            m_notes[index].setPosition(QPointF(32, y));
            y += m_notes[index].arrange(quoteWidth);
        }
    }
    return std::ceil(y + 16);
}

void HighlightCollectionCard::loadPictures()
{
    // Skips compact cards and covers already given up.
    if (m_hasImage) {
        if (const std::optional<QUrl> cover = coverURL())
            requestImage(*cover, [this](const QImage& image) { acceptCover(image); });
    }
    if (const std::optional<QUrl> favicon = faviconURL()) {
        requestImage(*favicon, [this](const QImage& image) {
            // A null image leaves the current favicon alone. The favicon's frame is fixed by the
            // layout, so a repaint is enough when one arrives.
            if (image.isNull())
                return;
            m_faviconImage = image;
            update();
        });
    }
}

// Before the first layout m_coverFrame is empty and only the 400 by 200 minimum counts;
// arrangeFull() tests the artwork again once the width is known. A rejected or null cover changes
// m_hasImage, so the next arrange() lays out afresh even at the same width.
void HighlightCollectionCard::acceptCover(const QImage& image)
{
    if (!image.isNull() && coverIsLargeEnough(image, m_coverFrame.size())) {
        m_artwork = image;
        update();
        return;
    }
    m_hasImage = false;
    if (onImageChanged)
        onImageChanged();
}

// Leaves m_hasImage and the frames as they are: the card keeps its height, and paintContent()
// fills the cover's place with gray until the picture is loaded again.
void HighlightCollectionCard::dropPictures()
{
    m_artwork = QImage();
    m_faviconImage = QImage();
}

void HighlightCollectionCard::paintContent(QPainter& painter)
{
    const QPalette& colors = palette();
    if (m_hasImage) {
        if (m_artwork.isNull())
            painter.fillRect(m_coverFrame, Theme::gray(3).resolve(colors));
        else
            paintCover(painter, m_coverFrame, m_artwork);
    }
    paintFavicon(painter, m_faviconFrame, m_faviconImage, AppIcon::rss);
    m_publisher.paint(painter, colors);
    if (!m_headline.isEmpty())
        m_headline.paint(painter, colors);
    m_date.paint(painter, colors);
    const QColor bar = Theme::highlightTabPressed().resolve(colors);
    for (const QRectF& rule : m_rules)
        painter.fillRect(rule, bar);
    for (size_t index = 0; index < m_quotes.size(); ++index) {
        m_quotes[index].paint(painter, colors);
        if (!m_notes[index].text().isEmpty())
            m_notes[index].paint(painter, colors);
    }
}

QMenu* HighlightCollectionCard::makeContextMenu()
{
    auto* menu = new QMenu(this);
    QPointer<HighlightCollectionCard> self(this);
    for (size_t index = 0; index < m_highlights.size(); ++index) {
        if (index > 0)
            menu->addSeparator();
        // The actions capture this copy, so they do not depend on the card's vector when
        // triggered.
        const Highlight highlight = m_highlights[index];
        const QString details
            = m_highlights.size() == 1 ? tr("View Note…") : tr("View Note %1…").arg(index + 1);
        menu->addAction(details, this, [self, highlight] {
            if (self && self->onDetails)
                self->onDetails(highlight);
        });
        menu->addAction(tr("Copy Quote"), this,
            [highlight] { QApplication::clipboard()->setText(HighlightCollectionCard::displayQuote(highlight)); });
        menu->addAction(tr("Copy Highlight Link"), this, [highlight] {
            // A highlight without a link leaves the clipboard as it was.
            if (const std::optional<QUrl> link = highlight.link())
                QApplication::clipboard()->setText(link->toString(QUrl::FullyEncoded));
        });
    }
    return menu;
}

void HighlightCollectionCard::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    // popup() returns while the menu is still open, so the menu has to delete itself. This is set
    // here, not in makeContextMenu(), whose other callers get a menu that lives until they or the
    // card delete it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
