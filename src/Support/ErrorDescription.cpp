/*
 * Tests for the application's error type first, then decodes what() as local 8-bit text.
 */
#include "Support/ErrorDescription.h"

#include "Support/AppError.h"

QString errorDescription(const std::exception& error)
{
    if (const auto* appError = dynamic_cast<const AppError*>(&error))
        return appError->message();
    return QString::fromLocal8Bit(error.what());
}
