/*
 * Turns a channel, a feed or one search result into a row of the search list and draws it. A
 * configure call resets the row and fills five text labels, the flags and the picture addresses;
 * arrange then sets frames for a given width and returns the row's height; paint draws from those
 * frames. That order matters, because configuring alone gives the labels no layout, and a new
 * width needs arrange again. Pictures are requested while painting, and their space is set
 * beforehand from the addresses alone, so a late picture does not change the height.
 */
#include "UI/Search/SearchResultCell.h"

#include "Networking/ArticleSearchResult.h"
#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Support/DateText.h"
#include "Support/ImageLoader.h"
#include "Support/TemplateImage.h"
#include "Support/Theme.h"
#include "UI/Articles/RowImageStore.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr double sourceLineHeight = 20;
// 1.25 times the 18.2 headline size: 18.2 × 1.25 = 22.75.
constexpr double headlineLineHeight = 22.75;
constexpr double snippetLineHeight = 18;
constexpr double noteLineHeight = 18;
constexpr double metadataLineHeight = 20;
// The 84 wide picture plus the 24 gap between it and the text.
constexpr double thumbnailColumn = 108;
// The picture's top at 38, its height of 84 and a bottom margin of 12 add up to 134. Change it
// together with the frames set in arrange.
constexpr double minimumHeightBesideThumbnail = 134;

QFont uiFont(qreal size)
{
    return Theme::ui(size, QFont::Normal);
}

QFont titleFont()
{
    return Theme::font(QStringLiteral("DieGrotesk-B-Bold"), 18.2);
}

// The glyphs of the rows, drawn often: each size of each icon is read once. A map keeps each
// image in place as others are added, and frees them when the program ends.
const TemplateImage& icon(AppIcon which, qreal size)
{
    static std::map<std::pair<int, int>, TemplateImage> images;
    // The size is keyed in hundredths as a whole number, so 12 becomes 1200 and lookups do not
    // depend on comparing floating-point values.
    const std::pair<int, int> key(int(which), int(size * 100));
    auto found = images.find(key);
    if (found == images.end())
        found = images.emplace(key, AppIcons::image(which, std::nullopt, size)).first;
    return found->second;
}

// Fills the frame without distorting the image, cutting off what sticks out. A 200 × 100 image in
// an 84 × 84 frame is scaled to 168 × 84 and centred, so 42 is clipped on the left and on the
// right.
void drawCover(QPainter& painter, const QRectF& frame, const QImage& image, double radius)
{
    QPainterPath clip;
    clip.addRoundedRect(frame, radius, radius);
    painter.save();
    painter.setClipPath(clip);
    const QSizeF scaled = QSizeF(image.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
    const QRectF target(frame.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    painter.drawImage(target, image);
    painter.restore();
}

// A picture that has arrived, or none; asks for it, decoded to cover `slot` on `painter`'s
// device, when what is held does not answer for that slot.
QImage picture(RowImageStore* images, const std::optional<QUrl>& url, const QRectF& slot, const QPainter& painter)
{
    if (!images || !url)
        return {};
    const double ratio = painter.device()->devicePixelRatioF();
    // Device pixels, rounded up so the picture is never smaller than its slot: 84 at a ratio of
    // 1.5 asks for 126.
    const QSize pixels(int(std::ceil(slot.width() * ratio)), int(std::ceil(slot.height() * ratio)));
    if (!images->hasFinished(*url, pixels))
        images->request(*url, pixels);
    // May be null while the request is under way, so callers test for that and draw a glyph or
    // nothing instead.
    return images->image(*url);
}

} // namespace

QString SearchResultCell::addressWithoutScheme(const QString& address)
{
    static const QRegularExpression scheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    QString shown = address;
    return shown.remove(scheme);
}

// Puts back the defaults that the configure methods build on, so a reused cell keeps no text,
// address or flag of its previous row. Shortcuts, meaning channels and feeds, always reserve the
// picture column for their tile; a result does so only once a thumbnail address is found.
void SearchResultCell::reset(Kind kind)
{
    m_kind = kind;
    m_source = { QString(), false, uiFont(12.25), sourceLineHeight, 1, 10, {} };
    m_headline = { QString(), false, titleFont(), headlineLineHeight, 2, 12, {} };
    m_snippet = { QString(), false, Theme::serif(14), snippetLineHeight, 2, 11, {} };
    m_note = { QString(), false, uiFont(14), noteLineHeight, 1, 12, {} };
    m_metadata = { QString(), false, uiFont(12.25), metadataLineHeight, 1, 10, {} };
    m_faviconURL.reset();
    m_thumbnailURL.reset();
    m_tileURL.reset();
    m_isShortcut = kind != Kind::result;
    m_hasThumbnail = m_isShortcut;
    m_isHighlight = false;
    m_showsBookmarkIcon = false;
    m_circularFavicon = kind == Kind::result;
    m_quoteRule = QRectF();
}

void SearchResultCell::configure(const Channel& channel)
{
    reset(Kind::channel);
    m_faviconIcon = AppIcon::hash;
    m_tileIcon = AppIcon::hash;
    m_source.text = QStringLiteral("Channel");
    m_headline.text = channel.name;
    m_snippet.text = channel.description.value_or(QString());
    m_metadata.text = channel.createdAt ? DateText::publicationDate(channel.createdAt) : QString();
}

void SearchResultCell::configure(const Feed& feed)
{
    reset(Kind::feed);
    m_faviconIcon = AppIcon::rss;
    m_tileIcon = AppIcon::rss;
    m_source.text = QStringLiteral("Feed");
    m_headline.text = feed.title;
    // Replaces the whole label, since an address uses the small interface font and a paler colour
    // step than the serif description of a channel.
    m_snippet = { addressWithoutScheme(feed.url), false, uiFont(12.25), snippetLineHeight, 2, 10, {} };
    m_metadata.text = feed.isPrivate ? QStringLiteral("Private") : QString();
    // Resolved against the full feed address, not the shortened one shown, because a relative icon
    // path needs the scheme and host.
    m_tileURL = ImageLoader::resolve(feed.faviconURL.value_or(QString()), feed.url);
}

void SearchResultCell::configure(const ArticleSearchResult& result, bool readHere)
{
    reset(Kind::result);
    const FeedItem& article = result.article;
    const bool isBookmark = result.bookmark.has_value();
    // A bookmark counts as read only by its own flag; for other results either the service's flag
    // or the caller's readHere is enough.
    const bool isRead = isBookmark ? result.isRead : (result.isRead || readHere);
    m_isHighlight = result.highlight.has_value();
    m_showsBookmarkIcon = isBookmark;
    const QString address = article.url.value_or(QString());
    m_thumbnailURL = ImageLoader::resolve(article.imageURL.value_or(QString()), address);
    m_hasThumbnail = m_thumbnailURL.has_value();
    m_faviconIcon = isBookmark ? AppIcon::globe : AppIcon::rss;
    m_faviconURL = ImageLoader::resolve(article.feedFavicon.value_or(QString()),
        isBookmark ? address : article.feedURL.value_or(QString()));

    QString source;
    if (result.feedTitleHighlight)
        source = *result.feedTitleHighlight;
    else if (article.feedTitle)
        source = *article.feedTitle;
    else if (isBookmark) {
        const QUrl url(address);
        source = url.isValid() && !url.host().isEmpty() ? url.host() : QStringLiteral("Website");
    } else {
        source = QStringLiteral("Feed");
    }
    m_source.text = source;
    m_source.marked = true;

    m_headline.text = result.titleHighlight.value_or(article.title);
    m_headline.marked = true;
    m_headline.colorStep = isRead ? 10 : 12;
    m_snippet.text = result.snippet;
    m_snippet.marked = true;
    m_snippet.colorStep = isRead ? 10 : 11;
    if (result.highlight && !result.highlight->note.isEmpty()) {
        m_note.text = result.noteSnippet.value_or(result.highlight->note);
        m_note.marked = true;
        // The note takes one line, so the snippet gives up its second.
        m_snippet.maxLines = 1;
    }

    QStringList parts;
    if (const auto author = result.authorHighlight ? result.authorHighlight : result.author; author && !author->isEmpty())
        parts.append(*author);
    if (article.publishedAt)
        parts.append((isBookmark ? QStringLiteral("Saved on ") : QString()) + DateText::publicationDate(article.publishedAt));
    if (result.isPrivate && !isBookmark)
        parts.append(QStringLiteral("Private"));
    if (isRead)
        parts.append(QStringLiteral("Read"));
    m_metadata.text = parts.join(QStringLiteral("  "));
    m_metadata.marked = true;
}

// Lays the text out 1 below y and then makes the frame 2 taller, which leaves 1 of room above and
// below. Callers advance by this enlarged height.
void SearchResultCell::place(Label& label, double x, double y, double width)
{
    label.layout = ItemRowLayout::layoutText(label.text, label.marked, label.font, label.lineHeight, width,
        QPointF(x, y + 1), label.maxLines);
    label.layout.frame.setHeight(label.layout.frame.height() + 2);
}

double SearchResultCell::arrange(double width)
{
    // At a width of 500 with a picture the text gets 500 − 24 − 108 = 368. The floor of 1 keeps a
    // very narrow row from producing a negative width.
    const double textWidth = std::max(width - 24 - (m_hasThumbnail ? thumbnailColumn : 0), 1.0);
    m_favicon = QRectF(12, 14, 16, 16);
    place(m_source, 32, 12, std::max(textWidth - 18, 1.0));

    double y = 38;
    if (m_headline.text.trimmed().isEmpty()) {
        // An empty headline takes no height, so the snippet starts at 38 in its place.
        m_headline.layout = ItemRowLayout::Text();
        m_headline.layout.frame = QRectF(12, 38, textWidth, 0);
    } else {
        place(m_headline, 12, y, textWidth);
        y += m_headline.layout.frame.height();
    }

    // Cleared first because paint draws all five labels, and a layout left from an earlier pass
    // would show up again.
    m_note.layout = ItemRowLayout::Text();
    m_snippet.layout = ItemRowLayout::Text();
    if (!m_snippet.text.isEmpty()) {
        // A highlight's snippet moves right to clear the 2 wide rule at its left, and narrows
        // equally to keep the same right edge.
        const double indent = m_isHighlight ? 12 : 0;
        place(m_snippet, 12 + indent, y, textWidth - indent);
        const double height = m_snippet.layout.frame.height();
        m_quoteRule = m_isHighlight ? QRectF(12, y, 2, height) : QRectF();
        y += height;
    }
    if (!m_note.text.isEmpty()) {
        y += 4;
        place(m_note, 24, y, textWidth - 12);
        y += m_note.layout.frame.height();
    }

    const double bookmarkShift = m_showsBookmarkIcon ? 16 : 0;
    m_bookmarkIcon = QRectF(12, y + 12, 12, 12);
    place(m_metadata, 12 + bookmarkShift, y + 8, textWidth - bookmarkShift);
    y += 28;

    m_thumbnail = QRectF(width - 96, 38, 84, 84);
    // Centred in the tile: (84 − 36) / 2 = 24 from its left and top.
    m_tileIconFrame = QRectF(width - 72, 62, 36, 36);
    // A row with no headline, snippet or note comes to 38 + 28 + 12 = 78, which a picture raises
    // to 134.
    return std::max(y + 12, m_hasThumbnail ? minimumHeightBesideThumbnail : 0.0);
}

void SearchResultCell::paint(QPainter& painter, QPointF origin, const QPalette& palette, RowImageStore* images) const
{
    painter.save();
    painter.translate(origin);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QColor iconTint = Theme::gray(10).resolve(palette);
    const QImage favicon = picture(images, m_faviconURL, m_favicon, painter);
    if (!favicon.isNull()) {
        // Half the width as radius makes a circle, 8 for the 16 wide slot.
        drawCover(painter, m_favicon, favicon, m_circularFavicon ? m_favicon.width() / 2 : 0);
    } else {
        const QRectF glyph(m_favicon.center() - QPointF(6, 6), QSizeF(12, 12));
        icon(m_faviconIcon, 12).paint(painter, glyph, iconTint);
    }

    // The frames already hold positions within the row, and the painter has been moved to the
    // row's origin, so no further offset is passed.
    for (const Label* label : { &m_source, &m_headline, &m_snippet, &m_note, &m_metadata })
        ItemRowLayout::draw(painter, label->layout, QPointF(), Theme::gray(label->colorStep).resolve(palette), palette);

    if (m_showsBookmarkIcon)
        icon(AppIcon::bookmark, 12).paint(painter, m_bookmarkIcon, iconTint);
    if (!m_quoteRule.isEmpty())
        painter.fillRect(m_quoteRule, Theme::highlightTabPressed().resolve(palette));

    if (m_isShortcut) {
        QPainterPath tile;
        tile.addRoundedRect(m_thumbnail, 4, 4);
        painter.fillPath(tile, Theme::shortcutIconBackground().resolve(palette));
        const QImage own = picture(images, m_tileURL, m_tileIconFrame, painter);
        if (!own.isNull())
            drawCover(painter, m_tileIconFrame, own, 2);
        else
            icon(m_tileIcon, 36).paint(painter, m_tileIconFrame, iconTint);
    } else if (m_hasThumbnail) {
        // Nothing is drawn until the thumbnail arrives; the column simply stays blank.
        const QImage thumbnail = picture(images, m_thumbnailURL, m_thumbnail, painter);
        if (!thumbnail.isNull())
            drawCover(painter, m_thumbnail, thumbnail, 4);
    }
    painter.restore();
}
