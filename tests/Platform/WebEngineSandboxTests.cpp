/*
 * Checks when a start as root is refused, and what the refusal says. The user number and the
 * environment are passed in, so the test needs neither root nor changes to its own process.
 */
#include "Platform/WebEngineSandbox.h"

#include <gtest/gtest.h>

TEST(WebEngineSandbox, RootIsToldUnlessTheSandboxIsOff)
{
    struct Case {
        const char* name;
        unsigned user;
        QList<std::pair<QString, QString>> variables;
        bool refused;
    };
    // Only root, user 0, can be refused. A variable that is 0 or empty does not switch the sandbox
    // off, and an engine flag has to match as a whole word: --no-sandboxing merely begins like the
    // real one.
    const Case cases[] = {
        { "an ordinary user", 1000, {}, false },
        { "root", 0, {}, true },
        { "root, sandbox off", 0, { { QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1") } }, false },
        { "root, sandbox asked for", 0, { { QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("0") } }, true },
        { "root, sandbox flag empty", 0, { { QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QString() } }, true },
        { "root, engine flag", 0, { { QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu --no-sandbox") } }, false },
        { "root, other engine flags", 0, { { QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandboxing") } }, true },
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.variables)
            environment.insert(name, value);
        const std::optional<QString> refusal = WebEngineSandbox::refusal(c.user, environment);
        EXPECT_EQ(refusal.has_value(), c.refused) << c.name;
        if (refusal) {
            // One sentence that says what to do.
            EXPECT_TRUE(refusal->contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX=1"))) << c.name;
            // Counting full stops keeps the message to a single sentence.
            EXPECT_EQ(refusal->count(QLatin1Char('.')), 1) << c.name;
        }
    }
}
