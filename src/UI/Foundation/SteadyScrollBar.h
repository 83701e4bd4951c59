#pragma once

#include <QRect>
#include <QScrollBar>
#include <QStyle>
#include <array>

// A scroll bar that draws itself again only when a change of its range or steps changes what
// it shows. A long list that grows by a page keeps its handle at the least length and in
// place, yet a plain scroll bar paints its whole groove again for every page; the groove
// spans the list's height, and the style fills it in bands spread over worker threads.
class SteadyScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Everything of the bar that the style draws from: where each of its parts lies, its
    // state, and whether it is at either end.
    struct Look {
        std::array<QRect, 8> parts;
        QStyle::State state;
        bool empty = false;
        bool atStart = false;
        bool atEnd = false;

        bool operator==(const Look&) const = default;
    };
    Look look() const;

    Look m_painted;
    bool m_hasPainted = false;
};
