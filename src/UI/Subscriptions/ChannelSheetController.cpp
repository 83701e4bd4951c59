/*
 * Runs a sheet that either edits one channel or, behind two tabs, creates a channel or finds
 * public ones to subscribe to. Saving and subscribing go through replaceable functions, started as
 * detached coroutines. While one runs, the sheet is busy and its inputs are locked; success
 * accepts the sheet, failure unlocks it and shows the error. Searches carry a number from a shared
 * counter, and an answer counts only while that number is still the newest. The coroutines hold a
 * QPointer to the sheet and test it after waiting, because the sheet may be gone by then.
 */
#include "UI/Subscriptions/ChannelSheetController.h"

#include "Support/Theme.h"

#include "Networking/APIClient.h"
#include "Networking/ChannelSearchResult.h"
#include "State/AppState.h"
#include "Support/AppError.h"
#include "Support/DetachedTask.h"
#include "Support/ErrorDescription.h"
#include "UI/MainWindow/SegmentedControl.h"
#include "UI/Subscriptions/ChannelDescriptionEditor.h"
#include "UI/Subscriptions/SubscriptionLabel.h"
#include "UI/Subscriptions/SubscriptionResultsView.h"
#include "UI/Subscriptions/SubscriptionTextField.h"

#include <QCheckBox>
#include <QCoro/QCoroTimer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

// Four keys typed 100 ms apart start four waits, but only the last, ending 300 ms after the final
// key, goes on to send a request.
constexpr auto searchPause = 300ms;

// The default way to save. Parameters are taken by value so that they live in the coroutine's
// frame for as long as the request runs.
QCoro::Task<void> saveThroughAppState(std::optional<Channel> channel, QString name, QString description, bool isPublic)
{
    if (channel)
        co_await AppState::shared().updateChannel(*channel, std::move(name), std::move(description), isPublic);
    else
        co_await AppState::shared().createChannel(std::move(name), std::move(description), isPublic);
}

QCoro::Task<void> subscribeThroughAppState(Channel channel)
{
    co_await AppState::shared().subscribeChannel(std::move(channel));
}


// Returns a new container and, through `layout`, the column layout it owns, so that the caller can
// fill it.
QWidget* pane(QVBoxLayout*& layout)
{
    auto* widget = new QWidget;
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    return widget;
}

} // namespace

// Both panes are built in either mode, so the other methods can use the controls without null
// checks. The base class is initialized first, so its arguments can still test `editing` before
// that is moved into m_editing.
ChannelSheetController::ChannelSheetController(
    std::optional<Channel> editing, SubscriptionAPI* api, Subscribe subscribe, SaveChannel saveChannel, QWidget* parent)
    : SheetViewController(editing ? tr("Edit channel") : tr("Add channel"),
        editing ? tr("Update your channel’s name, description, and visibility.")
                : tr("Create your own channel or subscribe to a public channel."),
        editing ? tr("Save") : tr("Create channel"), true, editing ? 420 : 560, parent, 8)
    , m_editing(std::move(editing))
    , m_api(api ? api : &APIClient::shared())
    , m_subscribe(subscribe ? std::move(subscribe) : Subscribe(subscribeThroughAppState))
    , m_saveChannel(saveChannel ? std::move(saveChannel) : SaveChannel(saveThroughAppState))
    , m_nameField(new SubscriptionTextField(tr("Channel name")))
    , m_descriptionEditor(new ChannelDescriptionEditor)
    , m_publicSwitch(new QCheckBox)
    , m_privacyLabel(subscriptionLabel(QString(), 12, QFont::Normal, Theme::secondaryLabel()))
    , m_tabs(new SegmentedControl)
    , m_searchField(subscriptionSearchField(tr("Search public channels…")))
    , m_results(new SubscriptionResultsView(this))
{
    form()->setSpacing(12);
    const DynamicColor& text = Theme::label();

    m_tabs->addSegment(tr("Create new"));
    m_tabs->addSegment(tr("Subscribe to existing"));
    m_tabs->setSelectedSegment(0);
    m_tabs->setEqualSegmentWidths();
    m_tabs->setAccessibleName(tr("Add channel method"));
    connect(m_tabs, &SegmentedControl::activated, this, [this](int index) { selectTab(index == 1); });
    m_tabs->setVisible(!m_editing);
    addFormRow(m_tabs);

    QVBoxLayout* createLayout = nullptr;
    QVBoxLayout* subscribeLayout = nullptr;
    m_createPane = pane(createLayout);
    m_subscribePane = pane(subscribeLayout);
    addFormRow(m_createPane);
    addFormRow(m_subscribePane);
    // Matches m_subscribing, which starts out false; from here on selectTab() changes the two
    // together.
    m_subscribePane->hide();

    m_nameField->setText(m_editing ? m_editing->name : QString());
    m_nameField->setAccessibleName(tr("Name"));
    connect(m_nameField, &QLineEdit::textChanged, this, &ChannelSheetController::updateConfirmation);
    // A channel without a description shows an empty editor, and saving it untouched passes on an
    // empty string, not an absent value.
    m_descriptionEditor->setPlainText(m_editing ? m_editing->description.value_or(QString()) : QString());
    m_descriptionEditor->setAccessibleName(tr("Description"));
    m_publicSwitch->setChecked(m_editing && m_editing->isPublic);
    m_publicSwitch->setAccessibleName(tr("Make public"));
    connect(m_publicSwitch, &QCheckBox::toggled, this, &ChannelSheetController::publicChanged);
    m_privacyLabel->setMaximumLines(2);

    auto* switchRow = new QHBoxLayout;
    switchRow->setSpacing(8);
    switchRow->addWidget(subscriptionLabel(tr("Make this channel public"), 13, QFont::Normal, text), 1);
    switchRow->addWidget(m_publicSwitch);
    auto* sharing = new QVBoxLayout;
    sharing->setSpacing(4);
    sharing->addLayout(switchRow);
    sharing->addWidget(m_privacyLabel);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(18);
    grid->setColumnMinimumWidth(0, 80);
    grid->setColumnStretch(1, 1);
    const auto caption = [&](const QString& title) {
        auto* label = subscriptionLabel(title, 13, QFont::Normal, text);
        label->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // Never cut short: the column is 80 wide, or as wide as the face draws its longest caption.
        label->keepWhole();
        return label;
    };
    grid->addWidget(caption(tr("Name")), 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(m_nameField, 0, 1);
    grid->addWidget(caption(tr("Description")), 1, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(m_descriptionEditor, 1, 1);
    grid->addWidget(caption(tr("Sharing")), 2, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addLayout(sharing, 2, 1);
    createLayout->addLayout(grid);
    createLayout->addStretch(1);

    // The name and the switch were set before their signals were connected, so no handler has run
    // yet. This call fills in the privacy text and, through updateConfirmation(), the state of the
    // button: a new channel has no name, so its button starts disabled.
    publicChanged();

    m_searchField->setAccessibleName(tr("Search public channels"));
    m_searchField->setFixedHeight(36);
    QFont large = m_searchField->font();
    large.setPointSizeF(15);
    m_searchField->setFont(large);
    connect(m_searchField, &QLineEdit::textChanged, this, &ChannelSheetController::searchChannels);
    // Return searches again even if the text is unchanged, which gives a way to retry after a
    // failure.
    connect(m_searchField, &QLineEdit::returnPressed, this, &ChannelSheetController::searchChannels);
    subscribeLayout->addWidget(m_searchField);

    // Editing has no search: its results stay a hidden child, freed with the sheet.
    if (!m_editing) {
        installScrollingResults(m_results);
        setScrollingResultsVisible(false);
    } else {
        m_results->hide();
    }
}

QString ChannelSheetController::privacyText() const
{
    return m_privacyLabel->fullText();
}

// selectTab() is public and may run before the sheet is shown, so the field to focus depends on
// m_subscribing.
void ChannelSheetController::showEvent(QShowEvent* event)
{
    SheetViewController::showEvent(event);
    if (m_subscribing)
        m_searchField->setFocus(Qt::OtherFocusReason);
    else
        m_nameField->setFocus(Qt::OtherFocusReason);
}

void ChannelSheetController::hideEvent(QHideEvent* event)
{
    // Drops a search that is still in its pause or waiting for its answer. A running save or
    // subscription does not look at this counter and carries on.
    ++m_searchGeneration;
    SheetViewController::hideEvent(event);
}

void ChannelSheetController::publicChanged()
{
    const bool isPublic = m_publicSwitch->isChecked();
    m_privacyLabel->setFullText(isPublic ? tr("Anyone can find and subscribe to this channel.")
                                         : tr("Only you can access this channel."));
    // When editing, the button keeps the text the constructor gave it, whatever the switch says.
    if (!m_editing)
        confirmButton()->setText(isPublic ? tr("Create public channel") : tr("Create channel"));
    updateConfirmation();
}

// A name of nothing but spaces counts as empty, as it does in confirm(). The button stays disabled
// while the sheet is busy, so after a failure setBusy(false) has to come before this call.
void ChannelSheetController::updateConfirmation()
{
    confirmButton()->setEnabled(!isBusy() && !m_nameField->text().trimmed().isEmpty());
}

// Does nothing while an operation runs, or when editing, where only the create pane is used.
// m_subscribing has to be set before searchChannels() is called, because runSearch() tests it once
// its pause is over.
void ChannelSheetController::selectTab(bool subscribe)
{
    if (isBusy() || m_editing)
        return;
    m_subscribing = subscribe;
    m_createPane->setVisible(!subscribe);
    m_subscribePane->setVisible(subscribe);
    setScrollingResultsVisible(subscribe);
    m_tabs->setSelectedSegment(subscribe ? 1 : 0);
    confirmButton()->setVisible(!subscribe);
    cancelButton()->setText(subscribe ? tr("Close") : tr("Cancel"));
    showError(std::nullopt);
    // Going back to the create tab starts no new search, so the old one has to be dropped here. On
    // the way in, searchChannels() raises the counter once more, which does no harm.
    ++m_searchGeneration;
    if (subscribe) {
        searchChannels();
        m_searchField->setFocus(Qt::OtherFocusReason);
    } else {
        m_nameField->setFocus(Qt::OtherFocusReason);
    }
}

// Clears the old rows at once, so the list does not show matches for earlier text while the new
// search waits. An empty field is searched too: opening the tab sends an empty query.
void ChannelSheetController::searchChannels()
{
    const int generation = ++m_searchGeneration;
    showError(std::nullopt);
    m_results->setRows({});
    m_results->setStatus(tr("Searching channels…"), true);
    detach(runSearch(m_searchField->text().trimmed(), generation));
}

QCoro::Task<void> ChannelSheetController::runSearch(QString query, int generation)
{
    QPointer<ChannelSheetController> self(this);
    // Kept in the coroutine's frame, so the request itself does not have to reach through a sheet
    // that may be gone.
    SubscriptionAPI* api = m_api;
    // Typing within the pause supersedes this search before it is sent.
    co_await QCoro::sleepFor(searchPause);
    // `self` is tested first, as the members may be read only while the sheet exists. If this
    // search is number 3 and another one starts, the counter becomes 4 and this one ends without
    // touching the list.
    const auto current = [&] { return self && self->m_searchGeneration == generation && self->m_subscribing; };
    if (!current())
        co_return;
    try {
        const std::vector<ChannelSearchResult> found = co_await api->searchChannels(query);
        // Tested again because the request took time of its own, in which the text, the tab or the
        // sheet may have changed.
        if (!current())
            co_return;
        std::vector<SubscriptionResultRow> rows;
        for (const ChannelSearchResult& result : found)
            rows.push_back(channelRow(result));
        // Read before `rows` is moved from, since its content cannot be relied on afterwards.
        const bool none = rows.empty();
        m_results->setRows(std::move(rows));
        if (none)
            m_results->setStatus(tr("No public channels found"), false);
        else
            m_results->setStatus(std::nullopt, false);
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        // An outdated search must not report its failure over a newer one. A cancelled request was
        // caught above and shows nothing.
        if (!current())
            co_return;
        m_results->setStatus(tr("Couldn’t load public channels"), false);
        showError(errorDescription(error));
    }
}

SubscriptionResultRow ChannelSheetController::channelRow(const ChannelSearchResult& result)
{
    const Channel& channel = result.channel;
    SubscriptionResultRow row;
    row.title = channel.name;
    // An empty description is treated like a missing one, so the row gets no blank subtitle.
    if (channel.description && !channel.description->isEmpty())
        row.subtitle = channel.description;
    row.icon = AppIcon::group;
    row.owner = channel.ownerUsername;
    row.feedCount = result.feedCount;
    row.favicons = result.feedFavicons;
    row.isSubscribed = channel.isSubscribed;
    if (!channel.isSubscribed) {
        QPointer<ChannelSheetController> self(this);
        // The action holds its own copy of the channel, because `result` belongs to a list that
        // ends with runSearch(). Rows of channels already subscribed to get no action.
        row.action = [self, channel] {
            if (self)
                self->subscribeToChannel(channel);
        };
    }
    return row;
}

void ChannelSheetController::subscribeToChannel(const Channel& channel)
{
    if (isBusy() || channel.isSubscribed)
        return;
    // A search answer arriving now would replace the rows and the status set below.
    ++m_searchGeneration;
    setBusy(true);
    setControlsEnabled(false);
    m_results->setListEnabled(false);
    m_results->setStatus(tr("Subscribing to %1…").arg(channel.name), true);
    // The coroutine gets its own copy, since the reference points into the clicked row's action.
    detach(runSubscribe(channel));
}

QCoro::Task<void> ChannelSheetController::runSubscribe(Channel channel)
{
    QPointer<ChannelSheetController> self(this);
    // A copy keeps the function, and whatever it captured, alive even if the sheet and its
    // m_subscribe are destroyed during the wait.
    Subscribe subscribe = m_subscribe;
    try {
        co_await subscribe(std::move(channel));
        if (self)
            self->accept();
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        setBusy(false);
        setControlsEnabled(true);
        m_results->setListEnabled(true);
        // Only the status goes; the rows found earlier stay, so the user can pick again without a
        // new search.
        m_results->setStatus(std::nullopt, false);
        updateConfirmation();
        showError(errorDescription(error));
    }
}

void ChannelSheetController::confirm()
{
    // The subscribe tab has nothing to save, and this public slot can be called even though its
    // button is hidden there.
    if (isBusy() || m_subscribing)
        return;
    const QString name = m_nameField->text().trimmed();
    if (name.isEmpty())
        return;
    setBusy(true);
    setControlsEnabled(false);
    showError(std::nullopt);
    // The fields are read here, before any waiting, so the save carries what was entered at this
    // moment. A name typed as "  News " is saved as "News".
    detach(runSave(name, m_descriptionEditor->toPlainText().trimmed(), m_publicSwitch->isChecked()));
}

QCoro::Task<void> ChannelSheetController::runSave(QString name, QString description, bool isPublic)
{
    QPointer<ChannelSheetController> self(this);
    // Copied for the same reason as in runSubscribe().
    SaveChannel save = m_saveChannel;
    try {
        // m_editing is copied, not moved, so it is still there for another try after a failure. If
        // it is empty, a channel is created.
        co_await save(m_editing, std::move(name), std::move(description), isPublic);
        if (self)
            self->accept();
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        setBusy(false);
        setControlsEnabled(true);
        updateConfirmation();
        showError(errorDescription(error));
    }
}

// The description becomes read-only instead of disabled, so its text can still be selected and
// scrolled during a save. The confirm button is left to updateConfirmation().
void ChannelSheetController::setControlsEnabled(bool enabled)
{
    m_nameField->setEnabled(enabled);
    m_publicSwitch->setEnabled(enabled);
    m_searchField->setEnabled(enabled);
    m_tabs->setEnabled(enabled);
    m_descriptionEditor->setReadOnly(!enabled);
}
