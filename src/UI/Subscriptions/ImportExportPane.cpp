/*
 * Offers import and export of OPML files to a person who is signed in. An import runs from a file
 * dialog through a size-limited read to a sheet that takes the upload over; an export runs from a
 * save dialog to a coroutine that writes the file. Both begin by giving way to a sheet already on
 * the window and by clearing the last status. Read failures and export results leave through
 * showStatus, and updateEnabled keeps the controls in step with the sign-in test.
 */
#include "UI/Subscriptions/ImportExportPane.h"

#include "Auth/AuthStore.h"
#include "Networking/APIClient.h"
#include "Networking/OPMLImportAPI.h"
#include "Support/DetachedTask.h"
#include "Support/PrivateFiles.h"
#include "UI/Settings/SettingsSection.h"
#include "UI/Subscriptions/OPMLExportSaver.h"
#include "UI/Subscriptions/OPMLImportSheetController.h"
#include "UI/Subscriptions/SheetViewController.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// The sign-in test is kept as a function and asked anew by updateEnabled, so the controls follow
// the session of the moment and not the one at construction. A given `api` is borrowed and must
// outlive the pane.
ImportExportPane::ImportExportPane(OPMLImportAPI* api, std::function<bool()> isSignedIn, QWidget* parent)
    : QWidget(parent)
    , m_api(api ? api : &APIClient::shared())
    , m_isSignedIn(isSignedIn ? std::move(isSignedIn) : [] { return AuthStore::shared().session().has_value(); })
    , m_importButton(new QPushButton(tr("Import OPML…")))
    , m_exportButton(new QPushButton(tr("Export OPML…")))
    , m_includePrivate(new QCheckBox)
{
    m_includePrivate->setChecked(false);
    // The box has no text of its own, because its row shows the title, so assistive technology
    // needs the name set here.
    m_includePrivate->setAccessibleName(tr("Include private subscriptions"));
    connect(m_importButton, &QPushButton::clicked, this, &ImportExportPane::importOPML);
    connect(m_exportButton, &QPushButton::clicked, this, &ImportExportPane::exportOPML);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(26);
    layout->addWidget(new SettingsSection(tr("Import"),
        {SettingsSection::row(tr("Import from OPML"),
            tr("Bring your subscriptions from another feed reader. Folders become private channels, and you choose "
               "where each one goes before anything is added."),
            m_importButton)},
        std::nullopt));
    layout->addWidget(new SettingsSection(tr("Export"),
        {SettingsSection::row(
             tr("Export to OPML"), tr("The feeds in channels you own, one folder per channel."), m_exportButton),
            SettingsSection::row(tr("Include private subscriptions"),
                tr("Private subscription links contain your personal access token, so keep the file private."),
                m_includePrivate)},
        std::nullopt));
    layout->addStretch(1);
    updateEnabled();
}

void ImportExportPane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The session may have changed while the pane was hidden.
    updateEnabled();
}

void ImportExportPane::resetSession()
{
    updateEnabled();
    showStatus(QString(), false);
}

void ImportExportPane::updateEnabled()
{
    const bool signedIn = m_isSignedIn();
    m_importButton->setEnabled(signedIn);
    m_exportButton->setEnabled(signedIn);
    m_includePrivate->setEnabled(signedIn);
}

void ImportExportPane::showStatus(const QString& text, bool isError)
{
    // Stored before the signal goes out, so that a slot calling statusText() or statusIsError()
    // gets the new values.
    m_statusText = text;
    m_statusIsError = isError;
    Q_EMIT statusChanged(text, isError);
}

bool ImportExportPane::windowShowsSheet() const
{
    return SheetViewController::windowHasSheet(window());
}

void ImportExportPane::importOPML()
{
    if (windowShowsSheet())
        return;
    showStatus(QString(), false);
    auto* dialog = new QFileDialog(this, tr("Choose an OPML file exported from another feed reader."), QDir::homePath());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilters({ tr("OPML files (*.opml *.xml)"), tr("All files (*)") });
    dialog->setLabelText(QFileDialog::Accept, tr("Choose"));
    // open() returns at once and nothing here keeps the dialog, so it has to delete itself when it
    // closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ImportExportPane> self(this);
    // Fires for an accepted file only; cancelling leaves the pane with its status cleared. The
    // pane is also the timer's context, so the delayed call is dropped if the pane is destroyed
    // first.
    connect(dialog, &QFileDialog::fileSelected, this, [self](const QString& path) {
        // After the file dialog has gone, so that the import sheet takes its place.
        QTimer::singleShot(0, self, [self, path] {
            if (self)
                self->importFile(path);
        });
    });
    dialog->open();
}

std::optional<OPMLUpload> ImportExportPane::readImportFile(const QString& path)
{
    const QFileInfo info(path);
    // A missing file has size 0 and passes this test; exists() tells it apart further down. The
    // limit itself is allowed: 16,777,216 bytes go on, one more is refused.
    if (info.size() > importByteLimit) {
        showStatus(tr("Couldn’t open the file: %1").arg(tr("The file is larger than 16 MB.")), true);
        return std::nullopt;
    }
    // The limit is handed on as well, since the file may have changed after its size was taken.
    std::optional<QByteArray> bytes = PrivateFiles::readFile(path, importByteLimit);
    if (!bytes) {
        showStatus(tr("Couldn’t open the file: %1")
                       .arg(info.exists() ? tr("The file couldn’t be read.") : tr("The file doesn’t exist.")),
            true);
        return std::nullopt;
    }
    return OPMLUpload { std::move(*bytes), info.fileName(), OPMLUpload::newBoundary() };
}

void ImportExportPane::importFile(const QString& path)
{
    // On failure the reason is already on the status line, so there is nothing more to say here.
    std::optional<OPMLUpload> upload = readImportFile(path);
    if (!upload)
        return;
    // The empty function makes the sheet use its default way of reloading channels. Its parent is
    // the whole window rather than this pane, so that it is modal to that window.
    auto* sheet = new OPMLImportSheetController(std::move(*upload), m_api, {}, window());
    sheet->setWindowFlags(sheet->windowFlags() | Qt::Sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void ImportExportPane::exportOPML()
{
    if (windowShowsSheet())
        return;
    showStatus(QString(), false);
    // The choice in force when the panel opens is the one the export follows.
    const bool includePrivate = m_includePrivate->isChecked();
    auto* dialog = new QFileDialog(this, tr("Export the feeds in channels you own. Each channel becomes a folder."),
        QDir::home().filePath(OPMLUpload::defaultExportFilename(QDateTime::currentDateTimeUtc())), tr("OPML files (*.opml)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without its extension is saved as an OPML file all the same.
    dialog->setDefaultSuffix(QStringLiteral("opml"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The privacy choice is captured by value, so a later change of the box does not reach an
    // export under way.
    connect(dialog, &QFileDialog::fileSelected, this,
        [this, includePrivate](const QString& path) { detach(exportTo(path, includePrivate)); });
    dialog->open();
}

// Takes `path` by value because the coroutine goes on after the signal that supplied the string
// has returned.
QCoro::Task<void> ImportExportPane::exportTo(QString path, bool includePrivate)
{
    QPointer<ImportExportPane> self(this);
    m_exportButton->setEnabled(false);
    OPMLImportAPI* api = m_api;
    const OPMLExportSaver::Outcome outcome = co_await OPMLExportSaver::exportTo(*api, includePrivate, std::move(path));
    // The pane may have been destroyed during the wait, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    showStatus(outcome.text, outcome.isError);
    // Goes through the sign-in test instead of simply enabling the button, as the session may have
    // ended while the export ran.
    updateEnabled();
}
