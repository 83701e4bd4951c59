/*
 * Builds the category name once, on first use, and keeps its bytes alive because QLoggingCategory
 * stores only the pointer.
 */
#include "Auth/AuthLog.h"

#include "Platform/BundleInfo.h"

const QLoggingCategory& authStoreLog()
{
    static const QByteArray name
        = (BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("app.quenlark.desktop")) + QStringLiteral(".AuthStore"))
              .toUtf8();
    static const QLoggingCategory category(name.constData());
    return category;
}
