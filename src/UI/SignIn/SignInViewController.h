#pragma once

#include "UI/SignIn/ShowcaseTile.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class AntialiasedLabel;
class BrowserSignInWait;
class QToolButton;
class QVariantAnimation;
class QWindow;
class SignInButton;
class SignInCardView;
class SignInMosaicView;
class SignInScrimView;
class WordmarkView;

// The full-window screen of a signed-out user: the drifting mosaic of recent public articles,
// a veil over it, and a card with the wordmark, a short pitch, "Sign in", "Create a free
// account", the last failure and, outside production builds, the server settings. Both
// buttons start the browser sign-in; success reaches the main window by announcement, so the
// screen only leaves its busy state.
class SignInViewController : public QWidget {
    Q_OBJECT
public:
    using Tiles = std::optional<std::vector<ShowcaseTile>>;
    // Fresh tiles for the mosaic; absent means nothing new.
    using FetchShowcase = std::function<QCoro::Task<Tiles>()>;
    // The browser sign-in, over `anchor`; throws its failure.
    using SignIn = std::function<QCoro::Task<void>(QWindow* anchor, bool createAccount)>;

    struct Environment {
        // Absent: the showcase refresh of the default cache folder.
        FetchShowcase fetchShowcase;
        // Absent: the authentication store's.
        SignIn signIn;
        // Opens the server settings; absent: the button does nothing.
        std::function<void()> openServerSettings;
        // Absent: the desktop's setting.
        std::function<bool()> reduceMotion;
        // Absent: whether the build is a production one.
        std::optional<bool> isProduction;
        // What the screen says when it opens, such as why the session ended. Absent: the
        // authentication store's word.
        std::function<std::optional<QString>()> notice;
        // Where the browser sign-in says it waits for the person. Absent: the shared one.
        std::optional<BrowserSignInWait*> browserWait;
    };

    // `cachedTiles` show at once (placeholders when empty); each appearance fetches fresh ones.
    explicit SignInViewController(std::vector<ShowcaseTile> cachedTiles, Environment environment = {},
        QWidget* parent = nullptr);
    ~SignInViewController() override;

    void signIn();
    void createAccount();
    void openSettings();

    SignInMosaicView* mosaic() const { return m_mosaic; }
    SignInCardView* card() const { return m_card; }
    SignInButton* signInButton() const { return m_signInButton; }
    SignInButton* createAccountButton() const { return m_createAccountButton; }
    QToolButton* settingsButton() const { return m_settingsButton; }
    AntialiasedLabel* errorLabel() const { return m_errorLabel; }
    // "Sign-in continues in your web browser." with its Cancel, shown while the browser has the sign-in.
    QWidget* browserWaitRow() const { return m_browserWaitRow; }
    SignInButton* cancelSignInButton() const { return m_cancelSignInButton; }
    bool isAuthenticating() const { return m_authenticating; }
    // Whether this appearance has started its showcase fetch.
    bool isFetchingShowcase() const { return m_showcaseStarted; }

Q_SIGNALS:
    // The showcase fetch of this appearance ended (tiles applied or not).
    void showcaseFetched();
    // A sign-in attempt ended, whatever its outcome.
    void authenticationEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildCard();
    void buildBrowserWaitRow();
    void showBrowserWait(bool waiting);
    void layoutViews();
    void applyColors();
    void animateEntrance();
    QCoro::Task<void> fetchShowcase();
    QCoro::Task<void> authenticate(bool createAccount);
    void setBusy(bool busy, bool createAccount);
    // Shows `text` on the error line below the buttons.
    void showError(const QString& text);

    Environment m_environment;
    BrowserSignInWait* m_browserWait;
    SignInMosaicView* m_mosaic;
    SignInScrimView* m_scrim;
    SignInCardView* m_card;
    WordmarkView* m_wordmark;
    AntialiasedLabel* m_titleLabel;
    AntialiasedLabel* m_summaryLabel;
    AntialiasedLabel* m_errorLabel;
    AntialiasedLabel* m_browserWaitLabel;
    SignInButton* m_cancelSignInButton;
    QWidget* m_browserWaitRow;
    SignInButton* m_signInButton;
    SignInButton* m_createAccountButton;
    QToolButton* m_settingsButton;
    QVariantAnimation* m_entrance;
    // Raised by every disappearance, so that a fetch of an earlier appearance applies nothing.
    quint64 m_showcaseGeneration = 0;
    bool m_showcaseStarted = false;
    bool m_authenticating = false;
    double m_cardRise = 0;
};
