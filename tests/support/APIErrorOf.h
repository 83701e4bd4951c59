#pragma once

#include "Networking/APIError.h"
#include "support/Await.h"

#include <QCoro/QCoroTask>
#include <gtest/gtest.h>

namespace testing_support {

// The APIError `task` fails with; a test failure when it succeeds or throws something else.
template <class T>
APIError apiErrorOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const APIError& error) {
        return error;
    }
    ADD_FAILURE() << "the request did not fail with an APIError";
    return APIError::transport(QStringLiteral("no APIError"));
}

} // namespace testing_support
