#pragma once

#include <QString>
#include <optional>

class QMimeData;

// The private drag types of the navigation lists. Each drag carries one of them and never
// leaves the application: a channel or saved-search id as decimal text, or a FeedDrag as JSON.
namespace PasteboardType {
// The application identifier followed by "channel-order", "saved-search-order", "feed-order".
const QString& quenlarkChannel();
const QString& quenlarkSavedSearch();
const QString& quenlarkFeed();

// The id written as decimal text under `type`: an optional sign and digits only, within the
// 64-bit range; absent for anything else.
std::optional<qint64> decimalID(const QMimeData& data, const QString& type);
} // namespace PasteboardType
