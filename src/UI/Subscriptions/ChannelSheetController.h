#pragma once

#include "Networking/Channel.h"
#include "UI/Subscriptions/SheetViewController.h"

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class SubscriptionAPI;

// The channel sheet as it stands for now: the form that creates a channel or changes the one
// being edited; subscribing to public channels comes with the full sheet.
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

protected:
    QCoro::Task<void> confirm() override;
    bool canConfirm() const override;

private:
    std::optional<Channel> m_editing;
    SaveChannel m_saveChannel;
    QLineEdit* m_name;
    QPlainTextEdit* m_description;
    QCheckBox* m_public;
};
