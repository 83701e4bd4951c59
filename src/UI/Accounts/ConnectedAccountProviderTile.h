#pragma once

#include "Networking/ConnectedAccountProvider.h"

#include <QAbstractButton>
#include <variant>

class QLabel;

// The clickable tile of one outside feed service in the Sync Accounts pane: the service's
// artwork and name, and a caption that says what a click does or why it cannot be clicked.
// The pane decides the availability; the tile only shows it.
class ConnectedAccountProviderTile : public QAbstractButton {
    Q_OBJECT
public:
    struct Unavailable {
        QString text;
        bool operator==(const Unavailable&) const = default;
    };
    struct Connect {
        bool operator==(const Connect&) const = default;
    };
    struct Connected {
        bool operator==(const Connected&) const = default;
    };
    struct FinishSetup {
        bool operator==(const FinishSetup&) const = default;
    };
    using Availability = std::variant<Unavailable, Connect, Connected, FinishSetup>;

    explicit ConnectedAccountProviderTile(ConnectedAccountProvider provider, QWidget* parent = nullptr);

    ConnectedAccountProvider provider() const { return m_provider; }
    const Availability& availability() const { return m_availability; }
    // Applies the look of `availability` at once, also when it is unchanged.
    void setAvailability(Availability availability);

    QString nameText() const;
    QString captionText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Artwork;

    void applyState();

    ConnectedAccountProvider m_provider;
    Availability m_availability;
    Artwork* m_icon;
    QLabel* m_name;
    QLabel* m_caption;
};
