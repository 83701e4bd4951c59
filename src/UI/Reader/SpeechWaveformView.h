#pragma once

#include <QWidget>

class QVariantAnimation;

// The listening bar's waveform: a few bars in the accent colour that rise and fall in turn
// while speech is heard, and stand still otherwise.
class SpeechWaveformView : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 14;

    explicit SpeechWaveformView(QWidget* parent = nullptr);

    void setAnimating(bool animating);
    bool isAnimating() const;

    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_wave;
    qreal m_phase = 0;
};
