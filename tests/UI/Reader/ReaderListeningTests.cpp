/*
 * Drives reading aloud through a reader pane with a fake synthesizer, so the tests decide when an
 * utterance starts, reaches a word or finishes. The fixture shows a page and waits for its
 * document before a test begins; listen then toggles listening and waits for a new utterance
 * before it reports the start. Panes share one speech controller, and the checks read its key and
 * phase along with each pane's player and the ranges it reports as spoken.
 */
#include "UI/Reader/ReaderViewController.h"

#include "UI/Reader/ArticleSpeechController.h"
#include "UI/Reader/ArticleSpeechPlayerView.h"
#include "support/FakeSynthesizer.h"
#include "support/ScopedDefaults.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using testing_support::FakeSynthesizer;
using testing_support::ScopedDefaults;
using Phase = ArticleSpeechController::Phase;

namespace {

Bookmark bookmark(qint64 id, const char* slug, const char* title, const char* content)
{
    Bookmark made;
    made.id = id;
    made.slug = QString::fromLatin1(slug);
    made.title = QString::fromLatin1(title);
    made.content = QString::fromLatin1(content);
    made.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    return made;
}

class ReaderListeningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<FakeSynthesizer>();
        // The controller takes ownership in the move below, so the raw pointer must be taken
        // first. It stays usable only while the controller lives.
        synthesizer = fake.get();
        speech = std::make_unique<ArticleSpeechController>(
            std::move(fake), [] { return std::vector<SpeechVoice>(); }, QStringLiteral("en"));
        pane = std::make_unique<ReaderViewController>(true, nullptr, speech.get());
        pane->resize(600, 400);
        show(*pane, bookmark(1, "first", "A title", "<p>First paragraph.</p><p>Second paragraph.</p>"));
    }

    // Shows a saved page and waits until the pane has it ready to read.
    static void show(ReaderViewController& reader, const Bookmark& shown)
    {
        reader.show(shown, std::nullopt);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reader.documentReady(); }, 20000));
    }

    // Listens and waits until the first paragraph is spoken.
    void listen(ReaderViewController& reader)
    {
        // Counting before the toggle keeps an earlier utterance from ending the wait at once, as
        // when a second pane starts after the first has spoken.
        const size_t before = synthesizer->utterances.size();
        reader.toggleListening();
        ASSERT_TRUE(QTest::qWaitFor([&] { return synthesizer->utterances.size() > before; }, 5000));
        synthesizer->start();
    }

    // Members are destroyed in reverse order: the pane goes before the controller it was given as
    // a plain pointer, and the scope goes last.
    ScopedDefaults scope;
    FakeSynthesizer* synthesizer = nullptr;
    std::unique_ptr<ArticleSpeechController> speech;
    std::unique_ptr<ReaderViewController> pane;
};

} // namespace

TEST_F(ReaderListeningTest, ListenReadsTheShownTextAndListeningAgainStops)
{
    ASSERT_TRUE(pane->canListen());
    listen(*pane);
    // The key is built from the page's slug, so pages shown side by side need different slugs.
    EXPECT_EQ(speech->key, QStringLiteral("bookmark:first"));
    EXPECT_EQ(speech->phase, Phase::speaking);
    ASSERT_TRUE(speech->script());
    EXPECT_EQ(speech->script()->segments.front().text, QStringLiteral("A title"));
    EXPECT_EQ(synthesizer->last().text, QStringLiteral("A title"));
    EXPECT_TRUE(pane->speechPlayer()->isVisibleTo(pane.get()));
    EXPECT_TRUE(pane->speechPlayer()->forwardButton()->isEnabled());

    pane->togglePauseListening();
    EXPECT_EQ(speech->phase, Phase::paused);
    // Toggling while paused ends the reading; it does not resume it.
    pane->toggleListening();
    EXPECT_EQ(speech->phase, Phase::idle);
    EXPECT_FALSE(pane->speechPlayer()->isVisibleTo(pane.get()));
}

TEST_F(ReaderListeningTest, TheWordBeingHeardIsMarkedInTheShownText)
{
    std::vector<std::optional<TextRange>> marked;
    pane->onSpokenRange = [&](std::optional<TextRange> range, bool) { marked.push_back(range); };
    listen(*pane);
    ASSERT_TRUE(speech->script()->segments.size() >= 2);
    const TextRange first = speech->script()->segments[0].range;
    const TextRange second = speech->script()->segments[1].range;
    // Word offsets count from the start of the utterance. In "A title", offset 2 and length 5 is
    // "title", and adding the segment's location gives its place in the shown text.
    synthesizer->word(2, 5);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked.back(), (TextRange {first.location + 2, 5}));
    // The next paragraph's start leaves the last word marked.
    synthesizer->finish();
    ASSERT_TRUE(QTest::qWaitFor([&] { return synthesizer->utterances.size() == 2; }, 2000));
    synthesizer->start();
    EXPECT_EQ(marked.size(), 1u);
    // In "First paragraph.", offset 6 and length 9 is "paragraph", now counted from the second
    // segment's location.
    synthesizer->word(6, 9);
    EXPECT_EQ(marked.back(), (TextRange {second.location + 6, 9}));
    speech->stop();
    EXPECT_EQ(marked.back(), std::nullopt);
}

TEST_F(ReaderListeningTest, ShowingAnotherArticleStopsReadingAndHidesThePlayer)
{
    listen(*pane);
    show(*pane, bookmark(2, "second", "Another", "<p>Other text.</p>"));
    EXPECT_EQ(speech->phase, Phase::idle);
    EXPECT_FALSE(synthesizer->speaking);
    EXPECT_FALSE(pane->speechPlayer()->isVisibleTo(pane.get()));
}

TEST_F(ReaderListeningTest, EachPaneActsOnlyOnItsOwnReading)
{
    // Both panes use the fixture's controller, so only the key tells whose page is being read.
    ReaderViewController other(true, nullptr, speech.get());
    show(other, bookmark(3, "other", "Other title", "<p>Other body.</p>"));
    listen(*pane);

    other.togglePauseListening();
    EXPECT_EQ(speech->phase, Phase::speaking) << "the other pane's pause does nothing";

    // Listening here takes the controller over without a stop in the first pane, whose player must
    // then hide.
    listen(other);
    EXPECT_EQ(speech->key, QStringLiteral("bookmark:other"));
    EXPECT_EQ(synthesizer->last().text, QStringLiteral("Other title"));
    EXPECT_FALSE(pane->speechPlayer()->isVisibleTo(pane.get()));
    EXPECT_TRUE(other.speechPlayer()->isVisibleTo(&other));
}

TEST_F(ReaderListeningTest, NothingShownNothingToListenTo)
{
    pane->clearBookmark(QString(), false);
    EXPECT_FALSE(pane->canListen());
    pane->toggleListening();
    EXPECT_EQ(speech->phase, Phase::idle);
    EXPECT_TRUE(synthesizer->utterances.empty());
}
