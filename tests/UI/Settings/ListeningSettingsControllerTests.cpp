/*
 * Checks the listening pane: grouping and naming of voices, the choice of a voice, the speed and
 * the spoken sample. The grouping and naming rules are static functions tested on plain lists. The
 * other tests use a fixture whose pane gets its voices from a listing function run on a worker
 * thread, and speaks through a fake synthesizer that records utterances. Because the list arrives
 * later, those tests first wait for voicesReloaded. Choices go to the scoped defaults, and a new
 * voice or speed also plays a sample.
 */
#include "UI/Settings/ListeningSettingsController.h"

#include "Platform/Speech/AudioOutput.h"
#include "Platform/Speech/EspeakEngine.h"
#include "SettingsFakes.h"
#include "Support/NotificationNames.h"
#include "UI/Reader/ArticleSpeechController.h"
#include "support/ScopedDefaults.h"
#include "support/State/NotificationRecorder.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QThreadPool>
#include <QThread>
#include <gtest/gtest.h>

using testing_support::FakeSynthesizer;
using testing_support::NotificationRecorder;
using testing_support::ScopedDefaults;
using Quality = SpeechVoice::Quality;

namespace {

// Gives the common case by default: a standard voice that is neither a novelty nor a personal one.
SpeechVoice voice(const char* identifier, const char* name, const char* language, Quality quality = Quality::standard,
    bool novelty = false, bool personal = false)
{
    return {QString::fromLatin1(identifier), QString::fromLatin1(name), QString::fromLatin1(language), quality, novelty,
        personal};
}

// Reduces voices to their identifiers in list order, so one comparison checks both membership and
// sorting.
QStringList identifiers(const std::vector<SpeechVoice>& voices)
{
    QStringList listed;
    for (const SpeechVoice& entry : voices)
        listed.append(entry.identifier);
    return listed;
}

TEST(ListeningSettingsController, GroupsTheVoicesOfTheUsersLanguageByQuality)
{
    // Only the language part of the locale counts, so en_GB also takes in en-us, en_US, en-au and
    // plain en, but not fr-fr. The novelty flag outranks quality, which puts the premium "Bells"
    // under Novelty, and the personal voice is in no group.
    const std::vector<SpeechVoice> installed {
        voice("zed", "zed", "en-us"),
        voice("premium-novelty", "Bells", "en-us", Quality::premium, true),
        voice("personal", "Me", "en-us", Quality::premium, false, true),
        voice("french", "Amélie", "fr-fr"),
        voice("ava-gb", "Ava", "en-gb", Quality::premium),
        voice("ava-au", "Ava", "en-au", Quality::premium),
        voice("enhanced", "Evan", "en_US", Quality::enhanced),
        voice("Zoe", "Zoe", "en-us"),
        voice("alex", "alex", "en"),
    };
    const auto groups = ListeningSettingsController::voiceGroups(installed, QStringLiteral("en_GB"));
    // An assertion rather than an expectation, because the lines below index up to groups[3].
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].title, QStringLiteral("Premium"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(identifiers(groups[0].voices), (QStringList {"ava-au", "ava-gb"})) << "equal names by language";
    EXPECT_EQ(groups[1].title, QStringLiteral("Enhanced"));
    EXPECT_EQ(identifiers(groups[1].voices), QStringList {"enhanced"});
    EXPECT_EQ(groups[2].title, QStringLiteral("Default"));
    EXPECT_EQ(identifiers(groups[2].voices), (QStringList {"Zoe", "alex", "zed"})) << "upper case sorts first";
    EXPECT_EQ(groups[3].title, QStringLiteral("Novelty"));
    EXPECT_EQ(identifiers(groups[3].voices), QStringList {"premium-novelty"});

    // A language without voices gives no groups at all, not groups that are empty.
    EXPECT_TRUE(ListeningSettingsController::voiceGroups(installed, QStringLiteral("de")).empty());
}

TEST(ListeningSettingsController, NamesTheRegionOnlyWhenTheListedVoicesComeFromSeveral)
{
    // The list holds two regions, gb and us, so "Ava" is given hers. "Cy" has plain en and
    // therefore no region to name.
    const std::vector<SpeechVoice> regions {voice("a", "Ava", "en-gb"), voice("b", "Ben", "en-us"), voice("c", "Cy", "en")};
    EXPECT_EQ(ListeningSettingsController::title(regions[0], regions),
        QStringLiteral("Ava (%1)").arg(QLocale().territoryToString(QLocale::UnitedKingdom)));
    EXPECT_EQ(ListeningSettingsController::title(regions[2], regions), QStringLiteral("Cy"));
    // en-gb and en-gb-x-rp share the region gb; the variant after it does not count as a second
    // one.
    const std::vector<SpeechVoice> oneRegion {voice("a", "Ava", "en-gb"), voice("d", "Dee", "en-gb-x-rp")};
    EXPECT_EQ(ListeningSettingsController::title(oneRegion[1], oneRegion), QStringLiteral("Dee"));
    // A name that carries its region already is not given it a second time.
    const std::vector<SpeechVoice> named {voice("e", "English (America)", "en-us"), voice("f", "Fay", "en-gb")};
    EXPECT_EQ(ListeningSettingsController::title(named[0], named), QStringLiteral("English (America)"));
}

class ListeningPaneTest : public ::testing::Test {
protected:
    ListeningPaneTest()
    {
        auto sampler = std::make_unique<FakeSynthesizer>();
        // The raw pointer is taken before the move below empties the unique_ptr, so that tests can
        // inspect and drive the synthesizer the pane was given.
        synthesizer = sampler.get();
        pane = std::make_unique<ListeningSettingsController>(
            [this] {
                // Runs on the thread that does the listing, and reads the fixture's voices there
                // without a lock, so a test must not change them while a listing is under way.
                listedOnGuiThread = QThread::currentThread() == qApp->thread();
                return installed;
            },
            std::move(sampler));
    }

    // A listing the test did not wait for reads this fixture's voices: it must end before they go.
    ~ListeningPaneTest() override { EspeakEngine::pool().waitForDone(); }

    // Runs `step` and waits for the voice list it asks for, which may come at once.
    template <class Step>
    void reloadBy(Step step)
    {
        // The spy has to exist before the step, or a list that comes at once would be missed and
        // the wait would run its full five seconds. The assertion only leaves this function; the
        // calling test goes on after a failure.
        QSignalSpy reloaded(pane.get(), &ListeningSettingsController::voicesReloaded);
        step();
        ASSERT_TRUE(!reloaded.isEmpty() || reloaded.wait(5000));
    }

    // Builds the pane and waits for its first voice list.
    void load()
    {
        reloadBy([this] { pane->ensureViewLoaded(); });
    }

    // Includes every row of the popup, so a separator appears as an empty string and a group title
    // as an entry of its own.
    QStringList menuTitles() const
    {
        QStringList titles;
        for (int index = 0; index < pane->voicePopup()->count(); ++index)
            titles.append(pane->voicePopup()->itemText(index));
        return titles;
    }

    // Setting the index in code does not emit activated, which Qt keeps for a choice by the user,
    // so it is emitted by hand.
    void choose(int index)
    {
        pane->voicePopup()->setCurrentIndex(index);
        Q_EMIT pane->voicePopup()->activated(index);
    }

    ScopedDefaults scope;
    std::vector<SpeechVoice> installed {
        voice("en-rp", "English (Received Pronunciation)", "en-gb-x-rp"), voice("en-gb", "English", "en-gb")};
    // Atomic because the listing thread writes it and the test reads it. It starts as true, so
    // reading false proves that a listing ran and that it ran elsewhere.
    std::atomic<bool> listedOnGuiThread = true;
    FakeSynthesizer* synthesizer;
    // Declared last, so it is destroyed first, while the voices and the scoped defaults it uses
    // still exist.
    std::unique_ptr<ListeningSettingsController> pane;
};

TEST_F(ListeningPaneTest, ListsTheVoicesOffTheGuiThreadAndSelectsTheStoredOne)
{
    scope.defaults().setValue(QStringLiteral("speechVoiceIdentifier"), QStringLiteral("en-rp"));
    load();
    // Comes before the skip, so the thread is checked in any locale; only the menu's contents
    // depend on English being the user's language.
    EXPECT_FALSE(listedOnGuiThread);
    if (SpeechVoice::userLanguageCode() != QLatin1String("en"))
        GTEST_SKIP() << "the voices are English, the locale is not";
    EXPECT_EQ(menuTitles(), (QStringList {"System Voice", "", "Default", "English", "English (Received Pronunciation)"}));
    EXPECT_EQ(pane->voicePopup()->currentText(), QStringLiteral("English (Received Pronunciation)"));

    // A stored voice that is not installed shows the system voice and stays stored.
    scope.defaults().setValue(QStringLiteral("speechVoiceIdentifier"), QStringLiteral("gone"));
    reloadBy([this] { pane->viewWillAppear(); });
    EXPECT_EQ(pane->voicePopup()->currentIndex(), 0);
    EXPECT_EQ(scope.defaults().string(QStringLiteral("speechVoiceIdentifier")), QStringLiteral("gone"));
}

TEST_F(ListeningPaneTest, ChoosingAVoiceStoresItAnnouncesItAndPlaysTheSample)
{
    if (SpeechVoice::userLanguageCode() != QLatin1String("en"))
        GTEST_SKIP() << "the voices are English, the locale is not";
    load();
    // Created after loading, so it counts only what the choice itself posts.
    NotificationRecorder recorder;
    // The reader's speech controller is shared by the whole process. It is put in the speaking
    // phase to show that a sample pauses it, and back to idle at the end for the tests that
    // follow.
    ArticleSpeechController::shared().phase = ArticleSpeechController::Phase::speaking;

    // Rows are System Voice, separator, the title "Default", then "English" at index 3, which is
    // en-gb.
    choose(3);
    EXPECT_EQ(scope.defaults().string(QStringLiteral("speechVoiceIdentifier")), QStringLiteral("en-gb"));
    EXPECT_EQ(recorder.count(NotificationName::speechSettingsChanged), 1u);
    EXPECT_EQ(ArticleSpeechController::shared().phase, ArticleSpeechController::Phase::paused);
    ASSERT_EQ(synthesizer->utterances.size(), 1u);
    EXPECT_EQ(synthesizer->utterances[0].text, ListeningSettingsController::sampleText());
    EXPECT_EQ(synthesizer->utterances[0].voice, QStringLiteral("en-gb"));
    EXPECT_EQ(pane->sampleButton()->text(), QStringLiteral("Stop"));

    choose(0);
    // The system voice is stored as no voice: the key no longer holds a string, and the utterance
    // carries no voice.
    EXPECT_FALSE(scope.defaults().value(QStringLiteral("speechVoiceIdentifier")).isString());
    ASSERT_EQ(synthesizer->utterances.size(), 2u);
    EXPECT_EQ(synthesizer->utterances[1].voice, std::nullopt);
    EXPECT_EQ(pane->sampleButton()->text(), QStringLiteral("Stop")) << "a sample cut short by the next keeps Stop";
    ArticleSpeechController::shared().phase = ArticleSpeechController::Phase::idle;
}

TEST_F(ListeningPaneTest, StoresTheSpeedWhenReleasedAndResetsItToTheUsualPace)
{
    scope.defaults().setValue(QStringLiteral("speechRate"), 0.7);
    load();
    pane->viewWillAppear();
    // The slider works in whole percent, so a stored rate of 0.7 shows as 70.
    EXPECT_EQ(pane->speed()->value(), 70);
    EXPECT_FALSE(pane->speed()->hasTracking());

    // Without tracking, a drag reports its value only on release, while setValue reports at once
    // and so acts like a finished drag.
    pane->speed()->setValue(40);
    EXPECT_FLOAT_EQ(AppConfig::speechRate(), 0.4f);
    ASSERT_EQ(synthesizer->utterances.size(), 1u);
    EXPECT_FLOAT_EQ(synthesizer->utterances[0].rate, 0.4f);

    for (QPushButton* button : pane->findChildren<QPushButton*>()) {
        if (button->text() == QLatin1String("Reset"))
            button->click();
    }
    EXPECT_EQ(scope.defaults().value(QStringLiteral("speechRate")).toDouble(), 0.5);
    EXPECT_EQ(pane->speed()->value(), 50);
    // Reset stores the rate and moves the slider, yet only one more sample may be played, not one
    // for each.
    ASSERT_EQ(synthesizer->utterances.size(), 2u);
}

TEST_F(ListeningPaneTest, TheSampleButtonTogglesAndHidingThePaneStopsTheSample)
{
    load();
    pane->sampleButton()->click();
    EXPECT_TRUE(synthesizer->isSpeaking());
    EXPECT_EQ(pane->sampleButton()->text(), QStringLiteral("Stop"));
    pane->sampleButton()->click();
    EXPECT_FALSE(synthesizer->isSpeaking());
    EXPECT_EQ(pane->sampleButton()->text(), QStringLiteral("Play Sample"));

    // This time the sample ends by itself, and the button has to return to its first title without
    // a click.
    pane->sampleButton()->click();
    synthesizer->finish();
    EXPECT_EQ(pane->sampleButton()->text(), QStringLiteral("Play Sample"));

    pane->sampleButton()->click();
    pane->viewWillDisappear();
    EXPECT_FALSE(synthesizer->isSpeaking());
    EXPECT_EQ(pane->sampleButton()->text(), QStringLiteral("Play Sample"));
}

TEST_F(ListeningPaneTest, SaysSoWhenTheSampleCannotBePlayed)
{
    load();
    pane->sampleButton()->click();
    synthesizer->fail(AudioOutput::noOutputMessage());
    EXPECT_EQ(pane->status()->text(), AudioOutput::noOutputMessage());
    // isHidden() reflects the label's own state; isVisible() would be false in any case, as the
    // pane is never shown.
    EXPECT_FALSE(pane->status()->isHidden());
    EXPECT_EQ(pane->sampleButton()->text(), QStringLiteral("Play Sample"));

    // The next sample clears the message.
    pane->sampleButton()->click();
    EXPECT_TRUE(pane->status()->isHidden());
}

} // namespace
