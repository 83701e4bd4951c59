/*
 * Builds the whole row once in the constructor and never updates its contents, so a changed row
 * needs a new cell. Icons start as tinted symbols, and a favicon replaces its symbol later if the
 * download succeeds. After that only two flags change: the owning list sets whether the cell is
 * interactive and whether it is highlighted, and paintEvent() combines them with the mouse
 * position into a background plate.
 */
#include "UI/Subscriptions/SubscriptionResultCell.h"

#include "Support/Theme.h"

#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"
#include "UI/Foundation/FeedIconView.h"
#include "UI/Foundation/PlainText.h"
#include "UI/Subscriptions/SubscriptionLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace {


FeedIconView* symbolView(AppIcon icon, int size, const DynamicColor& tint, const std::optional<QString>& description)
{
    auto* view = new FeedIconView;
    view->setFixedSize(size, size);
    view->setTintColor(tint);
    view->setTemplateImage(AppIcons::image(icon, description, size));
    return view;
}

// Both arguments are taken by value because the coroutine goes on after its caller has returned.
// The QPointer turns null if the view is destroyed during the wait, and a null image leaves the
// symbol from symbolView() standing.
QCoro::Task<void> loadInto(QUrl url, QPointer<FeedIconView> view)
{
    const QImage image = co_await ImageLoader::shared().favicon(url);
    if (view && !image.isNull())
        view->setImage(image);
}

// "Subscribed" on a faint rounded plate.
QWidget* subscribedBadge(const DynamicColor& textColour)
{
    auto* label = subscriptionLabel(QObject::tr("Subscribed"), 10, QFont::Medium, textColour);
    // Overrides the factory's Ignored policy, under which the header would reserve no width for
    // the badge.
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setContentsMargins(5, 2, 5, 2);
    label->setAutoFillBackground(false);
    label->setStyleSheet(QStringLiteral("background: rgba(128,128,128,0.18); border-radius: 4px;"));
    label->adjustSize();
    return label;
}

} // namespace

SubscriptionResultCell::SubscriptionResultCell(const SubscriptionResultRow& row, QWidget* parent)
    : QWidget(parent)
{
    const DynamicColor& dim = Theme::secondaryLabel();
    const DynamicColor& text = Theme::label();
    setFixedHeight(row.height());

    // A feed with a subtitle line gets the large icon beside both lines.
    const bool centred = !row.isChannel() && row.subtitle && !row.subtitle->isEmpty();
    const int iconSize = centred ? 34 : 18;
    FeedIconView* icon = symbolView(row.icon, iconSize, dim, std::nullopt);
    loadFavicon(row.favicon, icon);

    // Tests for a missing subtitle, not an empty one: an empty subtitle still gives a feed the
    // medium weight, although it adds no line and leaves the icon at 18.
    const bool regular = !row.isChannel() && !row.subtitle;
    auto* title = subscriptionLabel(row.title, 13, regular ? QFont::Normal : QFont::Medium, row.isSubscribed ? dim : text);
    PlainText::setToolTip(*title, row.title);

    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(title, 1);
    if (row.isSubscribed)
        header->addWidget(subscribedBadge(dim));
    if (row.isChannel()) {
        auto* trailing = new QHBoxLayout;
        trailing->setSpacing(4);
        // At most six favicons are shown: nine addresses give six views, two give two. The count
        // label still tells the full number of feeds.
        const int shown = std::min<int>(6, static_cast<int>(row.favicons.size()));
        for (int i = 0; i < shown; ++i) {
            FeedIconView* favicon = symbolView(AppIcon::rss, 16, dim, std::nullopt);
            loadFavicon(row.favicons[static_cast<size_t>(i)], favicon);
            trailing->addWidget(favicon);
        }
        // Dereferencing is valid here because isChannel() is true exactly when feedCount has a
        // value.
        const qint64 count = *row.feedCount;
        auto* countLabel = subscriptionLabel(
            QStringLiteral("%1 %2").arg(count).arg(count == 1 ? tr("feed") : tr("feeds")), 12, QFont::Normal, dim);
        // Has to follow the factory, which sets the Ignored policy and the font that this call
        // measures with.
        countLabel->keepWhole();
        trailing->addWidget(countLabel);
        header->addLayout(trailing);
    }

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    column->addLayout(header);
    if (row.subtitle && !row.subtitle->isEmpty()) {
        auto* subtitle = subscriptionLabel(*row.subtitle, 12, QFont::Normal, dim);
        PlainText::setToolTip(*subtitle, *row.subtitle);
        column->addWidget(subtitle);
    }
    if (row.owner)
        column->addWidget(subscriptionLabel(tr("by ") + *row.owner, 12, QFont::Normal, dim));
    column->addStretch(1);

    // The widgets and layouts made so far have no parent; adding them to this layout, which is
    // installed on the cell, gives them their owner.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, centred ? 0 : 11, 8, 0);
    layout->setSpacing(8);
    layout->addWidget(icon, 0, centred ? Qt::AlignVCenter : Qt::AlignTop);
    auto* columnHost = new QVBoxLayout;
    columnHost->setContentsMargins(0, centred ? 0 : 1, 0, 0);
    columnHost->addLayout(column);
    layout->addLayout(columnHost, 1);
    if (row.isPrivate) {
        FeedIconView* lock = symbolView(AppIcon::lock, 16, dim, tr("Private subscription"));
        lock->setAccessibleName(tr("Private subscription"));
        lock->setObjectName(QStringLiteral("privateMark"));
        layout->addWidget(lock, 0, Qt::AlignTop);
    }
}

void SubscriptionResultCell::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    update();
}

void SubscriptionResultCell::setInteractive(bool interactive)
{
    m_interactive = interactive;
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // With WA_Hover Qt repaints the cell when the mouse enters or leaves, which is what makes the
    // underMouse() test in paintEvent() take effect.
    setAttribute(Qt::WA_Hover, interactive);
    update();
}

void SubscriptionResultCell::paintEvent(QPaintEvent*)
{
    if (!m_interactive || !(m_highlighted || underMouse()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A thin veil of the text colour darkens a light background and lightens a dark one, so no
    // second colour is needed.
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.07);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(path, fill);
}

void SubscriptionResultCell::loadFavicon(const std::optional<QString>& address, FeedIconView* view)
{
    if (!address)
        return;
    const QUrl url(*address);
    // An address without a scheme, such as "example.org/icon.png", has an empty scheme here and is
    // dropped, so the symbol stays.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    detach(loadInto(url, QPointer<FeedIconView>(view)));
}
