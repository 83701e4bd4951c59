/*
 * Checks that the standard about command opens a message box whose foldable details hold the
 * licence texts. The command returns no box, so the test searches the application's windows for it
 * and then works it like a user, by clicking.
 */
#include "Platform/Widgets/ApplicationCommands.h"
#include "Support/CommandNames.h"
#include "support/Await.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

QMessageBox* shownAboutBox()
{
    // Hidden boxes are passed over, so one left from earlier use doesn't count.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            return box;
    return nullptr;
}

TEST(ApplicationCommands, TheAboutBoxShowsTheLicencesOfTheBundledIconsAndFonts)
{
    ApplicationCommands commands;
    commands.performCommand(CommandName::orderFrontStandardAboutPanel);
    // The box may appear after the command has returned, hence the wait before it is fetched.
    ASSERT_TRUE(testing_support::waitUntil([] { return shownAboutBox() != nullptr; }));
    QMessageBox* box = shownAboutBox();
    auto* details = box->findChild<QTextEdit*>();
    ASSERT_NE(details, nullptr) << "the box offers the licences";
    EXPECT_FALSE(details->isVisible()) << "folded until asked for";
    QAbstractButton* show = nullptr;
    // The button is found by its English label, so the test depends on untranslated text.
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>())
        if (button->text().startsWith(QStringLiteral("Show Details")))
            show = button;
    ASSERT_NE(show, nullptr);
    QTest::mouseClick(show, Qt::LeftButton);
    EXPECT_TRUE(details->isVisible());
    const QString shown = details->toPlainText();
    // Every icon set the application draws with, each with its own licence text.
    for (const char* set : { "boxicons", "fontawesome-free", "geist" }) {
        EXPECT_TRUE(shown.contains(QString::fromLatin1(set))) << set;
    }
    EXPECT_TRUE(shown.contains(QStringLiteral("Permission is hereby granted"), Qt::CaseInsensitive)
        || shown.contains(QStringLiteral("SIL OPEN FONT LICENSE"), Qt::CaseInsensitive));
    // Left open, the box would be found by later searches in the same process.
    box->close();
}

} // namespace
