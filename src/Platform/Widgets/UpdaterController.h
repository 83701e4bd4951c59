#pragma once

#include "Platform/CommandResponder.h"

#include <QObject>
#include <memory>

class BundleInfo;
class FeedUpdater;
class QUrl;
class Updater;

// The application's update checks with their dialogs. Exists only when the package names both
// an update feed ("QuenlarkUpdateFeedURL") and the base64 key that signs it
// ("QuenlarkUpdatePublicKey"); its updater starts at once. Answers "Check for Updates…".
class UpdaterController final : public QObject, public CommandResponder {
    Q_OBJECT
public:
    // None unless both entries of `bundle` are present and not empty.
    static std::unique_ptr<UpdaterController> createIfConfigured(const BundleInfo& bundle);
    ~UpdaterController() override;

    Updater& updater();

    bool respondsToCommand(const QString& command) const override;
    bool validateCommand(const QString& command, QAction& action) override;
    void performCommand(const QString& command) override;

private:
    explicit UpdaterController(std::unique_ptr<FeedUpdater> updater);

    void showUpdate(const QString& version, const QUrl& downloadURL);
    void showUpToDate();
    void showFailure(const QString& message);

    std::unique_ptr<FeedUpdater> m_updater;
};
