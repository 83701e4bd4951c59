#pragma once

#include "Networking/OPMLFolderChoice.h"
#include "Networking/OPMLPreview.h"

#include <QAbstractListModel>
#include <functional>
#include <optional>
#include <vector>

// The folders of a preview and where each goes, one row per folder in the service's order.
// A folder without a recorded choice shows, and counts as, its own proposal.
class FolderChannelPlanModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        countTextRole = Qt::UserRole + 1,  // "12 feeds"
        destinationTitleRole,              // the chosen destination's title
        destinationTagRole,                // its tag (see below)
        skippedRole,                       // true when the person chose to skip the folder
        destinationNameRole,               // "Destination for …", the pop-up's accessible name
    };

    // The destination tags of a new channel and of skipping; other tags are channel ids.
    static constexpr qint64 newChannelTag = -1;
    static constexpr qint64 skipTag = -2;

    // One entry of a folder's destination pop-up; a separator has no tag.
    struct Destination {
        QString title;
        std::optional<qint64> tag;
        bool operator==(const Destination&) const = default;
    };

    FolderChannelPlanModel(OPMLPreview preview, OPMLFolderChoices choices, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The row of the folder `key`, or -1.
    int row(const QString& key) const;
    // The pop-up's entries of `row`: a new channel, skip, then the owned channels after a
    // separator; a merge into a channel that is not offered is listed as what it is, so that
    // the plan sent and the screen agree.
    std::vector<Destination> destinations(int row) const;
    // Records the destination `tag` for `row` and reports all choices.
    void choose(int row, qint64 tag);

    const OPMLFolderChoices& choices() const { return m_choices; }
    // Called after every change with all choices.
    std::function<void(const OPMLFolderChoices&)> onChange;

private:
    qint64 currentTag(int row) const;
    QString title(int row, qint64 tag) const;
    std::vector<Destination> offered(int row) const;

    OPMLPreview m_preview;
    OPMLFolderChoices m_choices;
    // By row, the merge target shown at the start that is not among the offered channels.
    std::vector<std::optional<qint64>> m_unlisted;
};
