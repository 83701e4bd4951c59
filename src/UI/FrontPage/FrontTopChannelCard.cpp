/*
 * Paints a clickable card by hand from text blocks and rectangles worked out before painting. The
 * constructor fixes the count text and the number of icon slots, filling them from the loader's
 * cache at once or from a coroutine later. arrange() then wraps the name and description for a
 * width and sizes the card, while layoutFooter() fits the count beside the icon row. paintEvent()
 * wraps no text itself, so arrange() has to run before the name and description can appear.
 */
#include "UI/FrontPage/FrontTopChannelCard.h"

#include "Support/AppIcon.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/FeedIconView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <algorithm>
#include <cmath>

namespace {
constexpr double channelIconSide = 16;
// Smaller than the icon side, so neighbours overlap by 4 pixels: five icons take 4 * 12 + 16 = 64
// pixels.
constexpr double channelIconStep = 12;
constexpr double nameHeightLimit = 44;

const TemplateImage& channelIconPlaceholder()
{
    static const TemplateImage image = AppIcons::image(AppIcon::rss, std::nullopt, channelIconSide);
    return image;
}
} // namespace

FrontTopChannelCard::FrontTopChannelCard(FrontTopChannel channel, QWidget* parent)
    : QAbstractButton(parent)
    , m_channel(std::move(channel))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_countText = QStringLiteral("%1 %2").arg(m_channel.feedCount).arg(m_channel.feedCount == 1 ? tr("feed") : tr("feeds"));
    setAccessibleName(m_channel.name + QStringLiteral(", ") + m_countText);
    setAccessibleDescription(tr("Open channel"));
    // onOpen is looked up at the click, so the owner may set it after construction; while it is
    // unset a click does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onOpen)
            onOpen();
    });

    // The slots are fixed here, seven favicons giving five and two giving two, so the footer keeps
    // its widths when images arrive.
    const size_t shown = std::min<size_t>(m_channel.feedFavicons.size(), maximumIcons);
    m_icons.resize(shown);
    QPointer<FrontTopChannelCard> self(this);
    for (size_t index = 0; index < shown; ++index) {
        const QString& address = m_channel.feedFavicons[index];
        const QUrl url(address, QUrl::StrictMode);
        // A skipped address keeps its slot with a null image, which is painted as the placeholder.
        if (address.isEmpty() || !url.isValid())
            continue;
        m_icons[index] = ImageLoader::shared().cachedFavicon(url);
        if (!m_icons[index].isNull())
            continue;
        // The lambda captures nothing: parameters are copied into the coroutine, while captures
        // would die with the temporary lambda as soon as it suspends. The QPointer turns null if
        // the card is deleted meanwhile, and the index stays valid because m_icons is not resized
        // after construction.
        [](QPointer<FrontTopChannelCard> card, size_t index, QUrl url) -> QCoro::Task<void> {
            const QImage image = co_await ImageLoader::shared().favicon(url);
            if (card && !image.isNull()) {
                card->m_icons[index] = image;
                card->update();
            }
        }(self, index, url);
    }
}

double FrontTopChannelCard::arrange(double width)
{
    const double T = std::max(width - 32, 1.0);
    const QFont nameFont = AntialiasedLabel::smoothed(Theme::ui(18, QFont::Medium));
    m_name.setText(m_channel.name, nameFont, T, { .maxLines = 2 });
    const double nameHeight = std::min(std::ceil(m_name.height()), nameHeightLimit);
    m_nameFrame = QRectF(16, 16, T, nameHeight);
    m_description.setText(m_channel.description.value_or(QString()), AntialiasedLabel::smoothed(Theme::ui(14)), T, { .maxLines = 2 });
    m_descriptionFrame = QRectF(16, nameHeight + 20, T, 38);
    // A 22-pixel name puts the description at 42 to 80, makes the card 124 high and the count 88
    // to 108, which leaves 16 below it.
    const double height = nameHeight + 102;
    resize(int(std::round(width)), int(std::round(height)));
    // resize() to an unchanged size sends no resize event, and a hidden card gets its event only
    // when shown, so the footer is laid out here too.
    layoutFooter();
    return height;
}

void FrontTopChannelCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    layoutFooter();
}

void FrontTopChannelCard::layoutFooter()
{
    // Zero icons are handled apart because size() - 1 would wrap around. In a 300-pixel card three
    // icons take 40, so the count runs from 16 to 236 and the icons start at 244.
    const double rowWidth = m_icons.empty() ? 0 : double(m_icons.size() - 1) * channelIconStep + channelIconSide;
    m_countFrame = QRectF(16, height() - 36, std::max(width() - 40 - rowWidth, 1.0), 20);
    m_count.setText(m_countText, AntialiasedLabel::smoothed(Theme::ui(12.25)), m_countFrame.width(), { .lineHeight = 20, .maxLines = 1 });
    update();
}

std::vector<QRectF> FrontTopChannelCard::iconFrames() const
{
    // Has to match the row width in layoutFooter(), or the count would run under the icons.
    const double rowWidth = m_icons.empty() ? 0 : double(m_icons.size() - 1) * channelIconStep + channelIconSide;
    std::vector<QRectF> frames;
    for (size_t index = 0; index < m_icons.size(); ++index)
        frames.emplace_back(width() - 16 - rowWidth + channelIconStep * double(index), height() - 34, channelIconSide, channelIconSide);
    return frames;
}

void FrontTopChannelCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colors = palette();
    QPainterPath box;
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it stays sharp and
    // inside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(box, (isDown() ? Theme::articleInteractionBackground() : Theme::gray(2)).resolve(colors));
    painter.setPen(QPen(hasFocus() ? colors.color(QPalette::Highlight) : Theme::gray(5).resolve(colors), 1));
    painter.drawPath(box);

    m_name.paint(painter, m_nameFrame, Theme::gray(12).resolve(colors));
    const QColor muted = Theme::gray(10).resolve(colors);
    m_description.paint(painter, m_descriptionFrame, muted);
    m_count.paint(painter, m_countFrame, muted);
    // Later icons overlap the ones before them.
    const std::vector<QRectF> frames = iconFrames();
    for (size_t index = 0; index < frames.size(); ++index) {
        const QImage& icon = m_icons[index];
        const QSizeF natural = icon.isNull() ? channelIconPlaceholder().size() : QSizeF(icon.deviceIndependentSize());
        FeedIconView::paint(painter, frames[index], natural, true, !icon.isNull(), [&](const QRectF& target) {
            if (icon.isNull())
                channelIconPlaceholder().paint(painter, target, muted);
            else
                painter.drawImage(target, icon);
        });
    }
}
