/*
 * Settings are read from the file once, in the constructor, and are served from m_values after
 * that; each change rewrites the whole file from that copy. The typed getters and remove() go
 * through value() and setValue(), which take the mutex, so write() runs with the lock already
 * held.
 */
#include "Platform/UserDefaults.h"

#include "Support/PrivateFiles.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {
UserDefaults* standardOverride = nullptr;
}

UserDefaults::UserDefaults(QString filePath)
    : m_filePath(std::move(filePath))
{
    // Text that does not parse, or whose top level is an array, gives an empty object, so the
    // store then starts without settings.
    if (const auto bytes = PrivateFiles::readFile(m_filePath, fileByteLimit))
        m_values = QJsonDocument::fromJson(*bytes).object();
}

UserDefaults& UserDefaults::standard()
{
    if (standardOverride)
        return *standardOverride;
    // Built on the first call that finds no override, so one set before that keeps the real file
    // from being read.
    static UserDefaults defaults(
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/defaults.json"));
    return defaults;
}

void UserDefaults::setStandard(UserDefaults* defaults)
{
    standardOverride = defaults;
}

QJsonValue UserDefaults::value(const QString& key) const
{
    QMutexLocker lock(&m_mutex);
    return m_values.value(key);
}

std::optional<QString> UserDefaults::string(const QString& key) const
{
    const QJsonValue stored = value(key);
    if (!stored.isString())
        return std::nullopt;
    return stored.toString();
}

bool UserDefaults::boolean(const QString& key) const
{
    // Only a stored JSON true gives true: a missing key, the number 1 and the text "true" read as
    // false.
    return value(key).toBool(false);
}

void UserDefaults::setValue(const QString& key, const QJsonValue& value)
{
    QMutexLocker lock(&m_mutex);
    // An undefined value means removal, which remove() relies on.
    if (value.isUndefined())
        m_values.remove(key);
    else
        m_values.insert(key, value);
    write();
}

void UserDefaults::remove(const QString& key)
{
    setValue(key, QJsonValue(QJsonValue::Undefined));
}

void UserDefaults::write()
{
    // A failed write keeps the values of this run; settings are never worth a crash.
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!PrivateFiles::makeFolder(folder))
        return;
    // The folder is this program's own: one made open by an earlier version is closed too.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    PrivateFiles::writeFile(m_filePath, QJsonDocument(m_values).toJson(QJsonDocument::Indented));
}
