/*
 * Answers token requests from a scripted current token and a queue of renewals, counting or noting
 * the requests.
 */
#include "support/FakeAPICredentials.h"

QCoro::Task<std::optional<QString>> FakeAPICredentials::validAccessToken()
{
    ++validTokenRequests;
    // A copy: GCC 12 moves a member named alone in co_return.
    std::optional<QString> current = token;
    co_return current;
}

QCoro::Task<std::optional<QString>> FakeAPICredentials::tokenAfterRejection(QString rejectedToken)
{
    rejectedTokens.push_back(rejectedToken);
    std::optional<QString> renewed;
    if (!renewals.empty()) {
        renewed = renewals.front();
        renewals.pop_front();
    }
    // Later validAccessToken() calls return this renewal; an empty queue leaves no token.
    token = renewed;
    co_return renewed;
}
