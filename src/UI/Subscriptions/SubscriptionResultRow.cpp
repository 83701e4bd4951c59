/*
 * Picks the fixed height that SubscriptionResultCell gives itself on construction.
 */
#include "UI/Subscriptions/SubscriptionResultRow.h"

int SubscriptionResultRow::height() const
{
    if (isChannel())
        return subtitle ? 84 : 68;
    return subtitle ? 58 : 40;
}
