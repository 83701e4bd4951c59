#pragma once

#include "Networking/Channel.h"
#include "UI/Subscriptions/SheetViewController.h"
#include "UI/Subscriptions/SubscriptionResultRow.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>

class ChannelDescriptionEditor;
class QCheckBox;
class QLineEdit;
class SegmentedControl;
class SubscriptionAPI;
class SubscriptionLabel;
class SubscriptionResultsView;
class SubscriptionTextField;
struct ChannelSearchResult;

// The sheet that creates a channel or subscribes to someone's public one (no channel given),
// or changes the channel given.
class ChannelSheetController : public SheetViewController {
    Q_OBJECT
public:
    using Subscribe = std::function<QCoro::Task<void>(Channel channel)>;
    // Creates a channel (no channel given) or saves the given one; throws to report failure.
    using SaveChannel = std::function<QCoro::Task<void>(
        std::optional<Channel> channel, QString name, QString description, bool isPublic)>;

    // `editing` absent: a new channel. `api` none: the shared client. Absent operations go
    // through the application state.
    explicit ChannelSheetController(std::optional<Channel> editing = std::nullopt, SubscriptionAPI* api = nullptr,
        Subscribe subscribe = {}, SaveChannel saveChannel = {}, QWidget* parent = nullptr);

    SubscriptionTextField* nameField() const { return m_nameField; }
    ChannelDescriptionEditor* descriptionEditor() const { return m_descriptionEditor; }
    QCheckBox* publicSwitch() const { return m_publicSwitch; }
    QString privacyText() const;
    SegmentedControl* tabs() const { return m_tabs; }
    QLineEdit* searchField() const { return m_searchField; }
    SubscriptionResultsView* results() const { return m_results; }
    bool isSubscribing() const { return m_subscribing; }
    void selectTab(bool subscribe);

public Q_SLOTS:
    void confirm() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void publicChanged();
    void updateConfirmation();
    void searchChannels();
    QCoro::Task<void> runSearch(QString query, int generation);
    void subscribeToChannel(const Channel& channel);
    QCoro::Task<void> runSubscribe(Channel channel);
    QCoro::Task<void> runSave(QString name, QString description, bool isPublic);
    SubscriptionResultRow channelRow(const ChannelSearchResult& result);
    void setControlsEnabled(bool enabled);

    std::optional<Channel> m_editing;
    SubscriptionAPI* m_api;
    Subscribe m_subscribe;
    SaveChannel m_saveChannel;
    SubscriptionTextField* m_nameField;
    ChannelDescriptionEditor* m_descriptionEditor;
    QCheckBox* m_publicSwitch;
    SubscriptionLabel* m_privacyLabel;
    SegmentedControl* m_tabs;
    QWidget* m_createPane;
    QWidget* m_subscribePane;
    QLineEdit* m_searchField;
    SubscriptionResultsView* m_results;
    bool m_subscribing = false;
    // Names the newest search; a newer one, a tab switch or the sheet's end drops older answers.
    int m_searchGeneration = 0;
};
