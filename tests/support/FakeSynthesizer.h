#pragma once

#include "Platform/Speech/SpeechSynthesizer.h"

#include <QString>
#include <optional>
#include <vector>

namespace testing_support {

// A synthesizer that notes what it was asked to say and moves on only when the test says so:
// the utterance starts, reaches words, finishes or fails on request.
class FakeSynthesizer : public SpeechSynthesizer {
public:
    struct Utterance {
        QString text;
        std::optional<QString> voice;
        float rate;
    };

    void speak(const QString& text, const std::optional<QString>& voice, float rate) override
    {
        stop();
        utterances.push_back({text, voice, rate});
        speaking = true;
        paused = false;
    }
    void stop() override
    {
        if (!speaking)
            return;
        speaking = paused = false;
        ++stops;
        Q_EMIT cancelled();
    }
    bool isSpeaking() const override { return speaking; }
    bool pause() override
    {
        if (!speaking)
            return false;
        paused = true;
        return true;
    }
    bool resume() override
    {
        if (!speaking || !paused)
            return false;
        paused = false;
        return true;
    }

    void start() { Q_EMIT started(); }
    void word(qint64 location, qint64 length) { Q_EMIT willSpeakWord(location, length); }
    void finish()
    {
        speaking = false;
        Q_EMIT finished();
    }
    void fail(const QString& message)
    {
        speaking = false;
        Q_EMIT failed(message);
    }
    const Utterance& last() const { return utterances.back(); }

    std::vector<Utterance> utterances;
    bool speaking = false;
    bool paused = false;
    int stops = 0;
};

} // namespace testing_support
