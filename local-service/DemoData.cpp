/*
 * Reads the demo user from user.json and keeps that one record for lookups. load has to run before
 * the record means anything: it checks the id and the texts, puts the service's origin into the
 * texts and stores the user last, so a failing file leaves the earlier record as it was.
 * userWithSubject then compares against that record alone.
 */
#include "DemoData.h"

#include "DemoFile.h"

#include <QDir>
#include <QJsonObject>
#include <QUrl>

namespace {
QString text(const QJsonObject& object, const QString& key, const QString& origin)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        throw DemoDataError("demo user: \"" + key.toStdString() + "\" must be a text");
    return value.toString().replace(QStringLiteral("{origin}"), origin);
}
} // namespace

void DemoData::load(const QString& folder, const QUrl& origin)
{
    const QString originText = origin.toString(QUrl::StripTrailingSlash);
    const QJsonObject user = DemoFile::object(QDir(folder).filePath(QStringLiteral("user.json")));
    if (!user.value(QStringLiteral("id")).isDouble())
        throw DemoDataError("demo user: \"id\" must be a number");
    // is_staff may be left out: a missing or non-boolean value reads as false, while the other
    // members throw.
    m_demoUser = DemoUser {
        .id = user.value(QStringLiteral("id")).toInteger(),
        .email = text(user, QStringLiteral("email"), originText),
        .username = text(user, QStringLiteral("username"), originText),
        .name = text(user, QStringLiteral("name"), originText),
        .givenName = text(user, QStringLiteral("given_name"), originText),
        .familyName = text(user, QStringLiteral("family_name"), originText),
        .pictureUrl = text(user, QStringLiteral("profile_picture_url"), originText),
        .isStaff = user.value(QStringLiteral("is_staff")).toBool(),
    };
}

const DemoUser* DemoData::userWithSubject(const QString& subject) const
{
    return subject == m_demoUser.subject() ? &m_demoUser : nullptr;
}
