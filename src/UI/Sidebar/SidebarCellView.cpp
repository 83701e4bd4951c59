/*
 * Keeps the state of one sidebar row and turns it into a layout, colours and a painted row.
 * Configuring comes first, since layout(), layoutKey(), colors() and paint() read the state it
 * leaves. A layout is worked out from the origin and can be kept under its key, so painting needs
 * no measuring. A favicon that is not cached is fetched by a coroutine, which emits
 * faviconLoaded() once an image has arrived, so that the owner can repaint.
 */
#include "UI/Sidebar/SidebarCellView.h"

#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/FeedIconView.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPalette>
#include <QPointer>

namespace {
constexpr int sidebarCellBadgeSize = 14;
constexpr int sidebarCellDotSize = 8;
constexpr int sidebarCellTrailingInset = 6;
constexpr int sidebarCellSpacing = 6;
constexpr int sidebarCellCountSpacing = 8;
// The system font size of regular controls.
constexpr qreal sidebarCellTitleSize = 13;
constexpr qreal sidebarCellGroupTitleSize = 11;

// A symbol in one colour, drawn once for each size, colour and screen and kept: rows share a
// handful of them.
const QImage& sidebarCellSymbol(AppIcon icon, int size, const QColor& tint, qreal ratio)
{
    static QHash<QString, QImage> drawn;
    const QString key = AppIcons::rawValue(icon) + u' ' + QString::number(size) + u' '
        + tint.name(QColor::HexArgb) + u' ' + QString::number(ratio);
    auto found = drawn.find(key);
    if (found == drawn.end())
        found = drawn.insert(key, AppIcons::image(icon, std::nullopt, size).render(tint, ratio));
    // The reference points into the hash and holds only until the next insertion, so draw with it
    // before asking for another symbol.
    return *found;
}

void sidebarCellDrawSymbol(QPainter& painter, const QRect& bounds, AppIcon icon, const QColor& tint, bool circular)
{
    // The ratio is the painting device's own, so a window moved to a screen of another density
    // gets a symbol drawn for that one.
    const QImage& symbol = sidebarCellSymbol(icon, bounds.width(), tint, painter.device()->devicePixelRatioF());
    FeedIconView::paint(painter, bounds, symbol.deviceIndependentSize(), circular, false,
        [&](const QRectF& target) { painter.drawImage(target, symbol); });
}
} // namespace

SidebarCellView::SidebarCellView(ImageLoader* images, QObject* parent)
    : QObject(parent)
    , m_images(images)
{
    m_title.applyFont(Theme::ui(sidebarCellTitleSize));
    QFont countFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    countFont.setPixelSize(11);
    m_countFont = AntialiasedLabel::smoothed(countFont);
}

// A cell serves many rows in turn, so the state of the previous row has to be overwritten here; a
// field left out would show up in the wrong row.
void SidebarCellView::configure(const QString& title, AppIcon icon, const std::optional<QUrl>& faviconURL,
    bool isPublic, bool isPrivate, bool isNewsletter, std::optional<qint64> count, bool showsIndicator)
{
    m_faviconURL = faviconURL;
    m_isGroup = false;
    m_titleLeading = rowTitleLeading;
    // Decided by the icon passed in, before a public row swaps its symbol: a public row with the
    // rss icon gets a circular group symbol.
    m_circular = icon == AppIcon::rss || faviconURL.has_value();
    m_symbol = isPublic ? AppIcon::group : icon;
    m_favicon = QImage();

    m_title.setText(title);
    // A row with the dot gets a title of at least medium weight; any other drops the minimum a
    // previous row may have set.
    m_title.setMinimumWeight(showsIndicator ? std::optional<QFont::Weight>(QFont::Medium) : std::nullopt);
    m_title.applyFont(Theme::ui(sidebarCellTitleSize));

    // Has to follow setText(), because the accessible name is built from the title. A newsletter
    // gets the badge even when it is not private.
    updatePrivateBadge(isPrivate || isNewsletter, isNewsletter);
    // Only an absent count hides the number; a count of 0 is drawn as "0".
    updateCount(count ? std::optional<QString>(QString::number(*count)) : std::nullopt);
    m_showsIndicator = showsIndicator;
    m_toolTip.clear();
    m_accessibleName.clear();

    if (faviconURL)
        showFavicon(*faviconURL);
}

// Badge, count and dot are switched off in case the cell last held an ordinary row. Without
// m_faviconURL, a favicon still loading for that row is not stored when it arrives.
void SidebarCellView::configureGroup(const QString& title)
{
    m_faviconURL.reset();
    m_favicon = QImage();
    m_isGroup = true;
    m_titleLeading = groupTitleLeading;
    m_title.setText(title);
    m_title.setMinimumWeight(std::nullopt);
    m_title.applyFont(Theme::ui(sidebarCellGroupTitleSize, QFont::DemiBold));
    updatePrivateBadge(false, false);
    updateCount(std::nullopt);
    m_showsIndicator = false;
    m_toolTip.clear();
    m_accessibleName.clear();
}

void SidebarCellView::updateCount(const std::optional<QString>& text)
{
    m_count = text;
}

void SidebarCellView::updatePrivateBadge(bool shown, bool isNewsletter)
{
    m_isNewsletterBadge = isNewsletter;
    m_showsBadge = shown;
    // The badge is only drawn, so its meaning is added to the name: "News" becomes "News,
    // Newsletter".
    m_title.setAccessibleName(shown
            ? m_title.text() + QStringLiteral(", ")
                + (isNewsletter ? QStringLiteral("Newsletter") : QStringLiteral("Private subscription"))
            : m_title.text());
}

// The count is fixed at the trailing edge first, and the title gets what is left, cut short if
// need be. A part that is not shown keeps an empty rectangle, which tells paint() to skip it.
SidebarCellView::Layout SidebarCellView::layout(QSize size) const
{
    const int w = size.width();
    const int h = size.height();
    // A 14 high badge in a 28 high row starts at y = 7.
    auto centred = [h](int x, int width, int height) { return QRect(x, (h - height) / 2, width, height); };

    Layout placed;
    if (showsIcon())
        placed.icon = centred(0, iconSize, iconSize);

    int titleLimit = w - sidebarCellTrailingInset;
    if (m_count) {
        const int countWidth = QFontMetrics(m_countFont)
                                   .boundingRect(QRect(0, 0, 2000, 2000), Qt::AlignRight | Qt::AlignVCenter, *m_count)
                                   .width();
        // In a row 200 wide, a count 20 wide starts at 174 and the title has to end by 166.
        const int countLeft = w - sidebarCellTrailingInset - countWidth;
        placed.count = centred(countLeft, countWidth, h);
        titleLimit = countLeft - sidebarCellCountSpacing;
    }
    // The badge and the dot follow the title and must fit before the trailing edge.
    int trailingParts = 0;
    if (m_showsBadge)
        trailingParts += sidebarCellSpacing + sidebarCellBadgeSize;
    if (m_showsIndicator)
        trailingParts += sidebarCellSpacing + sidebarCellDotSize;
    const QFontMetrics titleMetrics(m_title.font());
    const int natural = titleMetrics.horizontalAdvance(m_title.text()) + 1;
    // With badge and dot but no count, a row 200 wide has trailingParts = 20 + 14 = 34, so the
    // title ends by 160. The badge then takes 166 to 180 and the dot 186 to 194, just at the
    // inset. The lower bound of 0 covers rows too narrow for a title.
    const int titleWidth = std::max(0, std::min(natural, std::min(titleLimit, w - sidebarCellTrailingInset - trailingParts) - m_titleLeading));
    placed.title = centred(m_titleLeading, titleWidth, h);
    placed.titleText = titleMetrics.elidedText(m_title.text(), Qt::ElideRight, titleWidth);

    int x = m_titleLeading + titleWidth;
    if (m_showsBadge) {
        placed.badge = centred(x + sidebarCellSpacing, sidebarCellBadgeSize, sidebarCellBadgeSize);
        x += sidebarCellSpacing + sidebarCellBadgeSize;
    }
    if (m_showsIndicator)
        placed.indicator = centred(x + sidebarCellSpacing, sidebarCellDotSize, sidebarCellDotSize);
    return placed;
}

// Has to name whatever layout() depends on: a value left out would let one row be drawn with
// another's layout. Parts that are off stay as empty strings, so each value keeps its position,
// and the separator keeps width 12 and height 3 apart from width 1 and height 23.
QString SidebarCellView::layoutKey(QSize size) const
{
    return QStringList { QString::number(size.width()), QString::number(size.height()),
        m_isGroup ? QStringLiteral("g") : QString(), m_showsBadge ? QStringLiteral("b") : QString(),
        m_showsIndicator ? QStringLiteral("i") : QString(), m_count ? QStringLiteral("c") + *m_count : QString(),
        m_title.font().key(), m_title.text() }
        .join(QChar(0x1f));
}

SidebarCellView::Colors SidebarCellView::colors(const QPalette& palette, BackgroundStyle style) const
{
    const QColor icon = Theme::gray(9).resolve(palette);
    // On a highlighted row everything but the icon takes the selection's text colour.
    if (style == BackgroundStyle::emphasized) {
        const QColor selected = palette.color(QPalette::Active, QPalette::HighlightedText);
        return { icon, selected, selected, selected, selected };
    }
    return { icon, Theme::gray(m_isGroup ? 10 : 12).resolve(palette), Theme::gray(9).resolve(palette),
        Theme::gray(10).resolve(palette), Theme::unreadIndicator().resolve(palette) };
}

// The layout must come from this cell's present state, or from a cell with the same key. The
// painter is shared with the rest of the list, so its offset, pen, brush and font are put back at
// the end.
void SidebarCellView::paint(QPainter& painter, QPoint origin, const Layout& layout, const Colors& colors) const
{
    painter.save();
    painter.translate(origin);
    if (!layout.icon.isEmpty()) {
        if (showsFavicon()) {
            FeedIconView::paint(painter, layout.icon, m_favicon.deviceIndependentSize(), m_circular, m_circular,
                [&](const QRectF& target) { painter.drawImage(target, m_favicon); });
        } else {
            sidebarCellDrawSymbol(painter, layout.icon, m_symbol, colors.icon, m_circular);
        }
    }
    painter.setPen(colors.title);
    painter.setFont(m_title.font());
    painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter, layout.titleText);
    if (!layout.badge.isEmpty())
        sidebarCellDrawSymbol(painter, layout.badge, m_isNewsletterBadge ? AppIcon::envelope : AppIcon::lock,
            colors.badge, false);
    // The text comes from the cell, not the layout; they agree because the count is part of the
    // layout key.
    if (!layout.count.isEmpty() && m_count) {
        painter.setPen(colors.count);
        painter.setFont(m_countFont);
        painter.drawText(layout.count, Qt::AlignRight | Qt::AlignVCenter, *m_count);
    }
    if (!layout.indicator.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors.indicator);
        painter.drawEllipse(QRectF(layout.indicator));
    }
    painter.restore();
}

void SidebarCellView::showFavicon(const QUrl& url)
{
    m_favicon = images().cachedFavicon(url);
    // Rows are configured again on each repaint, so without the two sets one address would be
    // requested over and over, whether still loading or already failed.
    if (m_favicon.isNull() && !m_loadingFavicons.contains(url) && !m_failedFavicons.contains(url))
        detach(loadFavicon(url));
}

// The address is taken by value, since the caller's reference may be gone when the coroutine
// resumes.
QCoro::Task<void> SidebarCellView::loadFavicon(QUrl url)
{
    QPointer<SidebarCellView> self(this);
    m_loadingFavicons.insert(url);
    const QImage image = co_await images().favicon(url);
    // The cell may have been deleted during the wait; no member may be touched before this check.
    if (!self)
        co_return;
    m_loadingFavicons.remove(url);
    if (image.isNull()) {
        // This cell does not ask for the address again. Nothing changed on screen, so no signal is
        // sent.
        m_failedFavicons.insert(url);
        co_return;
    }
    // The cell may hold another row by now, whose icon must not be replaced. The signal still goes
    // out, as the row that wanted the image looks it up again when repainted.
    if (m_faviconURL == url)
        m_favicon = image;
    Q_EMIT faviconLoaded();
}

ImageLoader& SidebarCellView::images()
{
    // The shared loader is looked up on first need, not when the cell is made.
    if (!m_images)
        m_images = &ImageLoader::shared();
    return *m_images;
}
