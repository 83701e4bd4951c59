#pragma once

#include "Networking/OPMLUpload.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class OPMLImportAPI;
class QCheckBox;
class QPushButton;

// The content of the settings window's "Import & Export" pane: import an OPML file from
// another feed reader through the import sheet, and export the feeds of the person's own
// channels to a file they choose, with or without private subscriptions.
class ImportExportPane : public QWidget {
    Q_OBJECT
public:
    // `api` none: the shared client. `isSignedIn` absent: whether the authentication store
    // holds a session.
    explicit ImportExportPane(OPMLImportAPI* api = nullptr, std::function<bool()> isSignedIn = {},
        QWidget* parent = nullptr);

    // Import files above this size are refused before they are read.
    static constexpr qint64 importByteLimit = 16 * 1024 * 1024;

    QPushButton* importButton() const { return m_importButton; }
    QPushButton* exportButton() const { return m_exportButton; }
    QCheckBox* includePrivate() const { return m_includePrivate; }
    // The last status the pane reported, empty when cleared.
    QString statusText() const { return m_statusText; }
    bool statusIsError() const { return m_statusIsError; }

    // The sign-in state changed: the controls follow it and the status line clears.
    void resetSession();
    // The file at `path` as an upload for the import sheet; absent, with the reason on the
    // status line, when it is too large or cannot be read.
    std::optional<OPMLUpload> readImportFile(const QString& path);
    // Presents the import sheet for `path`.
    void importFile(const QString& path);
    // Exports to `path`, with private subscriptions when `includePrivate`.
    QCoro::Task<void> exportTo(QString path, bool includePrivate);

public Q_SLOTS:
    void importOPML();
    void exportOPML();

Q_SIGNALS:
    // The pane's status line: the settings pane that holds it shows, colours and announces it.
    void statusChanged(const QString& text, bool isError);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateEnabled();
    void showStatus(const QString& text, bool isError);
    bool windowShowsSheet() const;

    OPMLImportAPI* m_api;
    std::function<bool()> m_isSignedIn;
    QPushButton* m_importButton;
    QPushButton* m_exportButton;
    QCheckBox* m_includePrivate;
    QString m_statusText;
    bool m_statusIsError = false;
};
