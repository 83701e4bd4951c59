#include "App/AppDelegate.h"
#include "Auth/AuthStore.h"
#include "LocalService.h"
#include "Platform/InMemorySecretStore.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/StartupCache.h"
#include "Support/Keychain.h"
#include "Support/NotificationNames.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/MainWindow/MainWindowController.h"
#include "UI/Settings/SettingsWindowController.h"
#include "UI/SignIn/SignInViewController.h"

#include "support/Await.h"
#include "support/ScopedDefaults.h"
#include "support/ScriptedWebAuthSession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;

namespace {

// Notes, in order, the announcements of the application and the showing of main windows.
class LaunchJournal : public QObject {
public:
    LaunchJournal()
    {
        for (const QString& name : {NotificationName::authStateChanged, NotificationName::channelsChanged,
                 NotificationName::itemsChanged, NotificationName::profileChanged}) {
            NotificationCenter::shared().observe(name, this, [this, name](QObject*) { entries.append(name); });
        }
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<MainWindowController*>(watched))
            entries.append(QStringLiteral("window shown"));
        return false;
    }

    QStringList entries;
};

Channel channel(qint64 id, const QString& name)
{
    Channel channel;
    channel.id = id;
    channel.slug = name.toLower();
    channel.name = name;
    channel.isOwner = true;
    return channel;
}

QCoro::Task<void> countRefresh(int* count)
{
    ++*count;
    co_return;
}

// A showcase refresh that only counts its runs.
AppDelegate::ShowcaseRefresh countedShowcaseRefresh(int* count, std::chrono::milliseconds delayAfterLaunch)
{
    return {[count] { return countRefresh(count); }, delayAfterLaunch};
}

bool hasItemTitled(const QMenuBar& bar, const QString& title)
{
    for (const QMenu* menu : bar.findChildren<QMenu*>()) {
        for (const QAction* action : menu->actions()) {
            if (action->text() == title)
                return true;
        }
    }
    return false;
}

// A keyring that answers on a later turn of the event loop, as the desktop's does: whatever is
// queued (layout, replies, announcements) runs while a lookup or a deletion is under way.
class LateSecretStore final : public SecretStore {
public:
    QCoro::Task<Lookup> find(QString service, QString account) override
    {
        ++calls;
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        --calls;
        co_return co_await items.find(service, account);
    }
    QCoro::Task<int> update(QString service, QString account, QByteArray data) override
    {
        return items.update(service, account, data);
    }
    QCoro::Task<int> add(QString service, QString account, QByteArray data) override
    {
        return items.add(service, account, data);
    }
    QCoro::Task<int> remove(QString service, QString account) override
    {
        if (account == QLatin1String("session"))
            ++sessionRemovals;
        ++calls;
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        --calls;
        co_return co_await items.remove(service, account);
    }

    InMemorySecretStore items;
    int sessionRemovals = 0;
    // Calls still waiting for their answer: the store must outlive them.
    int calls = 0;
};

FeedItem post(qint64 id)
{
    FeedItem item;
    item.id = id;
    item.slug = QStringLiteral("post-%1").arg(id);
    item.title = QStringLiteral("Post %1").arg(id);
    return item;
}

} // namespace

// The whole launch against the local service, with the shared state, session and windows of
// the application. The session lives in memory and the browser is scripted.
class AppDelegateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A home of this process alone: the snapshot's place is shared by every test process,
        // and other processes running at the same time write and delete the file there.
        ASSERT_TRUE(home().isValid());
        qputenv("HOME", home().path().toLocal8Bit());
        SecretStore::setShared(&secrets());
        ASSERT_TRUE(service().start());
        suiteDefaults() = std::make_unique<testing_support::ScopedDefaults>(
            testing_support::localBundle(service().baseUrl().toString()));
        WebAuthSession::setFactory(ScriptedWebAuthSession::factory({}));
    }

    static void TearDownTestSuite()
    {
        WebAuthSession::setFactory(nullptr);
        suiteDefaults().reset();
        service().stop();
        SecretStore::setShared(nullptr);
    }

    // Every test starts signed out, with an empty state and no snapshot on disk.
    void SetUp() override
    {
        AuthStore::shared().discardStoredSession();
        resetState();
    }

    // Empties the state and waits until its deletion of the snapshot has run, so that the
    // deletion cannot remove a snapshot the test writes next. A snapshot is put in place first:
    // its disappearance shows that the deletion ran. A save the state queued in the test before
    // may still replace that placeholder; the state's deletion comes after it all the same.
    static void resetState()
    {
        const StartupCache::Scope placeholder {AppConfig::apiBaseURL(), AppConfig::issuerURL(), QStringLiteral("placeholder")};
        StartupCache cache;
        cache.save(snapshotFor(placeholder));
        // Returns once the placeholder is on disk, whatever snapshot is there by then.
        (void)cache.load(placeholder);
        AppState::shared().reset();
        ASSERT_TRUE(waitUntil([] { return !QFile::exists(StartupCache().filePath()); }));
    }

    static void signIn() { await(AuthStore::shared().signIn(nullptr, false)); }

    // The sign-in screen's error line as the person sees it, or nothing.
    static std::optional<QString> signInErrorLine(MainWindowController& window)
    {
        const SignInViewController* signIn = window.signInViewController();
        if (!signIn || !signIn->errorLabel()->isVisible())
            return std::nullopt;
        return signIn->errorLabel()->text();
    }

    static StartupCache::Scope currentScope()
    {
        return {AppConfig::apiBaseURL(), AppConfig::issuerURL(), AuthStore::shared().userID().value_or(QString())};
    }

    // A snapshot of two channels and a front page of two posts for `scope`.
    static StartupCache::Snapshot snapshotFor(const StartupCache::Scope& scope)
    {
        StartupCache::Snapshot snapshot;
        snapshot.scope = scope;
        snapshot.channels = {channel(1, QStringLiteral("Science")), channel(2, QStringLiteral("Craft"))};
        snapshot.frontPageItems = std::vector<FeedItem> {post(11), post(12)};
        return snapshot;
    }

    static StartupCache::Snapshot writeSnapshot(const StartupCache::Scope& scope)
    {
        const StartupCache::Snapshot snapshot = snapshotFor(scope);
        StartupCache cache;
        cache.save(snapshot);
        EXPECT_TRUE(cache.load(scope).has_value());
        return snapshot;
    }

    static InMemorySecretStore& secrets()
    {
        static InMemorySecretStore store;
        return store;
    }
    static LocalService& service()
    {
        static LocalService local;
        return local;
    }
    static QTemporaryDir& home()
    {
        static QTemporaryDir dir;
        return dir;
    }
    static std::unique_ptr<testing_support::ScopedDefaults>& suiteDefaults()
    {
        static std::unique_ptr<testing_support::ScopedDefaults> defaults;
        return defaults;
    }
};

TEST_F(AppDelegateTest, ASignedInLaunchShowsTheSnapshotBeforeTheWindowAndThenLoads)
{
    signIn();
    const StartupCache::Snapshot snapshot = writeSnapshot(currentScope());
    LaunchJournal journal;
    AppDelegate delegate;

    delegate.applicationDidFinishLaunching();

    const QStringList restored {NotificationName::channelsChanged, NotificationName::itemsChanged, QStringLiteral("window shown")};
    EXPECT_EQ(journal.entries.mid(0, 3), restored) << "the snapshot is restored before the window shows, with no request";
    EXPECT_EQ(AppState::shared().channels(), snapshot.channels);
    EXPECT_EQ(std::vector<FeedItem>(AppState::shared().items()), *snapshot.frontPageItems);
    MainWindowController* window = delegate.mainWindowController();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->menuBar()->actions().size(), 6);
    EXPECT_FALSE(delegate.updaterController()) << "this build packages no update feed";

    // Started with a session: everything loads from the service, the profile among it.
    EXPECT_TRUE(waitUntil([] { return AppState::shared().profile().has_value(); }));
}

TEST_F(AppDelegateTest, ASnapshotOfAnotherUserOrServerIsNotRestored)
{
    signIn();
    const StartupCache::Scope mine = currentScope();
    const StartupCache::Scope others[] = {
        {mine.server, mine.issuer, QStringLiteral("someone-else")},
        {QUrl(QStringLiteral("https://api.elsewhere.test/")), mine.issuer, mine.userID},
        {mine.server, QUrl(QStringLiteral("https://auth.elsewhere.test")), mine.userID},
    };
    for (const auto& scope : others) {
        SCOPED_TRACE(scope.server.toString().toStdString() + " " + scope.userID.toStdString());
        resetState();
        writeSnapshot(scope);
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        EXPECT_TRUE(AppState::shared().channels().empty());
        EXPECT_TRUE(QFile::exists(StartupCache().filePath())) << "a foreign snapshot is left alone";
    }
}

TEST_F(AppDelegateTest, ASignedOutLaunchRestoresNothingAndDeletesTheSnapshot)
{
    signIn();
    const StartupCache::Scope scope = currentScope();
    AuthStore::shared().discardStoredSession();
    writeSnapshot(scope);
    AppDelegate delegate;

    delegate.applicationDidFinishLaunching();

    EXPECT_TRUE(AppState::shared().channels().empty());
    EXPECT_TRUE(delegate.mainWindowController()->isVisible());
    EXPECT_TRUE(waitUntil([] { return !QFile::exists(StartupCache().filePath()); }));
}

TEST_F(AppDelegateTest, SignOutAnnouncesItThenEmptiesTheStateAndDeletesTheSnapshot)
{
    signIn();
    writeSnapshot(currentScope());
    // Observing before the main window does, so as to note each announcement when it is made.
    LaunchJournal journal;
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(waitUntil([] { return AppState::shared().profile().has_value(); }));
    journal.entries.clear();

    delegate.signOut();

    EXPECT_FALSE(AuthStore::shared().isSignedIn());
    ASSERT_FALSE(journal.entries.isEmpty());
    EXPECT_EQ(journal.entries.first(), NotificationName::authStateChanged);
    EXPECT_TRUE(journal.entries.contains(NotificationName::profileChanged));
    EXPECT_TRUE(AppState::shared().channels().empty());
    EXPECT_TRUE(AppState::shared().items().empty());
    EXPECT_FALSE(AppState::shared().profile().has_value());
    EXPECT_TRUE(waitUntil([] { return !QFile::exists(StartupCache().filePath()); }));

    // The next launch finds nothing to restore.
    AppDelegate next;
    next.applicationDidFinishLaunching();
    EXPECT_TRUE(AppState::shared().channels().empty());
}

TEST_F(AppDelegateTest, SettingsOpenOnceAndRefreshTheProfileOnlyWithASession)
{
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    LaunchJournal journal;

    delegate.showSettings();
    SettingsWindowController* settings = delegate.settingsWindowController();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    settings->close();
    delegate.showSettings();
    EXPECT_EQ(delegate.settingsWindowController(), settings) << "the settings window is made once";
    EXPECT_TRUE(settings->isVisible());
    EXPECT_FALSE(AppState::shared().profile().has_value());

    signIn();
    delegate.showSettings();
    EXPECT_TRUE(waitUntil([&] { return journal.entries.contains(NotificationName::profileChanged); }));
    EXPECT_TRUE(AppState::shared().profile().has_value());
}

TEST_F(AppDelegateTest, ServerSettingsOpenTheDeveloperPaneOutsideProductionOnly)
{
    {
        // A production build of the same endpoints.
        QJsonObject production = testing_support::localBundle(service().baseUrl().toString());
        production.insert(QStringLiteral("QuenlarkBuildChannel"), QStringLiteral("production"));
        AppConfig::useBundleInfo(BundleInfo(production));
        AppDelegate delegate;
        delegate.showServerSettings();
        EXPECT_FALSE(delegate.settingsWindowController());
        AppConfig::useBundleInfo(BundleInfo(testing_support::localBundle(service().baseUrl().toString())));
    }
    AppDelegate delegate;
    delegate.showServerSettings();
    ASSERT_TRUE(delegate.settingsWindowController());
    EXPECT_TRUE(delegate.settingsWindowController()->isVisible());
    EXPECT_EQ(delegate.settingsWindowController()->windowTitle(), QStringLiteral("Developer"));
}

TEST_F(AppDelegateTest, TheApplicationEndsWhenItsLastWindowCloses)
{
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    delegate.showSettings();
    bool runningAfterMainWindowClosed = false;
    QTimer::singleShot(0, &delegate, [&] { delegate.mainWindowController()->close(); });
    QTimer::singleShot(50, &delegate, [&] {
        runningAfterMainWindowClosed = true;
        delegate.settingsWindowController()->close();
    });
    QElapsedTimer clock;
    clock.start();
    // Only a deadline far beyond the closes would end the loop otherwise.
    QTimer::singleShot(10000, qApp, &QCoreApplication::quit);

    QApplication::exec();

    EXPECT_TRUE(runningAfterMainWindowClosed) << "closing the main window alone quit the application";
    EXPECT_LT(clock.elapsed(), 10000) << "closing the last window did not quit the application";
}

TEST_F(AppDelegateTest, UpdateChecksExistOnlyWhenTheFeedAndItsKeyAreBothPackaged)
{
    QJsonObject bundle = testing_support::localBundle(service().baseUrl().toString());
    // Nothing answers there: the automatic check at start fails quietly.
    bundle.insert(QStringLiteral("QuenlarkUpdateFeedURL"), QStringLiteral("http://127.0.0.1:1/feed.json"));
    for (const bool packagedKey : {false, true}) {
        SCOPED_TRACE(packagedKey ? "feed and key" : "feed only");
        if (packagedKey)
            bundle.insert(QStringLiteral("QuenlarkUpdatePublicKey"), QString::fromLatin1(QByteArray(32, 'k').toBase64()));
        AppDelegate delegate{BundleInfo(bundle)};
        delegate.applicationDidFinishLaunching();

        EXPECT_EQ(delegate.updaterController() != nullptr, packagedKey);
        EXPECT_EQ(hasItemTitled(*delegate.mainWindowController()->menuBar(), QStringLiteral("Check for &Updates…")), packagedKey);
        delegate.showSettings();
        const QList<QCheckBox*> boxes = delegate.settingsWindowController()->findChildren<QCheckBox*>();
        const bool automaticChecks = std::any_of(boxes.cbegin(), boxes.cend(), [](const QCheckBox* box) {
            return box->text() == QStringLiteral("Check for updates automatically") && box->isEnabled();
        });
        EXPECT_EQ(automaticChecks, packagedKey) << "the settings window is given the updater, if any";
    }
}

TEST_F(AppDelegateTest, TheShowcaseRefreshesOnEveryActivation)
{
    int refreshes = 0;
    AppDelegate delegate(BundleInfo::main(), countedShowcaseRefresh(&refreshes, std::chrono::hours(1)));
    delegate.applicationDidFinishLaunching();
    // The platform may activate the application as its window shows.
    QTest::qWait(50);
    const int atLaunch = refreshes;

    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(refreshes, atLaunch);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(refreshes, atLaunch + 1);
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(refreshes, atLaunch + 2) << "each activation refreshes, with no delay";
}

TEST_F(AppDelegateTest, TheShowcaseRefreshesOnceSomeTimeAfterLaunch)
{
    // Activations are kept out of the count.
    const QSignalBlocker noActivations(qGuiApp);
    int refreshes = 0;
    AppDelegate delegate(BundleInfo::main(), countedShowcaseRefresh(&refreshes, std::chrono::milliseconds(100)));
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(refreshes, 0) << "the launch does not wait for the showcase";

    EXPECT_TRUE(waitUntil([&] { return refreshes == 1; }));
    QTest::qWait(150);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(AppDelegateTest, ThePreviewFlagShowsTheSignInScreenWithoutLoadingOutsideProduction)
{
    signIn();
    const QString previewFlag = QStringLiteral("QuenlarkPreviewSignIn");
    suiteDefaults()->defaults().setValue(previewFlag, true);
    const struct {
        const char* channel;
        bool loads;
    } cases[] = {{"local", false}, {"production", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        AppState::shared().reset();
        QJsonObject bundle = testing_support::localBundle(service().baseUrl().toString());
        bundle.insert(QStringLiteral("QuenlarkBuildChannel"), QString::fromLatin1(c.channel));
        AppConfig::useBundleInfo(BundleInfo(bundle));
        AppDelegate delegate;
        delegate.applicationDidFinishLaunching();
        if (c.loads)
            EXPECT_TRUE(waitUntil([] { return AppState::shared().profile().has_value(); }));
        else
            EXPECT_FALSE(waitUntil([] { return AppState::shared().profile().has_value(); }, 300));
    }
    suiteDefaults()->defaults().remove(previewFlag);
    AppConfig::useBundleInfo(BundleInfo(testing_support::localBundle(service().baseUrl().toString())));
}

TEST_F(AppDelegateTest, AServiceThatRefusesTheSessionWhileTheFrontPageLaysOutEndsOnTheSignInScreen)
{
    LateSecretStore keyring;
    SecretStore::setShared(&keyring);
    // Tokens that have expired when issued: the first request of the launch renews the session.
    service().setAccessTokenLifetime(0);
    signIn();
    ASSERT_TRUE(waitUntil([&] { return keyring.items.count(Keychain::session().service()) == 1; }));
    // A snapshot of many posts, whose pictures arrive slowly: the front page is still laying
    // out its cards, each reporting its impression, when the refusal comes.
    StartupCache::Snapshot snapshot = snapshotFor(currentScope());
    std::vector<FeedItem> posts;
    for (qint64 id = 1; id <= 24; ++id) {
        FeedItem item = post(id);
        item.imageURL = service().baseUrl().toString() + QStringLiteral("/demo-assets/images/%1.png").arg(id);
        posts.push_back(item);
    }
    snapshot.frontPageItems = posts;
    StartupCache().save(snapshot);
    ASSERT_TRUE(StartupCache().load(currentScope()).has_value());
    service().setFault(QStringLiteral("GET"), QStringLiteral("/demo-assets/**"), Fault {.delayMs = 300});
    service().forgetRegistrations();

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    MainWindowController* window = delegate.mainWindowController();
    ASSERT_TRUE(window);

    EXPECT_TRUE(waitUntil([&] { return signInErrorLine(*window).has_value(); }, 10000));
    EXPECT_EQ(signInErrorLine(*window), QStringLiteral("Your session has ended. Please sign in again."));
    EXPECT_FALSE(AuthStore::shared().isSignedIn());
    EXPECT_TRUE(waitUntil([&] { return keyring.items.count(Keychain::session().service()) == 0; }));
    // Later requests of the signed-out window leave the keyring alone.
    QTest::qWait(300);
    EXPECT_EQ(keyring.sessionRemovals, 1);

    service().clearFaults();
    service().setAccessTokenLifetime(3600);
    SecretStore::setShared(&secrets());
    EXPECT_TRUE(waitUntil([&] { return keyring.calls == 0; }));
}

TEST_F(AppDelegateTest, AClientIDLostFromTheSettingsFileEndsOnTheSignInScreenThatRegistersAnew)
{
    // Tokens that have expired when issued: the launch's first request needs a renewal.
    service().setAccessTokenLifetime(0);
    signIn();
    AppConfig::forgetRegisteredClientID(AppConfig::issuerURL());
    const int refreshes = service().tokenRequestCount(QStringLiteral("refresh_token"));

    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    MainWindowController* window = delegate.mainWindowController();
    ASSERT_TRUE(window);
    // The renewal cannot be made without the client id: the sign-in screen says what helps.
    EXPECT_TRUE(waitUntil([&] { return signInErrorLine(*window).has_value(); }, 10000));
    EXPECT_EQ(signInErrorLine(*window),
        QStringLiteral("This app is no longer registered with the sign-in service. Please sign in again to register it anew."));
    EXPECT_FALSE(AuthStore::shared().isSignedIn());
    EXPECT_EQ(service().tokenRequestCount(QStringLiteral("refresh_token")), refreshes);
    service().setAccessTokenLifetime(3600);
}

TEST_F(AppDelegateTest, SigningOutAndQuittingAtOnceLeavesTheNextLaunchSignedOut)
{
    LateSecretStore keyring;
    SecretStore::setShared(&keyring);
    signIn();
    const QString keptIn = Keychain::session().service();
    ASSERT_TRUE(waitUntil([&] { return keyring.items.count(keptIn) == 1; }));
    AppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    MainWindowController* window = delegate.mainWindowController();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // File › Sign Out, then Ctrl+Q on the same turn, while the keyring is still removing.
    bool signedOutBeforeQuitting = false;
    QTimer::singleShot(0, [&] {
        QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
        QWidget* file = QApplication::activePopupWidget();
        if (!file)
            return;
        QTest::keyClick(file, Qt::Key_O);
        signedOutBeforeQuitting = !AuthStore::shared().isSignedIn() && keyring.calls > 0;
        QTest::keySequence(window, QKeySequence(QStringLiteral("Ctrl+Q")));
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    guard.start(20000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(signedOutBeforeQuitting);
    // What the keyring holds as the process ends.
    EXPECT_EQ(keyring.items.count(keptIn), 0);
    {
        AuthStore nextLaunch {SessionStore(Keychain::session())};
        await(nextLaunch.whenRestored());
        EXPECT_FALSE(nextLaunch.isSignedIn());
    }
    SecretStore::setShared(&secrets());
    EXPECT_TRUE(waitUntil([&] { return keyring.calls == 0; }));
}
