#include "Support/BalancedHeadlineLayout.h"

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

double BalancedHeadlineLayout::wrappedHeight(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return std::ceil(height);
}

QSizeF BalancedHeadlineLayout::size(const QString& text, const QFont& font, double width, int lineLimit)
{
    const double w = std::max(width, 1.0);
    const double full = wrappedHeight(text, font, w);
    const double oneLine = wrappedHeight(text, font, 100000);
    if (!(full > oneLine && full <= 6 * oneLine && lineLimit == 0))
        return { w, full };
    double high = w;
    double low = 1;
    for (int step = 0; step < 12 && high - low > 0.25; ++step) {
        const double mid = (high + low) / 2;
        if (wrappedHeight(text, font, mid) <= full)
            high = mid;
        else
            low = mid;
    }
    return { std::min(std::ceil(high), w), full };
}
