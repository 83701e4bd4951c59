#pragma once

#include <QString>

// A person the service knows, as the demo data describes them.
struct DemoUser {
    qint64 id = 0;
    QString email;
    QString username;
    QString name;
    QString givenName;
    QString familyName;
    QString pictureUrl;
    bool isStaff = false;

    // The token subject ("sub") that names this user.
    QString subject() const { return QString::number(id); }
};
