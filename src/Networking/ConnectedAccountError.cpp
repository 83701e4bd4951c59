/*
 * Turns an exception into one line for the person by going from the most specific wording to the
 * least: the service's own text, a sentence for a known error code, then the general message.
 */
#include "Networking/ConnectedAccountError.h"

#include "Networking/APIError.h"

QString ConnectedAccountError::message(const std::exception& error,
    const std::optional<ConnectedAccountProvider>& provider)
{
    const auto* apiError = dynamic_cast<const APIError*>(&error);
    // Only HTTP errors carry a status and code worth interpreting.
    if (!apiError || apiError->kind() != APIError::Kind::http) {
        if (const auto* appError = dynamic_cast<const AppError*>(&error))
            return appError->message();
        return QString::fromUtf8(error.what());
    }

    // The text an empty body would give is the generic one for the status.
    const QString description = apiError->message();
    // Building an error with the same status and no body yields the stock text to compare with. A
    // match means the service sent no wording, so its code is consulted.
    const QString generic = APIError::http(apiError->status(), QString()).message();
    if (!description.isEmpty() && description != generic)
        return description;

    const QString name = provider ? provider->displayName() : QStringLiteral("The service");
    const QString code = apiError->code().value_or(QString());
    if (code == QLatin1String("invalid_credentials")) {
        // An unknown provider is asked about a username, the broader term.
        const bool usesUsername = !provider || *provider == ConnectedAccountProvider::freshrss;
        return name + QStringLiteral(" didn’t accept that ") + (usesUsername ? QStringLiteral("username") : QStringLiteral("email"))
            + QStringLiteral(" and password.");
    }
    if (code == QLatin1String("provider_unavailable"))
        return name + QStringLiteral(" isn’t responding right now. Try again in a few minutes.");
    if (code == QLatin1String("already_connected"))
        return name + QStringLiteral(" is already connected.");
    return description;
}
