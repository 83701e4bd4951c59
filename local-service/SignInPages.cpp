/*
 * Serves the browser's part of a sign-in: a GET shows a page with one button, and the button's
 * POST completes the session and redirects to the application. The session id links the two steps,
 * first in the query and then in a hidden form field. Both steps ask the store about it, and an id
 * the store does not accept leads to the same "expired" page.
 */
#include "SignInPages.h"

#include "AuthorizationStore.h"
#include "DemoData.h"
#include "HtmlPage.h"
#include "OAuthCallback.h"
#include "Router.h"

#include <QUrlQuery>

namespace {
ServiceReply expiredLink()
{
    return HtmlPage::reply(400, QStringLiteral("Sign-in link expired"),
        QStringLiteral("<p>This sign-in link is no longer valid. Start the sign-in again from the application.</p>"));
}
} // namespace

SignInPages::SignInPages(AuthorizationStore& store, const DemoData& data)
    : m_store(store)
    , m_data(data)
{
}

void SignInPages::addTo(Router& router)
{
    // Static because the GET handlers keep a reference to their page after addTo() has returned.
    static constexpr Page pages[] {
        { loginPath, "Sign in to Quenlark", "Sign in as Demo User" },
        { signUpPath, "Create your Quenlark account", "Create account as Demo User" },
    };
    for (const Page& page : pages) {
        router.add(QStringLiteral("GET"), QLatin1String(page.path),
            [this, &page](const ServiceRequest& request) { return show(page, request); });
        // Both paths complete in the same way, so this handler needs no page.
        router.add(QStringLiteral("POST"), QLatin1String(page.path),
            [this](const ServiceRequest& request) { return complete(request); });
    }
}

ServiceReply SignInPages::show(const Page& page, const ServiceRequest& request) const
{
    const QString sessionId = request.queryValue(QLatin1String(sessionParameter));
    if (!m_store.hasSession(sessionId))
        return expiredLink();
    // The session id comes from the request and is escaped for the attribute. All four values go
    // into one arg() call, so a "%4" inside the id is not taken for a placeholder.
    const QString form = QStringLiteral(
        "<form method=\"post\" action=\"%1\">"
        "<input type=\"hidden\" name=\"%2\" value=\"%3\">"
        "<button type=\"submit\">%4</button></form>")
                             .arg(QLatin1String(page.path), QLatin1String(sessionParameter),
                                 sessionId.toHtmlEscaped(), QLatin1String(page.button));
    return HtmlPage::reply(200, QLatin1String(page.title), form);
}

ServiceReply SignInPages::complete(const ServiceRequest& request)
{
    // Read from the body, since the form's action holds just the path.
    const QString sessionId = request.formFields().queryItemValue(QLatin1String(sessionParameter), QUrl::FullyDecoded);
    const auto completion = m_store.completeSession(sessionId, m_data.demoUser().subject());
    if (!completion)
        return expiredLink();
    // The target and the state come from the stored authorization, not from the posted form. The
    // application compares the state with the one it sent.
    return ServiceReply::redirect(OAuthCallback::url(completion->authorization.redirectUri,
        { { QStringLiteral("code"), completion->code }, { QStringLiteral("state"), completion->authorization.state } }));
}
