/*
 * Paints a disc and, on top of it, either centred initials or a picture cut to the circle. The
 * setters only store their value and ask for a repaint; paintEvent makes the choice.
 */
#include "UI/Settings/AccountAvatarBackground.h"

#include "Support/Theme.h"
#include "UI/Settings/SettingsLabels.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int diameter = 38;
} // namespace

AccountAvatarBackground::AccountAvatarBackground(QWidget* parent)
    : QWidget(parent)
{
    // Fixed and square, so the ellipse drawn in rect() is a circle.
    setFixedSize(diameter, diameter);
    QFont initialsFont = SettingsLabels::scaled(font(), 14.0 / 13.0);
    initialsFont.setWeight(QFont::Medium);
    setFont(initialsFont);
}

void AccountAvatarBackground::setInitials(const QString& initials)
{
    m_initials = initials;
    update();
}

void AccountAvatarBackground::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void AccountAvatarBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    // Drawn under the picture too, so its transparent parts show grey.
    painter.fillPath(circle, Theme::gray(6).resolve(palette()));
    if (m_picture.isNull()) {
        painter.setPen(Theme::gray(11).resolve(palette()));
        painter.drawText(rect(), Qt::AlignCenter, m_initials);
        return;
    }
    painter.setClipPath(circle);
    // Filled, not stretched: the picture's shorter side spans the circle.
    const QSizeF scaled = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // Centres the overflow: a 200 by 100 picture scales to 76 by 38 and starts at x = -19, so its
    // middle shows and the clip cuts both sides.
    const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
    painter.drawImage(target, m_picture);
}
