#include "UI/SignIn/SignInMosaicView.h"

#include "Platform/ReduceMotion.h"
#include "Support/DetachedTask.h"
#include "Support/DynamicColor.h"
#include "UI/SignIn/MosaicTile.h"
#include "UI/SignIn/ShowcaseAssets.h"
#include "UI/SignIn/SignInShowcaseImages.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <cmath>

namespace {

std::vector<MosaicArrangement::Entry> mosaicEntries(const std::vector<ShowcaseTile>& tiles)
{
    if (tiles.empty())
        return std::vector<MosaicArrangement::Entry>(MosaicArrangement::placeholderCount);
    return { tiles.begin(), tiles.end() };
}

// The stretch of the plane's vertical strip [left, right] that the view shows: the view's
// outline taken onto the plane is a convex quadrilateral.
std::optional<std::pair<double, double>> mosaicVisibleSpan(const QPolygonF& outline, double left, double right)
{
    double top = std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::lowest();
    const auto include = [&](double y) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    for (int i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % outline.size()];
        if (a.x() >= left && a.x() <= right)
            include(a.y());
        for (const double x : { left, right }) {
            if ((a.x() - x) * (b.x() - x) < 0)
                include(a.y() + (b.y() - a.y()) * (x - a.x()) / (b.x() - a.x()));
        }
    }
    if (top > bottom)
        return std::nullopt;
    return std::make_pair(top, bottom);
}

// Draws `image` upright at `at`, in slices. The raster engine hands a large image to its thread
// pool in parts; waking those threads for every card of every frame costs far more than the
// copy itself, so each slice stays small enough to be copied on this thread.
void mosaicDrawSliced(QPainter& painter, const QPointF& at, const QImage& image)
{
    constexpr int sliceArea = 8 * 1024;
    const int rows = std::max(1, sliceArea / std::max(1, image.width()));
    const qreal scale = image.devicePixelRatio();
    for (int top = 0; top < image.height(); top += rows)
        painter.drawImage(QPointF(at.x(), at.y() + top / scale), image, QRectF(0, top, image.width(), std::min(rows, image.height() - top)));
}

} // namespace

SignInMosaicView::SignInMosaicView(std::vector<ShowcaseTile> tiles, std::function<bool()> reduceMotion,
    SignInShowcaseImages* images, QWidget* parent)
    : QWidget(parent)
    , m_tiles(mosaicEntries(tiles))
    , m_reduceMotion(std::move(reduceMotion))
    , m_images(images ? images : &SignInShowcaseImages::shared())
    , m_crossFade(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
    if (!m_reduceMotion) {
        m_reduceMotion = [] { return ReduceMotion::shared().isEnabled(); };
        connect(&ReduceMotion::shared(), &ReduceMotion::changed, this, &SignInMosaicView::updateDrift);
    }
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setInterval(1000 / framesPerSecond);
    connect(&m_frameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_crossFade->setDuration(crossFadeMs);
    m_crossFade->setStartValue(1.0);
    m_crossFade->setEndValue(0.0);
    connect(m_crossFade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_crossFade, &QVariantAnimation::finished, this, [this] { m_fadingFrame = QPixmap(); });
}

void SignInMosaicView::updateTiles(const std::vector<ShowcaseTile>& tiles)
{
    if (tiles.empty())
        return;
    std::vector<ShowcaseTile> shown;
    for (const MosaicArrangement::Entry& entry : m_tiles) {
        if (entry)
            shown.push_back(*entry);
    }
    if (shown == tiles)
        return;
    if (isVisible() && !size().isEmpty()) {
        // The old columns fade out over the new ones.
        m_fadingFrame = grab();
        m_crossFade->start();
    }
    m_tiles = mosaicEntries(tiles);
    m_builtSide = 0;
    buildIfNeeded();
    update();
}

void SignInMosaicView::updateDrift()
{
    const bool drift = isVisible() && !m_reduceMotion();
    if (drift == m_frameTimer.isActive())
        return;
    if (drift) {
        // Each start begins again from the columns' phases.
        m_driftClock.start();
        m_frameTimer.start();
    } else {
        m_frameTimer.stop();
    }
    update();
}

void SignInMosaicView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    buildIfNeeded();
}

void SignInMosaicView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    buildIfNeeded();
    updateDrift();
}

void SignInMosaicView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateDrift();
}

void SignInMosaicView::buildIfNeeded()
{
    // The plane only grows, with head-room, so that resizing within it rebuilds nothing.
    const double needed = MosaicArrangement::coveringSide(size());
    if (m_builtSide >= needed)
        return;
    m_builtSide = std::ceil(needed * MosaicArrangement::headroom);
    m_columns = MosaicArrangement::columns(m_tiles, m_builtSide, &MosaicTile::height);
    loadPictures();
}

void SignInMosaicView::loadPictures()
{
    for (const MosaicArrangement::Entry& entry : m_tiles) {
        if (!entry)
            continue;
        const std::pair<const std::optional<QUrl>&, int> slots[] = {
            { entry->imageURL, ShowcaseAssets::imagePixels },
            { entry->faviconURL, ShowcaseAssets::faviconPixels },
        };
        for (const auto& [url, pixels] : slots) {
            if (!url || m_requested.contains(*url))
                continue;
            m_requested.insert(*url);
            const QImage cached = m_images->cachedImage(*url);
            if (!cached.isNull())
                m_pictures.insert(*url, cached);
            else
                detach(loadPicture(*url, pixels));
        }
    }
}

QCoro::Task<void> SignInMosaicView::loadPicture(QUrl url, int pixels)
{
    QPointer<SignInMosaicView> self(this);
    QCoro::Task<QImage> loading = m_images->image(url, pixels);
    const QImage image = co_await loading;
    if (!self || image.isNull())
        co_return;
    self->m_pictures.insert(url, image);
    self->update();
    Q_EMIT self->pictureArrived(url);
}

bool SignInMosaicView::isDark() const
{
    return DynamicColor::isDark(palette());
}

void SignInMosaicView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintMosaic(painter);
    if (!m_fadingFrame.isNull()) {
        painter.resetTransform();
        painter.setOpacity(m_crossFade->currentValue().toDouble());
        painter.drawPixmap(0, 0, m_fadingFrame);
    }
}

QImage SignInMosaicView::sprite(const QImage& card, const QTransform& tilt, bool mayMake)
{
    if (const auto found = m_sprites.constFind(card.cacheKey()); found != m_sprites.cend())
        return *found;
    if (!mayMake)
        return QImage();
    // Cards replaced by later states (a picture arrived) leave their turned copies behind.
    if (m_sprites.size() > 4 * qsizetype(m_tiles.size()) + 64)
        m_sprites.clear();
    // The card turned and squashed once; a frame then only copies it, which costs a fraction
    // of drawing it through the tilt every time.
    const qreal scale = card.devicePixelRatio();
    QImage turned = card.transformed(QTransform::fromScale(1 / scale, 1 / scale) * tilt * QTransform::fromScale(scale, scale),
        Qt::SmoothTransformation);
    // Copied as it is kept: premultiplied, the raster engine's fastest source.
    turned = turned.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    turned.setDevicePixelRatio(scale);
    m_sprites.insert(card.cacheKey(), turned);
    return turned;
}

void SignInMosaicView::paintMosaic(QPainter& painter)
{
    const QTransform transform = MosaicArrangement::transform(size(), m_builtSide);
    // The tilt without its translation: how a card turns, wherever it stands.
    const QTransform tilt(transform.m11(), transform.m12(), transform.m21(), transform.m22(), 0, 0);
    const QPolygonF outline = transform.inverted().map(QPolygonF(QRectF(rect())));
    const std::optional<double> seconds = isDrifting() ? std::optional<double>(m_driftClock.elapsed() / 1000.0) : std::nullopt;
    const bool dark = isDark();
    const qreal scale = devicePixelRatioF();
    // Turning a card takes a while: a frame turns a few, and draws the others through the
    // tilt until their turn comes. A card about to drift into view is turned beforehand, one a
    // frame, so that a steady drift never waits for one.
    int spritesToMake = spritesPerFrame;
    int spritesAhead = 1;
    m_drawnCards = 0;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const MosaicArrangement::Column& column : m_columns) {
        if (column.loopHeight <= 0)
            continue;
        const auto span = mosaicVisibleSpan(outline, column.x, column.x + MosaicArrangement::columnWidth);
        if (!span)
            continue;
        const double nearTop = span->first - lookahead;
        const double nearBottom = span->second + lookahead;
        // A card at track position y shows at y − offset; the track repeats every loop.
        const double offset = column.offset(seconds);
        const double first = std::floor((nearTop + offset) / column.loopHeight) * column.loopHeight;
        for (double pass = first; pass - offset <= nearBottom; pass += column.loopHeight) {
            double y = pass - offset;
            for (size_t k = 0; k < column.posts.size(); ++k) {
                const double height = column.heights[k];
                const bool visible = y + height >= span->first && y <= span->second;
                const bool near = y + height >= nearTop && y <= nearBottom;
                if (visible || (near && spritesAhead > 0)) {
                    const MosaicArrangement::Entry& entry = column.posts[k];
                    const QSize cardSize(int(MosaicArrangement::columnWidth), int(height));
                    const QImage card = m_cards.card(entry, cardSize, dark, scale,
                        entry && entry->imageURL ? m_pictures.value(*entry->imageURL) : QImage(),
                        entry && entry->faviconURL ? m_pictures.value(*entry->faviconURL) : QImage());
                    const bool made = m_sprites.contains(card.cacheKey());
                    if (!visible) {
                        if (!made) {
                            sprite(card, tilt, true);
                            --spritesAhead;
                        }
                    } else if (const QImage turned = sprite(card, tilt, spritesToMake > 0); !turned.isNull()) {
                        ++m_drawnCards;
                        if (!made)
                            --spritesToMake;
                        const QRectF box = tilt.mapRect(QRectF(QPointF(0, 0), QSizeF(cardSize)));
                        const QPointF at = transform.map(QPointF(column.x, y)) + box.topLeft();
                        painter.setTransform(QTransform());
                        mosaicDrawSliced(painter, QPointF(std::round(at.x() * scale) / scale, std::round(at.y() * scale) / scale), turned);
                    } else {
                        ++m_drawnCards;
                        painter.setTransform(transform);
                        painter.drawImage(QRectF(QPointF(column.x, y), QSizeF(cardSize)), card);
                    }
                }
                y += height + MosaicArrangement::gap;
            }
        }
    }
}
