/*
 * Runs OffscreenSpeechSource on feed items and checks the speech script that comes out. Each test
 * resets the reader service, builds a source from the shared service sources, and awaits the task
 * that script returns. The result has two levels: no value when the load was abandoned, and a
 * script with no segments when there was nothing to read.
 */
#include "ReaderTestExtractor.h"
#include "UI/Reader/OffscreenSpeechSource.h"
#include "support/Await.h"

#include <gtest/gtest.h>

using testing_support::await;
using testing_support::readerServiceSources;
using testing_support::readerTestExtractor;

namespace {

FeedItem post(const char* body)
{
    FeedItem item;
    item.id = 7;
    item.title = QStringLiteral("Spoken title");
    item.content = QString::fromUtf8(body);
    // The text comes from content, so the item needs no address.
    item.forceFeedContent = true;
    return item;
}

QStringList texts(const SpeechScript& script)
{
    QStringList found;
    for (const SpeechScript::Segment& segment : script.segments)
        found.append(segment.text);
    return found;
}

} // namespace

TEST(OffscreenSpeechSource, AReaderModeLoadStartedMeanwhileDoesNotTakeTheSpeechTextAway)
{
    testing_support::resetReaderService();
    OffscreenSpeechSource source(readerServiceSources());
    const FeedItem item = post("<p>Words to be read aloud.</p><p>And a second paragraph.</p>");
    // The task is held, not awaited, so it is still unfinished when the second load begins.
    auto speechText = source.script(item, std::nullopt, [] { return true; });
    // The pane switches to Reader mode while the speech text loads: its own load of the same
    // article runs on the pane's extractor.
    auto shown = readerTestExtractor().prepare(*item.bodyHTML(), item, std::nullopt);

    const std::optional<SpeechScript> script = await(std::move(speechText));
    ASSERT_TRUE(script) << "the load was not abandoned";
    // The list's contains compares whole strings, so the paragraph has to be a segment of its own.
    EXPECT_TRUE(texts(*script).contains(QStringLiteral("Words to be read aloud."))) << texts(*script).join(u'|').toStdString();
    EXPECT_TRUE(texts(*script).contains(QStringLiteral("Spoken title")));
    EXPECT_TRUE(await(std::move(shown)).html.contains(QStringLiteral("Words to be read aloud.")));
}

TEST(OffscreenSpeechSource, AnArticleWithoutTextGivesAnEmptyScriptAndAnAbandonedLoadNone)
{
    testing_support::resetReaderService();
    OffscreenSpeechSource source(readerServiceSources());
    FeedItem empty = post("");
    // With content empty and no description, only the title is left, and a title alone makes no
    // segment.
    empty.description.reset();
    const std::optional<SpeechScript> nothing = await(source.script(empty, std::nullopt, [] { return true; }));
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->segments.empty());

    const std::optional<SpeechScript> abandoned
        = await(source.script(post("<p>Text.</p>"), std::nullopt, [] { return false; }));
    EXPECT_EQ(abandoned, std::nullopt);
}
