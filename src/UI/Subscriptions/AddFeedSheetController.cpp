#include "UI/Subscriptions/AddFeedSheetController.h"

#include "Networking/FeedSubscriptionInput.h"
#include "State/AppState.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

AddFeedSheetController::AddFeedSheetController(
    std::optional<qint64> channelID, SubscriptionAPI*, AddSubscription addSubscription, QWidget* parent)
    : SheetViewController(tr("Add feed"), tr("Add"), parent)
    , m_initialChannelID(channelID)
    , m_addSubscription(addSubscription ? std::move(addSubscription)
                                        : [](QString url, qint64 channel, bool isPrivate) {
                                              return AppState::shared().addFeed(std::move(url), channel, isPrivate);
                                          })
    , m_address(new QLineEdit)
    , m_channel(new QComboBox)
{
    m_address->setPlaceholderText(tr("Search feeds or paste URL…"));
    bool preselected = false;
    for (const Channel& channel : AppState::shared().channels()) {
        if (!channel.isOwner)
            continue;
        m_channel->addItem(channel.name, channel.id);
        if (channel.id == channelID) {
            m_channel->setCurrentIndex(m_channel->count() - 1);
            preselected = true;
        }
    }
    connect(m_address, &QLineEdit::textChanged, this, &AddFeedSheetController::updateConfirmButton);
    form()->addRow(m_address);
    if (!preselected)
        form()->addRow(tr("Channel"), m_channel);
    else
        m_channel->hide();
    updateConfirmButton();
}

QCoro::Task<void> AddFeedSheetController::confirm()
{
    const QString url = FeedSubscriptionInput::normalizedURL(m_address->text());
    const qint64 channelID = m_channel->currentData().toLongLong();
    co_await m_addSubscription(url, channelID, false);
}

bool AddFeedSheetController::canConfirm() const
{
    return !m_address->text().trimmed().isEmpty() && m_channel->currentIndex() >= 0;
}
