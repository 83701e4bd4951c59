/*
 * Builds each drag type name from the bundle identifier on first use, and reads ids strictly out
 * of a drag's data.
 */
#include "UI/Sidebar/PasteboardType.h"

#include "Platform/BundleInfo.h"

#include <QMimeData>

namespace {
QString pasteboardTypeNamed(const char* component)
{
    const QString prefix = BundleInfo::main().bundleIdentifier().value_or(QStringLiteral("app.quenlark.desktop"));
    return prefix + u'.' + QLatin1String(component);
}
} // namespace

const QString& PasteboardType::quenlarkChannel()
{
    static const QString type = pasteboardTypeNamed("channel-order");
    return type;
}

const QString& PasteboardType::quenlarkSavedSearch()
{
    static const QString type = pasteboardTypeNamed("saved-search-order");
    return type;
}

const QString& PasteboardType::quenlarkFeed()
{
    static const QString type = pasteboardTypeNamed("feed-order");
    return type;
}

std::optional<qint64> PasteboardType::decimalID(const QMimeData& data, const QString& type)
{
    const QByteArray text = data.data(type);
    // toLongLong alone would also take surrounding white space.
    const qsizetype digitsFrom = text.startsWith('+') || text.startsWith('-') ? 1 : 0;
    // No digits at all: empty data, which is also what a missing type gives, or a lone sign such
    // as "-", where both sides are 1.
    if (text.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    bool ok = false;
    // Digits alone can still overflow: 9223372036854775808 is one past the largest qint64, so ok
    // turns false and no id is returned.
    const qint64 id = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}
