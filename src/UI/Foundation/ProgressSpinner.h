#pragma once

#include <QTimer>
#include <QWidget>

// A small turning spinner for work in progress; hidden while stopped.
class ProgressSpinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 16;

    explicit ProgressSpinner(QWidget* parent = nullptr);

    void setAnimating(bool animating);
    bool isAnimating() const { return m_timer.isActive(); }

    QSize sizeHint() const override { return QSize(side, side); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_step = 0;
};
