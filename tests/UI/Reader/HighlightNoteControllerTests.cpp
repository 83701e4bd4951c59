/*
 * Tests the dialog that shows, edits and deletes a highlight's note. Plain tests build it from a
 * made-up highlight or a new selection and check its texts, heights, Escape and the note length
 * limit without a service. The HighlightNoteEditing fixture connects it to a signed-in local
 * service instead: its tests act through the sheet, wait for the request to end, and can then
 * compare the sheet with what the service stored and with the number of change announcements.
 */
#include "Fault.h"
#include "Platform/NotificationCenter.h"
#include "Support/NotificationNames.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Reader/HighlightNoteController.h"
#include "support/Await.h"
#include "support/SignedInLocalService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::SignedInLocalService;

namespace {

// The first highlight the signed-in demo user has.
Highlight demoHighlight(SignedInLocalService& local)
{
    const HighlightsPage page = await(local.client().highlights(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    EXPECT_FALSE(page.items.empty());
    // The expectation above does not leave the function, since a fatal assertion needs a void
    // return, so an empty page is handled here to keep front() off an empty list.
    return page.items.empty() ? Highlight() : page.items.front();
}

// Asks the service again rather than the sheet, so it shows what was really stored. It returns
// nothing when no item on the page has the id, which the delete test reads as deleted.
std::optional<QString> storedNote(SignedInLocalService& local, qint64 id)
{
    const HighlightsPage page = await(local.client().highlights(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt));
    for (const Highlight& highlight : page.items) {
        if (highlight.id == id)
            return highlight.note;
    }
    return std::nullopt;
}

// Counts the announcements that highlights changed while it lives.
struct HighlightsChangedCounter {
    HighlightsChangedCounter()
    {
        // The lambda holds `this`, so the counter must stay where it was built; its QObject member
        // already rules out copying.
        NotificationCenter::shared().observe(NotificationName::highlightsChanged, &context, [this](QObject*) { ++count; });
    }
    QObject context;
    int count = 0;
};

// The id and slug are arbitrary: sheets built from this highlight are given no client, so they
// never reach a service.
Highlight highlightWith(const QString& quote, std::optional<QString> display, const QString& note)
{
    Highlight highlight;
    highlight.id = 41;
    highlight.slug = QStringLiteral("h41");
    highlight.quote = quote;
    highlight.quoteDisplay = std::move(display);
    highlight.note = note;
    return highlight;
}

TEST(HighlightNoteController, ShowsThePassageAndTheNoteByMode)
{
    struct Case {
        const char* name;
        std::optional<QString> display;
        QString shownQuote;
    };
    // An optional holding an empty string has a value, yet must fall back to the raw quote just as
    // a missing one does.
    const Case cases[] = {
        {"display form", QStringLiteral("The shown passage"), QStringLiteral("The shown passage")},
        {"no display form", std::nullopt, QStringLiteral("raw passage")},
        {"empty display form", QString(), QStringLiteral("raw passage")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HighlightNoteController sheet(highlightWith(QStringLiteral("raw passage"), c.display, QString()));
        EXPECT_EQ(sheet.quotePreview()->toPlainText(), c.shownQuote);
    }

    HighlightNoteController sheet(highlightWith(QStringLiteral("raw"), std::nullopt, QString()));
    sheet.show();
    EXPECT_EQ(sheet.titleLabel()->text(), QStringLiteral("Highlight note"));
    EXPECT_EQ(sheet.subtitle()->text(), QStringLiteral("Only visible to you."));
    EXPECT_EQ(sheet.notePreview()->toPlainText(), QStringLiteral("No note added."));
    // isHidden() reads the widget's own hidden flag, so it tells a button the mode took away from
    // one that is merely inside an unshown parent.
    EXPECT_TRUE(sheet.editor()->isHidden());
    EXPECT_TRUE(sheet.saveButton()->isHidden());
    EXPECT_TRUE(sheet.deleteButton()->isHidden());
    EXPECT_FALSE(sheet.editButton()->isHidden());
    // The default button follows the mode, so Enter starts editing here and saves once the sheet
    // is editing.
    EXPECT_TRUE(sheet.editButton()->isDefault());
    EXPECT_EQ(sheet.cancelButton()->text(), QStringLiteral("Close"));

    QTest::mouseClick(sheet.editButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet.isEditing());
    EXPECT_EQ(sheet.titleLabel()->text(), QStringLiteral("Edit highlight"));
    EXPECT_EQ(sheet.subtitle()->text(), QStringLiteral("Update your note about this passage."));
    EXPECT_TRUE(sheet.notePreview()->isHidden());
    EXPECT_FALSE(sheet.editor()->isHidden());
    // The "No note added." text belongs to the preview alone; carried into the editor, it would be
    // saved as a note.
    EXPECT_TRUE(sheet.editor()->toPlainText().isEmpty());
    EXPECT_FALSE(sheet.editor()->isReadOnly());
    EXPECT_EQ(sheet.saveButton()->text(), QStringLiteral("Save Note"));
    EXPECT_TRUE(sheet.saveButton()->isDefault());
    EXPECT_FALSE(sheet.deleteButton()->isHidden());
    EXPECT_EQ(sheet.deleteButton()->text(), QStringLiteral("Delete Highlight…"));
    EXPECT_EQ(sheet.cancelButton()->text(), QStringLiteral("Cancel"));
}

TEST(HighlightNoteController, LongPassagesAndNotesStopGrowingAndScroll)
{
    QString longText;
    // 400 times six characters makes 2,400, enough to pass both height limits.
    for (int i = 0; i < 400; ++i)
        longText += QStringLiteral("words ");
    HighlightNoteController sheet(highlightWith(longText, std::nullopt, longText));
    // Neither sheet is shown in this test, so the heights must already be set when the constructor
    // returns.
    EXPECT_EQ(sheet.quotePreview()->height(), HighlightNoteController::quoteMaxHeight);
    EXPECT_EQ(sheet.notePreview()->height(), HighlightNoteController::noteMaxHeight);
    HighlightNoteController shortSheet(highlightWith(QStringLiteral("short"), std::nullopt, QStringLiteral("n")));
    EXPECT_LT(shortSheet.quotePreview()->height(), HighlightNoteController::quoteMaxHeight);
    EXPECT_GE(shortSheet.notePreview()->height(), 24);
}

// A sheet editing the note of the demo user's first highlight against the local service.
class HighlightNoteEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local.isReady());
        highlight = demoHighlight(local);
        sheet = std::make_unique<HighlightNoteController>(highlight, nullptr, &local.client());
        // Tests click the alert after deleteHighlight() has returned, so it must not block in an
        // event loop of its own.
        QObject::connect(sheet.get(), &HighlightNoteController::deleteConfirmationShown,
            [this](QMessageBox* shown) { alert = shown; });
        sheet->show();
        sheet->edit();
    }

    // The fault covers one method on any single highlight, so a test that fails PATCH can still
    // read the stored note back.
    void fail(const QString& method, Fault fault)
    {
        local.service().setFault(method, QStringLiteral("/api/v1/highlights/*"), fault);
    }
    bool closedAfterSuccess() const
    {
        // A dialog's result starts as Rejected, so Accepted can only come from the sheet
        // finishing.
        return testing_support::waitUntil([this] { return sheet->result() == QDialog::Accepted; });
    }
    // Finds the button by role because the order of buttons in a message box depends on the
    // platform. The alert must already have been shown.
    QAbstractButton* alertButton(QMessageBox::ButtonRole role) const
    {
        for (QAbstractButton* button : alert->buttons()) {
            if (alert->buttonRole(button) == role)
                return button;
        }
        return nullptr;
    }

    // Declared before the sheet and so destroyed after it, since the sheet holds a pointer to this
    // service's client.
    SignedInLocalService local;
    Highlight highlight;
    HighlightsChangedCounter changed;
    std::unique_ptr<HighlightNoteController> sheet;
    QMessageBox* alert = nullptr;
};

TEST_F(HighlightNoteEditing, SavesTheNoteToTheServiceAndAnnouncesIt)
{
    sheet->editor()->setPlainText(QStringLiteral("Remember this for the essay."));
    sheet->save();
    // Checked before waiting: save() must turn busy within the call, or a second click could send
    // the note twice.
    EXPECT_TRUE(sheet->isBusy());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    ASSERT_TRUE(closedAfterSuccess());
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(storedNote(local, highlight.id), QStringLiteral("Remember this for the essay."));
}

TEST_F(HighlightNoteEditing, AFailedSaveKeepsTheTextAndTheSheetUsable)
{
    fail(QStringLiteral("PATCH"), Fault {.status = 500});
    sheet->editor()->setPlainText(QStringLiteral("Text I must not lose"));
    sheet->save();
    // Waits for the end of the request rather than for closing, since a failed save leaves the
    // sheet open.
    ASSERT_TRUE(testing_support::waitUntil([this] { return !sheet->isBusy(); }));
    EXPECT_FALSE(sheet->errorLabel()->text().isEmpty());
    EXPECT_EQ(sheet->editor()->toPlainText(), QStringLiteral("Text I must not lose"));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    EXPECT_FALSE(sheet->editor()->isReadOnly());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(storedNote(local, highlight.id), highlight.note);

    local.service().clearFaults();
    sheet->save();
    // The old error must go as the retry starts, before its answer is in.
    EXPECT_TRUE(sheet->errorLabel()->text().isEmpty());
    ASSERT_TRUE(closedAfterSuccess());
    EXPECT_EQ(storedNote(local, highlight.id), QStringLiteral("Text I must not lose"));
}

TEST_F(HighlightNoteEditing, NothingClosesWhileARequestRuns)
{
    // A delay without an error status: the request stays open long enough to try every way out,
    // then succeeds and closes the sheet.
    fail(QStringLiteral("PATCH"), Fault {.delayMs = 300});
    sheet->save();
    ASSERT_TRUE(sheet->isBusy());
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    sheet->cancel();
    sheet->deleteHighlight();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(alert, nullptr);
    ASSERT_TRUE(closedAfterSuccess());
}

TEST_F(HighlightNoteEditing, DeletingAsksFirstAndOnlyTheSecondButtonDeletes)
{
    sheet->deleteHighlight();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->buttons().size(), 2);
    // Cancel is the default, so pressing Enter in the alert deletes nothing.
    EXPECT_EQ(alert->defaultButton(), alertButton(QMessageBox::RejectRole));
    EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Cancel"));
    alert->defaultButton()->click();
    EXPECT_FALSE(sheet->isBusy());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(storedNote(local, highlight.id).has_value());

    // Reset so that the next assertion proves a new alert was shown, not the dismissed one.
    alert = nullptr;
    sheet->deleteHighlight();
    ASSERT_TRUE(alert);
    QAbstractButton* remove = alertButton(QMessageBox::DestructiveRole);
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), QStringLiteral("Delete Highlight"));
    remove->click();
    ASSERT_TRUE(closedAfterSuccess());
    EXPECT_EQ(changed.count, 1);
    EXPECT_FALSE(storedNote(local, highlight.id).has_value());
}

TEST_F(HighlightNoteEditing, AFailedDeleteIsShownAndTheHighlightStays)
{
    fail(QStringLiteral("DELETE"), Fault {.status = 500});
    sheet->deleteHighlight();
    ASSERT_TRUE(alert);
    alertButton(QMessageBox::DestructiveRole)->click();
    // Not being busy would also hold before a request has begun; the error text shows that it ran
    // and failed.
    ASSERT_TRUE(testing_support::waitUntil([this] { return !sheet->isBusy() && !sheet->errorLabel()->text().isEmpty(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(sheet->deleteButton()->isEnabled());
    EXPECT_EQ(changed.count, 0);
    EXPECT_TRUE(storedNote(local, highlight.id).has_value());
}

TEST(HighlightNoteController, EscapeClosesInEveryMode)
{
    for (bool editing : {false, true}) {
        SCOPED_TRACE(editing);
        HighlightNoteController sheet(highlightWith(QStringLiteral("q"), std::nullopt, QStringLiteral("n")));
        sheet.show();
        if (editing)
            sheet.edit();
        QTest::keyClick(&sheet, Qt::Key_Escape);
        // This is the check that proves the closing, as Rejected is also the result of a dialog
        // that never finished.
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Rejected);
    }
}

TEST(HighlightNoteController, ANewHighlightSavesThroughItsCallerWithinTheLengthLimit)
{
    struct Case {
        const char* name;
        QString note;
        bool saves;
    };
    // Three emoji joined by two zero-width joiners: eight UTF-16 units, one character on screen.
    const QString emoji = QString::fromUtf8("👩‍👩‍👧"); // five scalars
    // The limit of 5,000 counts Unicode scalars. 4,996 letters plus the emoji make 5,001 and are
    // refused, though a reader sees 4,997 characters; 4,995 plus the emoji make exactly 5,000 and
    // pass, though the QString's size is 5,003.
    const Case cases[] = {
        {"empty note", QString(), true},
        {"untrimmed", QStringLiteral("  spaced  \n"), true},
        {"exactly the limit", QString(5000, QLatin1Char('a')), true},
        {"one over", QString(5001, QLatin1Char('a')), false},
        {"scalars, not characters", QString(4996, QLatin1Char('a')) + emoji, false},
        {"scalars within the limit", QString(4995, QLatin1Char('a')) + emoji, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HighlightSelection selection;
        selection.quote = QStringLiteral("raw");
        selection.quoteDisplay = QStringLiteral("shown");
        std::vector<QString> saved;
        // The task never suspends, so save() has finished when it returns and the results below
        // need no waiting.
        HighlightNoteController sheet(selection, [&saved](QString note) -> QCoro::Task<void> {
            saved.push_back(note);
            co_return;
        });
        sheet.show();
        EXPECT_EQ(sheet.titleLabel()->text(), QStringLiteral("New highlight"));
        EXPECT_EQ(sheet.saveButton()->text(), QStringLiteral("Save Highlight"));
        EXPECT_TRUE(sheet.deleteButton()->isHidden());
        EXPECT_EQ(sheet.quotePreview()->toPlainText(), QStringLiteral("shown"));
        sheet.editor()->setPlainText(c.note);
        sheet.save();
        if (c.saves) {
            // The note reaches the caller as typed: outer spaces and the line break are kept.
            EXPECT_EQ(saved, std::vector<QString>{c.note});
            EXPECT_EQ(sheet.result(), QDialog::Accepted);
        } else {
            // The length is checked before the caller's function runs, so a refused note is never
            // handed over.
            EXPECT_TRUE(saved.empty());
            EXPECT_EQ(sheet.errorLabel()->text(), QStringLiteral("Notes can contain up to 5,000 characters."));
            EXPECT_FALSE(sheet.isBusy());
            EXPECT_TRUE(sheet.isVisible());
        }
    }
}

} // namespace
