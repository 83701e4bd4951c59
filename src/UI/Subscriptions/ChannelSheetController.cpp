#include "UI/Subscriptions/ChannelSheetController.h"

#include "State/AppState.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QCoro::Task<void> channelSheetSave(std::optional<Channel> channel, QString name, QString description, bool isPublic)
{
    if (channel)
        co_await AppState::shared().updateChannel(*channel, std::move(name), std::move(description), isPublic);
    else
        co_await AppState::shared().createChannel(std::move(name), std::move(description), isPublic);
}

} // namespace

ChannelSheetController::ChannelSheetController(
    std::optional<Channel> editing, SubscriptionAPI*, Subscribe, SaveChannel saveChannel, QWidget* parent)
    : SheetViewController(editing ? tr("Edit channel") : tr("New channel"), editing ? tr("Save") : tr("Create"), parent)
    , m_editing(std::move(editing))
    , m_saveChannel(saveChannel ? std::move(saveChannel) : SaveChannel(channelSheetSave))
    , m_name(new QLineEdit)
    , m_description(new QPlainTextEdit)
    , m_public(new QCheckBox(tr("Public channel")))
{
    m_name->setPlaceholderText(tr("Channel name"));
    if (m_editing) {
        m_name->setText(m_editing->name);
        m_description->setPlainText(m_editing->description.value_or(QString()));
        m_public->setChecked(m_editing->isPublic);
    }
    connect(m_name, &QLineEdit::textChanged, this, &ChannelSheetController::updateConfirmButton);
    form()->addRow(m_name);
    form()->addRow(m_description);
    form()->addRow(m_public);
    updateConfirmButton();
}

QCoro::Task<void> ChannelSheetController::confirm()
{
    const QString name = m_name->text().trimmed();
    const QString description = m_description->toPlainText().trimmed();
    co_await m_saveChannel(m_editing, name, description, m_public->isChecked());
}

bool ChannelSheetController::canConfirm() const
{
    return !m_name->text().trimmed().isEmpty();
}
