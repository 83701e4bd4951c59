#pragma once

#include <QString>
#include <optional>

// The one reading-aloud session of the application, for now its state only: which article it
// reads and how far it got. Speech itself comes with the listening feature.
class ArticleSpeechController {
public:
    enum class Phase { idle, preparing, speaking, paused };

    static ArticleSpeechController& shared();

    // The article being read aloud.
    std::optional<QString> key;
    Phase phase = Phase::idle;

    void stop();
    void togglePause();
    // Pauses reading when it is speaking and announces the change; otherwise does nothing.
    void pause();
};
