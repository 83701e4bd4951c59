#pragma once

#include "ServiceReply.h"

class QJsonValue;
class QString;

// The wrapper of every API answer: {"status": "success", "data": ...} on success, and
// {"status": "error", "message": ..., "code": ...} on failure.
class Envelope {
public:
    static ServiceReply success(const QJsonValue& data, int status = 200);
    static ServiceReply error(int status, const QString& message, const QString& code);
    static ServiceReply notFound();
};
