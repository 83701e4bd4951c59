/*
 * Drives the pane that exports subscriptions to an OPML file and reads such files for import,
 * checking what lands on disk along with the status text and the enabled controls. The export
 * tests go through a signed-in local service, where a request can be looked up afterwards or given
 * a fault beforehand; the file-reading and sign-in tests use the fake API instead. Small helpers
 * read mode, bytes and feed addresses back from disk, so a success message alone doesn't pass.
 * Exports run as coroutines, so a test awaits them or polls until the pane has settled.
 */
#include "Fault.h"
#include "UI/Subscriptions/ImportExportPane.h"
#include "UI/Subscriptions/OPMLImportSheetController.h"
#include "support/Await.h"
#include "support/FakeOPMLImportAPI.h"
#include "support/SignedInLocalService.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::await;
using testing_support::FakeOPMLImportAPI;
using testing_support::SignedInLocalService;

namespace {

// Keeps just the nine permission bits. A file that can't be examined gives 0, which differs from
// the expected 0600, so a missing file fails the comparison.
unsigned modeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// A file that can't be opened and an empty one look the same here, so callers expect something
// non-empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The feed addresses of an OPML file, read with an XML parser that must find no fault.
QStringList feedAddresses(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    QStringList urls;
    // atEnd() is also true after a parse error, so malformed input ends the loop too; hasError()
    // below tells the two endings apart.
    while (!xml.atEnd()) {
        // Elements are picked by their address attribute, so folder outlines without one are
        // passed over.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.attributes().hasAttribute(QStringLiteral("xmlUrl")))
            urls.append(xml.attributes().value(QStringLiteral("xmlUrl")).toString());
    }
    // EXPECT rather than ASSERT, because an ASSERT can't be used in a function that returns a
    // value.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return urls;
}

TEST(ImportExportPane, ExportsToAPrivateFileAndWithPrivateFeedsOnlyWhenAsked)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    ImportExportPane pane(&local.client(), [] { return true; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("subs.opml"));
    // Both rounds write to the same path, so the second also covers replacing an existing file,
    // which must end up at 0600 as well.
    for (bool includePrivate : { false, true }) {
        SCOPED_TRACE(includePrivate);
        await(pane.exportTo(path, includePrivate));
        EXPECT_EQ(pane.statusText(), QStringLiteral("Exported to subs.opml."));
        EXPECT_FALSE(pane.statusIsError());
        EXPECT_EQ(modeOf(path), 0600u);
        EXPECT_FALSE(feedAddresses(contents(path)).isEmpty());
        EXPECT_TRUE(pane.exportButton()->isEnabled());
        const auto request = local.service().lastRequest(QStringLiteral("GET"), QStringLiteral("/api/v1/opml/export"));
        ASSERT_TRUE(request);
        // Without private feeds the parameter must be absent, not sent as false: for false,
        // isNull() has to be true, and for true it has to be false.
        EXPECT_EQ(request->queryValue(QStringLiteral("include_private")).isNull(), !includePrivate);
    }
}

// Hidden dialogs that are still children of the pane are passed over. Null means that none is
// open, which the test below waits for after Escape.
QFileDialog* shownDialog(const QWidget& pane)
{
    for (QFileDialog* dialog : pane.findChildren<QFileDialog*>())
        if (dialog->isVisible())
            return dialog;
    return nullptr;
}

TEST(ImportExportPane, TheDialogsOpenInTheHomeFolderAndANameTypedBareIsSavedAsOPML)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    ImportExportPane pane(&local.client(), [] { return true; });
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    // A home folder of the test's own, where the person types a bare name.
    QTemporaryDir dir;
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(dir.path()));
    // Restores HOME even when an ASSERT leaves the test early. It is declared after the folder and
    // the saved value, so it runs before either is destroyed.
    const auto restore = qScopeGuard([&] { qputenv("HOME", home); });

    const struct {
        QPushButton* button;
        const char* typed; // none: the dialog is dismissed with Escape
        const char* written;
    } cases[] = {
        { pane.importButton(), nullptr, nullptr },
        { pane.exportButton(), "subs", "subs.opml" },
        { pane.exportButton(), "feeds.opml", "feeds.opml" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button->text().toStdString());
        QTest::mouseClick(c.button, Qt::LeftButton);
        // The dialog need not be up when the click returns, so its appearance is polled for.
        ASSERT_TRUE(testing_support::waitUntil([&] { return shownDialog(pane) != nullptr; }));
        QFileDialog* dialog = shownDialog(pane);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
        // This is the object name of the field inside Qt's own file dialog; a platform-native
        // dialog would have no such child.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        if (!c.typed) {
            QTest::keyClick(name, Qt::Key_Escape);
            // The dialog must be gone before the next round, or shownDialog() could hand back this
            // one.
            ASSERT_TRUE(testing_support::waitUntil([&] { return shownDialog(pane) == nullptr; }));
            continue;
        }
        // Typing then replaces any name already in the field instead of adding to it.
        name->selectAll();
        QTest::keyClicks(name, QString::fromLatin1(c.typed));
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        const QString written = dir.filePath(QString::fromLatin1(c.written));
        // The file can exist before the pane has finished with the export, so the button's return
        // is awaited too before the status is read.
        EXPECT_TRUE(testing_support::waitUntil([&] { return QFile::exists(written) && pane.exportButton()->isEnabled(); }))
            << written.toStdString();
        EXPECT_FALSE(feedAddresses(contents(written)).isEmpty());
        EXPECT_EQ(pane.statusText(), QStringLiteral("Exported to %1.").arg(QString::fromLatin1(c.written)));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("subs")))) << "nothing saved without the extension";
}

// An answer that is not an OPML document, or none at all, must never replace the file the
// person already has there.
TEST(ImportExportPane, AFailedExportKeepsTheExistingFile)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    ImportExportPane pane(&local.client(), [] { return true; });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("subs.opml"));
    const QByteArray kept = "<opml version=\"2.0\"><body/></opml>";
    struct Case {
        const char* name;
        Fault fault;
    };
    for (const Case& c : { Case { "not OPML", Fault { .malformedBody = true } }, Case { "server error", Fault { .status = 500 } },
             Case { "no answer", Fault { .cutConnection = true } } }) {
        SCOPED_TRACE(c.name);
        // Written anew in each round, so damage done in one case can't affect the next. Closing it
        // flushes the bytes before the export starts.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kept);
        file.close();
        local.service().setFault(QStringLiteral("GET"), QStringLiteral("/api/v1/opml/export"), c.fault);
        await(pane.exportTo(path, false));
        EXPECT_TRUE(pane.statusText().startsWith(QStringLiteral("Couldn’t export OPML: "))) << pane.statusText().toStdString();
        EXPECT_TRUE(pane.statusIsError());
        EXPECT_EQ(contents(path), kept);
        local.service().clearFaults();
    }
}

TEST(ImportExportPane, AnImportFileIsCappedAndItsNameKeptAsItIs)
{
    FakeOPMLImportAPI api;
    ImportExportPane pane(&api, [] { return true; });
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.opml"));
    QFile file(big);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused; resize() reaches it
    // without writing the content.
    ASSERT_TRUE(file.resize(ImportExportPane::importByteLimit + 1));
    file.close();
    EXPECT_FALSE(pane.readImportFile(big));
    EXPECT_EQ(pane.statusText(), QStringLiteral("Couldn’t open the file: The file is larger than 16 MB."));
    EXPECT_FALSE(pane.readImportFile(dir.filePath(QStringLiteral("missing.opml"))));
    EXPECT_TRUE(pane.statusIsError());

    // Markup characters and an ampersand must come through unescaped, since the name is data here
    // and not rich text.
    const QString named = dir.filePath(QStringLiteral("My <b>Feeds<b> & more.opml"));
    QFile small(named);
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("<opml/>");
    small.close();
    const std::optional<OPMLUpload> upload = pane.readImportFile(named);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->filename, QStringLiteral("My <b>Feeds<b> & more.opml"));
    EXPECT_EQ(upload->data, QByteArray("<opml/>"));
    EXPECT_TRUE(upload->boundary.startsWith(QStringLiteral("QuenlarkOPML-")));
    // A second read of the same file must give another boundary, so it is made per read and not
    // derived from the file.
    EXPECT_NE(pane.readImportFile(named)->boundary, upload->boundary);
}

TEST(ImportExportPane, TheControlsFollowTheSignInState)
{
    FakeOPMLImportAPI api;
    bool signedIn = false;
    // The flag is captured by reference, so the pane can see the later change through the same
    // callback.
    ImportExportPane pane(&api, [&signedIn] { return signedIn; });
    EXPECT_FALSE(pane.importButton()->isEnabled());
    EXPECT_FALSE(pane.exportButton()->isEnabled());
    EXPECT_FALSE(pane.includePrivate()->isEnabled());
    signedIn = true;
    // The pane is told to look at the sign-in state again; the test expects nothing from the
    // changed flag before this call.
    pane.resetSession();
    EXPECT_TRUE(pane.importButton()->isEnabled());
    EXPECT_TRUE(pane.includePrivate()->isEnabled());
    EXPECT_FALSE(pane.includePrivate()->isChecked());
}

} // namespace
