/*
 * Checks which bundle entries bring an update controller into being, and how its command behaves
 * before, during and after a check. Both tests hand the controller an in-memory BundleInfo, so the
 * outcome rests on the entries given and not on an installed bundle. Both declare their
 * ScopedDefaults before creating a controller, which means the controller is destroyed first. The
 * second test follows one controller from idle, through a running check that must fail, back to
 * idle.
 */
#include "Platform/BundleInfo.h"
#include "Platform/Updater.h"
#include "Platform/Widgets/UpdaterController.h"

#include "support/Await.h"
#include "support/ScopedDefaults.h"

#include <QAction>
#include <gtest/gtest.h>

TEST(UpdaterController, ExistsOnlyWhenTheFeedAndItsKeyAreBothPackaged)
{
    testing_support::ScopedDefaults defaults;
    const QString feedKey = QStringLiteral("QuenlarkUpdateFeedURL");
    const QString publicKey = QStringLiteral("QuenlarkUpdatePublicKey");
    // Nothing answers there: the automatic check at start fails quietly.
    const QString feed = QStringLiteral("http://127.0.0.1:1/feed.json");
    const QString key = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    // An entry that is missing, empty or not a string leaves the updater unconfigured: the number
    // 42 as key counts no more than an absent key.
    const struct {
        const char* name;
        QJsonObject entries;
        bool created;
    } cases[] = {
        {"neither", {}, false},
        {"feed only", {{feedKey, feed}}, false},
        {"key only", {{publicKey, key}}, false},
        {"empty key", {{feedKey, feed}, {publicKey, QString()}}, false},
        {"empty feed", {{feedKey, QString()}, {publicKey, key}}, false},
        {"key of the wrong type", {{feedKey, feed}, {publicKey, 42}}, false},
        {"both", {{feedKey, feed}, {publicKey, key}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdaterController::createIfConfigured(BundleInfo(c.entries)) != nullptr, c.created);
    }
}

TEST(UpdaterController, AnswersCheckForUpdatesWhileNoCheckRuns)
{
    testing_support::ScopedDefaults defaults;
    // Set before the controller is created, so that no automatic check is already running when the
    // command is first validated below.
    defaults.defaults().setValue(QStringLiteral("QuenlarkAutomaticallyChecksForUpdates"), false);
    auto controller = UpdaterController::createIfConfigured(BundleInfo(QJsonObject {
        {QStringLiteral("QuenlarkUpdateFeedURL"), QStringLiteral("http://127.0.0.1:1/feed.json")},
        {QStringLiteral("QuenlarkUpdatePublicKey"), QString::fromLatin1(QByteArray(32, 'k').toBase64())},
    }));
    ASSERT_TRUE(controller);
    QAction action;
    const QString command = QStringLiteral("checkForUpdates");

    EXPECT_TRUE(controller->respondsToCommand(command));
    EXPECT_FALSE(controller->respondsToCommand(QStringLiteral("showSettings")));
    EXPECT_TRUE(controller->validateCommand(command, action));
    // Starts the check and returns while it is still running; the next two expectations see that
    // state because no event is processed in between.
    controller->performCommand(command);
    EXPECT_FALSE(controller->updater().canCheckForUpdates());
    EXPECT_FALSE(controller->validateCommand(command, action));
    // The check fails (nothing answers there) and the command is offered again. Waited for, so
    // that no request is left running when the test program ends.
    EXPECT_TRUE(testing_support::waitUntil([&] { return controller->updater().canCheckForUpdates(); }));
    EXPECT_TRUE(controller->validateCommand(command, action));
}
