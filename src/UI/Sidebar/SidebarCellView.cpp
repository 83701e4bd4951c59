#include "UI/Sidebar/SidebarCellView.h"

#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/FeedIconView.h"
#include "UI/Sidebar/SidebarTitleLabel.h"
#include "UI/Sidebar/UnreadDotView.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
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

void sidebarCellSetTextColor(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, color);
    widget.setPalette(palette);
}
} // namespace

SidebarCellView::SidebarCellView(ImageLoader* images, QWidget* parent)
    : QWidget(parent)
    , m_icon(new FeedIconView(this))
    , m_title(new SidebarTitleLabel(this))
    , m_privateBadge(new FeedIconView(this))
    , m_countLabel(new AntialiasedLabel(QString(), this))
    , m_indicator(new UnreadDotView(this))
    , m_images(images)
{
    build();
}

void SidebarCellView::build()
{
    m_icon->setFixedSize(iconSize, iconSize);

    m_title->applyFont(Theme::ui(sidebarCellTitleSize));

    m_privateBadge->setUsesCircularCrop(false);
    m_privateBadge->setFixedSize(sidebarCellBadgeSize, sidebarCellBadgeSize);
    m_privateBadge->setTemplateImage(AppIcons::image(AppIcon::lock, std::nullopt, sidebarCellBadgeSize));
    m_privateBadge->hide();

    QFont countFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    countFont.setPixelSize(11);
    m_countLabel->setFont(countFont);
    m_countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_countLabel->hide();

    m_indicator->setFixedSize(sidebarCellDotSize, sidebarCellDotSize);
    m_indicator->hide();

    updateTextColor();
}

void SidebarCellView::configure(const QString& title, AppIcon icon, const std::optional<QUrl>& faviconURL,
    bool isPublic, bool isPrivate, bool isNewsletter, std::optional<qint64> count, bool showsIndicator)
{
    m_faviconURL = faviconURL;
    m_isGroup = false;
    m_titleLeading = rowTitleLeading;
    m_icon->show();

    m_icon->setUsesCircularCrop(icon == AppIcon::rss || faviconURL.has_value());
    if (const AppIcon shown = isPublic ? AppIcon::group : icon; m_shownIcon != shown) {
        m_icon->setTemplateImage(AppIcons::image(shown, std::nullopt, iconSize));
        m_shownIcon = shown;
        m_shownFavicon.reset();
    }
    m_icon->setTintColor(Theme::gray(9).resolve(palette()));

    m_title->setText(title);
    m_title->setMinimumWeight(showsIndicator ? std::optional<QFont::Weight>(QFont::Medium) : std::nullopt);
    m_title->applyFont(Theme::ui(sidebarCellTitleSize));

    updatePrivateBadge(isPrivate || isNewsletter, isNewsletter);
    updateCount(count ? std::optional<QString>(QString::number(*count)) : std::nullopt);
    m_indicator->setVisible(showsIndicator);

    updateTextColor();
    setToolTip(QString());
    setAccessibleName(QString());

    if (faviconURL)
        showFavicon(*faviconURL);
    layoutParts();
}

void SidebarCellView::configureGroup(const QString& title)
{
    m_faviconURL.reset();
    m_isGroup = true;
    m_titleLeading = groupTitleLeading;
    m_icon->hide();
    m_title->setText(title);
    m_title->setMinimumWeight(std::nullopt);
    m_title->applyFont(Theme::ui(sidebarCellGroupTitleSize, QFont::DemiBold));
    updatePrivateBadge(false, false);
    updateCount(std::nullopt);
    m_indicator->hide();
    updateTextColor();
    setToolTip(QString());
    setAccessibleName(QString());
    layoutParts();
}

void SidebarCellView::updateCount(const std::optional<QString>& text)
{
    m_countLabel->setText(text.value_or(QString()));
    m_countLabel->setVisible(text.has_value());
    layoutParts();
}

void SidebarCellView::updatePrivateBadge(bool shown, bool isNewsletter)
{
    if (isNewsletter != m_isNewsletterBadge) {
        m_isNewsletterBadge = isNewsletter;
        m_privateBadge->setTemplateImage(
            AppIcons::image(isNewsletter ? AppIcon::envelope : AppIcon::lock, std::nullopt, sidebarCellBadgeSize));
    }
    m_privateBadge->setVisible(shown);
    m_title->setAccessibleName(shown
            ? m_title->text() + QStringLiteral(", ")
                + (isNewsletter ? QStringLiteral("Newsletter") : QStringLiteral("Private subscription"))
            : m_title->text());
    layoutParts();
}

void SidebarCellView::updateTextColor()
{
    const QPalette& colors = palette();
    if (m_backgroundStyle == BackgroundStyle::emphasized) {
        const QColor selected = colors.color(QPalette::Active, QPalette::HighlightedText);
        sidebarCellSetTextColor(*m_title, selected);
        m_privateBadge->setTintColor(selected);
        sidebarCellSetTextColor(*m_countLabel, selected);
        m_indicator->setColor(selected);
        return;
    }
    sidebarCellSetTextColor(*m_title, Theme::gray(m_isGroup ? 10 : 12).resolve(colors));
    m_privateBadge->setTintColor(Theme::gray(9).resolve(colors));
    sidebarCellSetTextColor(*m_countLabel, Theme::gray(10).resolve(colors));
    m_indicator->setColor(Theme::unreadIndicator().resolve(colors));
}

QString SidebarCellView::drawingKey() const
{
    const QString icon = m_isGroup ? QString()
        : m_shownIcon              ? AppIcons::rawValue(*m_shownIcon)
                                   : m_shownFavicon.value_or(QUrl()).toString();
    const auto colorOf = [](const QWidget* part) { return part->palette().color(QPalette::WindowText).name(QColor::HexArgb); };
    return QStringList { QString::number(width()), QString::number(height()), QString::number(int(m_backgroundStyle)),
        icon, m_icon->usesCircularCrop() ? QStringLiteral("o") : QStringLiteral("s"),
        m_isNewsletterBadge ? QStringLiteral("n") : QStringLiteral("l"),
        m_privateBadge->isHidden() ? QString() : QStringLiteral("b"), m_indicator->isHidden() ? QString() : m_indicator->color().name(),
        m_countLabel->isHidden() ? QString() : m_countLabel->text(), colorOf(m_title), colorOf(m_countLabel),
        m_title->font().key(), m_title->text() }
        .join(QChar(0x1f));
}

void SidebarCellView::setBackgroundStyle(BackgroundStyle style)
{
    m_backgroundStyle = style;
    updateTextColor();
}

void SidebarCellView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updateTextColor();
}

void SidebarCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void SidebarCellView::layoutParts()
{
    const int w = width();
    const int h = height();
    auto centred = [h](int x, int width, int height) { return QRect(x, (h - height) / 2, width, height); };

    m_icon->setGeometry(centred(0, iconSize, iconSize));

    int titleLimit = w - sidebarCellTrailingInset;
    if (!m_countLabel->isHidden()) {
        const int countWidth = m_countLabel->sizeHint().width();
        const int countLeft = w - sidebarCellTrailingInset - countWidth;
        m_countLabel->setGeometry(centred(countLeft, countWidth, h));
        titleLimit = countLeft - sidebarCellCountSpacing;
    }
    // The badge and the dot follow the title and must fit before the trailing edge.
    int trailingParts = 0;
    if (!m_privateBadge->isHidden())
        trailingParts += sidebarCellSpacing + sidebarCellBadgeSize;
    if (!m_indicator->isHidden())
        trailingParts += sidebarCellSpacing + sidebarCellDotSize;
    const int natural = m_title->fontMetrics().horizontalAdvance(m_title->text()) + 1;
    const int titleWidth = std::max(0, std::min(natural, std::min(titleLimit, w - sidebarCellTrailingInset - trailingParts) - m_titleLeading));
    m_title->setGeometry(centred(m_titleLeading, titleWidth, h));

    int x = m_titleLeading + titleWidth;
    if (!m_privateBadge->isHidden()) {
        m_privateBadge->setGeometry(centred(x + sidebarCellSpacing, sidebarCellBadgeSize, sidebarCellBadgeSize));
        x += sidebarCellSpacing + sidebarCellBadgeSize;
    }
    if (!m_indicator->isHidden())
        m_indicator->setGeometry(centred(x + sidebarCellSpacing, sidebarCellDotSize, sidebarCellDotSize));
}

void SidebarCellView::showFavicon(const QUrl& url)
{
    const QImage cached = images().cachedFavicon(url);
    if (!cached.isNull()) {
        m_icon->setImage(cached);
        m_shownIcon.reset();
        m_shownFavicon = url;
        return;
    }
    if (!m_loadingFavicons.contains(url) && !m_failedFavicons.contains(url))
        detach(loadFavicon(url));
}

QCoro::Task<void> SidebarCellView::loadFavicon(QUrl url)
{
    QPointer<SidebarCellView> self(this);
    m_loadingFavicons.insert(url);
    const QImage image = co_await images().favicon(url);
    if (!self)
        co_return;
    m_loadingFavicons.remove(url);
    if (image.isNull()) {
        m_failedFavicons.insert(url);
        co_return;
    }
    if (m_faviconURL == url) {
        m_icon->setImage(image);
        m_shownIcon.reset();
        m_shownFavicon = url;
    }
    Q_EMIT faviconLoaded();
}

ImageLoader& SidebarCellView::images()
{
    if (!m_images)
        m_images = &ImageLoader::shared();
    return *m_images;
}
