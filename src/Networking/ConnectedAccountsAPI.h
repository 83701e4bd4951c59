#pragma once

#include "Networking/ConnectedAccount.h"
#include "Networking/ConnectedAccountCredentials.h"
#include "Networking/ConnectedAccountsList.h"
#include "Networking/OPMLImportPlan.h"
#include "Networking/OPMLPreview.h"

#include <QCoro/QCoroTask>
#include <QString>

// What the connected-account settings pane and sheet ask of the service. Account ids come
// from the service and are sent as single path segments.
class ConnectedAccountsAPI {
public:
    virtual ~ConnectedAccountsAPI() = default;

    virtual QCoro::Task<ConnectedAccountsList> connectedAccounts() = 0;
    // Links an account; answers with it and the folder preview of its subscriptions.
    virtual QCoro::Task<ConnectedAccountConnection> connectAccount(ConnectedAccountCredentials credentials) = 0;
    // The folder preview of an account that still needs its set-up.
    virtual QCoro::Task<OPMLPreview> connectedAccountPreview(QString id) = 0;
    virtual QCoro::Task<ConnectedAccount> setUpConnectedAccount(QString id, OPMLImportPlan plan) = 0;
    virtual QCoro::Task<ConnectedAccount> syncConnectedAccount(QString id) = 0;
    // Answers the review of feeds removed at the other service.
    virtual QCoro::Task<ConnectedAccount> reviewConnectedAccount(QString id, ConnectedAccountReviewAction action) = 0;
    // Replaces the stored sign-in; the provider is never sent.
    virtual QCoro::Task<ConnectedAccount> updateConnectedAccountCredentials(QString id, ConnectedAccountCredentials credentials) = 0;
    virtual QCoro::Task<void> disconnectAccount(QString id) = 0;
};
