#pragma once

#include "Platform/Speech/SpeechSynthesizer.h"
#include "Platform/Updater.h"

#include <QStringList>
#include <vector>

namespace testing_support {

// An updater whose state the test sets and whose checks it counts.
class FakeUpdater : public Updater {
public:
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { automatic = enabled; }
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { ++checks; }

    void setCanCheck(bool can)
    {
        canCheck = can;
        Q_EMIT canCheckForUpdatesChanged(can);
    }

    bool automatic = true;
    bool canCheck = true;
    int checks = 0;
};

// A synthesizer that notes what it was asked to say and ends only when the test says so.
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
    }
    void stop() override
    {
        if (!speaking)
            return;
        speaking = false;
        ++stops;
        Q_EMIT cancelled();
    }
    bool isSpeaking() const override { return speaking; }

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

    std::vector<Utterance> utterances;
    bool speaking = false;
    int stops = 0;
};

} // namespace testing_support
