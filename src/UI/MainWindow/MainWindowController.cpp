#include "UI/MainWindow/MainWindowController.h"

#include "Auth/AuthStore.h"
#include "Auth/OAuthError.h"
#include "Platform/NotificationCenter.h"
#include "Platform/UserDefaults.h"
#include "State/AppState.h"
#include "Support/AppConfig.h"
#include "Support/NotificationNames.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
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
    m_pages->addWidget(centeredPage({m_signInButton}));
    m_pages->addWidget(centeredPage({m_emailLabel}));
    setCentralWidget(m_pages);

    connect(m_signInButton, &QPushButton::clicked, this, [this] { signIn(); });
    NotificationCenter::shared().observe(NotificationName::authStateChanged, this, [this](QObject*) { applyAuthState(); });
}

void MainWindowController::start()
{
    // Outside production builds the sign-in screen can be looked at while signed in.
    const bool previewSignIn = AppConfig::buildChannel() != AppConfig::BuildChannel::production
        && AppConfig::defaults().boolean(QStringLiteral("QuenlarkPreviewSignIn"));
    if (previewSignIn)
        showSignIn();
    else
        applyAuthState();
}

void MainWindowController::applyAuthState()
{
    const AuthStore& auth = AuthStore::shared();
    if (!auth.isSignedIn()) {
        AppState::shared().reset();
        showSignIn();
        return;
    }
    m_emailLabel->setText(auth.email().value_or(QString()));
    m_pages->setCurrentIndex(1);
    // On the next turn of the event loop, so that the window's first frame never waits for it.
    QTimer::singleShot(0, this, [] { AppState::shared().loadEverything(); });
}

void MainWindowController::showSignIn()
{
    m_pages->setCurrentIndex(0);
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
