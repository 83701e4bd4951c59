#pragma once

#include "Platform/Speech/SpeechVoice.h"
#include "Reader/SpeechScript.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SpeechSynthesizer;

// Reads one article aloud, a paragraph of its speech script at a time, and keeps what the
// readers and the player bar show: what is read, whether it is preparing, speaking or paused,
// and the word being heard. Every change is announced ("QuenlarkArticleSpeechStateChanged",
// "QuenlarkArticleSpeechProgress", with this controller as object); users read the state
// back. Lives on the GUI thread; the speech itself is made on the engine's thread.
class ArticleSpeechController : public QObject {
    Q_OBJECT
public:
    enum class Phase { idle, preparing, speaking, paused };

    // The paragraph being read and the word being heard in it (UTF-16 units of the
    // paragraph's text); an empty range at the start of a paragraph.
    struct Position {
        qsizetype segment = 0;
        TextRange range {0, 0};
        bool operator==(const Position&) const = default;
    };

    // Lists the installed voices; called on the speech engine's thread.
    using VoiceSource = std::function<std::vector<SpeechVoice>()>;

    // The one controller of the application, with espeak-ng and the system's audio output.
    static ArticleSpeechController& shared();

    ArticleSpeechController(std::unique_ptr<SpeechSynthesizer> synthesizer, VoiceSource voices, QString userLanguage,
        QObject* parent = nullptr);
    ~ArticleSpeechController() override;

    // What is read: opaque here ("item:12", "bookmark:slug"). Read by users, set only here.
    std::optional<QString> key;
    // Read by users, set only here.
    Phase phase = Phase::idle;

    const std::optional<SpeechScript>& script() const { return m_script; }
    // Counts every start, so that users can tell a new script from one they matched before.
    int scriptID() const { return m_scriptID; }
    const std::optional<Position>& position() const { return m_position; }
    // The voice that reads; absent: the engine's default voice for the person's language.
    const std::optional<SpeechVoice>& voice() const { return m_voice; }
    const std::optional<QString>& language() const { return m_language; }

    // The text of `key` is being made ready; the audio of anything else ends at once.
    void prepare(const QString& key);
    // Reads `script` from its first paragraph; a script without paragraphs stops instead.
    void start(SpeechScript script, const QString& key);
    void stop();
    void togglePause();
    void pause();
    void resume();
    // Moves `by` paragraphs; a step back well into a paragraph restarts it instead.
    void skip(int by);
    // The voice or speed setting changed: reading goes on with the new ones.
    void settingsChanged();

    // The bare language code of a language or locale identifier ("pt" of "pt-BR").
    static std::optional<QString> languageCode(const QString& identifier);
    // The dominant language of the script's first paragraphs; of close relatives, one that
    // `voices` speak.
    static std::optional<QString> language(const SpeechScript& script, const std::vector<SpeechVoice>& voices);
    // The voice for an article in `articleLanguage`: the preferred voice when it speaks that
    // language; none (the default voice) for the person's own language; else the best voice
    // of that language, one of the person's region first. `region`: the person's region.
    static std::optional<SpeechVoice> voice(const std::optional<QString>& articleLanguage,
        const std::optional<QString>& preferred, const std::vector<SpeechVoice>& voices, const QString& userLanguage,
        const std::optional<QString>& region);
    static std::optional<QString> currentRegion();

Q_SIGNALS:
    // Reading `key` ended because nothing could be heard; `message` says why, for people.
    void failed(const QString& key, const QString& message);

private:
    QCoro::Task<void> chooseVoice(int scriptID);
    void pickVoice();
    void speakFrom(qsizetype segment);
    void speakSegment(qsizetype segment);
    void cancelQueue();
    void utteranceStarted();
    void wordReached(qint64 location, qint64 length);
    void utteranceFinished();
    void synthesisFailed(const QString& message);
    void announceState();
    void announceProgress();

    std::unique_ptr<SpeechSynthesizer> m_synthesizer;
    VoiceSource m_voiceSource;
    QString m_userLanguage;
    std::optional<SpeechScript> m_script;
    int m_scriptID = 0;
    std::optional<Position> m_position;
    std::optional<SpeechVoice> m_voice;
    std::optional<QString> m_language;
    // Listed once, on the first start.
    std::optional<std::vector<SpeechVoice>> m_voices;
    // The voice of the current script has been chosen: speech can be made.
    bool m_voiceReady = false;
    qsizetype m_finalSegment = 0;
    // The paragraph the synthesizer is speaking; absent between paragraphs and when stopped.
    std::optional<qsizetype> m_speaking;
    // The paragraph that follows a finished one, after the pause between them.
    std::optional<qsizetype> m_next;
    bool m_needsRestart = false;
    QTimer m_gap;
};
