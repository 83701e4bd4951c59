#pragma once

#include "Networking/OPMLFolderChoice.h"
#include "Networking/OPMLPreview.h"

#include <QWidget>
#include <functional>
#include <map>

class QComboBox;
class SubscriptionLabel;

// Where each folder of a preview goes: into an owned channel, into a new channel named after
// it, or nowhere. One row per folder with its name, its feed count and a destination pop-up.
class FolderChannelPlanView : public QWidget {
    Q_OBJECT
public:
    FolderChannelPlanView(OPMLPreview preview, OPMLFolderChoices choices, int maxHeight, QWidget* parent = nullptr);

    // The person's choices by folder key; a folder without one goes where its default says.
    const OPMLFolderChoices& choices() const { return m_choices; }
    // Called after every change with all choices.
    std::function<void(const OPMLFolderChoices&)> onChange;
    const std::map<QString, QComboBox*>& popups() const { return m_popups; }
    // The name label of the folder `key`.
    SubscriptionLabel* folderLabel(const QString& key) const;

    // The pop-up item tags of a new channel and of skipping; other tags are channel ids.
    static constexpr qint64 newChannelTag = -1;
    static constexpr qint64 skipTag = -2;

private:
    QWidget* folderRow(const OPMLPreviewFolder& folder);
    void updateLabels();
    void folderChoiceChanged(const QString& key, QComboBox* popup);

    OPMLPreview m_preview;
    OPMLFolderChoices m_choices;
    std::map<QString, SubscriptionLabel*> m_folderLabels;
    std::map<QString, QComboBox*> m_popups;
};
