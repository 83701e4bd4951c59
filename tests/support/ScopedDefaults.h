/*
 * Swaps the process-wide user defaults and bundle information for a test's own while a
 * ScopedDefaults lives. Lifetimes must not overlap, because the destructor goes back to null
 * defaults and the main bundle, not to whatever was set before.
 */
#pragma once

#include "Platform/BundleInfo.h"
#include "Platform/UserDefaults.h"
#include "Support/AppConfig.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// Bundle information of a local build whose endpoints are `issuer`.
inline QJsonObject localBundle(const QString& issuer = QStringLiteral("http://127.0.0.1:1"))
{
    return QJsonObject {
        {QStringLiteral("BundleIdentifier"), QStringLiteral("app.quenlark.tests")},
        {QStringLiteral("QuenlarkBuildChannel"), QStringLiteral("local")},
        {QStringLiteral("QuenlarkAPIBaseURL"), issuer},
        {QStringLiteral("QuenlarkAuthKitIssuerURL"), issuer},
        {QStringLiteral("QuenlarkCallbackScheme"), QStringLiteral("quenlark")},
    };
}

// Gives a test its own user defaults and bundle information, restoring the real ones after.
class ScopedDefaults {
public:
    explicit ScopedDefaults(const QJsonObject& bundleEntries = localBundle())
        : m_defaults(std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.json"))))
    {
        // The standard defaults are set as a plain pointer, while m_defaults keeps the ownership.
        UserDefaults::setStandard(m_defaults.get());
        AppConfig::useBundleInfo(BundleInfo(bundleEntries));
    }
    ~ScopedDefaults()
    {
        // This runs before the members are destroyed, so the standard pointer is cleared while its
        // object still exists.
        UserDefaults::setStandard(nullptr);
        AppConfig::useBundleInfo(BundleInfo::main());
    }
    ScopedDefaults(const ScopedDefaults&) = delete;
    ScopedDefaults& operator=(const ScopedDefaults&) = delete;

    UserDefaults& defaults() { return *m_defaults; }

private:
    // Declared before m_defaults, whose file path is taken from it during construction; it is also
    // destroyed after it.
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;
};

} // namespace testing_support
