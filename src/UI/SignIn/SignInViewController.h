#pragma once

#include "UI/SignIn/ShowcaseTile.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;

// The full-window sign-in screen as it stands for now: the product's name, the titles of the
// cached showcase tiles and a button that signs in through the browser. Signing in ends in the
// authentication announcement the main window follows. The mosaic comes with the full screen.
class SignInViewController : public QWidget {
    Q_OBJECT
public:
    // Fresh tiles for the screen; throws when they cannot be had.
    using FetchShowcase = std::function<QCoro::Task<std::vector<ShowcaseTile>>()>;

    // `cachedTiles` show at once; `fetchShowcase`, when given, replaces them each time the
    // screen is shown.
    explicit SignInViewController(std::vector<ShowcaseTile> cachedTiles, FetchShowcase fetchShowcase = {},
        QWidget* parent = nullptr);

    const std::vector<ShowcaseTile>& tiles() const { return m_tiles; }
    QPushButton* signInButton() const { return m_signInButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showTiles();
    QCoro::Task<void> refreshTiles();
    QCoro::Task<void> signIn();

    std::vector<ShowcaseTile> m_tiles;
    FetchShowcase m_fetchShowcase;
    QLabel* m_tileTitles;
    QPushButton* m_signInButton;
};
