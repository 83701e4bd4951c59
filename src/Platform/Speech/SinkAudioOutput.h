#pragma once

#include "Platform/Speech/AudioOutput.h"

#include <QAudioDevice>
#include <QTimer>
#include <functional>
#include <memory>

class QAudioSink;
class QIODevice;

// Speech played through a QAudioSink on the system's audio output. Samples are pushed to the
// sink as it has room, so playing starts with the first of them.
class SinkAudioOutput : public AudioOutput {
    Q_OBJECT
public:
    // Gives the device to play on; a null device means there is none.
    using OutputDevice = std::function<QAudioDevice()>;

    explicit SinkAudioOutput(OutputDevice device = defaultDevice(), QObject* parent = nullptr);
    ~SinkAudioOutput() override;

    static OutputDevice defaultDevice();

    std::optional<QString> unavailable() const override;
    void begin(int sampleRate) override;
    void append(const QByteArray& samples) override;
    void endOfStream() override;
    void pause() override;
    void resume() override;
    void stop() override;
    qint64 playedMs() const override;

private:
    void feed();
    void stateChanged();
    void fail(const QString& message);

    OutputDevice m_device;
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_input = nullptr;
    QByteArray m_pending;
    bool m_ended = false;
    // Tops the sink up while samples wait for room.
    QTimer m_feed;
};
