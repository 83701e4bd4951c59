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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_turn;
    qreal m_angle = 0;
};
