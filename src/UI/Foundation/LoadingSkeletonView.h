#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

// Grey placeholder blocks in the shape of content that is still loading: one search result
// row, the article list, the reader's article or the front page. The blocks follow the
// view's size and are computed each time it paints.
class LoadingSkeletonView : public QWidget {
    Q_OBJECT
public:
    enum class Style { search, channel, article, frontPage };

    explicit LoadingSkeletonView(Style style, QWidget* parent = nullptr);

    Style style() const { return m_style; }

    // The blocks of `style` in a view of `size`; rows repeat while their top is inside it.
    static QList<QRectF> blocks(Style style, QSizeF size);
    // The search row has no background of its own, so the row's shows through.
    static bool paintsBackground(Style style) { return style != Style::search; }

protected:
    // Colours come from the palette, so a switch of appearance repaints with the new ones.
    void paintEvent(QPaintEvent* event) override;

private:
    Style m_style;
};
