#include "UI/MainWindow/MainWindowController.h"

#include "Auth/AuthStore.h"
#include "Auth/OAuthError.h"
#include "Platform/NotificationCenter.h"
#include "Support/NotificationNames.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QWidget* centeredPage(std::initializer_list<QWidget*> widgets)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignHCenter);
    layout->addStretch();
    return page;
}

} // namespace

MainWindowController::MainWindowController(QWidget* parent)
    : QMainWindow(parent)
    , m_pages(new QStackedWidget(this))
    , m_signInButton(new QPushButton(tr("Sign In")))
    , m_emailLabel(new QLabel)
{
    setWindowTitle(QStringLiteral("Quenlark"));
    resize(900, 600);
    m_emailLabel->setTextFormat(Qt::PlainText);
    auto* signOutButton = new QPushButton(tr("Sign Out"));
    m_pages->addWidget(centeredPage({m_signInButton}));
    m_pages->addWidget(centeredPage({m_emailLabel, signOutButton}));
    setCentralWidget(m_pages);

    connect(m_signInButton, &QPushButton::clicked, this, [this] { signIn(); });
    connect(signOutButton, &QPushButton::clicked, this, &MainWindowController::signOut);
    NotificationCenter::shared().observe(NotificationName::authStateChanged, this, [this](QObject*) { showSessionState(); });
    showSessionState();
}

void MainWindowController::showSessionState()
{
    const AuthStore& auth = AuthStore::shared();
    m_pages->setCurrentIndex(auth.isSignedIn() ? 1 : 0);
    m_emailLabel->setText(auth.email().value_or(QString()));
}

QCoro::Task<void> MainWindowController::signIn()
{
    QPointer<MainWindowController> self(this);
    m_signInButton->setEnabled(false);
    std::optional<QString> failure;
    try {
        co_await AuthStore::shared().signIn(windowHandle(), false);
    } catch (const OAuthError& error) {
        if (error.kind() != OAuthError::Kind::cancelled)
            failure = error.message();
    } catch (const AppError& error) {
        failure = error.message();
    }
    if (!self)
        co_return;
    m_signInButton->setEnabled(true);
    if (failure) {
        auto* alert = new QMessageBox(QMessageBox::Warning, tr("Sign In"), *failure, QMessageBox::Ok, this);
        alert->setTextFormat(Qt::PlainText);
        alert->setWindowModality(Qt::WindowModal);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->open();
    }
}

void MainWindowController::signOut()
{
    AuthStore::shared().discardStoredSession();
    NotificationCenter::shared().post(NotificationName::authStateChanged);
}
