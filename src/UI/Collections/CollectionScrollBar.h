#pragma once

#include <QRect>
#include <QScrollBar>

// The vertical scroll bar of a collection. A collection grows by pages far below the screen,
// and each page changes the scroll range without, once the list is long, moving the handle by
// a pixel: such a change repaints nothing.
class CollectionScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CollectionScrollBar(QWidget* parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // What a range change can alter in the painted bar: the handle, and whether the arrows at
    // either end can still move it.
    struct Look {
        QRect handle;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    Look m_painted;
    bool m_hasPainted = false;
};
