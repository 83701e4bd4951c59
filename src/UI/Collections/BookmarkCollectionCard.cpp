/*
 * Shows one bookmark as a clickable card with its source, title, date, summary and, if there is
 * one, a cover image. The constructor prepares the texts, arrange() places them for a width and
 * sets the card's size, and paintContent() draws at those places, so arrange() has to come before
 * painting. Pictures are requested separately and may arrive later or be dropped; when an answer
 * may change the layout, onImageChanged tells the owner, as the card does not arrange itself
 * again.
 */
#include "UI/Collections/BookmarkCollectionCard.h"

#include "Support/ArticleCardLayout.h"
#include "Support/DateText.h"
#include "Support/HTMLText.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Reader/XAuthorView.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QPainter>
#include <cmath>

// m_bookmark has to be initialised before m_hasImage, because coverURL() reads it. Having an
// address is enough to count as having an image at first; the answer to the request settles it
// later.
BookmarkCollectionCard::BookmarkCollectionCard(Bookmark bookmark, QWidget* parent)
    : CollectionCard(parent)
    , openURL([](const QUrl& url) { QDesktopServices::openUrl(url); })
    , m_bookmark(std::move(bookmark))
    , m_hasImage(coverURL().has_value())
{
    const QString saved = tr("Saved on ") + DateText::publicationDate(m_bookmark.createdAt);
    // Assistive technology reads the summary as text: the service's excerpt may hold markup.
    setAccessibleName(m_bookmark.publisher() + QStringLiteral(": ") + m_bookmark.title + QStringLiteral(". ") + saved
        + QStringLiteral(". ") + HTMLText::plainText(m_bookmark.excerpt));
    // A read bookmark is toned down: title and summary both use step 10, where an unread one has
    // 12 and 11.
    const int textGray = isRead() ? 10 : 12;
    const int summaryGray = isRead() ? 10 : 11;
    m_publisher = CardText(m_bookmark.publisher(), { Theme::ui(12.25), Theme::gray(10), 21, 1 });
    m_date = CardText(saved, { Theme::ui(12.25), Theme::gray(10), 21, 1 });
    m_headline = CardText(
        m_bookmark.title, { Theme::font(QStringLiteral("DieGrotesk-B-Bold"), 21), Theme::gray(textGray), 28, 0 });
    m_summary = CardText(HTMLText::excerpt(m_bookmark.excerpt, 300),
        { Theme::serif(14), Theme::gray(summaryGray), 21, 6 });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onOpen)
            onOpen();
    });
    // The author header takes the place of the favicon, publisher and headline; arrange() and
    // paintContent() make the same choice.
    if (m_bookmark.xAuthor) {
        m_authorView = new XAuthorView(*m_bookmark.xAuthor, m_bookmark.faviconURL, m_bookmark.url, isRead(), this);
        // The card takes every click, the header only shows.
        m_authorView->setAttribute(Qt::WA_TransparentForMouseEvents);
        // As the header gets no mouse events, the card's own press state is passed on to it.
        connect(this, &QAbstractButton::pressed, m_authorView, [this] { m_authorView->setPressed(true); });
        connect(this, &QAbstractButton::released, m_authorView, [this] { m_authorView->setPressed(false); });
    }
}

std::optional<QUrl> BookmarkCollectionCard::coverURL() const
{
    return ImageLoader::resolve(m_bookmark.imageURL.value_or(QString()), m_bookmark.url);
}

qreal BookmarkCollectionCard::arrange(qreal width)
{
    // The layout depends on the width and on whether there is an image, so with both unchanged the
    // present height still holds.
    if (width == m_arrangedWidth && m_arrangedHasImage == m_hasImage)
        return height();
    const ArticleCardLayout layout(width, m_hasImage, 0.875);
    const bool beside = m_hasImage && !layout.isStacked;
    m_coverFrame = QRectF(beside ? width - layout.margin - layout.imageWidth : layout.margin, 21, layout.imageWidth,
        layout.imageHeight);
    // A stacked cover pushes the text down: one 100 high puts it at 21 + 100 + 14 = 135. Beside a
    // cover the text starts at 21.
    const qreal top = m_hasImage && layout.isStacked ? 21 + layout.imageHeight + 14 : 21;
    qreal textTop = top;
    if (m_authorView) {
        const qreal headerHeight = m_authorView->arrange(layout.readableWidth);
        m_authorView->move(int(layout.margin), int(top));
        textTop += headerHeight;
    } else {
        // The icon spans 2 to 18 from the margin and the publisher starts at 22. Its width is kept
        // at 1 or more, even on a very narrow card.
        m_faviconFrame = QRectF(layout.margin + 2, top + 2.5, 16, 16);
        m_publisher.arrange(std::max<qreal>(layout.textWidth - 22, 1));
        m_publisher.setPosition(QPointF(layout.margin + 22, top));
        m_headline.setPosition(QPointF(layout.margin, top + 28));
        textTop += 28 + m_headline.arrange(layout.readableWidth);
    }
    m_date.arrange(layout.readableWidth);
    m_date.setPosition(QPointF(layout.margin, textTop + 5.25));
    // With the top at 21 and a headline 56 high, textTop is 21 + 28 + 56 = 105, the date goes to
    // 110.25 and the summary to 140.
    const qreal summaryTop = textTop + 5.25 + 29.75;
    m_summary.setPosition(QPointF(layout.margin, summaryTop));
    const qreal summaryHeight = m_summary.arrange(layout.readableWidth);
    // The taller column decides: a summary from 140 that is 126 high ends at 266 and gives a card
    // of 288, but a cover 300 high beside it ends at 321 and gives 343.
    const qreal bottom = std::max(summaryTop + summaryHeight, beside ? 21 + layout.imageHeight : 0.0);
    const qreal height = std::ceil(bottom + 22);
    m_arrangedWidth = width;
    m_arrangedHasImage = m_hasImage;
    resize(int(std::ceil(width)), int(height));
    update();
    return height;
}

void BookmarkCollectionCard::loadPictures()
{
    if (const std::optional<QUrl> favicon
        = ImageLoader::resolve(m_bookmark.faviconURL.value_or(QString()), m_bookmark.url)) {
        requestImage(*favicon, [this](const QImage& image) {
            // A failed favicon request leaves the current icon as it is.
            if (image.isNull())
                return;
            m_favicon = image;
            update();
        });
    }
    const std::optional<QUrl> cover = coverURL();
    // A cover that failed once is not asked for again: the card is laid out without it.
    if (!cover || (m_coverAnswered && !m_hasImage))
        return;
    requestImage(*cover, [this](const QImage& image) {
        m_cover = image;
        // The owner is told on the first answer and whenever the image's presence flips. A cover
        // loaded again after dropPictures() changes neither, so it just repaints.
        const bool first = !m_coverAnswered;
        m_coverAnswered = true;
        const bool had = m_hasImage;
        m_hasImage = !image.isNull();
        update();
        if ((first || had != m_hasImage) && onImageChanged)
            onImageChanged();
    });
}

// m_hasImage and m_coverAnswered stay as they are, so the layout keeps the cover's place and
// paintContent() fills it with grey until loadPictures() brings the image back.
void BookmarkCollectionCard::dropPictures()
{
    m_cover = QImage();
    m_favicon = QImage();
}

void BookmarkCollectionCard::paintContent(QPainter& painter)
{
    const QPalette& colors = palette();
    if (m_hasImage) {
        if (m_cover.isNull())
            painter.fillRect(m_coverFrame, Theme::gray(3).resolve(colors));
        else
            paintCover(painter, m_coverFrame, m_cover);
    }
    if (!m_authorView) {
        paintFavicon(painter, m_faviconFrame, m_favicon, AppIcon::globe);
        m_publisher.paint(painter, colors);
        m_headline.paint(painter, colors);
    }
    m_date.paint(painter, colors);
    m_summary.paint(painter, colors);
}

void BookmarkCollectionCard::openOriginal()
{
    // Without an original address the menu entry does nothing.
    if (const std::optional<QUrl> url = m_bookmark.originalURL())
        openURL(*url);
}

void BookmarkCollectionCard::contextMenuEvent(QContextMenuEvent* event)
{
    // popup() returns at once, so the menu must outlive this call; it deletes itself when it
    // closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Open Original"), this, &BookmarkCollectionCard::openOriginal);
    menu->popup(event->globalPos());
}
