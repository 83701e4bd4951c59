/*
 * Finds the handler for a method and path by going through the routes in order, so the first match
 * wins. unmatched() is meant for after find() has given null: it looks at the paths again without
 * the method to choose between 405 and 404.
 */
#include "Router.h"

#include "Envelope.h"

#include <algorithm>

QString Router::Route::key() const
{
    return Router::key(method, pattern.text());
}

QString Router::key(const QString& method, const QString& pattern)
{
    return method + QLatin1Char(' ') + pattern;
}

void Router::add(const QString& method, const QString& pattern, Handler handler)
{
    m_routes.push_back(Route { method, PathPattern(pattern), std::move(handler) });
}

const Router::Route* Router::find(const QString& method, const QString& path) const
{
    const auto found = std::find_if(m_routes.begin(), m_routes.end(), [&](const Route& route) {
        return route.method == method && route.pattern.matches(path);
    });
    // The pointer leads into the vector, so a later add() may leave it dangling.
    return found == m_routes.end() ? nullptr : &*found;
}

ServiceReply Router::unmatched(const QString& path) const
{
    const bool known = std::any_of(m_routes.begin(), m_routes.end(),
        [&](const Route& route) { return route.pattern.matches(path); });
    if (known)
        return Envelope::error(405, QStringLiteral("Method not allowed."), QStringLiteral("method_not_allowed"));
    return Envelope::notFound();
}
