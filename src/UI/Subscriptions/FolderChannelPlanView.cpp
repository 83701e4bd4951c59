#include "UI/Subscriptions/FolderChannelPlanView.h"

#include "Networking/OPMLImportStatus.h"
#include "UI/Subscriptions/ImportSheetLayout.h"
#include "UI/Subscriptions/SubscriptionLabel.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

qint64 tagOf(const OPMLFolderChoice& choice)
{
    switch (choice.kind()) {
    case OPMLFolderChoice::Kind::skip:
        return FolderChannelPlanView::skipTag;
    case OPMLFolderChoice::Kind::newChannel:
        return FolderChannelPlanView::newChannelTag;
    case OPMLFolderChoice::Kind::merge:
        break;
    }
    return *choice.channelID();
}

OPMLFolderChoice choiceOf(qint64 tag)
{
    if (tag == FolderChannelPlanView::skipTag)
        return OPMLFolderChoice::skip();
    if (tag == FolderChannelPlanView::newChannelTag)
        return OPMLFolderChoice::newChannel();
    return OPMLFolderChoice::merge(tag);
}

} // namespace

FolderChannelPlanView::FolderChannelPlanView(OPMLPreview preview, OPMLFolderChoices choices, int maxHeight, QWidget* parent)
    : QWidget(parent)
    , m_preview(std::move(preview))
    , m_choices(std::move(choices))
{
    auto* stackHost = new QWidget;
    auto* stack = new QVBoxLayout(stackHost);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    for (size_t i = 0; i < m_preview.folders.size(); ++i) {
        if (i > 0) {
            auto* separator = new QFrame;
            separator->setFrameShape(QFrame::HLine);
            separator->setFrameShadow(QFrame::Sunken);
            stack->addWidget(separator);
        }
        stack->addWidget(folderRow(m_preview.folders[i]));
    }
    stack->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ImportSheetLayout::scrolling(stackHost, maxHeight));
    updateLabels();
}

SubscriptionLabel* FolderChannelPlanView::folderLabel(const QString& key) const
{
    const auto found = m_folderLabels.find(key);
    return found == m_folderLabels.end() ? nullptr : found->second;
}

QWidget* FolderChannelPlanView::folderRow(const OPMLPreviewFolder& folder)
{
    const QColor text = palette().color(QPalette::WindowText);
    auto* icon = subscriptionLabel(QStringLiteral("#"), 12, QFont::Medium, secondaryLabelColor(this));
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* name = subscriptionLabel(folder.key.isEmpty() ? tr("Not in a folder") : folder.name, 13, QFont::Medium, text);
    m_folderLabels.insert_or_assign(folder.key, name);

    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(6);
    titleLine->addWidget(icon);
    titleLine->addWidget(name, 1);
    auto* count = subscriptionLabel(OPMLImportStatus::plural(static_cast<qint64>(folder.feeds.size()), tr("feed")), 12,
        QFont::Normal, secondaryLabelColor(this));
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addLayout(titleLine);
    column->addWidget(count);

    auto* popup = new QComboBox;
    popup->addItem(tr("New channel “%1”").arg(folder.name), newChannelTag);
    popup->addItem(tr("Skip"), skipTag);
    if (!m_preview.channels.empty()) {
        popup->insertSeparator(popup->count());
        for (const OPMLOwnedChannel& channel : m_preview.channels)
            popup->addItem(tr("Add to %1").arg(channel.name), channel.id);
    }
    const auto entry = m_choices.find(folder.key);
    const qint64 tag = tagOf(entry != m_choices.end() ? entry->second : OPMLFolderChoice::resolved(folder, {}));
    int index = popup->findData(tag);
    if (index < 0) {
        // A merge into a channel that is not offered is shown as what it is, so that the plan
        // sent and the pop-up agree.
        popup->addItem(tr("Add to Unknown channel"), tag);
        index = popup->count() - 1;
    }
    popup->setCurrentIndex(index);
    popup->setObjectName(folder.key);
    popup->setAccessibleName(tr("Destination for %1").arg(folder.key.isEmpty() ? tr("feeds not in a folder") : folder.name));
    popup->setFixedWidth(230);
    const QString key = folder.key;
    connect(popup, &QComboBox::activated, this, [this, key, popup] { folderChoiceChanged(key, popup); });
    m_popups.insert_or_assign(folder.key, popup);

    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(column, 1);
    layout->addWidget(popup, 0, Qt::AlignVCenter);
    return row;
}

void FolderChannelPlanView::folderChoiceChanged(const QString& key, QComboBox* popup)
{
    m_choices.insert_or_assign(key, choiceOf(popup->currentData().toLongLong()));
    updateLabels();
    if (onChange)
        onChange(m_choices);
}

void FolderChannelPlanView::updateLabels()
{
    for (const auto& [key, label] : m_folderLabels) {
        const auto entry = m_choices.find(key);
        const bool skipped = entry != m_choices.end() && entry->second.kind() == OPMLFolderChoice::Kind::skip;
        QFont font = label->font();
        font.setStrikeOut(skipped);
        label->setFont(font);
        QColor colour = palette().color(QPalette::WindowText);
        if (skipped)
            colour.setAlphaF(0.35);
        label->setTextColor(colour);
    }
}
