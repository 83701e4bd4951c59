/*
 * Creates an updater from two bundle entries and turns its signals into dialogs. Without both
 * entries there is no controller. Otherwise the constructor connects the three outcomes and starts
 * the updater, and the menu command later asks that same updater for a check. Results of a check
 * come back through the signals, not from performCommand.
 */
#include "Platform/Widgets/UpdaterController.h"

#include "Platform/BundleInfo.h"
#include "Platform/FeedUpdater.h"
#include "Support/CommandNames.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

// An entry that is present but empty counts as missing, so callers have one condition to test.
std::optional<QString> bundleEntry(const BundleInfo& bundle, const QString& key)
{
    auto text = bundle.string(key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

// A message box of plain text that does not block the caller and goes away when closed.
QMessageBox* updateMessageBox(QMessageBox::Icon icon, const QString& headline, const QString& detail)
{
    auto* box = new QMessageBox(icon, QApplication::applicationDisplayName(), headline + QStringLiteral("\n\n") + detail);
    // Plain text keeps markup in a version or failure message from being rendered.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

} // namespace

std::unique_ptr<UpdaterController> UpdaterController::createIfConfigured(const BundleInfo& bundle)
{
    const auto feedURL = bundleEntry(bundle, QStringLiteral("QuenlarkUpdateFeedURL"));
    if (!feedURL)
        return nullptr;
    const auto publicKey = bundleEntry(bundle, QStringLiteral("QuenlarkUpdatePublicKey"));
    if (!publicKey)
        return nullptr;
    auto updater = std::make_unique<FeedUpdater>(QUrl(*feedURL), QByteArray::fromBase64(publicKey->toLatin1()), bundle.version());
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<UpdaterController>(new UpdaterController(std::move(updater)));
}

UpdaterController::UpdaterController(std::unique_ptr<FeedUpdater> updater)
    : m_updater(std::move(updater))
{
    connect(m_updater.get(), &FeedUpdater::updateFound, this, &UpdaterController::showUpdate);
    connect(m_updater.get(), &FeedUpdater::upToDate, this, &UpdaterController::showUpToDate);
    connect(m_updater.get(), &FeedUpdater::checkFailed, this, &UpdaterController::showFailure);
    // Started last, so that a signal sent during the start already finds its slot.
    m_updater->start();
}

// Defined here because deleting the updater needs the full FeedUpdater type, which the header only
// declares.
UpdaterController::~UpdaterController() = default;

Updater& UpdaterController::updater()
{
    return *m_updater;
}

bool UpdaterController::respondsToCommand(const QString& command) const
{
    return command == CommandName::checkForUpdates;
}

bool UpdaterController::validateCommand(const QString&, QAction&)
{
    // The name goes unchecked, as respondsToCommand accepts just one.
    return m_updater->canCheckForUpdates();
}

void UpdaterController::performCommand(const QString&)
{
    m_updater->checkForUpdates();
}

void UpdaterController::showUpdate(const QString& version, const QUrl& downloadURL)
{
    // Both values go into one arg call, so a "%2" inside the version text would not be replaced by
    // the second.
    QMessageBox* box = updateMessageBox(QMessageBox::Information,
        tr("A new version of Quenlark is available!"),
        tr("Quenlark %1 is now available; you have %2.").arg(version, QApplication::applicationVersion()));
    QPushButton* download = box->addButton(tr("Download"), QMessageBox::AcceptRole);
    box->addButton(tr("Later"), QMessageBox::RejectRole);
    // The box is the connection's context, and the address is copied because the slot's reference
    // may be gone by the click.
    connect(download, &QPushButton::clicked, box, [downloadURL] { QDesktopServices::openUrl(downloadURL); });
    box->show();
}

void UpdaterController::showUpToDate()
{
    updateMessageBox(QMessageBox::Information, tr("You're up to date!"),
        tr("Quenlark %1 is the newest version available.").arg(QApplication::applicationVersion()))
        ->show();
}

void UpdaterController::showFailure(const QString& message)
{
    updateMessageBox(QMessageBox::Warning, tr("Update Error!"), message)->show();
}
