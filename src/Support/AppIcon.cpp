/*
 * Ties each icon to a name by its position in one table, and uses that name both as the raw value
 * and as the resource file's name. image loads a drawing on first request and keeps its bytes for
 * later ones. A missing or unreadable drawing ends the program.
 */
#include "Support/AppIcon.h"

#include <QFile>
#include <QSvgRenderer>
#include <mutex>

namespace {
// A name's index is its AppIcon value, so the order must follow the enumeration; a name out of
// place silently shows another icon.
constexpr std::array<const char*, 40> rawValues = { "Quenlark", "BiUpArrowAlt", "BiSearch", "BiSearchAlt", "BiNews",
    "BiMenu", "BiHash", "BiGroup", "BiListUl", "BiTrash", "BiBookmark", "BiBadgeCheck", "BiHighlight", "BiRss", "BiPlus",
    "BiRefresh", "BiDockRight", "BiGlobe", "BiChevronUp", "BiChevronDown", "BiShareAlt", "FaChevronLeft",
    "BiDotsHorizontalRounded", "BiChat", "BiPencil", "BiLockAlt", "BiEnvelope", "BiCog", "BiSliderAlt", "BiPin", "BiX",
    "BiWindows", "BiCheck", "BiCheckCircle", "BiStar", "BiExtension", "BiSun",
    "BiEqualizer", "BiWrench", "BiTransfer" };
}

const std::array<AppIcon, 40>& AppIcons::all()
{
    static const std::array<AppIcon, 40> icons = [] {
        std::array<AppIcon, 40> result {};
        for (size_t index = 0; index < result.size(); ++index)
            result[index] = AppIcon(index);
        return result;
    }();
    return icons;
}

QString AppIcons::rawValue(AppIcon icon)
{
    // at() throws std::out_of_range for a value beyond the table instead of reading past it.
    return QLatin1String(rawValues.at(size_t(icon)));
}

std::optional<AppIcon> AppIcons::fromRawValue(const QString& rawValue)
{
    for (size_t index = 0; index < rawValues.size(); ++index) {
        if (rawValue == QLatin1String(rawValues[index]))
            return AppIcon(index);
    }
    return std::nullopt;
}

TemplateImage AppIcons::image(AppIcon icon, std::optional<QString> description, qreal size)
{
    // Read and checked once: icons are asked for on every toolbar rebuild and every paint.
    static std::mutex lock;
    static std::array<QByteArray, rawValues.size()> drawings;
    // Held until the image is built, since `svg` refers into the shared array.
    const std::lock_guard guard(lock);
    QByteArray& svg = drawings.at(size_t(icon));
    // Empty bytes mark a drawing not loaded yet.
    if (svg.isEmpty()) {
        const QString path = QStringLiteral(":/Icons/") + rawValue(icon) + QStringLiteral(".svg");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The icon %s is missing from the application's resources", qPrintable(path));
        QByteArray drawing = file.readAll();
        // Checked before it is stored, so later calls can skip the check.
        if (!QSvgRenderer(drawing).isValid())
            qFatal("The icon %s cannot be read as a drawing", qPrintable(path));
        svg = std::move(drawing);
    }
    return TemplateImage(svg, QSizeF(size, size), std::move(description));
}
