/*
 * Checks how an OPML preview becomes rows of folders with a destination each, and how picks come
 * back as choices. Tests build a preview, hand it to the view, and read the rows through the
 * model's roles with shown() and items(). A destination is changed by choose() on the model or
 * through the painted pop-up, and the result is read from onChange and choices(). Rows are found
 * by folder key, where the empty key stands for feeds outside a folder. The last tests measure the
 * list's height and record the text its delegate paints.
 */
#include "Networking/OPMLImportPlan.h"
#include "UI/Subscriptions/FolderChannelPlanDelegate.h"
#include "UI/Subscriptions/FolderChannelPlanModel.h"
#include "UI/Subscriptions/FolderChannelPlanView.h"

#include <QApplication>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The empty key gets the name "Imported", and another key serves as the name as well. The feeds
// are default ones, since the tests need their number and not their content; `feeds` must not be
// negative.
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

// The three folders cover the three actions: News merges into channel 7 with 1 feed, Food is
// skipped with 12, and the loose feeds go to a new channel. The owned channels are left to the
// caller, who thereby decides whether 7 can be offered.
OPMLPreview preview(std::vector<OPMLOwnedChannel> channels)
{
    OPMLPreview value;
    value.folders = { folder(QStringLiteral("News"), QStringLiteral("merge"), 7, 1),
        folder(QStringLiteral("Food"), QStringLiteral("skip"), std::nullopt, 12), folder(QString(), QStringLiteral("new"), std::nullopt, 0) };
    value.channels = std::move(channels);
    return value;
}

// The folder `key`'s value of `role`.
QVariant shown(const FolderChannelPlanView& view, const QString& key, int role)
{
    // The row is looked up by key on each call, so tests do not depend on the order of the
    // folders.
    const FolderChannelPlanModel& model = view.model();
    return model.data(model.index(model.row(key)), role);
}

// The separator has no title and appears as an empty string, so its place in the list is checked
// along with the entries.
QStringList items(const FolderChannelPlanView& view, const QString& key)
{
    QStringList titles;
    for (const FolderChannelPlanModel::Destination& entry : view.model().destinations(view.model().row(key)))
        titles.append(entry.title);
    return titles;
}

TEST(FolderChannelPlan, ANewChannelIsOfferedUnderTheNameItWillHave)
{
    const struct {
        const char* name;
        const char* offered;
    } cases[] = {
        { "Tech", "New channel “Tech”" },
        { "The Old Reader", "New channel “The Old Reader”" },
        { "", "New channel “Imported”" }, // a service that names nothing: the name an import gives
    };
    // The expected titles contain curly quotes, so the narrow strings are read as UTF-8 before
    // they are compared.
    for (const auto& c : cases) {
        OPMLPreview value;
        OPMLPreviewFolder loose = folder(QString(), QStringLiteral("new"), std::nullopt, 1);
        loose.name = QString::fromUtf8(c.name);
        value.folders = { loose };
        const FolderChannelPlanView view(value, {}, 400);
        // The new channel is the first destination, and the folder's own name is part of its
        // title.
        EXPECT_EQ(items(view, QString()).first(), QString::fromUtf8(c.offered)) << c.name;
        EXPECT_EQ(shown(view, QString(), FolderChannelPlanModel::destinationTitleRole).toString(), QString::fromUtf8(c.offered));
    }
}

TEST(FolderChannelPlan, OffersTheOwnedChannelsAndSelectsEachFolderDefault)
{
    FolderChannelPlanView view(preview({ { 7, QStringLiteral("Mine") } }), {}, 300);
    // The fixed entries come first, then the separator, then the owned channels.
    EXPECT_EQ(items(view, QStringLiteral("News")), (QStringList { QStringLiteral("New channel “News”"), QStringLiteral("Skip"), QString(), QStringLiteral("Add to Mine") }));
    EXPECT_EQ(shown(view, QStringLiteral("News"), FolderChannelPlanModel::destinationTitleRole), QStringLiteral("Add to Mine"));
    // The preview proposes "skip" for Food, and the row starts on a new channel all the same. News
    // starts on its merge, because channel 7 is offered.
    EXPECT_EQ(shown(view, QStringLiteral("Food"), FolderChannelPlanModel::destinationTitleRole), QStringLiteral("New channel “Food”"));
    EXPECT_EQ(shown(view, QString(), Qt::DisplayRole), QStringLiteral("Not in a folder"));
    EXPECT_EQ(shown(view, QString(), FolderChannelPlanModel::destinationNameRole), QStringLiteral("Destination for feeds not in a folder"));
    EXPECT_EQ(shown(view, QStringLiteral("Food"), FolderChannelPlanModel::countTextRole), QStringLiteral("12 feeds"));
    EXPECT_EQ(shown(view, QStringLiteral("News"), FolderChannelPlanModel::countTextRole), QStringLiteral("1 feed"));

    FolderChannelPlanView none(preview({}), {}, 300);
    // Without owned channels there is nothing to set apart, so the separator goes too.
    EXPECT_EQ(items(none, QStringLiteral("Food")), (QStringList { QStringLiteral("New channel “Food”"), QStringLiteral("Skip") }));
}

TEST(FolderChannelPlan, ChoosingSkipStrikesTheFolderOutAndReportsAllChoices)
{
    FolderChannelPlanView view(preview({ { 7, QStringLiteral("Mine") } }), {}, 300);
    OPMLFolderChoices reported;
    // Each report replaces the last, so after two choices `reported` holds the state after the
    // second.
    view.onChange = [&](const OPMLFolderChoices& choices) { reported = choices; };
    const int food = view.model().row(QStringLiteral("Food"));
    // A destination is chosen by its tag. Skip and new channel have fixed tags, while a merge has
    // the channel's id as its tag.
    view.model().choose(food, FolderChannelPlanModel::skipTag);
    EXPECT_EQ(reported.at(QStringLiteral("Food")), OPMLFolderChoice::skip());
    EXPECT_TRUE(shown(view, QStringLiteral("Food"), FolderChannelPlanModel::skippedRole).toBool());
    EXPECT_EQ(shown(view, QStringLiteral("Food"), FolderChannelPlanModel::destinationTitleRole), QStringLiteral("Skip"));
    // Goes back from skip to show that the folder is no longer struck out and that the new state
    // is reported too.
    view.model().choose(food, FolderChannelPlanModel::newChannelTag);
    EXPECT_FALSE(shown(view, QStringLiteral("Food"), FolderChannelPlanModel::skippedRole).toBool());
    EXPECT_EQ(view.choices(), reported);
}

// A merge into a channel that is not offered (given as a choice, or proposed by the service)
// must show as such, so that the plan sent says what the screen said.
TEST(FolderChannelPlan, AMergeTargetThatIsNotOfferedIsShownAsItWillBeSent)
{
    // Channel 8 is the one on offer. News is proposed for 7 and Food is given 99 as a choice, so
    // neither target is in the list and both ways into that state are covered.
    const OPMLPreview offered = preview({ { 8, QStringLiteral("Other") } });
    const OPMLFolderChoices given { { QStringLiteral("Food"), OPMLFolderChoice::merge(99) } };
    FolderChannelPlanView view(offered, given, 300);
    const OPMLImportPlan plan = OPMLImportPlan::make(offered, view.choices());
    for (const OPMLImportPlan::Folder& planned : plan.folders) {
        SCOPED_TRACE(planned.key.toStdString());
        // The expected tag is taken from the plan: a merge gives its channel id, such as 99, and a
        // folder without one gives the tag for skip or for a new channel.
        EXPECT_EQ(shown(view, planned.key, FolderChannelPlanModel::destinationTagRole).toLongLong(), planned.channelID.value_or(
            planned.action == QLatin1String("skip") ? FolderChannelPlanModel::skipTag : FolderChannelPlanModel::newChannelTag));
        if (planned.action == QLatin1String("merge")) {
            EXPECT_EQ(shown(view, planned.key, FolderChannelPlanModel::destinationTitleRole), QStringLiteral("Add to Unknown channel"));
            // It stays on offer after another choice, as a pop-up keeps its items.
            view.model().choose(view.model().row(planned.key), FolderChannelPlanModel::skipTag);
            EXPECT_EQ(items(view, planned.key).last(), QStringLiteral("Add to Unknown channel"));
        }
    }
}

// The painted pop-up opens the destinations as a menu, by a click or by Space on the row, without
// holding up the caller; what is picked there is the choice, and Escape changes nothing.
TEST(FolderChannelPlan, ThePopUpOffersTheDestinationsAndRecordsThePick)
{
    // `byKey` chooses between Space and a click on the painted pop-up, and `picks` between
    // choosing a channel and leaving by Escape.
    struct Case {
        const char* name;
        bool byKey;
        bool picks;
    };
    const Case cases[] = {
        { "clicked, a channel picked", false, true },
        { "clicked, Escape", false, false },
        { "Space, a channel picked", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so that a pick from the one before does not change the
        // starting choice.
        FolderChannelPlanView view(preview({ { 7, QStringLiteral("Mine") } }), {}, 300);
        view.resize(560, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Optional, so that no report at all can be told from a report without choices.
        std::optional<OPMLFolderChoices> reported;
        const QVariant before = shown(view, QStringLiteral("Food"), FolderChannelPlanModel::destinationTagRole);
        view.onChange = [&](const OPMLFolderChoices& choices) { reported = choices; };
        QListView* list = view.list();
        const QModelIndex food = view.model().index(view.model().row(QStringLiteral("Food")));
        if (c.byKey) {
            list->setFocus();
            // Space acts on the current row, so Food has to be made current before the key is
            // sent.
            list->setCurrentIndex(food);
            QTest::keyClick(list, Qt::Key_Space);
        } else {
            // The pop-up is painted and not a widget, so there is nothing to look up and click.
            // Its place is worked out from the row's rectangle and font by the delegate's own
            // function, in the viewport's coordinates.
            QStyleOptionViewItem option;
            option.rect = list->visualRect(food);
            option.font = list->font();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, FolderChannelPlanDelegate::popupRect(option).center());
        }
        // The menu is up and the click has returned: nothing waits inside it.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        QStringList offered;
        QAction* mine = nullptr;
        for (QAction* action : menu->actions()) {
            offered.append(action->text());
            if (action->text() == QLatin1String("Add to Mine"))
                mine = action;
        }
        EXPECT_EQ(offered, (QStringList { QStringLiteral("New channel “Food”"), QStringLiteral("Skip"), QString(), QStringLiteral("Add to Mine") }));
        ASSERT_NE(mine, nullptr);
        // QPointer becomes null when its object is deleted, which lets the test see the menu go
        // without touching it afterwards.
        const QPointer<QMenu> open(menu);
        // actionGeometry gives the entry's place in the menu's own coordinates, which are those
        // mouseClick expects.
        if (c.picks)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(mine).center());
        else
            QTest::keyClick(menu, Qt::Key_Escape);
        // The deletion may come in a later turn of the event loop, so it is waited for and not
        // checked at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return open.isNull(); })) << "the closed menu is let go";
        if (c.picks) {
            ASSERT_TRUE(reported.has_value());
            EXPECT_EQ(reported->at(QStringLiteral("Food")), OPMLFolderChoice::merge(7));
            EXPECT_EQ(shown(view, QStringLiteral("Food"), FolderChannelPlanModel::destinationTagRole).toLongLong(), 7);
        } else {
            // Escape must not even report the old choice again, so the optional stays empty.
            EXPECT_FALSE(reported.has_value());
            EXPECT_EQ(shown(view, QStringLiteral("Food"), FolderChannelPlanModel::destinationTagRole), before);
        }
    }
}

// The plan is as tall as its rows up to the cap, and scrolls beyond it.
TEST(FolderChannelPlan, IsAsTallAsItsRowsUpToTheCap)
{
    FolderChannelPlanView empty(OPMLPreview {}, {}, 300);
    // Without folders the list takes no room at all, and not the height of an empty row.
    EXPECT_EQ(empty.list()->height(), 0);

    FolderChannelPlanView three(preview({}), {}, 300);
    const int rowHeight = three.list()->sizeHintForRow(0);
    // Guards the next check: with a row height of 0, a list of height 0 would pass as three rows.
    EXPECT_GT(rowHeight, 0);
    EXPECT_EQ(three.list()->height(), 3 * rowHeight);

    OPMLPreview many;
    // Forty rows pass the cap of 300 once a row is taller than 7.5 pixels.
    for (int i = 0; i < 40; ++i)
        many.folders.push_back(folder(QStringLiteral("Folder %1").arg(i), QStringLiteral("new"), std::nullopt, 2));
    FolderChannelPlanView tall(many, {}, 300);
    EXPECT_EQ(tall.list()->height(), 300);
}

// A device that keeps each text painted on it with the font it was painted in.
class TextRecorder : public QPaintDevice {
public:
    struct Painted {
        QString text;
        QFont font;
    };

    // The image is not painted on. It gives the size and the resolution that metric() reports, so
    // fonts are measured as on an ordinary image.
    explicit TextRecorder(QSize size)
        : m_format(size, QImage::Format_ARGB32)
    {
    }

    // This function is const but has to return a pointer that can be written through, which is why
    // the engine is mutable.
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<Painted>& painted() const { return m_engine.painted; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_format.width();
        case PdmHeight: return m_format.height();
        case PdmDpiX:
        case PdmPhysicalDpiX: return m_format.logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY: return m_format.logicalDpiY();
        case PdmWidthMM: return m_format.widthMM();
        case PdmHeightMM: return m_format.heightMM();
        // 32 bits for a pixel, in line with the image's ARGB32 format.
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        // Qt asks for the ratio as an integer multiplied by a fixed scale, so a ratio of 1 is the
        // scale itself.
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine : public QPaintEngine {
    public:
        // A painter becomes active only if its engine's begin() returns true. These functions are
        // pure virtual in QPaintEngine, so they need a body even where there is nothing to do.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        // The item carries the text after the delegate has shortened it, together with the font in
        // use, so its width can be measured again later.
        void drawTextItem(const QPointF&, const QTextItem& item) override { painted.push_back({ item.text(), item.font() }); }
        Type type() const override { return User; }
        std::vector<Painted> painted;
    };

    QImage m_format;
    mutable Engine m_engine;
};

// A destination too long for its pop-up is painted shortened with an ellipsis, whole within
// the pop-up's label field, rather than cut off by the field's edge.
TEST(FolderChannelPlan, ALongDestinationIsPaintedWithAnEllipsisWithinThePopUp)
{
    const struct {
        const char* name;
        const char* service;
        bool shortened;
    } cases[] = {
        { "a short name whole", "Tech", false },
        { "a long name shortened", "The Old Reader of Every Feed Under the Sun", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OPMLPreview value;
        OPMLPreviewFolder loose = folder(QString(), QStringLiteral("new"), std::nullopt, 1);
        loose.name = QString::fromUtf8(c.service);
        value.folders = { loose };
        FolderChannelPlanView view(value, {}, 300);
        view.resize(560, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QListView* list = view.list();
        const QModelIndex row = view.model().index(0);
        // The delegate is called directly, so the fields that the list would fill in are set by
        // hand.
        QStyleOptionViewItem option;
        option.rect = list->visualRect(row);
        option.font = list->font();
        option.palette = list->palette();
        option.widget = list;
        // As large as the viewport, so that the row's rectangle lies within the device.
        TextRecorder device(list->viewport()->size());
        QPainter painter(&device);
        list->itemDelegate()->paint(&painter, option, row);
        // Closes the painting before the recorded texts are read.
        painter.end();

        const QString whole = QStringLiteral("New channel “%1”").arg(QString::fromUtf8(c.service));
        // Points into the recorder's vector and stays valid because nothing is painted on the
        // device after this.
        const TextRecorder::Painted* label = nullptr;
        for (const TextRecorder::Painted& text : device.painted())
            if (text.text.startsWith(QLatin1String("New channel")))
                label = &text;
        ASSERT_NE(label, nullptr) << "the destination is painted";
        // The style works out the label field for the same rectangle the delegate paints in, so
        // the limit follows the style in use instead of a fixed number.
        QStyleOptionComboBox popup;
        popup.rect = FolderChannelPlanDelegate::popupRect(option);
        popup.frame = true;
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &popup, QStyle::SC_ComboBoxEditField, list);
        // Measured in the font it was painted with, which need not be the list's own.
        EXPECT_LE(QFontMetrics(label->font).horizontalAdvance(label->text), field.width()) << label->text.toStdString();
        if (c.shortened) {
            EXPECT_TRUE(label->text.endsWith(QChar(0x2026))) << label->text.toStdString();
            // With the ellipsis taken off, the rest must be the beginning of the full title. "New
            // channel “The Old…" passes, and a title shortened in the middle would not.
            EXPECT_TRUE(whole.startsWith(label->text.chopped(1))) << label->text.toStdString();
        } else {
            EXPECT_EQ(label->text, whole);
        }
    }
}

} // namespace
