#pragma once

#include "Platform/Speech/SpeechVoice.h"
#include "UI/Settings/SettingsPaneController.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QSlider;
class SpeechSynthesizer;

// The Listening pane: which voice reads articles aloud and how fast. The voices of the
// person's language are listed by quality; a sample plays after every change and on request.
// Both settings live in the user defaults, and every change is announced so that an article
// being read picks it up.
class ListeningSettingsController : public SettingsPaneController {
    Q_OBJECT
public:
    // Lists the installed voices; it runs off the GUI thread, since the engine reads its
    // voice files.
    using VoiceSource = std::function<std::vector<SpeechVoice>()>;

    // Voices and sample from espeak-ng.
    explicit ListeningSettingsController(QWidget* parent = nullptr);
    ListeningSettingsController(VoiceSource voices, std::unique_ptr<SpeechSynthesizer> sampler, QWidget* parent = nullptr);
    ~ListeningSettingsController() override;

    struct VoiceGroup {
        QString title;
        std::vector<SpeechVoice> voices;
        bool operator==(const VoiceGroup&) const = default;
    };
    // The voices of `userLanguage` in the groups "Premium", "Enhanced", "Default" and
    // "Novelty", each sorted by name and then language; personal voices and empty groups are
    // left out.
    static std::vector<VoiceGroup> voiceGroups(const std::vector<SpeechVoice>& voices, const QString& userLanguage);
    // The voice's name, with its region when the listed voices come from several regions.
    static QString title(const SpeechVoice& voice, const std::vector<SpeechVoice>& among);
    static QString sampleText();

    QComboBox* voicePopup() const { return m_voicePopup; }
    QSlider* speed() const { return m_speed; }
    QPushButton* sampleButton() const { return m_sampleButton; }

    void viewWillAppear() override;
    void viewWillDisappear() override;

Q_SIGNALS:
    // The voice menu was rebuilt from a fresh list.
    void voicesReloaded();

protected:
    void loadView() override;

private:
    void reloadVoices();
    QCoro::Task<void> listVoices(quint64 generation);
    void showVoices(const std::vector<SpeechVoice>& installed);
    void voiceChanged(int index);
    void speedChanged();
    void resetSpeed();
    void toggleSample();
    void playSample();
    void sampleEnded();
    void showRate();

    VoiceSource m_voiceSource;
    std::unique_ptr<SpeechSynthesizer> m_sampler;
    QComboBox* m_voicePopup;
    QSlider* m_speed;
    QPushButton* m_sampleButton = nullptr;
    std::vector<SpeechVoice> m_voices;
    // Advanced by every reload: only the latest list is shown.
    quint64 m_voicesGeneration = 0;
};
