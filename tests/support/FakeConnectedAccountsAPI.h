/*
 * Lets a test script the connected-account operations one by one and inspect what was passed to
 * them. The methods hold no state of their own and do not link operations: connecting an account
 * does not make it appear in the list, unless the test's answers arrange it.
 */
#pragma once

#include "Networking/ConnectedAccountsAPI.h"
#include "support/FakeCall.h"

namespace testing_support {

// ConnectedAccountsAPI answered by the test; each member notes its calls.
class FakeConnectedAccountsAPI final : public ConnectedAccountsAPI {
public:
    FakeCall<ConnectedAccountsList> connectedAccountsCall;
    // The first template argument is the result and the rest are the parameters in order, so
    // std::get<0>(connectAccountCall.calls[0]) is the credentials of the first call.
    FakeCall<ConnectedAccountConnection, ConnectedAccountCredentials> connectAccountCall;
    FakeCall<OPMLPreview, QString> connectedAccountPreviewCall;
    FakeCall<ConnectedAccount, QString, OPMLImportPlan> setUpConnectedAccountCall;
    FakeCall<ConnectedAccount, QString> syncConnectedAccountCall;
    FakeCall<ConnectedAccount, QString, ConnectedAccountReviewAction> reviewConnectedAccountCall;
    FakeCall<ConnectedAccount, QString, ConnectedAccountCredentials> updateConnectedAccountCredentialsCall;
    // Even without a result to return, this needs an answer such as succeeding(); otherwise the
    // call fails.
    FakeCall<void, QString> disconnectAccountCall;

    QCoro::Task<ConnectedAccountsList> connectedAccounts() override { return connectedAccountsCall(); }
    QCoro::Task<ConnectedAccountConnection> connectAccount(ConnectedAccountCredentials credentials) override
    {
        // This method is not a coroutine itself: it returns the FakeCall's task, whose frame owns
        // the moved credentials, so nothing refers to the parameter after the return.
        return connectAccountCall(std::move(credentials));
    }
    QCoro::Task<OPMLPreview> connectedAccountPreview(QString id) override { return connectedAccountPreviewCall(std::move(id)); }
    QCoro::Task<ConnectedAccount> setUpConnectedAccount(QString id, OPMLImportPlan plan) override
    {
        return setUpConnectedAccountCall(std::move(id), std::move(plan));
    }
    QCoro::Task<ConnectedAccount> syncConnectedAccount(QString id) override { return syncConnectedAccountCall(std::move(id)); }
    QCoro::Task<ConnectedAccount> reviewConnectedAccount(QString id, ConnectedAccountReviewAction action) override
    {
        return reviewConnectedAccountCall(std::move(id), action);
    }
    QCoro::Task<ConnectedAccount> updateConnectedAccountCredentials(QString id, ConnectedAccountCredentials credentials) override
    {
        return updateConnectedAccountCredentialsCall(std::move(id), std::move(credentials));
    }
    QCoro::Task<void> disconnectAccount(QString id) override { return disconnectAccountCall(std::move(id)); }
};

} // namespace testing_support
