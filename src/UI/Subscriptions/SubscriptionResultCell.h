#pragma once

#include "UI/Subscriptions/SubscriptionResultRow.h"

#include <QWidget>

class FeedIconView;

// One row of the results list: icon, title with its "Subscribed" badge, subtitle, owner,
// the feed count and favicons of a channel, and the private mark.
class SubscriptionResultCell : public QWidget {
    Q_OBJECT
public:
    explicit SubscriptionResultCell(const SubscriptionResultRow& row, QWidget* parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    void setInteractive(bool interactive);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Loads the favicon at `address` into `view` when it is an http(s) address.
    static void loadFavicon(const std::optional<QString>& address, FeedIconView* view);

    bool m_highlighted = false;
    bool m_interactive = false;
};
