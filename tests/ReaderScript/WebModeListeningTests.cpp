/*
 * Drives the reader pane in Web mode with a fake synthesizer and checks that the spoken text comes
 * from the saved record, not from the page on screen. The speech controller takes over the fake,
 * while the test keeps a raw pointer to count utterances and to report that speech began. One pane
 * goes through two rounds of starting and stopping.
 */
#include "Support/AppConfig.h"
#include "UI/Reader/ArticleSpeechController.h"
#include "UI/Reader/ReaderViewController.h"
#include "UI/Reader/ReaderWebView.h"
#include "support/Await.h"
#include "support/FakeSynthesizer.h"
#include "support/ScopedDefaults.h"
#include "support/StaticHttpServer.h"

#include <gtest/gtest.h>

using testing_support::FakeSynthesizer;
using testing_support::ScopedDefaults;
using testing_support::waitUntil;
using Phase = ArticleSpeechController::Phase;

namespace {

// Listening to a page shown in Web mode reads the saved article's own text, prepared off
// screen, and can be stopped and asked again while the page stays on show.
TEST(WebModeListening, ListenReadsTheArticleBehindTheLivePage)
{
    ScopedDefaults scope;
    // Set before the pane exists, so the bookmark opens as a live page, which the visibility check
    // below confirms.
    AppConfig::setReaderMode(AppConfig::ReaderMode::web);
    StaticHttpServer site;
    site.serve(QStringLiteral("/saved"),
        StaticHttpServer::Response("<!doctype html><html><body><p>The live page.</p></body></html>", "text/html"));
    auto fake = std::make_unique<FakeSynthesizer>();
    FakeSynthesizer* synthesizer = fake.get();
    // Declared before the pane that receives its address, so the pane is destroyed first.
    ArticleSpeechController speech(std::move(fake), [] { return std::vector<SpeechVoice>(); }, QStringLiteral("en"));
    auto pane = std::make_unique<ReaderViewController>(true, nullptr, &speech);
    pane->resize(700, 500);
    pane->show();

    Bookmark saved;
    saved.id = 4;
    saved.slug = QStringLiteral("saved");
    saved.title = QStringLiteral("Saved title");
    saved.url = site.url(QStringLiteral("/saved")).toString();
    // These words differ from those of the served page, so the segments reveal their source.
    saved.content = QStringLiteral("<p>Words of the saved article.</p><p>A second paragraph.</p>");
    saved.createdAt = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    pane->show(saved, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return pane->documentReady(); }, 20000));
    ASSERT_TRUE(pane->webView().isVisible());

    for (int round = 0; round < 2; ++round) {
        // Utterances of the first round stay in the list, so the second round has to wait for
        // growth, not for a non-empty list.
        const size_t before = synthesizer->utterances.size();
        pane->toggleListening();
        ASSERT_TRUE(waitUntil([&] { return synthesizer->utterances.size() > before; }, 20000)) << round;
        synthesizer->start();
        EXPECT_EQ(speech.phase, Phase::speaking) << round;
        ASSERT_TRUE(speech.script()) << round;
        QStringList texts;
        for (const SpeechScript::Segment& segment : speech.script()->segments)
            texts.append(segment.text);
        EXPECT_TRUE(texts.contains(QStringLiteral("Words of the saved article."))) << texts.join(u'|').toStdString();
        pane->toggleListening();
        EXPECT_EQ(speech.phase, Phase::idle) << round;
    }
}

} // namespace
