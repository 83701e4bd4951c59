#pragma once

#include <QLoggingCategory>

// The sign-in store's log category: "<application id>.AuthStore".
const QLoggingCategory& authStoreLog();
