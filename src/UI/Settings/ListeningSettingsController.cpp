/*
 * Offers a voice, a speed and a spoken sample for listening to articles. The voices are listed in
 * the background, each request numbered so that only the latest fills the popup, and grouped by
 * quality before they are shown. A new voice or speed is written to the defaults first, then
 * announced by speechSettingsChanged, then played as a sample, which reads the settings back from
 * AppConfig; that order matters. The popup and slider exist from construction, but the sample
 * button is null until loadView().
 */
#include "UI/Settings/ListeningSettingsController.h"

#include "Platform/NotificationCenter.h"
#include "Platform/Speech/EspeakEngine.h"
#include "Platform/Speech/EspeakSynthesizer.h"
#include "Platform/UserDefaults.h"
#include "Support/AppConfig.h"
#include "Support/DetachedTask.h"
#include "Support/NotificationNames.h"
#include "Support/RunInBackground.h"
#include "UI/Reader/ArticleSpeechController.h"
#include "UI/Settings/SettingsLabels.h"
#include "UI/Settings/SettingsSection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QSlider>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>
#include <set>

namespace {

const QString speechRateKey = QStringLiteral("speechRate");
const QString speechVoiceKey = QStringLiteral("speechVoiceIdentifier");
// The slider counts hundredths of the rate.
constexpr int rateScale = 100;

// 0.3 gives 30 and 0.8 gives 80. Rounding keeps a product that lands just under a whole number
// from losing a step.
int sliderValue(float rate)
{
    return int(std::lround(rate * rateScale));
}

QLabel* paceLabel(const QString& text)
{
    QLabel* label = SettingsLabels::secondary(text);
    SettingsLabels::makeSmall(*label);
    return label;
}

} // namespace

ListeningSettingsController::ListeningSettingsController(QWidget* parent)
    : ListeningSettingsController(&EspeakEngine::voices, std::make_unique<EspeakSynthesizer>(), parent)
{
}

ListeningSettingsController::ListeningSettingsController(
    VoiceSource voices, std::unique_ptr<SpeechSynthesizer> sampler, QWidget* parent)
    : SettingsPaneController(parent)
    , m_voiceSource(std::move(voices))
    , m_sampler(std::move(sampler))
    , m_voicePopup(new QComboBox(this))
    , m_speed(new QSlider(Qt::Horizontal, this))
{
    m_voicePopup->hide();
    m_speed->hide();
    // The slider runs from 30 to 80, so a stored rate beyond 0.3 to 0.8 shows as the nearer end.
    // valueChanged() is not connected yet, so that nearer value is not stored.
    m_speed->setRange(sliderValue(0.3f), sliderValue(0.8f));
    m_speed->setValue(sliderValue(AppConfig::speechRate()));
    connect(m_sampler.get(), &SpeechSynthesizer::finished, this, &ListeningSettingsController::sampleEnded);
    connect(m_sampler.get(), &SpeechSynthesizer::cancelled, this, &ListeningSettingsController::sampleEnded);
    // A failure has to free the button too. Its message stays until the next sample empties the
    // status.
    connect(m_sampler.get(), &SpeechSynthesizer::failed, this, [this](const QString& message) {
        sampleEnded();
        showStatus(message, true);
    });
}

ListeningSettingsController::~ListeningSettingsController() = default;

QString ListeningSettingsController::sampleText()
{
    return tr("Here’s how Quenlark will sound reading your articles.");
}

// Puts each voice of the user's language into exactly one group, leaving personal voices out.
// Novelty is tested before quality, so a premium novelty voice is listed under Novelty. Groups
// without voices are dropped, and a list with no match gives no groups.
std::vector<ListeningSettingsController::VoiceGroup> ListeningSettingsController::voiceGroups(
    const std::vector<SpeechVoice>& voices, const QString& userLanguage)
{
    const std::optional<QString> language = SpeechVoice::languageCode(userLanguage);
    VoiceGroup premium {tr("Premium"), {}};
    VoiceGroup enhanced {tr("Enhanced"), {}};
    VoiceGroup standard {tr("Default"), {}};
    VoiceGroup novelty {tr("Novelty"), {}};
    for (const SpeechVoice& voice : voices) {
        // Region does not matter here, just the language code. If neither side yields a code, the
        // two empty optionals are equal and the voice is kept.
        if (voice.isPersonal || SpeechVoice::languageCode(voice.language) != language)
            continue;
        if (voice.isNovelty)
            novelty.voices.push_back(voice);
        else if (voice.quality == SpeechVoice::Quality::premium)
            premium.voices.push_back(voice);
        else if (voice.quality == SpeechVoice::Quality::enhanced)
            enhanced.voices.push_back(voice);
        else
            standard.voices.push_back(voice);
    }
    std::vector<VoiceGroup> groups;
    for (VoiceGroup* group : {&premium, &enhanced, &standard, &novelty}) {
        if (group->voices.empty())
            continue;
        // Code-point order, as the names are written: not the locale's collation.
        std::stable_sort(group->voices.begin(), group->voices.end(), [](const SpeechVoice& a, const SpeechVoice& b) {
            // Composed first, so that an accented letter sorts the same whether it was written as
            // one code point or two. Equal names are ordered by language, and voices equal in both
            // keep the order they were listed in.
            const QString left = a.name.normalized(QString::NormalizationForm_C);
            const QString right = b.name.normalized(QString::NormalizationForm_C);
            if (left != right)
                return left < right;
            return a.language.normalized(QString::NormalizationForm_C) < b.language.normalized(QString::NormalizationForm_C);
        });
        groups.push_back(std::move(*group));
    }
    return groups;
}

// Adds the region only where it tells voices apart. With US and GB both in `among`, a voice "Sam"
// gets its territory's name in brackets, in the application's locale; with US alone it stays
// "Sam". Voices without a region do not count towards the two.
QString ListeningSettingsController::title(const SpeechVoice& voice, const std::vector<SpeechVoice>& among)
{
    std::set<QString> regions;
    for (const SpeechVoice& listed : among) {
        if (const auto region = SpeechVoice::regionCode(listed.language))
            regions.insert(*region);
    }
    const std::optional<QString> region = SpeechVoice::regionCode(voice.language);
    // A name that says its region already, "English (America)", is not told it twice.
    if (regions.size() < 2 || !region || voice.name.contains(QLatin1Char('(')))
        return voice.name;
    const QLocale::Territory territory = QLocale::codeToTerritory(*region);
    // Qt does not know this region code, so there is no name to add.
    if (territory == QLocale::AnyTerritory)
        return voice.name;
    return voice.name + QStringLiteral(" (") + QLocale().territoryToString(territory) + QLatin1Char(')');
}

void ListeningSettingsController::loadView()
{
    SettingsPaneController::loadView();
    m_voicePopup->setAccessibleName(tr("Voice"));
    m_voicePopup->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_voicePopup->show();
    // activated() comes from the person's choice alone. Filling the popup in showVoices()
    // therefore neither stores a voice nor plays a sample, as it would with currentIndexChanged().
    connect(m_voicePopup, &QComboBox::activated, this, &ListeningSettingsController::voiceChanged);
    reloadVoices();

    // The value is taken when the knob is let go.
    m_speed->setTracking(false);
    m_speed->setTickPosition(QSlider::TicksBelow);
    m_speed->setTickInterval(5);
    m_speed->setAccessibleName(tr("Speed"));
    m_speed->setFixedWidth(200);
    m_speed->show();
    connect(m_speed, &QSlider::valueChanged, this, &ListeningSettingsController::speedChanged);
    auto* speedRow = new QWidget;
    auto* speedLayout = new QHBoxLayout(speedRow);
    speedLayout->setContentsMargins(0, 0, 0, 0);
    speedLayout->setSpacing(8);
    speedLayout->addWidget(paceLabel(tr("Slower")));
    speedLayout->addWidget(m_speed);
    speedLayout->addWidget(paceLabel(tr("Faster")));

    m_sampleButton = button(tr("Play Sample"), &ListeningSettingsController::toggleSample);
    auto* previewButtons = new QWidget;
    auto* previewLayout = new QHBoxLayout(previewButtons);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->addWidget(button(tr("Reset"), &ListeningSettingsController::resetSpeed));
    previewLayout->addWidget(m_sampleButton);

    addSections({new SettingsSection(tr("Listen to This Article"),
        {
            SettingsSection::row(tr("Voice"), std::nullopt, m_voicePopup),
            SettingsSection::row(tr("Speed"), std::nullopt, speedRow),
            SettingsSection::row(tr("Preview"), tr("Hear the selected voice at this speed."), previewButtons),
        },
        tr("System Voice is the speech engine’s own voice for your language. Articles in another language use a voice "
           "for that language.")),
        statusRow()});
}

void ListeningSettingsController::viewWillAppear()
{
    reloadVoices();
    showRate();
}

void ListeningSettingsController::viewWillDisappear()
{
    if (m_sampler->isSpeaking())
        m_sampler->stop();
    // Null when the pane was never loaded.
    if (m_sampleButton)
        m_sampleButton->setText(tr("Play Sample"));
}

void ListeningSettingsController::reloadVoices()
{
    // Raising the number first makes a listing still under way stale: when loadView() and
    // viewWillAppear() both ask, the later request alone fills the popup.
    detach(listVoices(++m_voicesGeneration));
}

QCoro::Task<void> ListeningSettingsController::listVoices(quint64 generation)
{
    QPointer<ListeningSettingsController> self(this);
    const std::vector<SpeechVoice> installed = co_await runInBackground(EspeakEngine::pool(), m_voiceSource);
    // The pane may have been destroyed, or a newer listing begun, during the wait; `self` must be
    // tested before its members are read.
    if (!self || self->m_voicesGeneration != generation)
        co_return;
    self->showVoices(installed);
}

// Row 0 is the system voice, without an identifier; each group then adds a separator, a heading
// and its voices. One group of two voices gives rows 0 to 4, with the voices at 3 and 4.
void ListeningSettingsController::showVoices(const std::vector<SpeechVoice>& installed)
{
    const std::vector<VoiceGroup> groups = voiceGroups(installed, SpeechVoice::userLanguageCode());
    // The flat list in popup order. It must be complete before the rows are added, since title()
    // counts regions across all of it; playSample() later looks the stored voice up in it.
    m_voices.clear();
    for (const VoiceGroup& group : groups)
        m_voices.insert(m_voices.end(), group.voices.begin(), group.voices.end());

    m_voicePopup->clear();
    m_voicePopup->addItem(tr("System Voice"));
    // A combo box has a standard item model unless given another; it is needed here to reach the
    // headings' flags.
    auto* model = qobject_cast<QStandardItemModel*>(m_voicePopup->model());
    const std::optional<QString> stored = AppConfig::speechVoiceIdentifier();
    // Stays on the system voice when no voice is stored or the stored one is not listed. The
    // stored identifier is not touched, so it is selected again once its voice returns.
    int selected = 0;
    for (const VoiceGroup& group : groups) {
        m_voicePopup->insertSeparator(m_voicePopup->count());
        m_voicePopup->addItem(group.title);
        // A heading, not a choice.
        QStandardItem* header = model->item(m_voicePopup->count() - 1);
        header->setFlags(Qt::NoItemFlags);
        QFont headerFont = m_voicePopup->font();
        headerFont.setWeight(QFont::DemiBold);
        header->setFont(headerFont);
        for (const SpeechVoice& voice : group.voices) {
            m_voicePopup->addItem(title(voice, m_voices), voice.identifier);
            if (stored && *stored == voice.identifier)
                selected = m_voicePopup->count() - 1;
        }
    }
    m_voicePopup->setCurrentIndex(selected);
    if (onContentChanged)
        onContentChanged();
    Q_EMIT voicesReloaded();
}

void ListeningSettingsController::voiceChanged(int index)
{
    // The system voice's row has no data and reads as an empty string; the setting is then removed
    // instead of stored empty.
    const QString identifier = m_voicePopup->itemData(index).toString();
    if (identifier.isEmpty())
        AppConfig::defaults().remove(speechVoiceKey);
    else
        AppConfig::defaults().setValue(speechVoiceKey, identifier);
    NotificationCenter::shared().post(NotificationName::speechSettingsChanged);
    playSample();
}

void ListeningSettingsController::speedChanged()
{
    // A slider at 55 gives a rate of 0.55.
    const float rate = float(m_speed->value()) / rateScale;
    AppConfig::defaults().setValue(speechRateKey, double(rate));
    NotificationCenter::shared().post(NotificationName::speechSettingsChanged);
    playSample();
}

void ListeningSettingsController::resetSpeed()
{
    // With the signal held back, the direct call below stores and plays exactly once, even when
    // the slider is at 50 already and setValue() would emit nothing.
    const QSignalBlocker quiet(m_speed);
    m_speed->setValue(sliderValue(0.5f));
    speedChanged();
}

void ListeningSettingsController::showRate()
{
    // Showing the stored rate is not a change: if the signal got through, opening the pane could
    // store the rate again and start a sample.
    const QSignalBlocker quiet(m_speed);
    m_speed->setValue(sliderValue(AppConfig::speechRate()));
}

void ListeningSettingsController::toggleSample()
{
    if (!m_sampler->isSpeaking()) {
        playSample();
        return;
    }
    m_sampler->stop();
    m_sampleButton->setText(tr("Play Sample"));
}

void ListeningSettingsController::playSample()
{
    // The old sample and the article reader are silenced first, so that two voices do not speak at
    // once.
    m_sampler->stop();
    ArticleSpeechController::shared().pause();
    showStatus(QString(), false);
    const std::optional<QString> stored = AppConfig::speechVoiceIdentifier();
    // A stored voice that is not in the list, as before the first listing arrives, is passed on as
    // none at all.
    const auto voice = std::find_if(m_voices.cbegin(), m_voices.cend(),
        [&](const SpeechVoice& listed) { return stored && listed.identifier == *stored; });
    m_sampleButton->setText(tr("Stop"));
    m_sampler->speak(sampleText(), voice == m_voices.cend() ? std::nullopt : std::optional(voice->identifier),
        AppConfig::speechRate());
}

void ListeningSettingsController::sampleEnded()
{
    // If the end of a replaced sample is reported once the next is speaking, the button must go on
    // saying "Stop", hence the question to the sampler.
    if (m_sampleButton && !m_sampler->isSpeaking())
        m_sampleButton->setText(tr("Play Sample"));
}
