#pragma once

#include <QString>
#include <exception>

// The text a person may be shown for a failure: the message of the application's own errors,
// the library's description of any other.
QString errorDescription(const std::exception& error);
