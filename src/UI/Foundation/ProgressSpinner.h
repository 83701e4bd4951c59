#pragma once

#include <QWidget>

class QVariantAnimation;

// A small spinning arc shown while something loads; hidden while stopped.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 16;

    explicit ProgressSpinner(QWidget* parent = nullptr);

    void start();
    void stop();
    bool isAnimating() const;
    // Turning while `animating`, hidden otherwise.
    void setAnimating(bool animating) { animating ? start() : stop(); }

    // Layouts give it its full side rather than nothing.
    QSize sizeHint() const override { return QSize(side, side); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_turn;
    qreal m_angle = 0;
};
