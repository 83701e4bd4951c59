/*
 * Works out from the user ID and two environment variables whether the engine would refuse to
 * start; the overload without arguments passes in this process's own values.
 */
#include "Platform/WebEngineSandbox.h"

#include <unistd.h>

std::optional<QString> WebEngineSandbox::refusal(unsigned effectiveUserID, const QProcessEnvironment& environment)
{
    if (effectiveUserID != 0)
        return std::nullopt;
    // The two ways the engine is told to run without its sandbox.
    const QString disabled = environment.value(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
    // Unset, empty and "0" all leave the sandbox on; other text, even "false", counts as turning
    // it off.
    if (!disabled.isEmpty() && disabled != QLatin1String("0"))
        return std::nullopt;
    // Splitting at spaces compares whole flags, so a longer flag that merely begins with this text
    // does not match.
    if (environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).split(QLatin1Char(' ')).contains(QLatin1String("--no-sandbox")))
        return std::nullopt;
    return QStringLiteral("Quenlark can't run as root with its web engine's sandbox on: start it as your own user, "
                          "or set QTWEBENGINE_DISABLE_SANDBOX=1 to run it without the sandbox.");
}

std::optional<QString> WebEngineSandbox::refusal()
{
    return refusal(unsigned(::geteuid()), QProcessEnvironment::systemEnvironment());
}
