#pragma once

#include <QCoro/QCoroTask>
#include <QMainWindow>

class QLabel;
class QPushButton;
class QStackedWidget;

// The application's window. For now it shows the session: signed out, a button to sign in;
// signed in, the account's e-mail and a button to sign out.
class MainWindowController : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindowController(QWidget* parent = nullptr);

private:
    void showSessionState();
    QCoro::Task<void> signIn();
    void signOut();

    QStackedWidget* m_pages;
    QPushButton* m_signInButton;
    QLabel* m_emailLabel;
};
