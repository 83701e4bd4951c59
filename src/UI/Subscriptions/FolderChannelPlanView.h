#pragma once

#include "Networking/OPMLFolderChoice.h"
#include "Networking/OPMLPreview.h"

#include <QWidget>
#include <functional>

class FolderChannelPlanModel;
class QListView;

// Where each folder of a preview goes: into an owned channel, into a new channel named after
// it, or nowhere. One painted row per folder with its name, its feed count and a destination
// pop-up; as tall as its rows up to `maxHeight`, scrolling beyond.
class FolderChannelPlanView : public QWidget {
    Q_OBJECT
public:
    FolderChannelPlanView(OPMLPreview preview, OPMLFolderChoices choices, int maxHeight, QWidget* parent = nullptr);

    // The person's choices by folder key; a folder without one goes where its default says.
    const OPMLFolderChoices& choices() const;
    // Called after every change with all choices.
    std::function<void(const OPMLFolderChoices&)> onChange;

    // The folders, their destinations and the choosing of one.
    FolderChannelPlanModel& model() const { return *m_model; }
    QListView* list() const { return m_list; }

private:
    FolderChannelPlanModel* m_model;
    QListView* m_list;
};
