#pragma once

#include "Networking/Bookmark.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

// The side pane beside an open bookmark. For now it only remembers the bookmark it belongs
// to; the related bookmarks, which open through `onOpen`, come with the full pane.
class RelatedBookmarksViewController : public QWidget {
    Q_OBJECT
public:
    explicit RelatedBookmarksViewController(QWidget* parent = nullptr);

    const std::optional<QString>& slug() const { return m_slug; }
    // Shows what relates to the bookmark `slug`; resets when it changed.
    void show(const std::optional<QString>& slug);

    std::function<void(Bookmark)> onOpen;

private:
    std::optional<QString> m_slug;
    QLabel* m_status;
};
