#pragma once

#include <QCoro/QCoroTask>
#include <QMainWindow>

class QLabel;
class QPushButton;
class QStackedWidget;

// The application's window. For now it shows the session: signed out, a button to sign in;
// signed in, the account's e-mail.
class MainWindowController : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindowController(QWidget* parent = nullptr);

    // Called once after the window is shown: shows the sign-in screen, or the account and
    // loads everything of the signed-in user.
    void start();

private:
    void applyAuthState();
    void showSignIn();
    QCoro::Task<void> signIn();

    QStackedWidget* m_pages;
    QPushButton* m_signInButton;
    QLabel* m_emailLabel;
};
