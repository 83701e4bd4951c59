#include "support/Await.h"

#include "Platform/Appearance.h"
#include "Platform/PortalColorScheme.h"
#include "Platform/ReduceMotion.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

// These tests own the session bus's settings portal name, so they run only on a private bus
// (tools/portal-test.sh), never against the desktop's own portal.
bool privateBus()
{
    return qEnvironmentVariable("QUENLARK_PORTAL_TEST") == QLatin1String("1");
}

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");

// The settings portal as the desktop runs it, on a bus connection of its own. Read answers
// the colour scheme and the animation switch it was started with, wrapped in a second variant
// as the portal does.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit FakeSettingsPortal(uint colorScheme, bool animations = true)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-settings-portal")))
        , m_colorScheme(colorScheme)
        , m_animations(animations)
    {
        m_bus.registerObject(portalPath, this, QDBusConnection::ExportAllSlots);
        m_bus.registerService(portalService);
    }
    ~FakeSettingsPortal() override
    {
        m_bus.unregisterService(portalService);
        m_bus.unregisterObject(portalPath);
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    bool isRegistered() const { return m_bus.isConnected() && m_bus.interface()->isServiceRegistered(portalService); }

    // The desktop switches a setting.
    void change(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        m_bus.send(signal);
    }

public Q_SLOTS:
    QDBusVariant Read(const QString&, const QString& key)
    {
        const QVariant value = key == QLatin1String("enable-animations") ? QVariant(m_animations) : QVariant(m_colorScheme);
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }

private:
    QDBusConnection m_bus;
    const uint m_colorScheme;
    const bool m_animations;
};

class PortalColorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!privateBus())
            GTEST_SKIP() << "set QUENLARK_PORTAL_TEST=1 on a private session bus";
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        original = QGuiApplication::palette();
    }
    // The appearance applies its palette to the whole application.
    void TearDown() override
    {
        if (privateBus())
            QGuiApplication::setPalette(original);
    }

    QPalette original;
};

using Scheme = ColorSchemeSource::Scheme;

TEST_F(PortalColorSchemeTest, ReadsTheDesktopsPreferenceAtStart)
{
    const struct {
        uint value;
        Scheme expected;
    } cases[] = { { 0, Scheme::noPreference }, { 1, Scheme::dark }, { 2, Scheme::light }, { 7, Scheme::noPreference } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        FakeSettingsPortal portal(c.value);
        ASSERT_TRUE(portal.isRegistered());
        PortalColorScheme source;
        QSignalSpy changed(&source, &ColorSchemeSource::schemeChanged);
        EXPECT_FALSE(source.scheme().has_value());  // asked without blocking
        ASSERT_TRUE(changed.wait(5000));
        EXPECT_EQ(source.scheme(), c.expected);
    }
}

TEST_F(PortalColorSchemeTest, FollowsALiveSwitch)
{
    FakeSettingsPortal portal(2);
    ASSERT_TRUE(portal.isRegistered());
    auto source = std::make_unique<PortalColorScheme>();
    PortalColorScheme* desktop = source.get();
    QSignalSpy changed(desktop, &ColorSchemeSource::schemeChanged);
    Appearance appearance(std::move(source));
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(desktop->scheme(), Scheme::light);
    EXPECT_FALSE(appearance.isDark());

    portal.change(appearanceGroup, QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(desktop->scheme(), Scheme::dark);
    EXPECT_TRUE(appearance.isDark());

    // Other settings are not followed. The bus keeps the order of the signals, so once the
    // last one has arrived the others have been seen too.
    portal.change(appearanceGroup, QStringLiteral("accent-color"), 2u);
    portal.change(QStringLiteral("org.gnome.desktop.interface"), QStringLiteral("color-scheme"), 2u);
    portal.change(appearanceGroup, QStringLiteral("color-scheme"), 0u);
    ASSERT_TRUE(waitUntil([&] { return desktop->scheme() == Scheme::noPreference; }, 5000));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(appearance.isDark());
}

TEST_F(PortalColorSchemeTest, NoPortalLeavesThePreferenceUnknown)
{
    PortalColorScheme source;
    QSignalSpy changed(&source, &ColorSchemeSource::schemeChanged);
    // The bus answers in order: once it has answered a later question, the failed read has
    // come back too.
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(portalService));
    QCoreApplication::processEvents();
    EXPECT_FALSE(changed.wait(200));
    EXPECT_FALSE(source.scheme().has_value());
}

// The reduce-motion switch reads the same portal, on the private bus as well.
using ReduceMotionTest = PortalColorSchemeTest;

TEST_F(ReduceMotionTest, FollowsTheDesktopsAnimationSwitch)
{
    FakeSettingsPortal portal(0, false);
    ASSERT_TRUE(portal.isRegistered());
    ReduceMotion reduceMotion;
    EXPECT_FALSE(reduceMotion.isEnabled());  // asked without blocking
    ASSERT_TRUE(waitUntil([&] { return reduceMotion.isEnabled(); }, 5000));

    // Only the animation switch counts, and only as a boolean. The bus keeps the signals'
    // order, so once the colour scheme's change has arrived the others have been seen too.
    PortalColorScheme marker;
    ASSERT_TRUE(waitUntil([&] { return marker.scheme() == Scheme::noPreference; }, 5000));
    const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
    portal.change(appearanceGroup, QStringLiteral("enable-animations"), true);
    portal.change(interfaceGroup, QStringLiteral("enable-animations"), 1u);
    portal.change(appearanceGroup, QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(waitUntil([&] { return marker.scheme() == Scheme::dark; }, 5000));
    EXPECT_TRUE(reduceMotion.isEnabled());

    portal.change(interfaceGroup, QStringLiteral("enable-animations"), true);
    ASSERT_TRUE(waitUntil([&] { return !reduceMotion.isEnabled(); }, 5000));
}

// The portal as the desktop runs it: a process of its own whose value changes after the
// application has started. Nothing of the portal's side is set up in the application's
// process, so the application's half works on its own.
class DesktopPortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!privateBus() || qEnvironmentVariableIsEmpty("QUENLARK_FAKE_PORTAL"))
            GTEST_SKIP() << "run by tools/portal-test.sh with the fake portal";
        original = QGuiApplication::palette();
    }
    void TearDown() override
    {
        if (portal.state() != QProcess::NotRunning) {
            portal.closeWriteChannel();
            if (!portal.waitForFinished(5000))
                portal.kill();
        }
        if (!IsSkipped())
            QGuiApplication::setPalette(original);
    }

    void start(uint colorScheme)
    {
        portal.start(qEnvironmentVariable("QUENLARK_FAKE_PORTAL"), { QString::number(colorScheme) });
        ASSERT_TRUE(portal.waitForStarted(5000));
        ASSERT_TRUE(waitUntil([&] { return portal.canReadLine() || portal.state() == QProcess::NotRunning; }, 5000));
        ASSERT_EQ(portal.readLine().trimmed(), QByteArray("ready")) << portal.readAllStandardError().toStdString();
    }
    // The person switches the desktop.
    void change(uint colorScheme)
    {
        portal.write(QStringLiteral("org.freedesktop.appearance color-scheme %1\n").arg(colorScheme).toUtf8());
    }

    QProcess portal;
    QPalette original;
};

TEST_F(DesktopPortalTest, TheAppearanceFollowsSwitchesOfTheDesktopAfterStartUp)
{
    start(2);
    auto source = std::make_unique<PortalColorScheme>();
    PortalColorScheme* desktop = source.get();
    Appearance appearance(std::move(source));
    ASSERT_TRUE(waitUntil([&] { return desktop->scheme() == Scheme::light; }, 5000));
    EXPECT_FALSE(appearance.isDark());

    change(1);
    ASSERT_TRUE(waitUntil([&] { return appearance.isDark(); }, 5000));
    change(2);
    ASSERT_TRUE(waitUntil([&] { return !appearance.isDark(); }, 5000));
}

} // namespace

#include "PortalColorSchemeTests.moc"
