#pragma once

#include <QObject>

// Looks for newer versions of the application: the automatic-check setting, whether a check
// can start now, and a check on request. The settings window binds to it.
class Updater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool enabled) = 0;
    // False while a check runs.
    virtual bool canCheckForUpdates() const = 0;
    // A check the person asked for: its outcome is always shown.
    virtual void checkForUpdates() = 0;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
};
