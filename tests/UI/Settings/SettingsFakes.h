#pragma once

#include "support/FakeSynthesizer.h"
#include "Platform/Updater.h"

#include <QStringList>
#include <vector>

namespace testing_support {

// An updater whose state the test sets and whose checks it counts.
class FakeUpdater : public Updater {
public:
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { automatic = enabled; }
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { ++checks; }

    void setCanCheck(bool can)
    {
        canCheck = can;
        Q_EMIT canCheckForUpdatesChanged(can);
    }

    bool automatic = true;
    bool canCheck = true;
    int checks = 0;
};

} // namespace testing_support
