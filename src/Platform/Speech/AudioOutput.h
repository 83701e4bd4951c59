#pragma once

#include <QByteArray>
#include <QObject>
#include <optional>

// Where speech is heard: a stream of 16-bit mono samples, played as they arrive.
class AudioOutput : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Why nothing can be played, for people; absent while there is an output.
    virtual std::optional<QString> unavailable() const = 0;
    // Starts a new stream at `sampleRate`, ending the one before; append() brings its samples.
    virtual void begin(int sampleRate) = 0;
    virtual void append(const QByteArray& samples) = 0;
    // No more samples follow: finished() comes once all of them are played.
    virtual void endOfStream() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Ends the stream at once, without finished().
    virtual void stop() = 0;
    // How far the stream has been played, in milliseconds.
    virtual qint64 playedMs() const = 0;

    static QString noOutputMessage();

Q_SIGNALS:
    void finished();
    void failed(const QString& message);
};
