#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

// The web engine's sandbox cannot run for root: started as root with the sandbox on, the
// engine ends the whole process. This tells that case before the engine starts.
namespace WebEngineSandbox {
// The sentence for the person when the engine would refuse to start for a process of
// `effectiveUserID` with `environment`; none when it starts.
std::optional<QString> refusal(unsigned effectiveUserID, const QProcessEnvironment& environment);
// The same for this process.
std::optional<QString> refusal();
} // namespace WebEngineSandbox
