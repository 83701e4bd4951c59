#pragma once

#include "UI/Subscriptions/SubscriptionLabel.h"
#include "support/Await.h"

#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace testing_support {

// The label in `within` that reads `text`, once it is shown: it must be as wide as its text,
// not squeezed or cut short by its neighbours.
inline const SubscriptionLabel* shownWhole(const QWidget& within, const QString& text)
{
    const auto labels = within.findChildren<SubscriptionLabel*>();
    const auto found = std::find_if(
        labels.begin(), labels.end(), [&](const SubscriptionLabel* label) { return label->fullText() == text; });
    if (found == labels.end()) {
        ADD_FAILURE() << "no label reads " << text.toStdString();
        return nullptr;
    }
    const SubscriptionLabel& label = **found;
    EXPECT_TRUE(waitUntil([&] {
        return label.isVisibleTo(&within) && label.width() >= label.fontMetrics().horizontalAdvance(text);
    })) << text.toStdString() << " shown " << label.isVisibleTo(&within) << ", " << label.width() << " wide";
    return &label;
}

} // namespace testing_support
