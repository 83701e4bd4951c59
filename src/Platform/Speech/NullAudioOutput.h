#pragma once

#include "Platform/Speech/AudioOutput.h"

#include <QElapsedTimer>
#include <QTimer>

// An output that plays in silence but keeps time as a real one would: samples last as long as
// they would sound, pausing stops the clock, and finished() comes when the last would end.
// For machines without sound and for tests.
class NullAudioOutput : public AudioOutput {
    Q_OBJECT
public:
    explicit NullAudioOutput(QObject* parent = nullptr);

    std::optional<QString> unavailable() const override { return std::nullopt; }
    void begin(int sampleRate) override;
    void append(const QByteArray& samples) override;
    void endOfStream() override;
    void pause() override;
    void resume() override;
    void stop() override;
    qint64 playedMs() const override;

private:
    qint64 receivedMs() const;
    void scheduleEnd();

    int m_sampleRate = 0;
    qint64 m_samples = 0;
    bool m_playing = false;
    bool m_paused = false;
    bool m_ended = false;
    // Played before the clock last started.
    qint64 m_playedBefore = 0;
    QElapsedTimer m_clock;
    QTimer m_end;
};
