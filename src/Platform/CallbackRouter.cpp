/*
 * Hands callback URLs of one scheme to the most recent waiter registered for it. Waiters are kept
 * in order of arrival and searched from the back; a delivery or refusal uses up the waiter it
 * reaches.
 */
#include "Platform/CallbackRouter.h"

#include <algorithm>

namespace {
bool sameScheme(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

CallbackRouter::CallbackRouter(QString scheme)
    : m_scheme(std::move(scheme))
{
}

bool CallbackRouter::accepts(const QUrl& url) const
{
    return url.isValid() && !m_scheme.isEmpty() && sameScheme(url.scheme(), m_scheme);
}

bool CallbackRouter::claims(QStringView text) const
{
    // The length check keeps the colon lookup in range. With scheme "app", "APP:x" is claimed but
    // "apple:x" is not.
    return !m_scheme.isEmpty() && text.size() > m_scheme.size() && text.at(m_scheme.size()) == QLatin1Char(':')
        && sameScheme(text.left(m_scheme.size()).toString(), m_scheme);
}

void CallbackRouter::wait(QObject* receiver, const QString& scheme, Handler handler, Refusal refused)
{
    // A receiver has at most one wait; waiting again replaces the old one and makes it the newest.
    stopWaiting(receiver);
    m_waiters.push_back({receiver, scheme, std::move(handler), std::move(refused)});
}

void CallbackRouter::stopWaiting(const QObject* receiver)
{
    std::erase_if(m_waiters, [receiver](const Waiter& waiter) {
        return waiter.receiver.isNull() || waiter.receiver == receiver;
    });
}

bool CallbackRouter::deliver(const QUrl& url)
{
    if (!accepts(url))
        return false;
    // Destroyed receivers go first, so that a dead waiter cannot take the URL from a live one.
    std::erase_if(m_waiters, [](const Waiter& waiter) { return waiter.receiver.isNull(); });
    const auto latest = std::find_if(m_waiters.rbegin(), m_waiters.rend(),
        [&url](const Waiter& waiter) { return sameScheme(waiter.scheme, url.scheme()); });
    if (latest == m_waiters.rend())
        return false;
    // The waiter leaves before its handler runs, so the handler may wait again.
    const Handler handler = std::move(latest->handler);
    // A reverse iterator's base lies one element further on, so stepping once first makes it point
    // at the found waiter.
    m_waiters.erase(std::next(latest).base());
    handler(url);
    return true;
}

bool CallbackRouter::refuse(const QString& reason)
{
    std::erase_if(m_waiters, [](const Waiter& waiter) { return waiter.receiver.isNull(); });
    const auto latest = std::find_if(m_waiters.rbegin(), m_waiters.rend(),
        [this](const Waiter& waiter) { return sameScheme(waiter.scheme, m_scheme); });
    // A newest waiter without a refusal handler stays registered, and older ones are not tried.
    if (latest == m_waiters.rend() || !latest->refused)
        return false;
    const Refusal refused = std::move(latest->refused);
    m_waiters.erase(std::next(latest).base());
    refused(reason);
    return true;
}
