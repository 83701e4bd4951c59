/*
 * Shows an icon and a title in one row and renders the text anew whenever its width, its content
 * or the palette changes. configure() stores the full texts and the colour, renders them, and
 * reloads the icon only if its source differs. renderTitle() starts from the stored texts, so a
 * title cut short in a narrow window comes back when there is room. Favicons load in detached
 * coroutines that carry a generation number, which keeps a late one from replacing a newer icon.
 */
#include "UI/MainWindow/BrowseTitleView.h"

#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/FeedIconView.h"
#include "UI/Foundation/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>

namespace {
constexpr int browseTitleSpacing = 7;
} // namespace

BrowseTitleView::BrowseTitleView(QWidget* parent, ImageLoader* loader)
    : QWidget(parent)
    , m_loader(loader ? *loader : ImageLoader::shared())
    , m_icon(new FeedIconView)
    , m_title(new AntialiasedLabel)
    , m_titleColor(Theme::gray(11))
{
    m_icon->setFixedSize(iconSize, iconSize);
    m_title->setFont(Theme::ui(Theme::controlFontSize));
    // The label takes the width it is given and elides into it.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The label's width can change while the view's does not, for instance when the icon is
    // hidden, so the label itself is watched.
    m_title->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(browseTitleSpacing);
    layout->addWidget(m_icon, 0, Qt::AlignVCenter);
    layout->addWidget(m_title, 1, Qt::AlignVCenter);
    setMaximumWidth(widthLimit);
}

void BrowseTitleView::configure(const QString& title, bool isFeed, const std::optional<QUrl>& faviconURL,
    std::optional<AppIcon> symbol, std::optional<DynamicColor> titleColor, const std::optional<QString>& detail)
{
    const bool plain = !symbol && !isFeed;
    // Without a colour from the caller, a title with no icon gets gray 11 and one with an icon
    // gray 12.
    m_titleColor = titleColor ? std::move(*titleColor) : Theme::gray(plain ? 11 : 12);
    m_titleText = title;
    m_detail = detail;
    PlainText::setToolTip(*this, detail ? title + u' ' + *detail : title);
    renderTitle();
    updateGeometry();

    m_icon->setVisible(!plain);
    m_icon->setUsesCircularCrop(isFeed);
    const std::optional<QUrl> iconURL = isFeed ? faviconURL : std::nullopt;
    // The same source keeps the image on display, so a mere title change does not fall back to the
    // placeholder and load again.
    if (iconURL == m_iconURL && symbol == m_symbol && m_icon->hasImage())
        return;

    // Raised before the new load starts, so that loads still under way no longer match.
    ++m_iconGeneration;
    m_iconURL = iconURL;
    m_symbol = symbol;
    // Stands in until the favicon arrives, and stays if the load yields a null image.
    m_icon->setTemplateImage(AppIcons::image(symbol.value_or(AppIcon::rss), std::nullopt, iconSize));
    m_icon->setTintColor(Theme::gray(10));
    if (!iconURL)
        return;
    // A favicon in the loader's memory arrives before this returns: the load starts at once
    // and finishes without waiting.
    detach(loadFavicon(QPointer<BrowseTitleView>(this), &m_loader, *iconURL, m_iconGeneration));
}

QSize BrowseTitleView::sizeHint() const
{
    // Measured from the full text, not the label's elided one: otherwise a title once cut short
    // would never ask for its width back. With an icon, 100 pixels of text give 18 + 7 + 100 + 1 =
    // 126, and 300 are capped at 260.
    const int textWidth = m_title->fontMetrics().horizontalAdvance(m_detail ? m_titleText + u' ' + *m_detail : m_titleText);
    // isVisibleTo() also holds before the window is shown, when isVisible() would still be false.
    const int iconWidth = m_icon->isVisibleTo(this) ? iconSize + browseTitleSpacing : 0;
    const int rowHeight = std::max(iconSize, m_title->sizeHint().height());
    const QMargins margins = contentsMargins();
    return QSize(std::min(widthLimit, iconWidth + textWidth + 1) + margins.left() + margins.right(),
        rowHeight + margins.top() + margins.bottom());
}

bool BrowseTitleView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        renderTitle();
    return QWidget::eventFilter(watched, event);
}

void BrowseTitleView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ContentsRectChange) {
        const QMargins margins = contentsMargins();
        // The limit covers icon and text alone, so margins of 10 on both sides raise the maximum
        // to 280.
        setMaximumWidth(widthLimit + margins.left() + margins.right());
        updateGeometry();
    } else if (event->type() == QEvent::PaletteChange) {
        // The title's two colours are written into its markup.
        renderTitle();
    }
}

void BrowseTitleView::renderTitle()
{
    const QColor titleColor = m_titleColor.resolve(palette());
    const QFontMetrics metrics = m_title->fontMetrics();
    const int width = m_title->width();
    if (!m_detail) {
        m_title->setTextFormat(Qt::PlainText);
        QPalette colors = m_title->palette();
        colors.setColor(QPalette::WindowText, titleColor);
        m_title->setPalette(colors);
        m_title->setText(metrics.elidedText(m_titleText, Qt::ElideRight, width));
        return;
    }
    // Two colours need markup; both parts are escaped, so the texts stay plain.
    const QString whole = m_titleText + u' ' + *m_detail;
    // Elided as one string, then split again at the end of the title.
    const QString elided = metrics.elidedText(whole, Qt::ElideRight, width);
    // When elided, the last character is the ellipsis and does not count as title. For "News" with
    // detail "12 feeds", "News 12…" splits after min(4, 7) = 4 characters, and "Ne…" after min(4,
    // 2) = 2, so the ellipsis takes the detail's colour.
    const qsizetype titleLength = elided == whole ? m_titleText.size() : std::min(m_titleText.size(), elided.size() - 1);
    const QString detailColor = Theme::gray(10).resolve(palette()).name(QColor::HexArgb);
    m_title->setTextFormat(Qt::RichText);
    // One arg() call with all four texts replaces the markers in a single pass, so a "%3" inside a
    // title stays as it is.
    m_title->setText(QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span>")
                         .arg(titleColor.name(QColor::HexArgb), elided.left(titleLength).toHtmlEscaped(), detailColor,
                             elided.mid(titleLength).toHtmlEscaped()));
}

// Static, with a QPointer in place of `this`, because the view may be deleted while the load
// waits.
QCoro::Task<void> BrowseTitleView::loadFavicon(QPointer<BrowseTitleView> view, ImageLoader* loader, QUrl url,
    quint64 generation)
{
    const QImage image = co_await loader->image(url, false);
    // If feed A starts as generation 1 and feed B raises it to 2 before A's image arrives, A's
    // image is dropped here.
    if (!view || view->m_iconGeneration != generation || image.isNull())
        co_return;
    view->m_icon->setImage(image);
}
