/*
 * Builds the errors that a failed service call ends in, and turns them into screen text or a
 * decision to stop polling. The constructor is private, so an error is made through one of the
 * named factories, and those for kinds other than http set the status to 0. The body of an http
 * error is kept as received and parsed anew by each method that needs a member of it.
 */
#include "Networking/APIError.h"

#include "Support/AppConfig.h"
#include "Support/ErrorDescription.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONValue.h"

namespace {

std::optional<JSONValue> parsed(const QString& text)
{
    // An error body need not be JSON, so a parse failure becomes an absent value here; otherwise
    // describing one error would throw another.
    try {
        return JSONValue::parse(text.toUtf8());
    } catch (const JSONDecodeError&) {
        return std::nullopt;
    }
}

// The text member `key` of a JSON object; absent for anything else.
std::optional<QString> textMember(const std::optional<JSONValue>& json, const QString& key)
{
    const std::optional<JSONValue> member = json ? json->find(key) : std::nullopt;
    // A member of another type counts as missing: with {"message": 5} the callers see no message
    // and use their fallback.
    if (!member || member->type() != JSONValue::Type::String)
        return std::nullopt;
    return member->toString();
}

} // namespace

APIError::APIError(Kind kind, int status, QString text)
    : m_kind(kind)
    , m_status(status)
    , m_text(std::move(text))
{
}

APIError APIError::http(int status, QString body)
{
    return APIError(Kind::http, status, std::move(body));
}

APIError APIError::transport(QString description)
{
    return APIError(Kind::transport, 0, std::move(description));
}

APIError APIError::decoding(QString description)
{
    return APIError(Kind::decoding, 0, std::move(description));
}

APIError APIError::notSignedIn()
{
    return APIError(Kind::notSignedIn, 0, {});
}

APIError APIError::unauthorized()
{
    return APIError(Kind::unauthorized, 0, {});
}

APIError APIError::tokenRejected()
{
    return APIError(Kind::tokenRejected, 0, {});
}

QString APIError::message() const
{
    // The switch has no default label, so a compiler can warn when a new kind is added without a
    // text.
    switch (m_kind) {
    case Kind::http:
        return httpDescription();
    case Kind::transport:
        return m_text;
    case Kind::decoding:
        return QStringLiteral("Couldn't read the server's response. ") + m_text;
    case Kind::notSignedIn:
        return QStringLiteral("Sign in to load your feeds.");
    case Kind::unauthorized:
        return QStringLiteral("Your session expired. Sign in again.");
    case Kind::tokenRejected:
        if (AppConfig::buildChannel() == AppConfig::BuildChannel::production)
            return QStringLiteral("The server could not verify your sign-in. Please sign in again or contact support.");
        return QStringLiteral("The API accepted the sign-in but rejected the token it issued.             "
                              "The AuthKit issuer in Settings (Ctrl+,) has to match the server's             "
                              "AUTHKIT_ISSUER_URL, or the server won't trust tokens from it.");
    }
    return {};
}

// A JSON body's non-blank "message", else the raw body when it is not JSON, else a fixed text.
QString APIError::httpDescription() const
{
    const QString fallback = QStringLiteral("The server returned HTTP %1.").arg(m_status);
    const QString body = m_text.trimmed();
    if (body.isEmpty())
        return fallback;
    // With status 502, a plain-text body is shown itself, while {"message": " "} gives "The server
    // returned HTTP 502."
    const auto json = parsed(body);
    if (!json)
        return body;
    const QString message = textMember(json, QStringLiteral("message")).value_or(QString()).trimmed();
    return message.isEmpty() ? fallback : message;
}

std::optional<QString> APIError::code() const
{
    if (m_kind != Kind::http)
        return std::nullopt;
    // An empty "code" comes back as an empty string, not as absent.
    return textMember(parsed(m_text), QStringLiteral("code"));
}

bool APIError::endsPolling(const std::exception& error)
{
    // An exception of another type tells nothing about the session or the request, so polling goes
    // on.
    const auto* api = dynamic_cast<const APIError*>(&error);
    if (!api)
        return false;
    switch (api->kind()) {
    case Kind::notSignedIn:
    case Kind::unauthorized:
    case Kind::tokenRejected:
        return true;
    case Kind::http:
        // So 404 and 422 stop the loop, while 408, 429, 503 and status 0 let it continue.
        return api->status() >= 400 && api->status() < 500 && api->status() != 408 && api->status() != 429;
    case Kind::transport:
    case Kind::decoding:
        break;
    }
    return false;
}

QString APIError::serviceMessage(const std::exception& error)
{
    if (const auto* api = dynamic_cast<const APIError*>(&error); api && api->kind() == Kind::http) {
        const std::optional<QString> text = textMember(parsed(api->text()), QStringLiteral("message"));
        // The text is returned untrimmed; absent or empty text falls through to the general
        // description.
        if (text && !text->isEmpty())
            return *text;
    }
    return errorDescription(error);
}
