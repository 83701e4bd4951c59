#pragma once

#include "UI/Subscriptions/SheetViewController.h"

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class SubscriptionAPI;

// The add-feed sheet as it stands for now: an address field and the owned channel to add it
// to; the catalogue, validation and privacy rules come with the full sheet.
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

protected:
    QCoro::Task<void> confirm() override;
    bool canConfirm() const override;

private:
    std::optional<qint64> m_initialChannelID;
    AddSubscription m_addSubscription;
    QLineEdit* m_address;
    QComboBox* m_channel;
};
