/*
 * Paints the wordmark as a filled vector path scaled to the widget's fixed height.
 */
#include "UI/SignIn/WordmarkView.h"

#include "Support/QuenlarkWordmark.h"
#include "Support/Theme.h"

#include <QPainter>

WordmarkView::WordmarkView(QWidget* parent)
    : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Quenlark"));
    setFixedSize(sizeHint());
}

void WordmarkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the height of 46 the path's 68 units shrink to about 0.68 in both directions.
    const double scale = height() / pathHeight;
    painter.scale(scale, scale);
    painter.fillPath(QuenlarkWordmark::path(), Theme::gray(12).resolve(palette()));
}
