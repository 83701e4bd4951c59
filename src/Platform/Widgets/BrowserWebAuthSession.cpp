#include "Platform/Widgets/BrowserWebAuthSession.h"

#include "Platform/CallbackRouter.h"
#include "Platform/WebAuthCompletion.h"

#include <QApplication>
#include <QCoro/QCoroSignal>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace {

using Kind = WebAuthSession::Outcome::Kind;

QWidget* widgetOf(const QWindow* anchor)
{
    if (!anchor)
        return nullptr;
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(windows.begin(), windows.end(),
        [anchor](const QWidget* window) { return window->windowHandle() == anchor; });
    return found == windows.end() ? nullptr : *found;
}

// Window-modal on the anchor window, so the rest of the application stays usable; without an
// anchor it blocks nothing.
QDialog* makePanel(QWidget* window)
{
    auto* panel = new QDialog(window);
    panel->setWindowTitle(QStringLiteral("Sign In"));
    panel->setWindowModality(window ? Qt::WindowModal : Qt::NonModal);
    auto* text = new QLabel(QStringLiteral("Sign-in continues in your web browser."), panel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, panel);
    QObject::connect(buttons, &QDialogButtonBox::rejected, panel, &QDialog::reject);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(text);
    layout->addWidget(buttons);
    return panel;
}

} // namespace

BrowserWebAuthSession::BrowserWebAuthSession(CallbackRouter& router)
    : BrowserWebAuthSession(router, &QDesktopServices::openUrl)
{
}

BrowserWebAuthSession::BrowserWebAuthSession(CallbackRouter& router, UrlOpener openUrl)
    : m_router(router)
    , m_openUrl(std::move(openUrl))
{
}

BrowserWebAuthSession::~BrowserWebAuthSession()
{
    cancelWaiting();
}

QDialog* BrowserWebAuthSession::panel() const
{
    return m_panel;
}

void BrowserWebAuthSession::cancelWaiting()
{
    if (m_completion)
        m_completion->complete({Kind::cancelled, {}, {}});
}

QCoro::Task<WebAuthSession::Outcome> BrowserWebAuthSession::run(QUrl url, QString callbackScheme,
    bool prefersEphemeralSession, QWindow* anchor)
{
    // The person's browser keeps its own cookies and site data, and an application cannot ask
    // it for a private session: the preference for an ephemeral one has no effect here.
    Q_UNUSED(prefersEphemeralSession);
    cancelWaiting();

    // The coroutine owns everything it touches after it resumes: the session may be gone by then.
    const auto completion = std::make_unique<WebAuthCompletion>();
    WebAuthCompletion* const done = completion.get();
    CallbackRouter& router = m_router;
    router.wait(done, callbackScheme,
        [done](const QUrl& callback) { done->complete({Kind::callback, callback, {}}); },
        [done](const QString& reason) { done->complete({Kind::failed, {}, reason}); });
    if (!m_openUrl(url)) {
        router.stopWaiting(done);
        co_return Outcome{Kind::refusedToStart, {}, {}};
    }

    const QPointer<QWidget> window = widgetOf(anchor);
    const QPointer<QDialog> panel = makePanel(window);
    const auto cancel = [done] { done->complete({Kind::cancelled, {}, {}}); };
    // Cancel, Escape and the window's close button all finish the panel.
    QObject::connect(panel, &QDialog::finished, done, cancel);
    // The panel dies with the anchor window.
    QObject::connect(panel, &QObject::destroyed, done, cancel);
    m_completion = done;
    m_panel = panel;
    panel->show();

    if (!done->isCompleted())
        co_await qCoro(done, &WebAuthCompletion::completed);

    router.stopWaiting(done);
    delete panel.data();
    const Outcome outcome = done->outcome();
    // The person is in the browser: bring back the window the sign-in belongs to.
    if (outcome.kind == Kind::callback && window) {
        window->raise();
        window->activateWindow();
    }
    co_return outcome;
}
