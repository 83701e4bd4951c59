/*
 * Drives the newsletter settings sheet as a person would and checks its texts, its buttons and the
 * links it hands on. A typical test signs in to a local service, waits for the sender to load,
 * clicks, then waits until the sheet is no longer busy before reading the result. Where the
 * service's own answer does not give the wanted case, a fault set on a method and path replaces
 * it. Links go to a callback that records them and returns the outcome the test chose. The last
 * two tests call static functions and need no sheet.
 */
#include "Fault.h"
#include "UI/Accounts/NewsletterSettingsSheetController.h"
#include "UI/Subscriptions/SubscriptionLabel.h"
#include "support/Await.h"
#include "support/ShownLabels.h"
#include "support/SignedInLocalService.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using testing_support::shownWhole;
using testing_support::SignedInLocalService;
using testing_support::waitUntil;

namespace {

Feed newsletterFeed(qint64 id)
{
    Feed feed;
    feed.id = id;
    feed.title = QStringLiteral("Field Notes");
    feed.isNewsletter = true;
    return feed;
}

// The service's answer to an unsubscribe, as the sheet will read it.
QByteArray senderBody(const QJsonObject& unsubscribe, bool blocked, std::optional<bool> completed)
{
    // The count of 1234 differs from the 16 the local service reports, so a test can tell which
    // answer the sheet read. No date of a last issue is given, so the sheet shows a dash for it.
    QJsonObject sender {
        { QStringLiteral("feed_id"), 18 },
        { QStringLiteral("from_name"), QStringLiteral("Field Notes") },
        { QStringLiteral("from_address"), QStringLiteral("wren@fieldnotes.example") },
        { QStringLiteral("issue_count"), 1234 },
        { QStringLiteral("blocked"), blocked },
        { QStringLiteral("unsubscribe"), unsubscribe },
    };
    if (completed)
        sender.insert(QStringLiteral("completed"), *completed);
    return QJsonDocument(QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), sender } })
        .toJson(QJsonDocument::Compact);
}

// The question asked before unsubscribing, once it shows on `sheet`.
QMessageBox* unsubscribeQuestion(QWidget* sheet)
{
    QMessageBox* shown = nullptr;
    // The result of the wait is dropped because the pointer tells the same: it stays null when the
    // question has not shown in time, so callers must check it. Matching the text keeps another
    // message box from being taken for the question.
    waitUntil([&] {
        for (QMessageBox* box : sheet->findChildren<QMessageBox*>())
            if (box->isVisible() && box->text() == QStringLiteral("Unsubscribe from this newsletter?"))
                shown = box;
        return shown != nullptr;
    });
    return shown;
}

// Clicks the button of `role` in `box`.
void answer(QMessageBox* box, QMessageBox::ButtonRole role)
{
    for (QAbstractButton* button : box->buttons()) {
        if (box->buttonRole(button) == role) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button of that role";
}

// Shows a sheet for one feed and deletes it at the end of the scope. The callback captures this
// object's address, so the object must not be copied or moved. The destructor's body runs before
// the members go, so the list is still there while the sheet is deleted.
struct ShownNewsletterSheet {
    ShownNewsletterSheet(SignedInLocalService& local, qint64 feedID, bool opens = true)
        : sheet(new NewsletterSettingsSheetController(newsletterFeed(feedID), &local.client(), nullptr,
              [this, opens](const QUrl& url) {
                  // Noted before the outcome is returned, so a link whose opening fails is listed
                  // too.
                  opened.push_back(url);
                  return opens;
              }))
    {
        sheet->show();
    }
    ~ShownNewsletterSheet() { delete sheet; }

    // Becomes null by itself if the sheet is destroyed on closing; the destructor then has nothing
    // to delete.
    QPointer<NewsletterSettingsSheetController> sheet;
    std::vector<QUrl> opened;
};

TEST(NewsletterSheet, ShowsTheSenderAndCanBeClosedWhileOnlyItsLoadRuns)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    {
        // Closed before the sender arrives: an unresponsive service does not hold the sheet.
        ShownNewsletterSheet early(local, 18);
        EXPECT_FALSE(early.sheet->isBusy());
        EXPECT_TRUE(early.sheet->closeButton()->isEnabled());
        QTest::mouseClick(early.sheet->closeButton(), Qt::LeftButton);
        // Closing may destroy the sheet or only hide it, and both pass. The null test comes first
        // so that a destroyed sheet is not asked.
        EXPECT_TRUE(!early.sheet || !early.sheet->isVisible());
    }
    ShownNewsletterSheet shown(local, 18);
    // The block button stays hidden until the sender is known, so its appearance marks the end of
    // the load.
    EXPECT_TRUE(shown.sheet->blockButton()->isHidden());
    ASSERT_TRUE(waitUntil([&] { return !shown.sheet->blockButton()->isHidden(); }));
    EXPECT_EQ(shown.sheet->fromValue()->fullText(), QStringLiteral("Field Notes · wren@fieldnotes.example"));
    for (const QString& name : {QStringLiteral("From"), QStringLiteral("Issues"), QStringLiteral("Last issue")})
        shownWhole(*shown.sheet, name);
    EXPECT_EQ(shown.sheet->width(), 460);
    // A long sender is cut in the middle: the name and the address's domain stay.
    const QString from = shown.sheet->fromValue()->text();
    // Whether the text is cut depends on the width of the font, so the ends are checked only when
    // it was.
    if (from != shown.sheet->fromValue()->fullText()) {
        EXPECT_TRUE(from.startsWith(QStringLiteral("Field")) && from.endsWith(QStringLiteral(".example"))) << from.toStdString();
    }
    EXPECT_EQ(shown.sheet->issuesValue()->fullText(), QLocale().toString(16));
    EXPECT_NE(shown.sheet->lastValue()->fullText(), QStringLiteral("—"));
    EXPECT_EQ(shown.sheet->blockButton()->text(), QStringLiteral("Block Sender"));
    EXPECT_TRUE(shown.sheet->unsubscribeButton()->isEnabled());
    EXPECT_TRUE(shown.sheet->unsubscribeButton()->isDefault());
}

TEST(NewsletterSheet, BlockingAndUnblockingFollowTheService)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    ShownNewsletterSheet shown(local, 18);
    ASSERT_TRUE(waitUntil([&] { return shown.sheet->sender().has_value(); }));
    shown.sheet->blockButton()->click();
    // This wait relies on the sheet turning busy within the click; if it did so later, the wait
    // could end at once and the old label be read.
    ASSERT_TRUE(waitUntil([&] { return !shown.sheet->isBusy(); }));
    EXPECT_EQ(shown.sheet->blockButton()->text(), QStringLiteral("Unblock Sender"));
    EXPECT_TRUE(shown.sheet->unsubscribeButton()->isHidden());
    EXPECT_EQ(shown.sheet->statusText(), QStringLiteral("New issues are blocked."));
    shown.sheet->blockButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !shown.sheet->isBusy(); }));
    EXPECT_EQ(shown.sheet->statusText(), QStringLiteral("New issues will appear again."));
    EXPECT_FALSE(shown.sheet->unsubscribeButton()->isHidden());
}

TEST(NewsletterSheet, AFailedRequestShowsTheServicesOwnMessage)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    // Only the POST to block fails; the GET that loads the sender still succeeds, so the sheet
    // fills in first. The star stands in for the feed id, here 18.
    local.service().setFault(QStringLiteral("POST"), QStringLiteral("/api/v1/newsletters/feeds/*/block"),
        Fault { .status = 503 });
    ShownNewsletterSheet shown(local, 18);
    ASSERT_TRUE(waitUntil([&] { return shown.sheet->sender().has_value(); }));
    shown.sheet->blockButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !shown.sheet->isBusy(); }));
    EXPECT_TRUE(shown.sheet->statusIsError());
    EXPECT_FALSE(shown.sheet->statusText().isEmpty());
    EXPECT_FALSE(shown.sheet->sender()->blocked);
}

TEST(NewsletterSheet, UnsubscribingSaysWhatHappenedToTheLink)
{
    const QString web = QStringLiteral("https://fieldnotes.example/unsubscribe/d3m0");
    const QString mail = QStringLiteral("mailto:leave@fieldnotes.example");
    const QString file = QStringLiteral("file:///etc/passwd");
    const QString script = QStringLiteral("javascript:alert(1)");
    // One reply of the service and what must come of it: unsubscribe, blocked and completed build
    // the reply, opens is what the link callback returns, and the last two are the expected
    // results.
    struct Case {
        const char* name;
        QJsonObject unsubscribe;
        bool blocked;
        std::optional<bool> completed;
        bool opens;
        // The link that must reach the callback, or no value when the callback must not be called.
        std::optional<QString> opened;
        QString notice;
    };
    const auto link = [](const QString& method, const QString& url) {
        return QJsonObject { { QStringLiteral("method"), method }, { QStringLiteral("url"), url } };
    };
    // A completed reply opens nothing, even though it carries a web link. In the file and script
    // cases the method says https while the link has another scheme, so the link itself has to be
    // judged. A link that was refused or failed to open is repeated on a second line of the
    // notice. QUrl lowers the scheme, hence https for HTTPS.
    const Case cases[] = {
        { "done by the service", link(QStringLiteral("https"), web), true, true, true, std::nullopt,
            QStringLiteral("Unsubscribed. New issues are blocked.") },
        { "web link", link(QStringLiteral("https"), web), true, false, true, web,
            QStringLiteral("Finish unsubscribing in your browser. New issues are blocked.") },
        { "upper-case scheme", link(QStringLiteral("https"), QStringLiteral("HTTPS://fieldnotes.example/u")), true, false, true,
            QStringLiteral("https://fieldnotes.example/u"), QStringLiteral("Finish unsubscribing in your browser. New issues are blocked.") },
        { "mail link", link(QStringLiteral("mailto"), mail), true, false, true, mail,
            QStringLiteral("Finish unsubscribing in your email app. New issues are blocked.") },
        { "not blocked by the service", link(QStringLiteral("https"), web), false, false, true, web,
            QStringLiteral("Finish unsubscribing in your browser.") },
        { "file link", link(QStringLiteral("https"), file), true, false, true, std::nullopt,
            QStringLiteral("The unsubscribe link wasn’t opened because it isn’t a web or email link. New issues are blocked.\n") + file },
        { "script link", link(QStringLiteral("https"), script), true, false, true, std::nullopt,
            QStringLiteral("The unsubscribe link wasn’t opened because it isn’t a web or email link. New issues are blocked.\n") + script },
        { "no link", QJsonObject { { QStringLiteral("method"), QStringLiteral("https") } }, true, false, true, std::nullopt,
            QStringLiteral("The sender gave no unsubscribe link, so nothing was opened. New issues are blocked.") },
        { "open failed", link(QStringLiteral("https"), web), true, false, false, web,
            QStringLiteral("The unsubscribe link couldn’t be opened; open it yourself. New issues are blocked.\n") + web },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service for each case, so the fault and the block of one case do not reach the
        // next.
        SignedInLocalService local;
        ASSERT_TRUE(local.isReady());
        ShownNewsletterSheet shown(local, 18, c.opens);
        ASSERT_TRUE(waitUntil([&] { return shown.sheet->sender().has_value(); }));
        local.service().setFault(QStringLiteral("POST"), QStringLiteral("/api/v1/newsletters/feeds/*/unsubscribe"),
            Fault { .jsonBody = senderBody(c.unsubscribe, c.blocked, c.completed) });
        shown.sheet->unsubscribeButton()->click();
        QMessageBox* question = unsubscribeQuestion(shown.sheet);
        ASSERT_NE(question, nullptr);
        answer(question, QMessageBox::DestructiveRole);
        // The text alone could be set while the request still runs, and the busy flag could be
        // clear before it starts, so both must hold.
        ASSERT_TRUE(waitUntil([&] { return !shown.sheet->statusText().isEmpty() && !shown.sheet->isBusy(); }));
        EXPECT_EQ(shown.sheet->statusText(), c.notice);
        EXPECT_FALSE(shown.sheet->statusIsError());
        if (c.opened) {
            ASSERT_EQ(shown.opened.size(), 1u);
            EXPECT_EQ(shown.opened[0], QUrl(*c.opened));
        } else {
            EXPECT_TRUE(shown.opened.empty());
        }
        // A link that was not opened can be selected in the notice.
        EXPECT_TRUE(shown.sheet->statusLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
}

TEST(NewsletterSheet, ReturnAsksBeforeUnsubscribing)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    ShownNewsletterSheet shown(local, 18);
    ASSERT_TRUE(waitUntil([&] { return shown.sheet->sender().has_value(); }));
    ASSERT_TRUE(shown.sheet->unsubscribeButton()->isDefault());
    shown.sheet->activateWindow();
    // The key goes to the sheet and not to the button, so the question depends on the unsubscribe
    // button being the default, as checked above.
    QTest::keyClick(shown.sheet, Qt::Key_Return);
    QMessageBox* question = unsubscribeQuestion(shown.sheet);
    ASSERT_NE(question, nullptr) << "Return asks first";
    EXPECT_FALSE(shown.sheet->isBusy()) << "nothing is sent before the answer";
    answer(question, QMessageBox::RejectRole);
    // Lets what the answer queued run first; otherwise a request started late would escape the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown.sheet->isBusy());
    EXPECT_TRUE(shown.sheet->statusText().isEmpty());
    EXPECT_TRUE(shown.opened.empty());
}

TEST(NewsletterSheet, ASenderWithoutAWayToLeaveOffersOnlyClose)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    local.service().setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/newsletters/feeds/*"),
        Fault { .jsonBody = senderBody(QJsonObject { { QStringLiteral("method"), QStringLiteral("none") } }, false, std::nullopt) });
    ShownNewsletterSheet shown(local, 18);
    ASSERT_TRUE(waitUntil([&] { return shown.sheet->sender().has_value(); }));
    // The method none disables the button and makes Close the default, so Return no longer leads
    // to the question.
    EXPECT_FALSE(shown.sheet->unsubscribeButton()->isEnabled());
    EXPECT_EQ(shown.sheet->unsubscribeButton()->toolTip(), QStringLiteral("This newsletter has no unsubscribe link"));
    EXPECT_TRUE(shown.sheet->closeButton()->isDefault());
    EXPECT_EQ(shown.sheet->issuesValue()->fullText(), QLocale().toString(1234));
    EXPECT_EQ(shown.sheet->lastValue()->fullText(), QStringLiteral("—"));
}

} // namespace

namespace {

TEST(NewsletterSheet, OnlyWebLinksAndMailLinksWithAnAddressAreOpened)
{
    // QUrl lowers the scheme, so MAILTO is taken like mailto. A mail link with only a query has an
    // empty path, hence no address, and is refused like the bare scheme.
    const struct {
        const char* link;
        bool openable;
    } cases[] = {
        { "https://news.example/unsubscribe?u=1", true },
        { "mailto:leave@news.example?subject=unsubscribe", true },
        { "MAILTO:leave@news.example", true },
        { "mailto:", false }, // no address to write to
        { "mailto:?subject=unsubscribe", false },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewsletterSettingsSheetController::isOpenableLink(QUrl(QString::fromLatin1(c.link))), c.openable) << c.link;
}

TEST(NewsletterSheet, TheLastIssueIsShownToTheMinute)
{
    // The digits are chosen so that 42 can come only from the seconds and 07 only from the
    // minutes: the date and the hour, 14 or 2, give neither.
    const QDateTime moment(QDate(2024, 3, 5), QTime(14, 7, 42));
    for (const QLocale& locale : { QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German) }) {
        // A default-made QLocale copies the present default, which is put back before the checks
        // so that later tests do not inherit a changed one.
        const QLocale saved;
        QLocale::setDefault(locale);
        const QString shown = NewsletterSettingsSheetController::shortDateTime(moment);
        QLocale::setDefault(saved);
        EXPECT_FALSE(shown.contains(QStringLiteral("42"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("07"))) << shown.toStdString();
    }
}

} // namespace
