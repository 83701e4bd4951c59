/*
 * Plays the browser's part in a sign-in over plain HTTP. A factory makes sessions from one script,
 * and run turns the script's action into an outcome; only pressButton needs the network. For that,
 * browse follows redirects and posts the first form of a page until it is sent to the callback
 * scheme or has to give up. The finished run goes into the shared journal.
 */
#include "support/ScriptedWebAuthSession.h"

#include <QRegularExpression>

namespace {
using Outcome = WebAuthSession::Outcome;

Outcome failure(const QString& description)
{
    return Outcome { Outcome::Kind::failed, QUrl(), description };
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port() == b.port();
}

QString unescapeHtml(QString text)
{
    // The ampersand comes last so that nothing is unescaped twice: "&amp;lt;" has to end as
    // "&lt;", not as "<".
    return text.replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
}

// The first form of the page: where it posts to, and its fields.
struct Form {
    QUrl action;
    QUrlQuery fields;
};

std::optional<Form> firstForm(const QByteArray& page, const QUrl& pageUrl)
{
    const QString html = QString::fromUtf8(page);
    // The lazy group stops at the first closing tag, and the dot option lets a form span several
    // lines.
    static const QRegularExpression formPattern(QLatin1String(R"re(<form[^>]*action="([^"]*)"[^>]*>(.*?)</form>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    // Finds only inputs with double-quoted attributes and the name before the value; others are
    // left out of the posted fields.
    static const QRegularExpression inputPattern(QLatin1String(R"re(<input[^>]*name="([^"]*)"[^>]*value="([^"]*)")re"));
    const QRegularExpressionMatch form = formPattern.match(html);
    if (!form.hasMatch())
        return std::nullopt;
    Form result { pageUrl.resolved(QUrl(unescapeHtml(form.captured(1)))), {} };
    auto inputs = inputPattern.globalMatch(form.captured(2));
    while (inputs.hasNext()) {
        const QRegularExpressionMatch input = inputs.next();
        result.fields.addQueryItem(unescapeHtml(input.captured(1)), unescapeHtml(input.captured(2)));
    }
    return result;
}
} // namespace

ScriptedWebAuthSession::ScriptedWebAuthSession(Script script, std::shared_ptr<Journal> journal)
    : m_script(std::move(script))
    , m_journal(std::move(journal))
{
}

WebAuthSession::Factory ScriptedWebAuthSession::factory(Script script, std::shared_ptr<Journal> journal)
{
    // The factory can be called repeatedly, so a session gets its own copy of the script but
    // shares the journal.
    return [script = std::move(script), journal = std::move(journal)] {
        return std::make_unique<ScriptedWebAuthSession>(script, journal);
    };
}

QCoro::Task<WebAuthSession::Outcome> ScriptedWebAuthSession::run(
    QUrl url, QString callbackScheme, bool prefersEphemeralSession, QWindow*)
{
    Run run { url, callbackScheme, prefersEphemeralSession, {} };
    Outcome outcome;
    switch (m_script.action) {
    case Action::cancel:
        outcome.kind = Outcome::Kind::cancelled;
        break;
    case Action::fail:
        outcome = failure(m_script.errorDescription);
        break;
    case Action::refuseToStart:
        outcome.kind = Outcome::Kind::refusedToStart;
        break;
    case Action::close:
        outcome.kind = Outcome::Kind::closed;
        break;
    case Action::pressButton:
        outcome = co_await browse(url, callbackScheme, run);
        break;
    }
    // Noted for failed and cancelled runs too, once the outcome is known.
    if (m_journal)
        m_journal->append(run);
    co_return outcome;
}

QCoro::Task<WebAuthSession::Outcome> ScriptedWebAuthSession::browse(QUrl url, QString callbackScheme, Run& run)
{
    QUrl current = url;
    std::optional<Form> pressed;
    // One pass sends one request. A redirect to the page, the page itself and the post that leads
    // to the callback take three of the 20 passes.
    for (int hop = 0; hop < 20; ++hop) {
        LoopbackHttp::Response response;
        if (pressed)
            response = co_await m_http.postForm(pressed->action, pressed->fields);
        else
            response = co_await m_http.get(current);
        if (response.status == 0)
            co_return failure(response.errorText);
        if (response.status >= 300 && response.status < 400) {
            const QUrl next = current.resolved(QUrl::fromEncoded(response.header("Location")));
            // Tested before the origin, since a callback address in the application's own scheme
            // would fail that check.
            if (next.scheme() == callbackScheme) {
                const QUrl callback = m_script.tamperCallback ? m_script.tamperCallback(next) : next;
                co_return Outcome { Outcome::Kind::callback, callback, QString() };
            }
            if (!sameOrigin(next, url))
                co_return failure(QStringLiteral("The sign-in left for another site: ") + next.toString());
            current = next;
            // Forgetting the form makes the next request a GET of the new address instead of a
            // second post.
            pressed.reset();
            continue;
        }
        if (response.status != 200)
            co_return failure(QStringLiteral("The sign-in page answered HTTP %1.").arg(response.status));
        run.pages.append(current);
        // A page that answers a post directly ends the run. Otherwise the form found here is
        // posted on the next pass.
        if (pressed || !(pressed = firstForm(response.body, current)))
            co_return failure(QStringLiteral("The sign-in page has no button that leads back to the application."));
    }
    co_return failure(QStringLiteral("Too many redirects."));
}
