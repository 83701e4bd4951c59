#pragma once

#include <QImage>
#include <QWidget>

// A picture of what a widget showed, laid over the widget's new content and faded out. Clicks
// go through to what lies under it.
class FadingSnapshot : public QWidget {
    Q_OBJECT
public:
    explicit FadingSnapshot(QWidget* parent = nullptr);

    // Takes the picture of what `source` shows on screen now, this snapshot included while it
    // lies over `source`, at full opacity. The picture is let go once the snapshot is hidden:
    // a window-sized picture is not worth keeping between switches.
    void capture(QWidget* source);
    const QImage& picture() const { return m_picture; }

    qreal opacity() const { return m_opacity; }
    void setOpacity(qreal opacity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QImage m_picture;
    qreal m_opacity = 1.0;
};
