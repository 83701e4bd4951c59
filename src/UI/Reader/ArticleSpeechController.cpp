/*
 * Reads an article aloud one paragraph at a time. start() stores the script and has the voice
 * chosen on the engine's pool; after that, each finished utterance arms a short timer that speaks
 * the next paragraph. m_speaking is the paragraph the synthesizer has now, m_next the one waiting
 * behind the pause, and m_position what was last reached. Skips, restarts and setting changes go
 * through speakFrom(), which empties the queue before it sets the new state. Listeners hear of
 * changes through NotificationCenter.
 */
#include "UI/Reader/ArticleSpeechController.h"

#include "Platform/NotificationCenter.h"
#include "Platform/Speech/EspeakEngine.h"
#include "Platform/Speech/EspeakSynthesizer.h"
#include "Platform/Speech/LanguageRecognizer.h"
#include "Support/AppConfig.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Support/RunInBackground.h"

#include <QLocale>
#include <QPointer>

namespace {

// The pause between two paragraphs.
constexpr int paragraphGapMs = 200;
// A step back this far into a paragraph restarts it rather than going to the one before.
constexpr qint64 restartDepth = 25;
// What the language is judged on.
constexpr qsizetype languageSegments = 24;
constexpr qsizetype languageSample = 4000;

// Spells the order out, higher being better, so that voice() does not depend on how the enum is
// declared.
int qualityRank(SpeechVoice::Quality quality)
{
    switch (quality) {
    case SpeechVoice::Quality::premium:
        return 2;
    case SpeechVoice::Quality::enhanced:
        return 1;
    case SpeechVoice::Quality::standard:
        break;
    }
    return 0;
}

} // namespace

ArticleSpeechController& ArticleSpeechController::shared()
{
    // Never destroyed: it may be speaking when the application ends.
    static auto* const controller = new ArticleSpeechController(
        std::make_unique<EspeakSynthesizer>(), &EspeakEngine::voices, SpeechVoice::userLanguageCode());
    return *controller;
}

ArticleSpeechController::ArticleSpeechController(
    std::unique_ptr<SpeechSynthesizer> synthesizer, VoiceSource voices, QString userLanguage, QObject* parent)
    : QObject(parent)
    , m_synthesizer(std::move(synthesizer))
    , m_voiceSource(std::move(voices))
    , m_userLanguage(std::move(userLanguage))
{
    m_gap.setSingleShot(true);
    m_gap.setInterval(paragraphGapMs);
    connect(&m_gap, &QTimer::timeout, this, [this] {
        if (m_next)
            speakSegment(*m_next);
    });
    connect(m_synthesizer.get(), &SpeechSynthesizer::started, this, &ArticleSpeechController::utteranceStarted);
    connect(m_synthesizer.get(), &SpeechSynthesizer::willSpeakWord, this, &ArticleSpeechController::wordReached);
    connect(m_synthesizer.get(), &SpeechSynthesizer::finished, this, &ArticleSpeechController::utteranceFinished);
    connect(m_synthesizer.get(), &SpeechSynthesizer::failed, this, &ArticleSpeechController::synthesisFailed);
    NotificationCenter::shared().observe(
        NotificationName::speechSettingsChanged, this, [this](QObject*) { settingsChanged(); });
}

ArticleSpeechController::~ArticleSpeechController() = default;

// Shows the article as being prepared before its script exists. With no script, skip() and
// settingsChanged() do nothing until start() supplies one.
void ArticleSpeechController::prepare(const QString& readKey)
{
    cancelQueue();
    key = readKey;
    m_script.reset();
    m_position.reset();
    phase = Phase::preparing;
    announceState();
}

void ArticleSpeechController::start(SpeechScript script, const QString& readKey)
{
    cancelQueue();
    // Nothing to read ends the preparing phase as well: stop() announces the idle state when a key
    // was set.
    if (script.segments.empty()) {
        stop();
        return;
    }
    key = readKey;
    m_script = std::move(script);
    // The new number tells a voice choice still running for the previous script that its answer is
    // out of date.
    ++m_scriptID;
    m_voiceReady = false;
    detach(chooseVoice(m_scriptID));
    speakFrom(0);
}

// Finds the article's language and voice away from the calling thread, then starts the speech that
// speakFrom() held back. The pointer `self` is needed because the controller may be gone when the
// wait ends.
QCoro::Task<void> ArticleSpeechController::chooseVoice(int scriptID)
{
    QPointer<ArticleSpeechController> self(this);
    struct Found {
        std::optional<QString> language;
        std::vector<SpeechVoice> voices;
    };
    // Both read files the first time: the engine's thread does it, before it speaks. The work
    // and its future are locals: the compiler mishandles temporaries that live across a wait.
    auto work = [script = *m_script, listed = m_voices, source = m_voiceSource] {
        std::vector<SpeechVoice> voices = listed ? *listed : source();
        return Found {language(script, voices), std::move(voices)};
    };
    QFuture<Found> future = runInBackground(EspeakEngine::pool(), std::move(work));
    const Found found = co_await future;
    // Two checks for two cases: start() changes the number, while stop() and prepare() drop the
    // script and leave the number as it was.
    if (!self || self->m_scriptID != scriptID || !self->m_script)
        co_return;
    self->m_voices = found.voices;
    self->m_language = found.language;
    self->m_voiceReady = true;
    self->pickVoice();
    // Only speech still wanted and not already under way is started. A skip made during the wait
    // has moved m_position, so reading begins at the paragraph skipped to. If paused meanwhile,
    // resume() starts it instead.
    if (self->phase == Phase::speaking && !self->m_speaking && !self->m_gap.isActive())
        self->speakSegment(self->m_position ? self->m_position->segment : 0);
}

// Uses the language and voice list chooseVoice() stored, so a changed setting needs no new
// recognition. With no voice as the result, speakSegment() passes no identifier.
void ArticleSpeechController::pickVoice()
{
    m_voice = voice(m_language, AppConfig::speechVoiceIdentifier(), m_voices.value_or(std::vector<SpeechVoice>()),
        m_userLanguage, currentRegion());
}

// Drops whatever is queued and reads on from `segment`, which must be a valid index: skip() checks
// the range before calling. A paused controller is speaking afterwards.
void ArticleSpeechController::speakFrom(qsizetype segment)
{
    if (!m_script)
        return;
    cancelQueue();
    m_needsRestart = false;
    m_finalSegment = qsizetype(m_script->segments.size()) - 1;
    // Set at once rather than when the utterance starts, so a second quick skip counts from the
    // new paragraph and not from the old one.
    m_position = Position {segment, {0, 0}};
    phase = Phase::speaking;
    // Until the voice is chosen nothing is made; choosing it starts the paragraph.
    if (m_voiceReady)
        speakSegment(segment);
    announceState();
    announceProgress();
}

void ArticleSpeechController::speakSegment(qsizetype segment)
{
    m_next.reset();
    // Set before the call, so that a report arriving while speak() runs finds its paragraph. The
    // voice and rate are read for each paragraph.
    m_speaking = segment;
    m_synthesizer->speak(m_script->segments[size_t(segment)].text,
        m_voice ? std::optional(m_voice->identifier) : std::nullopt, AppConfig::speechRate());
}

// Leaves phase, script and position alone; the callers decide those afterwards.
void ArticleSpeechController::cancelQueue()
{
    m_gap.stop();
    m_next.reset();
    // Cleared first: what the synthesizer still reports of the old queue then matches nothing.
    m_speaking.reset();
    if (m_synthesizer->isSpeaking())
        m_synthesizer->stop();
}

void ArticleSpeechController::stop()
{
    // Already idle with no article: listeners are not told again. While preparing, the key is set,
    // so stopping then still takes effect.
    if (phase == Phase::idle && !key)
        return;
    cancelQueue();
    phase = Phase::idle;
    key.reset();
    m_script.reset();
    m_position.reset();
    announceState();
    announceProgress();
}

void ArticleSpeechController::togglePause()
{
    if (phase == Phase::speaking)
        pause();
    else if (phase == Phase::paused)
        resume();
}

// Between paragraphs only the timer is stopped; m_next stays, and resume() goes on from it.
void ArticleSpeechController::pause()
{
    if (phase != Phase::speaking)
        return;
    m_gap.stop();
    // Speech that cannot be held is ended: resuming starts its paragraph again.
    if (m_speaking && !m_synthesizer->pause())
        m_speaking.reset();
    phase = Phase::paused;
    announceState();
}

void ArticleSpeechController::resume()
{
    if (phase != Phase::paused)
        return;
    // Held speech goes on mid-paragraph only if the settings did not change during the pause;
    // otherwise it would keep the old voice and rate.
    if (!m_needsRestart && m_speaking && m_synthesizer->resume()) {
        phase = Phase::speaking;
        announceState();
        return;
    }
    // When paused in the gap after paragraph 4, m_position still says 4 but m_next says 5, so 5 is
    // read and 4 is not repeated.
    speakFrom(m_next.value_or(m_position ? m_position->segment : 0));
}

// Moves by whole paragraphs and starts reading even when paused. Going before the first paragraph
// restarts it; going past the last one stops.
void ArticleSpeechController::skip(int by)
{
    if (!m_script || (phase != Phase::speaking && phase != Phase::paused))
        return;
    const qsizetype base = m_position ? m_position->segment : 0;
    // At offset 40 of paragraph 3, a step of -1 becomes 0 and restarts 3; at offset 10 it goes to
    // 2. A larger step back is also cut to 0 here.
    if (by < 0 && m_position && m_position->range.location >= restartDepth)
        by = 0;
    const qsizetype target = std::max<qsizetype>(0, base + by);
    if (target < qsizetype(m_script->segments.size()))
        speakFrom(target);
    else
        stop();
}

void ArticleSpeechController::settingsChanged()
{
    if (!m_script)
        return;
    // Before the voice is ready there is nothing to pick again: chooseVoice() reads the setting
    // when it finishes.
    if (m_voiceReady)
        pickVoice();
    if (phase == Phase::speaking)
        speakFrom(m_position ? m_position->segment : 0);
    else if (phase == Phase::paused)
        m_needsRestart = true;
}

void ArticleSpeechController::utteranceStarted()
{
    if (!m_speaking)
        return;
    // After a pause between paragraphs this is where the position moves on to the new one.
    m_position = Position {*m_speaking, {0, 0}};
    announceState();
}

void ArticleSpeechController::wordReached(qint64 location, qint64 length)
{
    if (!m_speaking)
        return;
    m_position = Position {*m_speaking, {location, length}};
    announceProgress();
}

// Queues the next paragraph, or ends the reading after the last. If the end is reported while
// paused, m_next is still recorded but the timer is not started, which leaves the next step to
// resume().
void ArticleSpeechController::utteranceFinished()
{
    if (!m_speaking)
        return;
    const qsizetype finished = *std::exchange(m_speaking, std::nullopt);
    if (finished >= m_finalSegment) {
        stop();
        return;
    }
    m_next = finished + 1;
    if (phase == Phase::speaking)
        m_gap.start();
}

void ArticleSpeechController::synthesisFailed(const QString& message)
{
    if (!m_speaking)
        return;
    // Copied first because stop() clears the key. The signal comes last, so its receivers find the
    // controller idle and can start another reading.
    const QString readKey = key.value_or(QString());
    stop();
    Q_EMIT failed(readKey, message);
}

void ArticleSpeechController::announceState()
{
    NotificationCenter::shared().post(NotificationName::articleSpeechStateChanged, this);
}

void ArticleSpeechController::announceProgress()
{
    NotificationCenter::shared().post(NotificationName::articleSpeechProgress, this);
}

std::optional<QString> ArticleSpeechController::languageCode(const QString& identifier)
{
    return SpeechVoice::languageCode(identifier);
}

// Judges the language from the opening paragraphs and returns the first candidate that some voice
// can speak. Without such a voice the recognizer's first choice is returned, and with no
// candidates nothing is.
std::optional<QString> ArticleSpeechController::language(const SpeechScript& script, const std::vector<SpeechVoice>& voices)
{
    QStringList texts;
    for (qsizetype index = 0; index < std::min(languageSegments, qsizetype(script.segments.size())); ++index)
        texts.append(script.segments[size_t(index)].text);
    QString sample = texts.join(QLatin1Char('\n')).left(languageSample);
    // Half a character is no character.
    if (!sample.isEmpty() && sample.back().isHighSurrogate())
        sample.chop(1);
    const QStringList candidates = LanguageRecognizer::candidates(sample);
    if (candidates.isEmpty())
        return std::nullopt;
    // Statistics alone can favour a close relative with no voice ("sco" for English).
    for (const QString& candidate : candidates) {
        const std::optional<QString> code = languageCode(candidate);
        // Without the test of `code`, a candidate and a voice that both lack a language code would
        // compare as equal.
        if (std::any_of(voices.cbegin(), voices.cend(),
                [&](const SpeechVoice& voice) { return code && languageCode(voice.language) == code; }))
            return candidate;
    }
    return candidates.constFirst();
}

std::optional<QString> ArticleSpeechController::currentRegion()
{
    const QLocale locale = QLocale::system();
    if (locale.territory() == QLocale::AnyTerritory)
        return std::nullopt;
    return QLocale::territoryToCode(locale.territory());
}

// The preferred voice wins when it speaks the article's language or that language is unknown.
// Otherwise an article in the user's own language gets no particular voice, and one in another
// language gets the best voice listed for it, or none.
std::optional<SpeechVoice> ArticleSpeechController::voice(const std::optional<QString>& articleLanguage,
    const std::optional<QString>& preferred, const std::vector<SpeechVoice>& voices, const QString& userLanguage,
    const std::optional<QString>& region)
{
    const auto preferredVoice = std::find_if(voices.cbegin(), voices.cend(),
        [&](const SpeechVoice& voice) { return preferred && voice.identifier == *preferred; });
    const std::optional<SpeechVoice> chosen
        = preferredVoice == voices.cend() ? std::nullopt : std::optional(*preferredVoice);
    if (!articleLanguage)
        return chosen;
    const std::optional<QString> language = languageCode(*articleLanguage);
    if (!language)
        return chosen;
    if (chosen && languageCode(chosen->language) == language)
        return chosen;
    if (language == languageCode(userLanguage))
        return std::nullopt;
    const SpeechVoice* best = nullptr;
    auto regional = [&](const SpeechVoice& voice) { return SpeechVoice::regionCode(voice.language) == region; };
    for (const SpeechVoice& voice : voices) {
        // Novelty and personal voices are left out of the automatic choice, but were accepted
        // above when preferred.
        if (voice.isNovelty || voice.isPersonal || languageCode(voice.language) != language)
            continue;
        // Quality comes first and region only breaks ties: an enhanced voice from elsewhere beats
        // a standard one from the user's region. Between voices equal in both, the one listed
        // first stays.
        if (!best || qualityRank(voice.quality) > qualityRank(best->quality)
            || (qualityRank(voice.quality) == qualityRank(best->quality) && regional(voice) && !regional(*best)))
            best = &voice;
    }
    return best ? std::optional(*best) : std::nullopt;
}
