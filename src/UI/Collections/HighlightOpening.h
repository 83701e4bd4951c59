#pragma once

#include "Networking/Highlight.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

class AppState;

// Opens a highlight's article or bookmark through the application state, for the collection
// views that show its failure in their status line.
namespace HighlightOpening {
// The failure to show; absent when it opened or was superseded.
QCoro::Task<std::optional<QString>> open(AppState& state, Highlight highlight);
}
