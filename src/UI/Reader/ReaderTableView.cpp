#include "UI/Reader/ReaderTableView.h"

#include "Reader/NativeReaderRenderer.h"
#include "Reader/ReaderAttachmentCell.h"
#include "Support/DetachedTask.h"
#include "Support/Theme.h"
#include "UI/Reader/MediaPlayerView.h"
#include "UI/Reader/ReaderMediaPlayer.h"
#include "UI/Reader/ReaderTableLayout.h"
#include "UI/Reader/ReaderWebModule.h"
#include "UI/Reader/ReaderTextView.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Paints the article's background over the edges of the table that hide more of it.
class TableEdgeFade : public QWidget {
public:
    using QWidget::QWidget;
    std::pair<qreal, qreal> stops { 0, 1 };

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (stops.first <= 0 && stops.second >= 1)
            return;
        QPainter painter(this);
        const QColor solid = Theme::appBackground().resolve(palette());
        QColor clear = solid;
        clear.setAlpha(0);
        QLinearGradient fade(0, 0, width(), 0);
        fade.setColorAt(0, stops.first > 0 ? solid : clear);
        fade.setColorAt(std::max<qreal>(stops.first, 0.0001), clear);
        fade.setColorAt(std::min<qreal>(stops.second, 0.9999), clear);
        fade.setColorAt(1, stops.second < 1 ? solid : clear);
        painter.fillRect(rect(), fade);
    }
};

} // namespace

ReaderTableView::ReaderTableView(std::shared_ptr<NativeReaderRenderer> renderer, ReaderImageLoad loadImage, QWidget* parent)
    : QScrollArea(parent)
    , m_renderer(std::move(renderer))
    , m_loadImage(std::move(loadImage))
    , m_textView(new ReaderTextView)
    , m_fade(new TableEdgeFade(this))
    , m_sideways(new QScrollBar(Qt::Horizontal, this))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QScrollBar* own = horizontalScrollBar();
    connect(own, &QScrollBar::rangeChanged, m_sideways, &QScrollBar::setRange);
    connect(own, &QScrollBar::valueChanged, m_sideways, &QScrollBar::setValue);
    connect(m_sideways, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    connect(own, &QScrollBar::rangeChanged, this, &ReaderTableView::placeSidewaysBar);
    m_sideways->hide();
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    m_textView->setAccessibleName(tr("Table"));
    setWidget(m_textView);
    m_fade->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (const int hidden = m_renderer->hiddenTableRows(); hidden > 0) {
        m_remainder = new QWidget(this);
        auto* row = new QHBoxLayout(m_remainder);
        row->setContentsMargins(10, 4, 10, 4);
        auto* label = new QLabel(hidden == 1 ? tr("1 more row is not shown.") : tr("%n more rows are not shown.", nullptr, hidden));
        label->setTextFormat(Qt::PlainText);
        auto* open = new QPushButton(tr("Open in Browser"));
        QPointer<ReaderTableView> self(this);
        connect(open, &QPushButton::clicked, this, [self] {
            if (self && self->onOpenInBrowser)
                self->onOpenInBrowser();
        });
        row->addWidget(label);
        row->addWidget(open);
        row->addStretch();
        setViewportMargins(0, 0, 0, m_remainder->sizeHint().height());
    }
    // Pictures that arrive close together are laid out together: a table of many pictures is
    // laid out a few times while they come, not once for each.
    m_arrivals.setSingleShot(true);
    m_arrivals.setInterval(100);
    connect(&m_arrivals, &QTimer::timeout, this, &ReaderTableView::layOutArrivals);

    m_waitingPlayers.placeOf = [this](const ReaderAttachment& attachment) { return placeOf(attachment); };
    m_waitingPlayers.make = [this](const ReaderAttachment& attachment) { makePlayer(attachment); };
    for (const ReaderAttachment& attachment : m_renderer->attachments()) {
        if (attachment.playerHTML || (attachment.media && attachment.url))
            m_waitingPlayers.add(attachment);
        else if (attachment.url)
            m_waitingPictures.push_back(attachment);
    }
}

ReaderTableView::~ReaderTableView()
{
    // The renderer's text outlives nothing here: the view lets go of it first.
    m_textView->showText(nullptr);
}

QRect ReaderTableView::placeOf(const ReaderAttachment& attachment) const
{
    if (m_laidOutWidth == 0)
        return {};
    const QRectF place = m_textView->attachmentRect(attachment.range.location);
    return place.isNull() ? QRect() : QRect(m_textView->mapTo(this, place.topLeft().toPoint()), place.size().toSize());
}

void ReaderTableView::loadWithin(const QRect& area)
{
    m_nearSight = area;
    m_waitingPlayers.setSight(m_shown.isNull() ? area : m_shown, area);
    if (m_waitingPictures.empty() || m_laidOutWidth == 0 || !area.intersects(rect()))
        return;
    std::vector<ReaderAttachment> near;
    std::erase_if(m_waitingPictures, [&](const ReaderAttachment& attachment) {
        if (!area.intersects(placeOf(attachment)))
            return false;
        near.push_back(attachment);
        return true;
    });
    // A load may end at once, with the list above already settled.
    for (const ReaderAttachment& attachment : near)
        detach(fetchImage(attachment));
}

QCoro::Task<void> ReaderTableView::fetchImage(ReaderAttachment attachment)
{
    QPointer<ReaderTableView> self(this);
    const QImage image = co_await m_loadImage(*attachment.url);
    if (!self || self->m_disposed || image.isNull())
        co_return;
    attachment.cell->loadedImage = image;
    self->m_arrivedPictures.push_back(std::move(attachment));
    if (!self->m_arrivals.isActive())
        self->m_arrivals.start();
}

void ReaderTableView::makePlayer(const ReaderAttachment& attachment)
{
    QWidget* player = attachment.playerHTML
        ? static_cast<QWidget*>(ReaderWebModule::shared().createMediaPlayer(*attachment.playerHTML, attachment.cell->alt))
        : new MediaPlayerView(*attachment.url, attachment.audio, attachment.cell->alt);
    player->setParent(m_textView);
    player->setGeometry(m_textView->attachmentRect(attachment.range.location).toAlignedRect());
    player->show();
    m_mediaViews.emplace_back(attachment, player);
    if (onPlayerMade)
        onPlayerMade(player);
}

void ReaderTableView::layOutArrivals()
{
    if (m_disposed || m_laidOutWidth == 0)
        return;
    // Every invalidation lays the whole table out again at once: the cells that changed are
    // invalidated together.
    qint64 first = std::numeric_limits<qint64>::max();
    qint64 end = 0;
    for (const ReaderAttachment& attachment : std::exchange(m_arrivedPictures, {})) {
        if (ReaderTableLayout::sizeCell(*m_renderer, attachment, m_laidOutWidth)) {
            first = std::min(first, attachment.range.location);
            end = std::max(end, attachment.range.end());
        }
    }
    if (end == 0) {
        // Each picture fits the slot kept for it: only the pixels change.
        m_textView->viewport()->update();
        return;
    }
    m_renderer->content().markContentsDirty(int(first), int(end - first));
    m_textView->fitToWidth(m_laidOutWidth);
    if (onContentSizeChanged)
        onContentSizeChanged();
}

QSizeF ReaderTableView::sizeToFit(qreal viewportWidth)
{
    QTextDocument& text = m_renderer->content();
    const qreal width = ReaderTableLayout::textWidth(text, viewportWidth);
    if (width != m_laidOutWidth) {
        m_laidOutWidth = width;
        // Only pictures and players change with the width; a table of text alone is laid out
        // by the new width itself.
        if (!m_renderer->attachments().empty()) {
            ReaderTableLayout::sizeCells(*m_renderer, width);
            text.markContentsDirty(0, text.characterCount());
        }
        if (m_textView->document() != &text) {
            // Taking a text lays it out: the view takes it at the table's width.
            m_textView->setLayoutWidth(width);
            m_textView->showText(&text);
        }
        m_textView->fitToWidth(width);
    }
    QSizeF space = ReaderTableLayout::space(text, viewportWidth, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    if (m_remainder)
        space.rheight() += m_remainder->sizeHint().height();
    for (const auto& [attachment, view] : m_mediaViews)
        view->setGeometry(m_textView->attachmentRect(attachment.range.location).toAlignedRect());
    // No empty space beyond the right edge after the column got wider.
    horizontalScrollBar()->setValue(std::min(int(std::max(width - viewportWidth, qreal(0))), horizontalScrollBar()->value()));
    updateOverflowMask();
    return space;
}

void ReaderTableView::stopMedia()
{
    for (const auto& [attachment, view] : m_mediaViews) {
        if (auto* web = qobject_cast<ReaderMediaPlayer*>(view))
            web->pauseMedia();
        else if (auto* native = qobject_cast<MediaPlayerView*>(view))
            native->pause();
    }
}

void ReaderTableView::dispose()
{
    m_disposed = true;
    m_arrivals.stop();
    m_waitingPlayers.clear();
    stopMedia();
    for (const auto& [attachment, view] : m_mediaViews) {
        if (auto* web = qobject_cast<ReaderMediaPlayer*>(view)) {
            web->discard();
        } else if (auto* native = qobject_cast<MediaPlayerView*>(view)) {
            // It outlives the table while its media loads.
            native->setParent(nullptr);
            native->discard();
        }
    }
    m_mediaViews.clear();
}

void ReaderTableView::setShownArea(const QRect& shown)
{
    m_shown = shown;
    placeSidewaysBar();
}

void ReaderTableView::placeSidewaysBar()
{
    const QScrollBar* own = horizontalScrollBar();
    m_sideways->setPageStep(own->pageStep());
    m_sideways->setSingleStep(own->singleStep());
    const QRect rows = viewport()->geometry();
    const int height = m_sideways->sizeHint().height();
    // At the bottom of the rows, or of the part of them in sight when the bottom is not.
    const int bottom = m_shown.isNull() ? rows.bottom() : std::min(rows.bottom(), m_shown.bottom());
    const bool shown = own->maximum() > 0 && (m_shown.isNull() || bottom - height >= std::max(rows.top(), m_shown.top()));
    m_sideways->setVisible(shown);
    if (!shown)
        return;
    m_sideways->setGeometry(rows.left(), bottom + 1 - height, rows.width(), height);
    m_sideways->raise();
}

std::pair<qreal, qreal> ReaderTableView::overflowStops() const
{
    const qreal shown = viewport()->width();
    if (shown <= 0)
        return { 0, 1 };
    const qreal fade = std::min(0.5, 24 / shown);
    const qreal left = horizontalScrollBar()->value();
    const qreal hiddenRight = m_textView->width() - (left + shown);
    return { left > 1 ? fade : 0, hiddenRight > 1 ? 1 - fade : 1 };
}

void ReaderTableView::updateOverflowMask()
{
    auto* fade = static_cast<TableEdgeFade*>(m_fade);
    fade->setGeometry(viewport()->geometry());
    fade->stops = overflowStops();
    fade->raise();
    fade->update();
}

void ReaderTableView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.y()) > std::abs(delta.x())) {
        if (!(event->modifiers() & Qt::ShiftModifier)) {
            // The article scrolls, not the table.
            event->ignore();
            return;
        }
        // With Shift the wheel turns the table sideways, by as much as it moves the article.
        QWheelEvent sideways(event->position(), event->globalPosition(), event->pixelDelta().transposed(), delta.transposed(),
            event->buttons(), event->modifiers() & ~Qt::ShiftModifier, event->phase(), event->inverted(), event->source());
        QCoreApplication::sendEvent(horizontalScrollBar(), &sideways);
        // At either end of a wide table the wheel stops there: passed on, Shift would turn the article a page.
        event->setAccepted(sideways.isAccepted() || horizontalScrollBar()->maximum() > 0);
        return;
    }
    QScrollArea::wheelEvent(event);
}

void ReaderTableView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    updateOverflowMask();
    // Scrolled sideways: the columns that came into sight bring their pictures and players.
    loadWithin(m_nearSight);
}

void ReaderTableView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateOverflowMask();
    placeSidewaysBar();
    if (m_remainder) {
        const QRect shown = viewport()->geometry();
        m_remainder->setGeometry(shown.left(), shown.bottom() + 1, shown.width(), m_remainder->sizeHint().height());
    }
}
