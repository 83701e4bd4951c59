/*
 * Parses an address strictly and resolves it against a base address where there is a valid one.
 */
#include "Support/ServiceAddress.h"

std::optional<QUrl> ServiceAddress::resolve(const QString& address, const QString& base)
{
    if (address.isEmpty())
        return std::nullopt;
    const QUrl relative(address, QUrl::StrictMode);
    // An invalid base is passed over, not treated as a failure.
    if (!base.isEmpty()) {
        const QUrl baseURL(base, QUrl::StrictMode);
        if (baseURL.isValid() && relative.isValid())
            return baseURL.resolved(relative);
    }
    if (!relative.isValid())
        return std::nullopt;
    return relative;
}
