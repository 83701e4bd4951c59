/*
 * Offers the appearances as exclusive buttons, each with a painted miniature of a window. A click
 * runs through choose, which moves the selection and then reports it; setSelection alone reports
 * nothing. render paints two icons per button, with and without the ring, so a new selection only
 * switches between them. Painting is repeated when the screen's proportions or the palette change.
 */
#include "UI/Settings/AppearancePicker.h"

#include "Support/HexColor.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>
#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

constexpr int thumbnailWidth = 120;
// Room for the selection ring, whose outer edge lies 3.5 + 1.5 = 5 outside the thumbnail. A wider
// ring needs a wider margin, or the picture's edge cuts it.
constexpr int margin = 5;

// The colours of the miniature window.
struct Scheme {
    QColor window;
    QColor sidebar;
    QColor sidebarRow;
    QColor headline;
    QColor body;
    QColor divider;
};

const Scheme& lightScheme()
{
    // The values follow the order of the fields in Scheme; moving a field there would swap colours
    // here without an error.
    static const Scheme scheme {Qt::white, colorFromHex(u"#f9f9f9"), colorFromHex(u"#e8e8e8"), colorFromHex(u"#202020"),
        colorFromHex(u"#bbbbbb"), colorFromHex(u"#f0f0f0")};
    return scheme;
}

const Scheme& darkScheme()
{
    static const Scheme scheme {Qt::black, colorFromHex(u"#191919"), colorFromHex(u"#2a2a2a"), colorFromHex(u"#eeeeee"),
        colorFromHex(u"#606060"), colorFromHex(u"#222222")};
    return scheme;
}

QString title(AppConfig::Appearance appearance)
{
    switch (appearance) {
    case AppConfig::Appearance::light:
        return AppearancePicker::tr("Light");
    case AppConfig::Appearance::dark:
        return AppearancePicker::tr("Dark");
    case AppConfig::Appearance::system:
        break;
    }
    // Reached for the system appearance, and for a value the switch does not list.
    return AppearancePicker::tr("Auto");
}

// Moves each channel the given share of the way: 0.2 toward white by 0.35 gives 0.2 + 0.8 * 0.35 =
// 0.48. Alpha is not carried over, so the result is opaque.
QColor blend(const QColor& from, const QColor& toward, qreal fraction)
{
    return QColor::fromRgbF(float(from.redF() + (toward.redF() - from.redF()) * fraction),
        float(from.greenF() + (toward.greenF() - from.greenF()) * fraction),
        float(from.blueF() + (toward.blueF() - from.blueF()) * fraction));
}

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
}

// The background of a preview: a gradient of the accent colour.
void drawBackdrop(QPainter& painter, const QRectF& target, const QColor& accent)
{
    const QColor base = accent.isValid() ? accent.toRgb() : QColor(0x0A, 0x84, 0xFF);
    const qreal radians = qDegreesToRadians(60.0);
    // Half the gradient's line, from the centre to one end. For 120 by 75 it is about (30, 32.5),
    // and as y grows downward, the light end lies at the upper left and the dark one at the lower
    // right. Beyond the ends the end colours continue.
    const QPointF direction(std::cos(radians) * target.width() / 2, std::sin(radians) * target.height() / 2);
    QLinearGradient gradient(target.center() - direction, target.center() + direction);
    gradient.setColorAt(0, blend(base, Qt::white, 0.35));
    gradient.setColorAt(1, blend(base, Qt::black, 0.25));
    painter.fillRect(target, gradient);
}

void drawWindow(QPainter& painter, const QRectF& r, const Scheme& s)
{
    // A soft shadow under the window.
    fillRounded(painter, r.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 1.5), 5.5, QColor(0, 0, 0, 40));
    fillRounded(painter, r, 5, s.window);
    painter.save();
    QPainterPath clip;
    clip.addRoundedRect(r, 5, 5);
    // Intersecting keeps the clip the caller has set, the rounded corners or the slanted half;
    // replacing it would let the dark window cover the whole light one. The shadow is drawn
    // earlier because it reaches outside this clip.
    painter.setClipPath(clip, Qt::IntersectClip);
    const QRectF sidebar(r.left(), r.top(), 0.28 * r.width(), r.height());
    painter.fillRect(sidebar, s.sidebar);
    painter.fillRect(QRectF(sidebar.right(), r.top(), 0.5, r.height()), s.divider);
    for (const qreal y : {13.0, 19.0, 25.0})
        fillRounded(painter, QRectF(sidebar.left() + 4, r.top() + y, sidebar.width() - 8, 2.5), 1.25, s.sidebarRow);
    const qreal cx = sidebar.right() + 6;
    const qreal cy = r.top() + 9;
    // Width left for text, with 6 free on both sides. A window 79.2 wide has a sidebar of about
    // 22.2, which leaves about 45.
    const qreal cw = r.right() - cx - 6;
    fillRounded(painter, QRectF(cx, cy, 0.92 * cw, 3.5), 1.5, s.headline);
    fillRounded(painter, QRectF(cx, cy + 5.5, 0.6 * cw, 3.5), 1.5, s.headline);
    // Distance below the first headline bar and share of the text width. The distances are fixed
    // while the window's height follows the screen, so the clip also holds back lines that fall
    // below a low window.
    const std::pair<qreal, qreal> lines[] = {{14, 1.0}, {18.5, 0.95}, {23, 1.0}, {27.5, 0.7}};
    for (const auto& [offset, share] : lines)
        fillRounded(painter, QRectF(cx, cy + offset, share * cw, 2), 1, s.body);
    painter.restore();
}

} // namespace

AppearancePicker::AppearancePicker(AppConfig::Appearance selection, QWidget* parent)
    : QWidget(parent)
    , m_thumbnailSize(thumbnailSize(std::nullopt))
    , m_selection(selection)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (const AppConfig::Appearance appearance : AppConfig::allAppearances()) {
        // Created without a parent; adding it to the layout makes the picker its parent and owner.
        // Auto-exclusion relies on this too, as it works among buttons with the same parent.
        auto* button = new QToolButton;
        button->setText(title(appearance));
        button->setAccessibleName(title(appearance));
        button->setObjectName(AppConfig::rawValue(appearance));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // clicked is not sent by setChecked, so updateSelection does not come back through choose.
        connect(button, &QToolButton::clicked, this, [this, appearance] { choose(appearance); });
        m_buttons.emplace(appearance, button);
        layout->addWidget(button);
    }
    render();
    updateSelection();
}

QAbstractButton* AppearancePicker::button(AppConfig::Appearance appearance) const
{
    // The appearance has to be one the constructor made a button for; at() throws for others.
    return m_buttons.at(appearance);
}

void AppearancePicker::setSelection(AppConfig::Appearance appearance)
{
    m_selection = appearance;
    updateSelection();
}

void AppearancePicker::choose(AppConfig::Appearance appearance)
{
    // Selected before reporting, so a handler that reads the picker finds the new choice. An empty
    // onChange is skipped.
    setSelection(appearance);
    if (onChange)
        onChange(appearance);
}

void AppearancePicker::updateSelection()
{
    for (const auto& [appearance, button] : m_buttons) {
        const bool chosen = appearance == m_selection;
        // The checked button of an exclusive group ignores setChecked(false) and is released when
        // another is checked, so the order of this loop does not matter.
        button->setChecked(chosen);
        QFont font = button->font();
        font.setWeight(chosen ? QFont::DemiBold : QFont::Normal);
        button->setFont(font);
        button->setForegroundRole(chosen ? QPalette::ButtonText : QPalette::PlaceholderText);
    }
}

void AppearancePicker::fitToScreen(const QScreen* screen)
{
    // There may be no primary screen either; the size then falls back to the default proportions.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize size = thumbnailSize(screen ? std::optional(screen->geometry().size()) : std::nullopt);
    // Screens of like proportions give the same size, and the pictures are kept.
    if (size == m_thumbnailSize)
        return;
    m_thumbnailSize = size;
    render();
}

void AppearancePicker::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The accent colour and the ring's shade are read from the palette.
    if (event->type() == QEvent::PaletteChange)
        render();
}

void AppearancePicker::render()
{
    // Includes the margins the pictures are painted with; at the bare thumbnail size the icon
    // would be scaled down.
    const QSize iconSize = m_thumbnailSize + QSize(2 * margin, 2 * margin);
    for (const auto& [appearance, button] : m_buttons) {
        QIcon icon;
        // A checked button shows the On picture and an unchecked one the Off picture, with no
        // drawing at that moment.
        icon.addPixmap(QPixmap::fromImage(image(appearance, false, m_thumbnailSize, palette())), QIcon::Normal, QIcon::Off);
        icon.addPixmap(QPixmap::fromImage(image(appearance, true, m_thumbnailSize, palette())), QIcon::Normal, QIcon::On);
        button->setIcon(icon);
        button->setIconSize(iconSize);
    }
}

QSize AppearancePicker::thumbnailSize(std::optional<QSize> frame)
{
    qreal aspect = 16.0 / 10.0;
    // The limits keep the height between 50 and 100: an upright screen of 1080 by 1920 has 0.56,
    // is raised to 1.2 and gives 120 by 100. A height of zero is not divided by and gives 1.6, so
    // 120 by 75, as without a frame.
    if (frame)
        aspect = frame->height() > 0 ? std::clamp(qreal(frame->width()) / frame->height(), 1.2, 2.4) : 1.6;
    return QSize(thumbnailWidth, int(std::round(thumbnailWidth / aspect)));
}

QImage AppearancePicker::image(AppConfig::Appearance appearance, bool selected, QSize size, const QPalette& palette)
{
    const qreal ratio = 2;
    // Two pixels per unit for sharp display: 120 by 75 becomes 130 by 85 with margins, stored as
    // 260 by 170 pixels. The ratio is set before the painter opens, so all drawing below counts in
    // units.
    QImage picture((size + QSize(2 * margin, 2 * margin)) * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, and the margins are not painted over otherwise.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF t(margin, margin, size.width(), size.height());
    const QColor accent = palette.color(QPalette::Highlight);

    painter.save();
    QPainterPath corners;
    corners.addRoundedRect(t, 10, 10);
    painter.setClipPath(corners);
    drawBackdrop(painter, t, accent);
    // Centred: 0.17 + 0.66 + 0.17 across and 0.16 + 0.68 + 0.16 down each make 1.
    const QRectF window(t.left() + 0.17 * t.width(), t.top() + 0.16 * t.height(), 0.66 * t.width(), 0.68 * t.height());
    // The system appearance starts from the light window and gets its dark part painted over it.
    drawWindow(painter, window, appearance == AppConfig::Appearance::dark ? darkScheme() : lightScheme());
    if (appearance == AppConfig::Appearance::system) {
        // The same window, dark to the right of a slanted edge through the middle.
        QPainterPath right;
        // The edge leans from 10 right of the middle at the top to 10 left of it at the bottom.
        right.moveTo(t.center().x() + 10, t.top());
        right.lineTo(t.right(), t.top());
        right.lineTo(t.right(), t.bottom());
        right.lineTo(t.center().x() - 10, t.bottom());
        right.closeSubpath();
        painter.setClipPath(right, Qt::IntersectClip);
        drawWindow(painter, window, darkScheme());
    }
    // Drops the clips, which would otherwise cut away the ring outside the thumbnail.
    painter.restore();

    if (selected) {
        painter.setPen(QPen(accent, 3));
        // The line's middle runs 3.5 outside and it is 3 wide, so it covers 2 to 5 outside and
        // leaves a clear gap of 2. The radius grows by the same 3.5, from 10 to 13.5, which keeps
        // the corners parallel.
        painter.drawRoundedRect(t.adjusted(-3.5, -3.5, 3.5, 3.5), 13.5, 13.5);
    } else {
        painter.setPen(QPen(QColor(0, 0, 0, 26), 1));
        // Half a unit inward, so the 1 wide line lies wholly on the thumbnail's edge; the radius
        // shrinks to 9.5 to match.
        painter.drawRoundedRect(t.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    }
    return picture;
}
