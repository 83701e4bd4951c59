#include "Networking/OPMLImportPlan.h"
#include "UI/Subscriptions/FolderChannelPlanView.h"
#include "UI/Subscriptions/SubscriptionLabel.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

OPMLPreviewFolder folder(const QString& key, const QString& action, std::optional<qint64> channelID, int feeds)
{
    OPMLPreviewFolder value;
    value.key = key;
    value.name = key.isEmpty() ? QStringLiteral("Imported") : key;
    value.defaultAction = action;
    value.channelID = channelID;
    value.feeds.resize(static_cast<size_t>(feeds));
    return value;
}

OPMLPreview preview(std::vector<OPMLOwnedChannel> channels)
{
    OPMLPreview value;
    value.folders = { folder(QStringLiteral("News"), QStringLiteral("merge"), 7, 1),
        folder(QStringLiteral("Food"), QStringLiteral("skip"), std::nullopt, 12), folder(QString(), QStringLiteral("new"), std::nullopt, 0) };
    value.channels = std::move(channels);
    return value;
}

QStringList items(const QComboBox* popup)
{
    QStringList titles;
    for (int i = 0; i < popup->count(); ++i)
        titles.append(popup->itemText(i));
    return titles;
}

TEST(FolderChannelPlan, OffersTheOwnedChannelsAndSelectsEachFolderDefault)
{
    FolderChannelPlanView view(preview({ { 7, QStringLiteral("Mine") } }), {}, 300);
    const QComboBox* news = view.popups().at(QStringLiteral("News"));
    EXPECT_EQ(items(news), (QStringList { QStringLiteral("New channel “News”"), QStringLiteral("Skip"), QString(), QStringLiteral("Add to Mine") }));
    EXPECT_EQ(news->currentText(), QStringLiteral("Add to Mine"));
    EXPECT_EQ(view.popups().at(QStringLiteral("Food"))->currentText(), QStringLiteral("New channel “Food”"));
    EXPECT_EQ(view.folderLabel(QString())->fullText(), QStringLiteral("Not in a folder"));
    EXPECT_EQ(view.popups().at(QString())->accessibleName(), QStringLiteral("Destination for feeds not in a folder"));

    FolderChannelPlanView none(preview({}), {}, 300);
    EXPECT_EQ(items(none.popups().at(QStringLiteral("Food"))), (QStringList { QStringLiteral("New channel “Food”"), QStringLiteral("Skip") }));
}

TEST(FolderChannelPlan, ChoosingSkipStrikesTheFolderOutAndReportsAllChoices)
{
    FolderChannelPlanView view(preview({ { 7, QStringLiteral("Mine") } }), {}, 300);
    OPMLFolderChoices reported;
    view.onChange = [&](const OPMLFolderChoices& choices) { reported = choices; };
    QComboBox* food = view.popups().at(QStringLiteral("Food"));
    food->setCurrentIndex(1);
    Q_EMIT food->activated(1);
    EXPECT_EQ(reported.at(QStringLiteral("Food")), OPMLFolderChoice::skip());
    EXPECT_TRUE(view.folderLabel(QStringLiteral("Food"))->font().strikeOut());
    food->setCurrentIndex(0);
    Q_EMIT food->activated(0);
    EXPECT_FALSE(view.folderLabel(QStringLiteral("Food"))->font().strikeOut());
}

// A merge into a channel that is not offered (given as a choice, or proposed by the service)
// must show as such, so that the plan sent says what the screen said.
TEST(FolderChannelPlan, AMergeTargetThatIsNotOfferedIsShownAsItWillBeSent)
{
    const OPMLPreview shown = preview({ { 8, QStringLiteral("Other") } });
    const OPMLFolderChoices given { { QStringLiteral("Food"), OPMLFolderChoice::merge(99) } };
    FolderChannelPlanView view(shown, given, 300);
    const OPMLImportPlan plan = OPMLImportPlan::make(shown, view.choices());
    for (const OPMLImportPlan::Folder& planned : plan.folders) {
        SCOPED_TRACE(planned.key.toStdString());
        const QComboBox* popup = view.popups().at(planned.key);
        EXPECT_EQ(popup->currentData().toLongLong(), planned.channelID.value_or(
            planned.action == QLatin1String("skip") ? FolderChannelPlanView::skipTag : FolderChannelPlanView::newChannelTag));
        if (planned.action == QLatin1String("merge")) {
            EXPECT_EQ(popup->currentText(), QStringLiteral("Add to Unknown channel"));
        }
    }
}

} // namespace
