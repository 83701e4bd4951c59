#pragma once

#include <QWidget>

class QVariantAnimation;

// A small spinning arc shown while something loads; hidden while stopped.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    explicit ProgressSpinner(QWidget* parent = nullptr);

    void start();
    void stop();
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_turn;
    qreal m_angle = 0;
};
