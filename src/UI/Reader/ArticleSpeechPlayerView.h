#pragma once

#include "UI/Reader/ArticleSpeechController.h"

#include <QWidget>
#include <functional>

class ProgressSpinner;
class QLabel;
class QToolButton;
class SpeechWaveformView;

// The small floating bar over the reader while an article is read aloud: a status (waveform
// or spinner and a word) and four buttons: previous paragraph, pause or resume, next
// paragraph, stop. It holds no speech state: its owner shows it, sets what the buttons do and
// calls update() on every change of the speech.
class ArticleSpeechPlayerView : public QWidget {
    Q_OBJECT
public:
    explicit ArticleSpeechPlayerView(QWidget* parent = nullptr);

    std::function<void()> onTogglePause;
    std::function<void()> onSkipBackward;
    std::function<void()> onSkipForward;
    std::function<void()> onStop;

    // Shows `phase`; the skip buttons work only when allowed.
    void update(ArticleSpeechController::Phase phase, bool canSkipBackward, bool canSkipForward);
    using QWidget::update;

    QLabel* label() const { return m_label; }
    SpeechWaveformView* indicator() const { return m_indicator; }
    ProgressSpinner* spinner() const { return m_spinner; }
    QToolButton* backButton() const { return m_backButton; }
    QToolButton* playButton() const { return m_playButton; }
    QToolButton* forwardButton() const { return m_forwardButton; }
    QToolButton* stopButton() const { return m_stopButton; }

    // The name of the glyph a button shows ("pause.fill", "play.fill", …).
    static QString symbol(const QToolButton& button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* makeButton(const QString& symbol, const QString& description, std::function<void()> ArticleSpeechPlayerView::*action);
    void setSymbol(QToolButton& button, const QString& symbol, const QString& description);

    SpeechWaveformView* m_indicator;
    ProgressSpinner* m_spinner;
    QLabel* m_label;
    QToolButton* m_backButton;
    QToolButton* m_playButton;
    QToolButton* m_forwardButton;
    QToolButton* m_stopButton;
};
