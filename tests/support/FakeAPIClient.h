#pragma once

#include "Networking/APIClient.h"
#include "support/FakeAPICredentials.h"
#include "support/FakeAPITransport.h"

#include <QUrl>

namespace testing_support {

// An API client over a scripted transport and scripted credentials, addressed to `baseURL`.
struct FakeAPIClient {
    explicit FakeAPIClient(QUrl baseURL = QUrl(QStringLiteral("https://api.quenlark.test/")))
        : base(std::move(baseURL))
        , transport(new FakeAPITransport)
        , credentials(new FakeAPICredentials)
        , client(std::unique_ptr<APITransport>(transport), std::unique_ptr<APICredentials>(credentials),
              [this] { return base; })
    {
    }

    // The only request sent; fails the test when there were none or several.
    const FakeAPITransport::Sent& onlyRequest() const;

    QUrl base;
    FakeAPITransport* transport;
    FakeAPICredentials* credentials;
    APIClient client;
};

} // namespace testing_support
