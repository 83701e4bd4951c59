/*
 * Checks the bar that controls listening to an article, with no speech running: the tests hand
 * phases straight to update() and read the result back from the bar's widgets. The first test
 * walks one bar through a table of phases and compares labels, symbols and enabled states. The
 * second clicks the buttons, first with no callbacks set and then with four that record their
 * names, so it also pins which button reaches which callback.
 */
#include "UI/Reader/ArticleSpeechPlayerView.h"

#include "UI/Foundation/ProgressSpinner.h"
#include "UI/Reader/SpeechWaveformView.h"

#include <QLabel>
#include <QToolButton>
#include <gtest/gtest.h>

using Phase = ArticleSpeechController::Phase;

TEST(ArticleSpeechPlayerView, ShowsEachPhase)
{
    // The first three columns go into update(), the rest is what the bar must then show. The
    // preparing row passes true for both directions and still expects back and forward disabled,
    // so there the phase outweighs the flags.
    const struct {
        Phase phase;
        bool canBack;
        bool canForward;
        const char* label;
        bool waveShown;
        bool waveMoves;
        bool spinning;
        const char* playSymbol;
        const char* playText;
        bool playEnabled;
        bool backEnabled;
        bool forwardEnabled;
    } cases[] = {
        {Phase::preparing, true, true, "Preparing\u2026", false, false, true, "pause.fill", "Pause", false, false, false},
        {Phase::speaking, true, true, "Listening", true, true, false, "pause.fill", "Pause", true, true, true},
        {Phase::paused, true, false, "Paused", true, false, false, "play.fill", "Resume", true, true, false},
        {Phase::idle, false, false, "Listening", true, false, false, "pause.fill", "Pause", true, false, false},
        {Phase::speaking, true, false, "Listening", true, true, false, "pause.fill", "Pause", true, true, false},
    };
    ArticleSpeechPlayerView bar;
    // isVisible() is true only for a widget whose ancestors are shown, so without this the
    // waveform checks would fail.
    bar.show();
    for (const auto& c : cases) {
        bar.update(c.phase, c.canBack, c.canForward);
        // Decoded as UTF-8 because of the ellipsis in the first label; the other strings are plain
        // ASCII.
        const QString name = QString::fromUtf8(c.label);
        EXPECT_EQ(bar.label()->text(), name);
        EXPECT_EQ(bar.indicator()->isVisible(), c.waveShown) << c.label;
        EXPECT_EQ(bar.indicator()->isAnimating(), c.waveMoves) << c.label;
        EXPECT_EQ(bar.spinner()->isAnimating(), c.spinning) << c.label;
        EXPECT_EQ(ArticleSpeechPlayerView::symbol(*bar.playButton()), QString::fromLatin1(c.playSymbol)) << c.label;
        EXPECT_EQ(bar.playButton()->toolTip(), QString::fromLatin1(c.playText)) << c.label;
        EXPECT_EQ(bar.playButton()->accessibleName(), QString::fromLatin1(c.playText)) << c.label;
        EXPECT_EQ(bar.playButton()->isEnabled(), c.playEnabled) << c.label;
        EXPECT_EQ(bar.backButton()->isEnabled(), c.backEnabled) << c.label;
        EXPECT_EQ(bar.forwardButton()->isEnabled(), c.forwardEnabled) << c.label;
        EXPECT_TRUE(bar.stopButton()->isEnabled()) << c.label;
        EXPECT_EQ(bar.accessibleDescription(), name);
    }
    EXPECT_EQ(bar.accessibleName(), QStringLiteral("Listen to This Article"));
}

TEST(ArticleSpeechPlayerView, ButtonsDoWhatTheirOwnerSetAndNothingWithout)
{
    ArticleSpeechPlayerView bar;
    // A disabled button ignores click(), so both directions must be allowed here for the later
    // clicks to reach all four callbacks.
    bar.update(Phase::speaking, true, true);
    for (QToolButton* button : {bar.backButton(), bar.playButton(), bar.forwardButton(), bar.stopButton()})
        button->click();

    QStringList pressed;
    bar.onSkipBackward = [&] { pressed.append(QStringLiteral("back")); };
    bar.onTogglePause = [&] { pressed.append(QStringLiteral("pause")); };
    bar.onSkipForward = [&] { pressed.append(QStringLiteral("forward")); };
    bar.onStop = [&] { pressed.append(QStringLiteral("stop")); };
    for (QToolButton* button : {bar.backButton(), bar.playButton(), bar.forwardButton(), bar.stopButton()})
        button->click();
    EXPECT_EQ(pressed, QStringList({"back", "pause", "forward", "stop"}));
    EXPECT_EQ(bar.backButton()->toolTip(), QStringLiteral("Previous Paragraph"));
    EXPECT_EQ(bar.forwardButton()->toolTip(), QStringLiteral("Next Paragraph"));
    EXPECT_EQ(bar.stopButton()->toolTip(), QStringLiteral("Stop Listening"));
}
