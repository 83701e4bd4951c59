/*
 * Shows the newsletter address and keeps it in step with the signed-in account. Showing the pane
 * starts a detached load; its result goes into m_address, and render() derives the labels and the
 * copy button from that field and the sign-in check. Each load and each "Copied" notice has its
 * own cancellation token, because their coroutines can outlive the call that began them and even
 * the pane. Widgets may be touched by render() only once loadView() has run, so work that can come
 * earlier checks isViewLoaded() first.
 */
#include "UI/Accounts/NewslettersSettingsController.h"

#include "Auth/AuthStore.h"
#include "Networking/APIClient.h"
#include "Support/DetachedTask.h"
#include "Support/ErrorDescription.h"
#include "UI/Accounts/AccountColors.h"
#include "UI/Settings/SettingsLabels.h"
#include "UI/Settings/SettingsSection.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using namespace std::chrono_literals;
// Shared by the address row and the destination line, so both keep to one column.
constexpr int newslettersTextWidth = 508;

QCoro::Task<NewsletterAddress> loadFromService()
{
    co_return co_await APIClient::shared().newsletterAddress();
}
} // namespace

// An empty `load` or `isSignedIn` is replaced here, so the other methods call both without a
// check. Sign-in is kept as a function, not a value, so that each refresh and render sees the
// current session.
NewslettersSettingsController::NewslettersSettingsController(Load load, std::function<bool()> isSignedIn, QWidget* parent)
    : SettingsPaneController(parent)
    , m_load(load ? std::move(load) : Load(loadFromService))
    , m_isSignedIn(isSignedIn ? std::move(isSignedIn) : [] { return AuthStore::shared().session().has_value(); })
    , m_addressField(SettingsLabels::plain())
    , m_destination(SettingsLabels::secondary())
    , m_copiedDuration(2s)
{
    // Owned by the pane until its view places them.
    m_addressField->setParent(this);
    // Both labels are children without a layout yet; hidden explicitly, they stay out of sight if
    // the pane is shown before loadView() places them.
    m_addressField->hide();
    m_destination->setParent(this);
    m_destination->hide();
}

// The coroutines are detached and not stopped by the pane's end, so they are told here that their
// results are no longer wanted.
NewslettersSettingsController::~NewslettersSettingsController()
{
    if (m_loadTask)
        m_loadTask->cancel();
    if (m_statusReset)
        m_statusReset->cancel();
}

void NewslettersSettingsController::loadView()
{
    SettingsPaneController::loadView();
    m_addressField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_addressField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_addressField->setAccessibleName(tr("Newsletter address"));
    // A long address is cut rather than widening the pane.
    m_addressField->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Undoes the hide() from the constructor, which would outlast the move into the row. The
    // destination line gets no such call, since render() decides whether it shows.
    m_addressField->show();
    m_copyButton = button(tr("Copy"), &NewslettersSettingsController::copyAddress);

    auto* addressRow = new QWidget;
    addressRow->setFixedWidth(newslettersTextWidth);
    auto* rowLayout = new QHBoxLayout(addressRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    rowLayout->addWidget(m_addressField, 1);
    rowLayout->addWidget(m_copyButton);

    SettingsLabels::makeSmall(*m_destination);
    m_destination->setWordWrap(true);
    m_destination->setMaximumWidth(newslettersTextWidth);
    auto* block = new QWidget;
    auto* blockLayout = new QVBoxLayout(block);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(6);
    blockLayout->addWidget(addressRow);
    blockLayout->addWidget(m_destination);

    addSections({
        new SettingsSection(tr("Your newsletter address"), { SettingsSection::content(std::nullopt, block) },
            tr("Subscribe to newsletters with this address, or change the email on existing subscriptions (Substack, "
               "beehiiv, Ghost). New senders appear as feeds in your Newsletters channel.")),
        new SettingsSection(tr("Forwarding"),
            { SettingsSection::row(tr("Forward from Gmail"),
                tr("Add this address under Gmail’s Settings → Forwarding. The confirmation email appears in your "
                   "Newsletters channel."),
                nullptr) },
            std::nullopt),
        statusRow(),
    });
    // An address that arrived before the view existed is put on screen here.
    render();
}

// Picks one of three states: signed in with an address, signed in without one, and signed out. An
// address still held while signed out is not shown in the field and cannot be copied with the
// button.
void NewslettersSettingsController::render()
{
    if (!isViewLoaded())
        return;
    const bool signedIn = m_isSignedIn();
    if (signedIn && m_address) {
        m_addressField->setText(m_address->address);
        m_addressField->setForegroundRole(QPalette::WindowText);
    } else if (signedIn) {
        // The loading text written by refresh() survives a render; other text, such as the sign-in
        // prompt, is cleared.
        if (m_addressField->text() != tr("Loading…"))
            m_addressField->clear();
    } else {
        m_addressField->setText(tr("Sign in to get your address"));
        m_addressField->setForegroundRole(QPalette::PlaceholderText);
    }
    m_copyButton->setEnabled(signedIn && m_address);
    // No address, no channel name and an empty name all end as an empty string, which hides the
    // line.
    const QString channel = m_address ? m_address->channelName.value_or(QString()) : QString();
    if (!channel.isEmpty())
        m_destination->setText(tr("New senders go to %1.").arg(channel));
    m_destination->setVisible(!channel.isEmpty());
    if (onContentChanged)
        onContentChanged();
}

// Starts a new load and cancels the one before, so that a slow older reply cannot overwrite a
// newer one. An address already held stays on screen meanwhile; the loading text appears only when
// there is none.
void NewslettersSettingsController::refresh()
{
    if (!m_isSignedIn()) {
        render();
        return;
    }
    if (m_loadTask)
        m_loadTask->cancel();
    if (!m_address && isViewLoaded())
        m_addressField->setText(tr("Loading…"));
    m_loadTask = CancellationToken();
    detach(runLoad(*m_loadTask));
}

QCoro::Task<void> NewslettersSettingsController::runLoad(CancellationToken token)
{
    QPointer<NewslettersSettingsController> self(this);
    // A local copy keeps the callable alive during the wait, even if the pane, and m_load with it,
    // is destroyed.
    const Load load = m_load;
    try {
        NewsletterAddress address = co_await load();
        // The pane may be gone after the wait, so `self` is tested before a member is used.
        if (!self || token.isCancelled())
            co_return;
        m_address = std::move(address);
        showStatus(QString(), false);
        render();
    } catch (const std::exception& error) {
        // A cancelled load must not report its failure either. A failure that counts leaves
        // m_address as it was, so an address loaded earlier remains usable.
        if (!self || token.isCancelled())
            co_return;
        showStatus(tr("Couldn’t load your newsletter address: ") + errorDescription(error), true);
        render();
    }
}

void NewslettersSettingsController::viewWillAppear()
{
    refresh();
}

// Cancels the load before dropping the address, or a late reply for the former account could fill
// it again. A visible pane loads anew at once; a hidden one waits for viewWillAppear().
void NewslettersSettingsController::resetSession()
{
    if (m_loadTask)
        m_loadTask->cancel();
    m_address.reset();
    if (!isViewLoaded())
        return;
    showStatus(QString(), false);
    render();
    if (window()->isVisible())
        refresh();
}

void NewslettersSettingsController::copyAddress()
{
    if (!m_address)
        return;
    auto* data = new QMimeData;
    data->setText(m_address->address);
    // The clipboard takes ownership of `data`, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    showStatus(tr("Copied"), false);
    if (m_statusReset)
        m_statusReset->cancel();
    m_statusReset = CancellationToken();
    detach(clearCopied(*m_statusReset));
}

QCoro::Task<void> NewslettersSettingsController::clearCopied(CancellationToken token)
{
    // The pane can be deleted during the sleep; the guard turns null then, and the status label is
    // left alone.
    QPointer<NewslettersSettingsController> self(this);
    co_await token.sleep(m_copiedDuration);
    // A newer message is never wiped by an older copy.
    if (self && status()->text() == tr("Copied"))
        showStatus(QString(), false);
}
