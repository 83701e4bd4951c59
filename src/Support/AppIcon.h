#pragma once

#include "Support/TemplateImage.h"

#include <QString>
#include <array>
#include <optional>

// The 40 monochrome icons of the interface. The raw value of an icon is the name of its
// drawing in the ":/Icons" resources.
enum class AppIcon {
    quenlark,
    arrowUp,
    search,
    searchAlt,
    news,
    menu,
    hash,
    group,
    list,
    trash,
    bookmark,
    badgeCheck,
    highlight,
    rss,
    plus,
    refresh,
    dockRight,
    globe,
    chevronUp,
    chevronDown,
    share,
    back,
    dotsHorizontal,
    chat,
    pencil,
    lock,
    envelope,
    gear,
    sliders,
    pin,
    close,
    windows,
    check,
    checkCircle,
    star,
    puzzle,
    sun,
    equalizer,
    wrench,
    transfer,
};

namespace AppIcons {
// Every icon in declaration order.
const std::array<AppIcon, 40>& all();
QString rawValue(AppIcon icon);
// The icon whose raw value is exactly `rawValue` (letter case counts).
std::optional<AppIcon> fromRawValue(const QString& rawValue);

// A new template image of `icon`, `size` by `size`. A missing or unreadable drawing is a
// broken package: the program stops.
TemplateImage image(AppIcon icon, std::optional<QString> description, qreal size);
} // namespace AppIcons
