#pragma once

#include "Networking/OPMLFolderChoice.h"
#include "Networking/OPMLImportPlan.h"
#include "Networking/OPMLImportStatus.h"
#include "Networking/OPMLPreview.h"
#include "Networking/OPMLUpload.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <chrono>
#include <functional>
#include <optional>

class OPMLImportAPI;
class QPushButton;
class QVBoxLayout;
class SheetSpinner;
class SubscriptionLabel;

// The sheet that brings the subscriptions of an OPML file into the person's channels: the
// service previews the file, the person plans where each folder goes, the service imports it
// in the background while the sheet follows its progress, and the sheet shows the outcome with
// a retry of the failed feeds and a download of them as an OPML file.
class OPMLImportSheetController : public QDialog {
    Q_OBJECT
public:
    enum class Phase { loading, preview, importing, done };
    // Reloads the application's channels after the import changed them.
    using ReloadChannels = std::function<QCoro::Task<void>()>;

    // `api` none: the shared client; `reloadChannels` absent: the application state reloads.
    explicit OPMLImportSheetController(OPMLUpload upload, OPMLImportAPI* api = nullptr,
        ReloadChannels reloadChannels = {}, QWidget* parent = nullptr);
    ~OPMLImportSheetController() override;

    // How often the import's status is asked for while it runs.
    void setPollInterval(std::chrono::milliseconds interval) { m_pollInterval = interval; }
    // Consecutive failed status requests after which the sheet stops following the import.
    static constexpr int failedPollLimit = 5;

    Phase phase() const { return m_phase; }
    bool isBusy() const { return m_busy; }
    bool isFollowing() const { return m_following; }
    const OPMLFolderChoices& choices() const { return m_choices; }
    const std::optional<OPMLImportStatus>& status() const { return m_status; }
    QString titleText() const;
    QString subtitleText() const;
    QString errorText() const;
    QPushButton* primaryButton() const { return m_primaryButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* retryButton() const { return m_retryButton; }
    QPushButton* downloadButton() const { return m_downloadButton; }
    QWidget* body() const { return m_body; }

    // Writes the failed feeds of the shown status to `path` (mode 0600, replaced atomically);
    // false, with the reason on the error line, when that failed.
    bool saveFailedFeeds(const QString& path);

public Q_SLOTS:
    // Starts the import in the preview; closes the sheet in the other phases.
    void primaryAction();
    void reject() override;
    void startImport();
    void retryFailed();
    void downloadFailed();
    void toggleInvalid();

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showLoading();
    QCoro::Task<void> loadPreview();
    void showPreview();
    void updatePreviewCounts();
    QCoro::Task<void> runStart(OPMLImportPlan plan);
    QCoro::Task<void> runRetry(QString id);
    void track(const OPMLImportStatus& status);
    QCoro::Task<void> poll(QString id, int generation);
    // Ends following the import and says why.
    void stopFollowing(const QString& reason);
    void apply(const OPMLImportStatus& status);
    QWidget* statTiles(const OPMLImportStatus& status);
    QWidget* progressView(const OPMLImportStatus& status);
    QWidget* failedSection(const std::vector<OPMLImportStatus::Item>& items);
    // `sentence` with the paths of the previewed folders that joined the folder holding them,
    // or none when the file had no folder inside a folder.
    QWidget* mergedNote(const QString& sentence);
    void setBody(const std::vector<QWidget*>& views);
    void setBusy(bool busy);
    void showError(const std::optional<QString>& message);
    void refreshChannels();

    OPMLUpload m_upload;
    OPMLImportAPI* m_api;
    ReloadChannels m_reloadChannels;
    std::optional<OPMLPreview> m_preview;
    OPMLFolderChoices m_choices;
    std::optional<OPMLImportStatus> m_status;
    Phase m_phase = Phase::loading;
    bool m_busy = false;
    bool m_following = false;
    bool m_showsInvalid = false;
    // Names the newest polling loop; a newer one or the sheet's end stops older ones.
    int m_pollGeneration = 0;
    std::chrono::milliseconds m_pollInterval;

    SubscriptionLabel* m_titleLabel;
    SubscriptionLabel* m_subtitleLabel;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    SubscriptionLabel* m_errorLabel;
    QPushButton* m_primaryButton;
    QPushButton* m_cancelButton;
    QPushButton* m_retryButton;
    QPushButton* m_downloadButton;
    SheetSpinner* m_spinner;
    QPushButton* m_invalidToggle = nullptr;
    QWidget* m_invalidBox = nullptr;
};
