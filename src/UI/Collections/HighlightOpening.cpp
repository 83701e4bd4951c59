/*
 * Awaits openHighlight() and turns exceptions into a result; a cancellation yields nothing to
 * show, just as success does.
 */
#include "UI/Collections/HighlightOpening.h"

#include "State/AppState.h"
#include "Support/AppError.h"
#include "Support/ErrorDescription.h"

namespace HighlightOpening {

QCoro::Task<std::optional<QString>> open(AppState& state, Highlight highlight)
{
    try {
        // `state` is held by reference across the suspension, so it must outlive the task.
        co_await state.openHighlight(std::move(highlight));
    } catch (const CancelledError&) {
        co_return std::nullopt;
    } catch (const std::exception& error) {
        co_return errorDescription(error);
    }
    co_return std::nullopt;
}

} // namespace HighlightOpening
