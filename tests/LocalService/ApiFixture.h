#pragma once

#include "ServiceFixture.h"

#include "Networking/APIClient.h"
#include "Networking/APIEnvelope.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

#include <QJsonArray>
#include <QJsonValue>

// A running local service with the demo user signed in, for the REST API's routes. Answers are
// read with the client's own record decoders, so that a key or type the client would refuse
// fails the test.
class ApiFixture : public ServiceFixture {
protected:
    void SetUp() override;

    // A request under /api/v1 with the user's access token; `path` may carry a query.
    LoopbackHttp::Response call(const QByteArray& method, const QString& path, const QByteArray& body = {},
        const QByteArray& contentType = "application/json");
    LoopbackHttp::Response call(const QByteArray& method, const QString& path, const QJsonObject& body);
    LoopbackHttp::Response apiGet(const QString& path) { return call("GET", path); }

    // The envelope's data as the client decodes it. Expects a 2xx answer.
    template <class T>
    static T data(const LoopbackHttp::Response& response)
    {
        EXPECT_GE(response.status, 200) << response.body.constData();
        EXPECT_LT(response.status, 300) << response.body.constData();
        return APIEnvelope<T>::decode(JSONObjectReader::fromBytes(response.body, &APIClient::decodeDate)).data;
    }
    // The envelope's data as plain JSON.
    static QJsonValue dataJson(const LoopbackHttp::Response& response);
    // Expects an error envelope with this status and code.
    static void expectError(const LoopbackHttp::Response& response, int status, const QString& code);

    // A request the service must refuse, and how.
    struct Refusal {
        const char* name;
        QByteArray method;
        QString path;
        QJsonObject body;
        int status;
        QString code;
    };
    void expectRefusals(const std::vector<Refusal>& refusals);

    // The ids of records, in order.
    template <class Record>
    static std::vector<qint64> idsOf(const std::vector<Record>& records)
    {
        std::vector<qint64> ids;
        for (const Record& record : records)
            ids.push_back(record.id);
        return ids;
    }

    // A request body as the client encodes it.
    template <class Record>
    static QByteArray encoded(const Record& record)
    {
        JSONObjectWriter json;
        record.encode(json);
        return json.toJson();
    }

    QString accessToken;
};
