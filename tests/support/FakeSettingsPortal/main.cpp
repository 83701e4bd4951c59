// The settings portal as a desktop runs it: a process of its own on the session bus that owns
// the portal's name, answers Read with the current value (wrapped in a second variant, as the
// portal does) and announces every change. A line "<group> <key> <unsigned number>" on its
// standard input changes a setting; it prints "ready" once it owns the name.
//   fake-settings-portal <color-scheme>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QHash>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");

class Settings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit Settings(uint colorScheme) { m_values.insert(key(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme")), colorScheme); }

    void change(const QString& group, const QString& name, uint value)
    {
        m_values.insert(key(group, name), value);
        QDBusMessage signal = QDBusMessage::createSignal(portalPath, settingsInterface, QStringLiteral("SettingChanged"));
        signal << group << name << QVariant::fromValue(QDBusVariant(value));
        QDBusConnection::sessionBus().send(signal);
    }

public Q_SLOTS:
    QDBusVariant Read(const QString& group, const QString& name)
    {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_values.value(key(group, name)))));
    }

private:
    static QString key(const QString& group, const QString& name) { return group + u'\n' + name; }

    QHash<QString, uint> m_values;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    Settings settings(QString::fromLocal8Bit(argv[1]).toUInt());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(portalPath, &settings, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 1;

    QByteArray pending;
    QSocketNotifier lines(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&lines, &QSocketNotifier::activated, &application, [&] {
        char chunk[256];
        const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (count <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(chunk, count);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QList<QByteArray> parts = pending.left(end).trimmed().split(' ');
            pending.remove(0, end + 1);
            if (parts.size() == 3)
                settings.change(QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1]), parts[2].toUInt());
        }
    });
    std::puts("ready");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "main.moc"
