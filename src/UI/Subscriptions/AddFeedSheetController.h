#pragma once

#include "Networking/Channel.h"
#include "Networking/Feed.h"
#include "Networking/FeedPrivacyPatterns.h"
#include "Networking/FeedValidation.h"
#include "UI/Subscriptions/SheetViewController.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class SubscriptionAPI;
class SubscriptionLabel;
class SubscriptionResultsView;
struct SubscriptionResultRow;

// The sheet that subscribes an owned channel to a feed. One field filters the channel's
// catalogue and, when it holds an address, has the service validate it (after a pause in the
// typing); found and discovered feeds are rows that add themselves when clicked. Addresses the
// service's privacy rules mark are added as private subscriptions.
class AddFeedSheetController : public SheetViewController {
    Q_OBJECT
public:
    // Adds the normalized address to the channel, privately or not; throws to report failure.
    using AddSubscription = std::function<QCoro::Task<void>(QString url, qint64 channelID, bool isPrivate)>;

    // `channelID`: the owned channel to preselect (its row is then hidden). `api` none: the
    // shared client. `addSubscription` absent: the application state adds the feed.
    explicit AddFeedSheetController(std::optional<qint64> channelID = std::nullopt, SubscriptionAPI* api = nullptr,
        AddSubscription addSubscription = {}, QWidget* parent = nullptr);

    // The owned channel the sheet was opened for.
    std::optional<qint64> initialChannelID() const { return m_initialChannelID; }
    QLineEdit* searchField() const { return m_searchField; }
    QComboBox* channelPopUp() const { return m_channelPopUp; }
    QWidget* channelRow() const { return m_channelRow; }
    QWidget* channelDivider() const { return m_channelDivider; }
    SubscriptionResultsView* results() const { return m_results; }
    // The hint under the channel row; empty when hidden.
    QString activityText() const;
    bool isValidating() const { return m_validating; }

public Q_SLOTS:
    // Return: adds the one discovered feed, or the typed address; never one the service judged
    // invalid, nor while its validation runs.
    void confirm() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeChannelDivider();
    QCoro::Task<void> loadChannelsAndPatterns();
    void loadCatalog();
    QCoro::Task<void> fetchCatalog(std::optional<qint64> channelID, int generation);
    void searchChanged();
    QCoro::Task<void> validate(QString text, int generation);
    void searchSubmitted();
    void render();
    void add(const QString& url, bool isPrivate);
    QCoro::Task<void> runAdd(QString url, qint64 channelID, bool isPrivate);
    SubscriptionResultRow feedRow(const QString& title, const QString& url, const std::optional<QString>& favicon,
        bool isPrivate);
    bool patternsMarkPrivate(const QString& url) const;
    std::optional<qint64> selectedChannelID() const;
    void setControlsEnabled(bool enabled);

    std::optional<qint64> m_initialChannelID;
    SubscriptionAPI* m_api;
    AddSubscription m_addSubscription;
    QLineEdit* m_searchField;
    QComboBox* m_channelPopUp;
    QWidget* m_channelRow;
    QWidget* m_channelDivider;
    SubscriptionLabel* m_activity;
    SubscriptionResultsView* m_results;

    std::vector<Channel> m_channels;
    std::vector<Feed> m_feeds;
    std::optional<FeedPrivacyPatterns> m_privacy;
    std::optional<FeedValidation> m_validation;
    bool m_loaded = false;
    bool m_loading = true;
    bool m_validating = false;
    // Each counter names the newest request of its kind; answers to older ones are dropped,
    // and so is everything once the sheet went away.
    int m_catalogGeneration = 0;
    int m_validationGeneration = 0;
    int m_lifeGeneration = 0;
};
