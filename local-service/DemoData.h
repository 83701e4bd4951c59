#pragma once

#include "DemoUser.h"

#include <QString>
#include <stdexcept>

class QUrl;

// The demo data file or folder cannot be read.
class DemoDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the service knows at start: the records in the demo data folder's JSON files.
// "{origin}" in an address stands for the service's own origin.
class DemoData {
public:
    // Reads the folder; throws DemoDataError when a file is missing or not as expected.
    void load(const QString& folder, const QUrl& origin);

    // The person every sign-in signs in.
    const DemoUser& demoUser() const { return m_demoUser; }
    // The user a token subject names; null when there is none.
    const DemoUser* userWithSubject(const QString& subject) const;

private:
    DemoUser m_demoUser;
};
