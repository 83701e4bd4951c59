/*
 * Runs one dialog through up to three steps: a sign-in form, a wait for the folder preview, and a
 * choice per folder. The mode picks the first step in the constructor; after that primaryAction()
 * routes the main button by m_step. Requests run as detached coroutines holding a token from
 * replaceTask(), and on resuming they check that the sheet still exists and the token is live
 * before touching members. A sign-in that links an account moves on to the folder step, while a
 * reconnect or a completed set-up closes the sheet. The button's state is derived from step,
 * fields and choices, so updatePrimaryEnabled() must follow a change to them.
 */
#include "UI/Accounts/ConnectedAccountSheetController.h"

#include "Support/Theme.h"

#include "Networking/APIClient.h"
#include "Networking/APIError.h"
#include "Networking/ConnectedAccountError.h"
#include "Networking/ConnectedAccountsAPI.h"
#include "Networking/OPMLImportPlan.h"
#include "Networking/OPMLImportStatus.h"
#include "Support/DetachedTask.h"
#include "UI/Accounts/AccountColors.h"
#include "UI/Accounts/SheetButton.h"
#include "UI/Foundation/SheetFrame.h"
#include "UI/Settings/SettingsLabels.h"
#include "UI/Subscriptions/FolderChannelPlanView.h"
#include "UI/Subscriptions/SheetSpinner.h"
#include "UI/Subscriptions/SubscriptionLabel.h"
#include "UI/Subscriptions/SubscriptionTextField.h"

#include <QAccessible>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int accountSheetWidth = 560;
constexpr int accountSheetTextWidth = accountSheetWidth - 2 * SheetFrame::sideMargin;
constexpr int accountFieldWidth = 320;

// The line limit lets long service messages wrap over many lines within the sheet's width instead
// of being cut after a few.
SubscriptionLabel* accountSheetLabel(const QString& text, qreal size, const DynamicColor& colour, int width = accountSheetTextWidth)
{
    auto* label = subscriptionLabel(text, size, QFont::Normal, colour);
    label->setMaximumLines(20);
    label->setMaximumWidth(width);
    return label;
}

// The pointer form of dynamic_cast yields null for an error that is not an APIError, so a network
// failure, for instance, counts as false here rather than throwing.
bool isInvalidCredentials(const std::exception& error)
{
    const auto* api = dynamic_cast<const APIError*>(&error);
    return api && api->code() == QStringLiteral("invalid_credentials");
}
} // namespace

// The mode is moved into m_mode, so the body reads m_mode and not the parameter. m_provider and
// m_account start as copies of the mode's values and may move away from them later: a successful
// sign-in replaces m_account while m_mode stays as it was.
ConnectedAccountSheetController::ConnectedAccountSheetController(Mode mode, ConnectedAccountsAPI* api, QWidget* parent)
    : BusyDialog(parent)
    , m_mode(std::move(mode))
    , m_api(api ? api : &APIClient::shared())
    , m_headerIcon(new QLabel)
    , m_titleLabel(subscriptionLabel(tr("Add Account"), 17, QFont::DemiBold, Theme::label()))
    , m_subtitleLabel(accountSheetLabel(QString(), 13, Theme::secondaryLabel(), 464))
    , m_body(new QWidget)
    , m_bodyLayout(new QVBoxLayout(m_body))
    , m_errorLabel(accountSheetLabel(QString(), 13, AccountColors::red()))
    , m_spinner(new SheetSpinner)
    , m_cancelButton(SheetButton::make(tr("Cancel")))
    , m_primaryButton(SheetButton::make(tr("Continue")))
    , m_serverField(new SubscriptionTextField(QStringLiteral("https://rss.example.com")))
    , m_usernameField(new SubscriptionTextField(QString()))
    , m_passwordField(new QLineEdit)
{
    setWindowTitle(tr("Sync Account"));

    m_headerIcon->setFixedSize(36, 36);
    m_headerIcon->setAccessibleName(QString());
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(16);
    m_body->setFixedWidth(accountSheetTextWidth);
    m_errorLabel->hide();
    m_errorLabel->setAccessibleName(tr("Error"));

    m_primaryButton->setDefault(true);
    connect(m_primaryButton, &QPushButton::clicked, this, &ConnectedAccountSheetController::primaryAction);
    connect(m_cancelButton, &QPushButton::clicked, this, &ConnectedAccountSheetController::reject);
    new SheetFrame(this,
        { .title = m_titleLabel, .subtitle = m_subtitleLabel, .icon = m_headerIcon, .body = m_body, .error = m_errorLabel,
            .leading = { m_spinner }, .buttons = { m_cancelButton, m_primaryButton } },
        { .width = accountSheetWidth, .underTitle = 4 });

    m_passwordField->setEchoMode(QLineEdit::Password);
    // The casts give the three fields one common type for the list. The signal is connected before
    // any text is filled in below, so prefilled values also pass through fieldsChanged().
    for (QLineEdit* field : { static_cast<QLineEdit*>(m_serverField), static_cast<QLineEdit*>(m_usernameField), m_passwordField }) {
        field->setFixedWidth(accountFieldWidth);
        connect(field, &QLineEdit::textChanged, this, &ConnectedAccountSheetController::fieldsChanged);
    }
    m_serverField->setAccessibleName(tr("Server URL"));
    // Kept by the sheet; only the self-hosted service's form shows it.
    m_serverField->setParent(this);
    m_serverField->hide();
    // Kept by the sheet too until a form asks for them: a sheet that never does (the set-up of
    // an account) still frees them.
    for (QLineEdit* field : { static_cast<QLineEdit*>(m_usernameField), m_passwordField }) {
        field->setParent(this);
        field->hide();
    }

    // Set before the switch, because each branch reads them: showCredentials() returns without
    // building anything when there is no provider, and both branches for an existing account
    // dereference m_account.
    m_provider = m_mode.provider();
    m_account = m_mode.account();
    switch (m_mode.kind()) {
    case Mode::Kind::add:
        showCredentials();
        break;
    case Mode::Kind::finishSetup:
        // The request starts while the sheet is still being constructed, before a caller can set
        // the callbacks. That works because runPreview() calls none of them.
        loadPreview(*m_account);
        break;
    case Mode::Kind::reconnect:
        m_usernameField->setText(m_account->username);
        m_serverField->setText(m_account->serverURL.value_or(QString()));
        showCredentials();
        break;
    }
}

// Covers a sheet destroyed without being hidden first, such as one never shown whose preview
// request is already running. After a hide, m_task is empty and nothing is left to cancel.
ConnectedAccountSheetController::~ConnectedAccountSheetController()
{
    if (m_task)
        m_task->cancel();
}

QString ConnectedAccountSheetController::titleText() const
{
    return m_titleLabel->fullText();
}

// isHidden() tells whether the label itself was hidden, whatever its parents do. The text can
// therefore be read before the sheet is on screen, when isVisible() would be false for each label.
// errorText() relies on the same distinction.
QString ConnectedAccountSheetController::subtitleText() const
{
    return m_subtitleLabel->isHidden() ? QString() : m_subtitleLabel->fullText();
}

QString ConnectedAccountSheetController::errorText() const
{
    return m_errorLabel->isHidden() ? QString() : m_errorLabel->fullText();
}

QLineEdit* ConnectedAccountSheetController::serverField() const
{
    return m_serverField;
}

QLineEdit* ConnectedAccountSheetController::usernameField() const
{
    return m_usernameField;
}

// A linked account's own name for its service wins over the provider's display name. The result is
// empty when neither is known, and showSetup() then falls back to the preview's file name.
QString ConnectedAccountSheetController::serviceName() const
{
    if (m_account)
        return m_account->providerName();
    return m_provider ? m_provider->displayName() : QString();
}

void ConnectedAccountSheetController::setHeader(
    const QString& title, const QString& subtitle, const std::optional<ConnectedAccountProvider>& provider)
{
    m_titleLabel->setFullText(title);
    m_subtitleLabel->setFullText(subtitle);
    m_subtitleLabel->setVisible(!subtitle.isEmpty());
    if (provider)
        m_headerIcon->setPixmap(provider->icon(36).image.pixmap(36, 36));
    m_headerIcon->setVisible(provider.has_value());
}

// Takes ownership of the given widgets through the layout and deletes the previous ones at once,
// so pointers to old body widgets are invalid afterwards. An empty list just clears the body.
void ConnectedAccountSheetController::setBody(const std::vector<QWidget*>& views)
{
    // The plan view is among the widgets deleted below, so the pointer is dropped first. A caller
    // that installs a new one must set m_planView after this call.
    m_planView = nullptr;
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // The form is moved out of the body instead of deleted, since it holds the input
            // fields that the sheet keeps using through member pointers. It is hidden because it
            // becomes a direct child of the sheet, outside its layout.
            if (widget == m_credentialsForm) {
                widget->hide();
                widget->setParent(this);
            } else {
                delete widget;
            }
        }
        delete item;
    }
    for (QWidget* view : views) {
        m_bodyLayout->addWidget(view);
        // Needed for the reused form, which was explicitly hidden when it left the body; adding it
        // to a layout does not undo that.
        view->show();
    }
}

// Builds the form on the first call and returns the same widget later, so labels and rows stay
// fixed to the provider known at that time. m_provider must hold a value; showCredentials() checks
// this.
QWidget* ConnectedAccountSheetController::credentialsForm()
{
    if (m_credentialsForm)
        return m_credentialsForm;
    const bool selfHosted = *m_provider == ConnectedAccountProvider::freshrss;
    const QString user = selfHosted ? tr("Username") : tr("Email");
    const QString password = selfHosted ? tr("API password") : tr("Password");
    m_usernameField->setPlaceholderText(selfHosted ? tr("Username") : QStringLiteral("you@example.com"));
    m_usernameField->setAccessibleName(user);
    m_passwordField->setPlaceholderText(password);
    m_passwordField->setAccessibleName(password);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(8);
    grid->setHorizontalSpacing(10);
    const auto rowLabel = [](const QString& text) {
        QLabel* label = SettingsLabels::plain(text);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const auto help = [this](const QString& text) { return accountSheetLabel(text, 11, Theme::secondaryLabel(), accountFieldWidth); };
    // Rows are numbered as they are added, so the optional ones leave no gaps. For the self-hosted
    // service the server takes row 0, its help row 1, the user name row 2, the password row 3 and
    // the last help row 4; otherwise the user name is row 0 and the password row 1.
    int row = 0;
    if (selfHosted) {
        grid->addWidget(rowLabel(tr("Server URL:")), row, 0, Qt::AlignRight);
        grid->addWidget(m_serverField, row++, 1);
        m_serverField->show();
        grid->addWidget(help(tr("Your FreshRSS address. Quenlark adds /api/greader.php if it’s missing.")), row++, 1);
    }
    grid->addWidget(rowLabel(user + u':'), row, 0, Qt::AlignRight);
    grid->addWidget(m_usernameField, row++, 1);
    grid->addWidget(rowLabel(password + u':'), row, 0, Qt::AlignRight);
    grid->addWidget(m_passwordField, row++, 1);
    // The constructor hid these fields explicitly, so showing the form around them would not be
    // enough.
    m_usernameField->show();
    m_passwordField->show();
    if (selfHosted)
        grid->addWidget(help(tr("Set an API password in FreshRSS → Profile → API management.")), row++, 1);

    m_credentialsForm = new QWidget;
    auto* centring = new QHBoxLayout(m_credentialsForm);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(1);
    centring->addLayout(grid);
    centring->addStretch(1);
    return m_credentialsForm;
}

void ConnectedAccountSheetController::showCredentials()
{
    if (!m_provider)
        return;
    // The step comes first: updatePrimaryEnabled() and focusFirstField() below both act on it.
    m_step = Step::credentials;
    showError(QString());
    const QString name = serviceName();
    if (m_mode.kind() == Mode::Kind::reconnect)
        setHeader(tr("Reconnect %1").arg(name),
            tr("%1 didn’t accept the saved sign-in. Enter your details again to resume syncing.").arg(name), m_provider);
    else
        setHeader(tr("Sign in to %1").arg(name),
            tr("Quenlark checks your sign-in with %1 and stores it encrypted. Nothing is changed on %1.").arg(name), m_provider);
    setBody({ credentialsForm() });
    m_primaryButton->setText(m_mode.kind() == Mode::Kind::reconnect ? tr("Reconnect") : tr("Sign In"));
    m_cancelButton->setText(tr("Cancel"));
    updatePrimaryEnabled();
    focusFirstField();
}

// The single test of whether the form can be submitted, used for the button's state and again on
// submission. The user name is trimmed but the password is taken exactly as typed: a user name of
// two spaces counts as missing, while a password of two spaces is accepted.
std::optional<ConnectedAccountCredentials> ConnectedAccountSheetController::enteredCredentials() const
{
    if (!m_provider)
        return std::nullopt;
    ConnectedAccountCredentials credentials;
    credentials.provider = m_provider;
    credentials.username = m_usernameField->text().trimmed();
    credentials.password = m_passwordField->text();
    if (credentials.username.isEmpty() || credentials.password.isEmpty())
        return std::nullopt;
    if (*m_provider == ConnectedAccountProvider::freshrss) {
        // The check and the result use the same normalized address, so what is sent is exactly
        // what was checked.
        const QString server = ConnectedAccountProvider::normalizedServerURL(m_serverField->text());
        // The sign-in goes to this address: never in the clear, except on this computer.
        if (server.isEmpty() || !ConnectedAccountProvider::isAcceptableServerURL(server))
            return std::nullopt;
        credentials.serverURL = server;
    }
    return credentials;
}

// Runs on each edit, and also when code sets a field's text. The step test keeps fields filled
// during the loading step from changing the error line or the button.
void ConnectedAccountSheetController::fieldsChanged()
{
    if (m_step != Step::credentials)
        return;
    if (m_provider == ConnectedAccountProvider::freshrss) {
        const QString server = ConnectedAccountProvider::normalizedServerURL(m_serverField->text());
        // An empty address is not reported as an error, so a fresh form shows no complaint; the
        // button stays disabled through enteredCredentials() instead.
        const bool refused = !server.isEmpty() && !ConnectedAccountProvider::isAcceptableServerURL(server);
        if (refused)
            showError(tr("Enter an https address without a user name or password; http works only for a server on this computer."));
        else if (!errorText().isEmpty() && !isBusy())
            showError(QString());
    }
    updatePrimaryEnabled();
}

// `retry` can only switch m_retryAvailable on. primaryAction() switches it off again when the
// retry is used, so plain calls in between leave an offered retry in place.
void ConnectedAccountSheetController::updatePrimaryEnabled(bool retry)
{
    if (retry)
        m_retryAvailable = true;
    bool ready = false;
    switch (m_step) {
    case Step::credentials:
        ready = enteredCredentials().has_value();
        break;
    case Step::loading:
        ready = m_retryAvailable;
        break;
    case Step::setup:
        // A preview without folders can be started right away. Otherwise at least one folder must
        // be kept: with three folders, two skipped and one not, the button is enabled; with all
        // three skipped it is disabled.
        ready = !m_preview || m_preview->folders.empty()
            || std::any_of(m_choices.begin(), m_choices.end(),
                [](const auto& entry) { return entry.second.kind() != OPMLFolderChoice::Kind::skip; });
        break;
    }
    m_primaryButton->setEnabled(ready && !isBusy());
}

void ConnectedAccountSheetController::setBusy(bool busy)
{
    // Marked before the rest, because updatePrimaryEnabled() reads isBusy() to decide the button's
    // state.
    markBusy(busy);
    m_spinner->setRunning(busy);
    for (QLineEdit* field : { static_cast<QLineEdit*>(m_serverField), static_cast<QLineEdit*>(m_usernameField), m_passwordField })
        field->setEnabled(!busy);
    updatePrimaryEnabled();
}

void ConnectedAccountSheetController::showError(const QString& message)
{
    m_errorLabel->setFullText(message);
    m_errorLabel->setVisible(!message.isEmpty());
    // The alert is sent after the text and visibility are set, so assistive tools that react to it
    // find the new message. Clearing the error announces nothing.
    if (!message.isEmpty()) {
        QAccessibleEvent alert(m_errorLabel, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

void ConnectedAccountSheetController::focusFirstField()
{
    // The constructor reaches this before the sheet is visible and gets no further; showEvent()
    // calls it again once focus can be given.
    if (m_step != Step::credentials || !isVisible())
        return;
    // Picks the first field that still needs input. A reconnect with address and user name already
    // filled in lands on the password.
    if (m_provider == ConnectedAccountProvider::freshrss && m_serverField->text().isEmpty())
        m_serverField->setFocus();
    else if (m_usernameField->text().isEmpty())
        m_usernameField->setFocus();
    else
        m_passwordField->setFocus();
}

// Keeps one copy of a new token for hideEvent() and the destructor, and gives the other to the
// coroutine. Cancelling the kept copy is what the coroutine sees through its own. The previous
// token is replaced without being cancelled.
CancellationToken ConnectedAccountSheetController::replaceTask()
{
    // The busy state keeps requests from overlapping; the newest one is the one to cancel.
    m_task = CancellationToken();
    return *m_task;
}

void ConnectedAccountSheetController::primaryAction()
{
    switch (m_step) {
    case Step::credentials:
        submitCredentials();
        break;
    case Step::setup:
        submitSetup();
        break;
    case Step::loading:
        if (!m_retryAvailable)
            return;
        // Cleared before reloading, so the button is disabled while the new request runs and
        // another click cannot start a second one.
        m_retryAvailable = false;
        if (m_account)
            loadPreview(*m_account);
        break;
    }
}

void ConnectedAccountSheetController::submitCredentials()
{
    std::optional<ConnectedAccountCredentials> credentials = enteredCredentials();
    // Checked again here because primaryAction() is a public slot and can be called without the
    // button being enabled.
    if (!credentials || !m_provider || isBusy())
        return;
    showError(QString());
    setBusy(true);
    detach(runSignIn(std::move(*credentials), replaceTask()));
}

QCoro::Task<void> ConnectedAccountSheetController::runSignIn(ConnectedAccountCredentials credentials, CancellationToken token)
{
    // The sheet may be destroyed while the request is pending. Testing the guarded pointer first,
    // before any member is used, makes the code after each co_await valid; the parameters and
    // locals live in the coroutine's own frame and survive the sheet.
    QPointer<ConnectedAccountSheetController> self(this);
    ConnectedAccountsAPI* api = m_api;
    const std::optional<ConnectedAccountProvider> provider = m_provider;
    // Only the reconnect mode updates an existing account. A sheet that began as a set-up and fell
    // back to the sign-in form takes the other branch, connects with the entered details and
    // continues to the folder step.
    const bool reconnecting = m_mode.kind() == Mode::Kind::reconnect;
    const QString accountID = m_account ? m_account->id : QString();
    try {
        if (reconnecting) {
            const ConnectedAccount account = co_await api->updateConnectedAccountCredentials(accountID, std::move(credentials));
            if (!self || token.isCancelled())
                co_return;
            setBusy(false);
            if (onAccountChanged)
                onAccountChanged(account);
            // Last in this branch: closing the sheet reaches hideEvent(), which cancels this
            // coroutine's own token and calls onDismiss.
            accept();
        } else {
            const ConnectedAccountConnection connection = co_await api->connectAccount(std::move(credentials));
            if (!self || token.isCancelled())
                co_return;
            setBusy(false);
            // The password is no longer needed once the service has accepted it, although the
            // sheet stays open for the folder step.
            m_passwordField->clear();
            // Stored before showSetup(), which takes the service name and artwork from it;
            // submitSetup() also refuses to run without it. The callback fires already at this
            // point, so the owner knows of the linked account even if the folder step is then
            // cancelled.
            m_account = connection.account;
            if (onAccountChanged)
                onAccountChanged(connection.account);
            showSetup(connection.preview);
        }
    } catch (const std::exception& error) {
        if (!self || token.isCancelled())
            co_return;
        // Re-enables the fields first; a disabled field would not accept the focus given below.
        setBusy(false);
        showError(ConnectedAccountError::message(error, provider));
        if (isInvalidCredentials(error)) {
            m_passwordField->setFocus();
            m_passwordField->selectAll();
        }
    }
}

// Loading does not mark the sheet busy. The main button is disabled here because m_retryAvailable
// is false in the loading step until a request has failed.
void ConnectedAccountSheetController::loadPreview(const ConnectedAccount& account)
{
    m_step = Step::loading;
    showError(QString());
    const QString name = serviceName();
    setHeader(tr("Finish Setting Up %1").arg(name), account.accountDescription(), account.provider);
    auto* loading = new QWidget;
    auto* column = new QVBoxLayout(loading);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(10);
    auto* spinner = new SheetSpinner;
    spinner->setRunning(true);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(subscriptionLabel(tr("Loading folders from %1…").arg(name), 13, QFont::Normal,
                          Theme::secondaryLabel()),
        0, Qt::AlignHCenter);
    setBody({ loading });
    m_primaryButton->setText(tr("Start Syncing"));
    m_cancelButton->setText(tr("Cancel"));
    updatePrimaryEnabled();
    // The coroutine takes its own copy of the account, so it does not depend on the reference
    // passed in, which points into m_account.
    detach(runPreview(account, replaceTask()));
}

QCoro::Task<void> ConnectedAccountSheetController::runPreview(ConnectedAccount account, CancellationToken token)
{
    QPointer<ConnectedAccountSheetController> self(this);
    ConnectedAccountsAPI* api = m_api;
    try {
        const OPMLPreview preview = co_await api->connectedAccountPreview(account.id);
        if (!self || token.isCancelled())
            co_return;
        showSetup(preview);
    } catch (const std::exception& error) {
        if (!self || token.isCancelled())
            co_return;
        // Rejected sign-in details cannot be cured by repeating the request, so the form is
        // offered with the known values filled in. Other failures keep the loading step, where the
        // main button becomes a retry.
        if (isInvalidCredentials(error) && account.provider) {
            m_usernameField->setText(account.username);
            m_serverField->setText(account.serverURL.value_or(QString()));
            showCredentials();
        } else {
            // Removes the loading text and its spinner, leaving just the error below the header.
            setBody({});
            m_primaryButton->setText(tr("Try Again"));
            m_cancelButton->setText(tr("Close"));
            updatePrimaryEnabled(true);
        }
        // Shown last, because showCredentials() clears the error line.
        showError(ConnectedAccountError::message(error, account.provider));
    }
}

// Reached both from a fresh sign-in, whose reply already contains a preview, and from
// runPreview(). It replaces the stored preview and resets earlier choices to the resolved default
// for each folder.
void ConnectedAccountSheetController::showSetup(const OPMLPreview& preview)
{
    m_step = Step::setup;
    m_preview = preview;
    m_choices.clear();
    for (const OPMLPreviewFolder& folder : preview.folders)
        m_choices.emplace(folder.key, OPMLFolderChoice::resolved(folder, {}));
    showError(QString());
    QString name = serviceName();
    if (name.isEmpty())
        name = preview.filename;
    const qint64 folderCount = static_cast<qint64>(preview.folders.size());
    // All three values go into one arg() call, which fills them in a single pass. With chained
    // calls, a service name containing something like %2 would itself be replaced.
    setHeader(tr("Choose Channels"),
        QStringLiteral("%1 · %2 in %3")
            .arg(name, OPMLImportStatus::plural(preview.totalFeeds, tr("feed")), OPMLImportStatus::plural(folderCount, tr("folder"))),
        m_account && m_account->provider ? m_account->provider : m_provider);

    const DynamicColor& secondary = Theme::secondaryLabel();
    std::vector<QWidget*> views {
        accountSheetLabel(tr("Each folder becomes a channel; feeds outside folders go to “%1”. Quenlark checks %1 every 30 "
                         "minutes and adds new subscriptions and folders. Changes in Quenlark aren’t sent to %1.")
                          .arg(name),
            12, secondary),
    };
    if (!preview.folders.empty()) {
        auto* plan = new FolderChannelPlanView(preview, m_choices, 280);
        QPointer<ConnectedAccountSheetController> self(this);
        // The view reports the full set of choices, which replaces the stored one. Re-evaluating
        // the button here is what disables it as soon as the last kept folder is skipped.
        plan->onChange = [self](const OPMLFolderChoices& choices) {
            if (!self)
                return;
            self->m_choices = choices;
            self->updatePrimaryEnabled();
        };
        views.push_back(plan);
    } else {
        views.push_back(accountSheetLabel(tr("%1 has no subscriptions yet. New ones will be added when Quenlark syncs.").arg(name), 13, secondary));
    }
    // Adds up over the folders: two invalid feeds in one folder and one in another give 3. The
    // note is left out when the sum is 0.
    qint64 invalid = 0;
    for (const OPMLPreviewFolder& folder : preview.folders)
        invalid += std::count_if(folder.feeds.begin(), folder.feeds.end(),
            [](const OPMLPreviewFeed& feed) { return feed.status == QLatin1String("invalid"); });
    if (invalid > 0)
        views.push_back(subscriptionLabel(OPMLImportStatus::plural(invalid, tr("link")) + tr(" can’t be imported."), 12, QFont::Normal, secondary));
    setBody(views);
    if (!preview.folders.empty())
        m_planView = static_cast<FolderChannelPlanView*>(views[1]);
    m_primaryButton->setText(tr("Start Syncing"));
    m_cancelButton->setText(tr("Cancel"));
    updatePrimaryEnabled();
}

void ConnectedAccountSheetController::submitSetup()
{
    if (!m_preview || !m_account || isBusy())
        return;
    showError(QString());
    setBusy(true);
    m_primaryButton->setText(tr("Starting…"));
    // The plan is made from the choices as they stand at this click; later changes to m_choices do
    // not affect the request under way.
    detach(runSetup(*m_account, OPMLImportPlan::make(*m_preview, m_choices), replaceTask()));
}

QCoro::Task<void> ConnectedAccountSheetController::runSetup(ConnectedAccount account, OPMLImportPlan plan, CancellationToken token)
{
    QPointer<ConnectedAccountSheetController> self(this);
    ConnectedAccountsAPI* api = m_api;
    try {
        const ConnectedAccount updated = co_await api->setUpConnectedAccount(account.id, std::move(plan));
        if (!self || token.isCancelled())
            co_return;
        setBusy(false);
        if (onAccountChanged)
            onAccountChanged(updated);
        accept();
    } catch (const std::exception& error) {
        if (!self || token.isCancelled())
            co_return;
        setBusy(false);
        // Undoes the “Starting…” text. The preview and choices are still stored, so another click
        // submits them again.
        m_primaryButton->setText(tr("Start Syncing"));
        showError(ConnectedAccountError::message(error, account.provider));
    }
}



// Focus is set here because the first step is prepared in the constructor, when the sheet cannot
// take focus yet.
void ConnectedAccountSheetController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    focusFirstField();
}

// Runs for a cancelled sheet as well as an accepted one, so both end in the same clean-up.
// onDismiss comes last, when the request is cancelled and the password field is already empty.
void ConnectedAccountSheetController::hideEvent(QHideEvent* event)
{
    // The password never outlives the sheet on screen, and nothing late lands on a closed sheet.
    if (m_task)
        m_task->cancel();
    m_task.reset();
    m_passwordField->clear();
    QDialog::hideEvent(event);
    if (onDismiss)
        onDismiss();
}
