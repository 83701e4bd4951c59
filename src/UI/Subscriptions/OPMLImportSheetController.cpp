/*
 * Carries one OPML upload through a modal dialog, from preview and choice of destinations to
 * start, progress and result. Control runs from loadPreview to showPreview, then from startImport
 * through runStart to track, which starts poll; apply draws each status, and a retry joins again
 * at track. m_phase decides what the primary button does, and setBody swaps the content between
 * stages. Service requests run as detached coroutines that check a QPointer after each wait,
 * because the dialog may be gone by then. Raising m_pollGeneration is what ends a polling loop.
 */
#include "UI/Subscriptions/OPMLImportSheetController.h"

#include "Support/Theme.h"

#include "Networking/APIClient.h"
#include "Networking/APIError.h"
#include "Networking/OPMLImportAPI.h"
#include "Networking/OPMLPreviewCounts.h"
#include "State/AppState.h"
#include "Support/AppError.h"
#include "Support/DetachedTask.h"
#include "Support/PrivateFiles.h"
#include "UI/Foundation/PlainText.h"
#include "UI/Foundation/SheetFrame.h"
#include "UI/Subscriptions/FolderChannelPlanView.h"
#include "UI/Subscriptions/ImportSheetLayout.h"
#include "UI/Subscriptions/SheetSpinner.h"
#include "UI/Subscriptions/SubscriptionLabel.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QCloseEvent>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using namespace std::chrono_literals;

constexpr int importSheetWidth = 560;
// The width between the side margins, shared by the body and the wrapping labels so that both end
// at the same edge.
constexpr int importTextWidth = importSheetWidth - 2 * SheetFrame::sideMargin;

// The way channels are reloaded when the constructor is given no function for it.
QCoro::Task<void> reloadThroughAppState()
{
    co_await AppState::shared().loadChannels();
}

SubscriptionLabel* wrappingLabel(const QString& text, qreal size, const DynamicColor& colour)
{
    auto* label = subscriptionLabel(text, size, QFont::Normal, colour);
    label->setMaximumLines(20);
    label->setMaximumWidth(importTextWidth);
    return label;
}

QPushButton* sheetButton(const QString& title)
{
    auto* button = new QPushButton(title);
    // Without this, QDialog lets whichever button has the focus act as the default for Return. The
    // default is set explicitly instead.
    button->setAutoDefault(false);
    button->setMinimumWidth(80);
    return button;
}

// Groups digits as the person's locale does: 12345 reads "12,345" in American English.
QString localized(qint64 n)
{
    return QLocale().toString(n);
}

} // namespace

// m_bodyLayout is built on m_body, so the class must go on declaring m_body first: members are
// initialised in the order of declaration. A given `api` is borrowed and must outlive the dialog's
// requests.
OPMLImportSheetController::OPMLImportSheetController(
    OPMLUpload upload, OPMLImportAPI* api, ReloadChannels reloadChannels, QWidget* parent)
    : QDialog(parent)
    , m_upload(std::move(upload))
    , m_api(api ? api : &APIClient::shared())
    , m_reloadChannels(reloadChannels ? std::move(reloadChannels) : ReloadChannels(reloadThroughAppState))
    , m_pollInterval(2s)
    , m_titleLabel(subscriptionLabel(tr("Import from OPML"), 17, QFont::DemiBold, Theme::label()))
    , m_subtitleLabel(wrappingLabel(QString(), 13, Theme::secondaryLabel()))
    , m_body(new QWidget)
    , m_bodyLayout(new QVBoxLayout(m_body))
    , m_errorLabel(wrappingLabel(QString(), 13, DynamicColor::fixed(QColor(0xd7, 0x26, 0x26))))
    , m_primaryButton(sheetButton(QString()))
    , m_cancelButton(sheetButton(tr("Cancel")))
    , m_retryButton(sheetButton(tr("Retry failed")))
    , m_downloadButton(sheetButton(tr("Download failed")))
    , m_spinner(new SheetSpinner)
{
    setWindowTitle(tr("Import from OPML"));
    setWindowModality(Qt::WindowModal);

    m_subtitleLabel->setFullText(m_upload.filename);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(16);
    m_errorLabel->hide();

    m_primaryButton->setDefault(true);
    m_retryButton->setIcon(QIcon::fromTheme(QStringLiteral("view-refresh")));
    m_downloadButton->setIcon(QIcon::fromTheme(QStringLiteral("document-save")));
    connect(m_primaryButton, &QPushButton::clicked, this, &OPMLImportSheetController::primaryAction);
    connect(m_cancelButton, &QPushButton::clicked, this, &OPMLImportSheetController::reject);
    connect(m_retryButton, &QPushButton::clicked, this, &OPMLImportSheetController::retryFailed);
    connect(m_downloadButton, &QPushButton::clicked, this, &OPMLImportSheetController::downloadFailed);

    new SheetFrame(this,
        { .title = m_titleLabel, .subtitle = m_subtitleLabel, .body = m_body, .error = m_errorLabel,
            .leading = { m_spinner }, .buttons = { m_downloadButton, m_retryButton, m_cancelButton, m_primaryButton } },
        { .width = importSheetWidth });
    m_body->setFixedWidth(importTextWidth);

    // A QCoro task runs at once up to its first wait, so the loading body has to be in place
    // before the request starts.
    showLoading();
    detach(loadPreview());
}

OPMLImportSheetController::~OPMLImportSheetController() = default;

QString OPMLImportSheetController::titleText() const
{
    return m_titleLabel->fullText();
}

QString OPMLImportSheetController::subtitleText() const
{
    return m_subtitleLabel->fullText();
}

QString OPMLImportSheetController::errorText() const
{
    // isHidden() asks about the label itself, where isVisible() would also be false while the
    // dialog is not on screen.
    return m_errorLabel->isHidden() ? QString() : m_errorLabel->fullText();
}

void OPMLImportSheetController::showLoading()
{
    m_phase = Phase::loading;
    auto* loading = new QWidget;
    auto* column = new QVBoxLayout(loading);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(10);
    auto* spinner = new SheetSpinner;
    spinner->setRunning(true);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    column->addWidget(subscriptionLabel(tr("Reading %1…").arg(m_upload.filename), 13, QFont::Normal,
                          Theme::secondaryLabel()),
        0, Qt::AlignHCenter);
    setBody({ loading });
    m_primaryButton->setText(tr("Import"));
    // Stays off until updatePreviewCounts, at the end of showPreview, finds something to import.
    m_primaryButton->setEnabled(false);
    m_primaryButton->show();
    m_cancelButton->setText(tr("Cancel"));
    m_cancelButton->show();
    m_retryButton->hide();
    m_downloadButton->hide();
}

QCoro::Task<void> OPMLImportSheetController::loadPreview()
{
    QPointer<OPMLImportSheetController> self(this);
    OPMLImportAPI* api = m_api;
    try {
        OPMLPreview preview = co_await api->previewOPML(m_upload);
        // The sheet can be closed and deleted while the service answers. Until this test has
        // passed, no member may be used.
        if (!self)
            co_return;
        // Resolving against an empty map yields each folder's own proposal. Writing these down
        // gives every folder a record, which matters to the plan's skippedRole, as that reads
        // recorded choices only. The loop has to finish before `preview` is moved from.
        m_choices.clear();
        for (const OPMLPreviewFolder& folder : preview.folders)
            m_choices.insert_or_assign(folder.key, OPMLFolderChoice::resolved(folder, {}));
        m_preview = std::move(preview);
        showPreview();
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        // The phase remains loading, and no plan is shown. With the primary button hidden, the
        // remaining button becomes Close and answers Return.
        setBody({});
        m_primaryButton->hide();
        m_primaryButton->setText(QString());
        m_cancelButton->setText(tr("Close"));
        m_cancelButton->setDefault(true);
        m_retryButton->hide();
        m_downloadButton->hide();
        showError(APIError::serviceMessage(error));
    }
}

// Requires m_preview to be set, which loadPreview does just before the call.
void OPMLImportSheetController::showPreview()
{
    m_phase = Phase::preview;
    const OPMLPreview& preview = *m_preview;
    const QString name = preview.filename.isEmpty() ? m_upload.filename : preview.filename;
    m_subtitleLabel->setFullText(QStringLiteral("%1 · %2 in %3")
                                     .arg(name, OPMLImportStatus::plural(preview.totalFeeds, tr("feed")),
                                         OPMLImportStatus::plural(static_cast<qint64>(preview.folders.size()), tr("folder"))));

    // The plan works on its own copies of the preview and the choices. What the person picks gets
    // back here through onChange alone, and startImport builds its plan from the m_choices stored
    // there.
    auto* plan = new FolderChannelPlanView(preview, m_choices, 300);
    QPointer<OPMLImportSheetController> self(this);
    plan->onChange = [self](const OPMLFolderChoices& choices) {
        if (!self)
            return;
        self->m_choices = choices;
        self->updatePreviewCounts();
    };

    auto* invalidListHost = new QWidget;
    auto* invalidList = new QVBoxLayout(invalidListHost);
    invalidList->setContentsMargins(0, 0, 0, 0);
    invalidList->setSpacing(4);
    // Counts the unusable links while listing them. One without a title is listed by its address.
    qint64 invalid = 0;
    for (const OPMLPreviewFolder& folder : preview.folders) {
        for (const OPMLPreviewFeed& feed : folder.feeds) {
            if (feed.status != QLatin1String("invalid"))
                continue;
            ++invalid;
            const QString title = feed.title.isEmpty() ? feed.url : feed.title;
            invalidList->addWidget(wrappingLabel(
                title + QStringLiteral(" — ") + OPMLImportStatus::describe(feed.error), 12, Theme::secondaryLabel()));
        }
    }
    // The box and its toggle are kept as members for toggleInvalid; apply clears both when it
    // replaces this body.
    m_invalidBox = ImportSheetLayout::roundedBox(invalidListHost, 12);
    m_invalidBox->setVisible(m_showsInvalid);
    m_invalidToggle = new QPushButton;
    ImportSheetLayout::makeLink(m_invalidToggle, m_showsInvalid ? tr("Hide") : tr("Show"));
    m_invalidToggle->setAutoDefault(false);
    connect(m_invalidToggle, &QPushButton::clicked, this, &OPMLImportSheetController::toggleInvalid);

    auto* summary = new QWidget;
    auto* summaryRow = new QHBoxLayout(summary);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    summaryRow->setSpacing(4);
    auto* count = subscriptionLabel(OPMLImportStatus::plural(invalid, tr("link")) + tr(" can’t be imported."), 13,
        QFont::Normal, Theme::secondaryLabel());
    // The link follows its words, and the stretch after it takes the rest.
    count->keepWhole();
    summaryRow->addWidget(count);
    summaryRow->addWidget(m_invalidToggle);
    summaryRow->addStretch(1);
    // The toggle is a child of the summary, so a preview without invalid links shows neither.
    summary->setVisible(invalid > 0);
    summary->setObjectName(QStringLiteral("invalidSummary"));

    auto* section = new QWidget;
    auto* sectionLayout = new QVBoxLayout(section);
    sectionLayout->setContentsMargins(0, 0, 0, 0);
    sectionLayout->setSpacing(6);
    sectionLayout->addWidget(summary);
    sectionLayout->addWidget(m_invalidBox);

    std::vector<QWidget*> views { plan, section };
    // A null result means that no folder was merged, and no note is added.
    if (QWidget* merged = mergedNote(tr("Folders inside folders join the folder that holds them: %1.")))
        views.push_back(merged);
    setBody(views);
    m_primaryButton->setText(tr("Import"));
    m_primaryButton->show();
    m_cancelButton->setText(tr("Cancel"));
    m_cancelButton->setDefault(false);
    m_cancelButton->show();
    m_retryButton->hide();
    m_downloadButton->hide();
    // Comes last because it replaces the plain title set above and decides whether the button can
    // be pressed.
    updatePreviewCounts();
}

void OPMLImportSheetController::updatePreviewCounts()
{
    if (!m_preview)
        return;
    const OPMLPreviewCounts counts = OPMLPreviewCounts::make(*m_preview, m_choices);
    // Three new feeds, two to add and one private give "Import 6 feeds". With none of these but
    // four feeds already there, the title is plain "Import" and the button still works; with
    // nothing at all it is off.
    const qint64 n = counts.newFeeds + counts.toAdd + counts.privateFeeds;
    m_primaryButton->setText(n == 0 ? tr("Import") : tr("Import %1").arg(OPMLImportStatus::plural(n, tr("feed"))));
    m_primaryButton->setEnabled(!m_busy && n + counts.alreadyThere > 0);
}

void OPMLImportSheetController::toggleInvalid()
{
    m_showsInvalid = !m_showsInvalid;
    if (m_invalidToggle)
        ImportSheetLayout::makeLink(m_invalidToggle, m_showsInvalid ? tr("Hide") : tr("Show"));
    if (m_invalidBox)
        m_invalidBox->setVisible(m_showsInvalid);
    // Showing or hiding the box changes the height the dialog needs.
    adjustSize();
}

void OPMLImportSheetController::primaryAction()
{
    // In the other phases the same button reads Done or Close, and goes through reject() for its
    // busy test.
    if (m_phase == Phase::preview)
        startImport();
    else
        reject();
}

// Cancel and Escape end here. While a start or retry request is under way it does nothing, so the
// dialog stays to receive the answer.
void OPMLImportSheetController::reject()
{
    if (!m_busy)
        QDialog::reject();
}

void OPMLImportSheetController::closeEvent(QCloseEvent* event)
{
    // The window's own close control arrives as this event, so busy is tested here too. An ignored
    // close event leaves the window open.
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void OPMLImportSheetController::hideEvent(QHideEvent* event)
{
    // A polling loop still waiting out its interval sees the new number at its next test and ends,
    // so the hidden sheet sends no further requests.
    ++m_pollGeneration;
    m_following = false;
    // The import goes on without the sheet; what it already added should show.
    if (m_phase == Phase::importing)
        refreshChannels();
    QDialog::hideEvent(event);
}

// Ending busy enables the primary button whatever the counts say. Callers set its proper state
// afterwards, through updatePreviewCounts or apply.
void OPMLImportSheetController::setBusy(bool busy)
{
    m_busy = busy;
    m_primaryButton->setEnabled(!busy);
    m_retryButton->setEnabled(!busy);
    m_cancelButton->setEnabled(!busy);
    m_spinner->setRunning(busy);
}

void OPMLImportSheetController::startImport()
{
    // A second press while the first request is under way must not start another import.
    if (!m_preview || m_busy)
        return;
    // The plan is fixed here from the current choices, before any wait.
    OPMLImportPlan plan = OPMLImportPlan::make(*m_preview, m_choices);
    showError(std::nullopt);
    setBusy(true);
    // Replaced by apply when the start succeeds and by updatePreviewCounts when it fails.
    m_primaryButton->setText(tr("Starting…"));
    detach(runStart(std::move(plan)));
}

QCoro::Task<void> OPMLImportSheetController::runStart(OPMLImportPlan plan)
{
    QPointer<OPMLImportSheetController> self(this);
    OPMLImportAPI* api = m_api;
    try {
        const OPMLImportStatus status = co_await api->startOPMLImport(m_upload, std::move(plan));
        if (!self)
            co_return;
        // Has to come before track(), because apply enables the primary button according to
        // m_busy.
        setBusy(false);
        // The service may have made channels already.
        refreshChannels();
        track(status);
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        setBusy(false);
        // Brings back the counted title in place of "Starting…", so the person can try again with
        // the same choices.
        updatePreviewCounts();
        showError(APIError::serviceMessage(error));
    }
}

void OPMLImportSheetController::retryFailed()
{
    if (!m_status || m_busy)
        return;
    showError(std::nullopt);
    setBusy(true);
    // The id is copied into the coroutine, since apply replaces m_status while the retry's answer
    // is being handled.
    detach(runRetry(m_status->id));
}

QCoro::Task<void> OPMLImportSheetController::runRetry(QString id)
{
    QPointer<OPMLImportSheetController> self(this);
    OPMLImportAPI* api = m_api;
    try {
        const OPMLImportStatus status = co_await api->retryOPMLImport(std::move(id));
        if (!self)
            co_return;
        setBusy(false);
        // A retry that finished at once added its feeds without a finish being seen again.
        const bool finishedAtOnce = status.done;
        // The phase is still done from the earlier run. If this status is done as well, apply sees
        // no change and does not reload the channels, so that is left to the lines below.
        track(status);
        if (finishedAtOnce)
            refreshChannels();
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        setBusy(false);
        showError(APIError::serviceMessage(error));
    }
}

// Each call opens a new generation. If a loop holds 3 and this call raises the number to 4, that
// loop ends at its next test and the new one runs with 4. A status that is already done is drawn
// without starting a loop.
void OPMLImportSheetController::track(const OPMLImportStatus& status)
{
    const int generation = ++m_pollGeneration;
    m_following = !status.done;
    apply(status);
    if (status.done)
        return;
    detach(poll(status.id, generation));
}

QCoro::Task<void> OPMLImportSheetController::poll(QString id, int generation)
{
    QPointer<OPMLImportSheetController> self(this);
    OPMLImportAPI* api = m_api;
    // Tests the pointer first, as a deleted dialog has no generation to read. It turns false once
    // track, hideEvent or stopFollowing raises the number.
    const auto current = [&] { return self && self->m_pollGeneration == generation; };
    int failures = 0;
    while (true) {
        // The wait comes before the first request because track has just drawn the status this
        // loop starts from.
        co_await QCoro::sleepFor(m_pollInterval);
        if (!current())
            co_return;
        try {
            const std::optional<OPMLImportStatus> status = co_await api->opmlImportStatus(id);
            if (!current())
                co_return;
            // An absent status is an answer and not a failed request, so it ends the loop at once
            // without counting towards the limit.
            if (!status) {
                stopFollowing(tr("The service no longer reports on this import, so its progress can’t be followed here."));
                co_return;
            }
            // Only failures in a row count: two failures, a success and one more failure leave the
            // count at 1.
            failures = 0;
            apply(*status);
            if (status->done) {
                m_following = false;
                co_return;
            }
        } catch (const std::exception& error) {
            if (!current())
                co_return;
            // An error that endsPolling picks out stops the loop straight away. Others are
            // swallowed until failedPollLimit of them have come in a row, so a short break in the
            // connection goes unmentioned.
            if (APIError::endsPolling(error) || ++failures >= failedPollLimit) {
                stopFollowing(tr("Couldn’t follow the import: %1").arg(APIError::serviceMessage(error)));
                co_return;
            }
        }
    }
}

// Gives up watching, not the import. The phase stays importing, so hideEvent still reloads the
// channels when the sheet goes away, and the last figures drawn stay on show.
void OPMLImportSheetController::stopFollowing(const QString& reason)
{
    ++m_pollGeneration;
    m_following = false;
    m_titleLabel->setFullText(tr("Import still running"));
    m_subtitleLabel->setFullText(tr("The import keeps running in the background; its progress can no longer be followed."));
    showError(reason);
}

void OPMLImportSheetController::apply(const OPMLImportStatus& status)
{
    // Must be worked out before m_phase changes below. It is true on the step into done only, so
    // the reload and the announcement at the end happen once per run and not on each status.
    const bool finishing = status.done && m_phase != Phase::done;
    if (status.done) {
        m_phase = Phase::done;
        m_titleLabel->setFullText(tr("Import finished"));
        m_subtitleLabel->setFullText(status.summary());
    } else {
        m_phase = Phase::importing;
        m_titleLabel->setFullText(tr("Importing feeds…"));
        m_subtitleLabel->setFullText(tr("You can close this window. The import keeps running in the background."));
    }
    // Kept for retryFailed, which needs the id, and for saveFailedFeeds, which writes the failed
    // feeds out.
    m_status = status;

    // Both belong to the preview body that setBody is about to delete; cleared, they leave
    // toggleInvalid nothing stale to touch.
    m_invalidBox = nullptr;
    m_invalidToggle = nullptr;
    std::vector<QWidget*> views { statTiles(status) };
    if (!status.done)
        views.push_back(progressView(status));
    // Decides further down whether a download is offered. The section on screen uses the wider
    // list built next.
    const std::vector<OPMLImportStatus::Item> failed = status.failedItems();
    // What did not come in: the feeds that failed and the links skipped as unusable.
    std::vector<OPMLImportStatus::Item> notImported;
    std::copy_if(status.items.begin(), status.items.end(), std::back_inserter(notImported), [](const auto& item) {
        return item.status == QLatin1String("failed") || item.status == QLatin1String("invalid");
    });
    // The counts are checked besides the list: if no such item is listed but the counts report
    // failed or invalid feeds, neither the section nor the "✓" line appears.
    if (!notImported.empty()) {
        views.push_back(failedSection(notImported));
    } else if (status.done && status.counts.failed == 0 && status.counts.invalid == 0) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* mark = subscriptionLabel(QStringLiteral("✓"), 13, QFont::Medium, DynamicColor::fixed(QColor(0x2e, 0xa0, 0x43)));
        mark->keepWhole();
        row->addWidget(mark);
        row->addWidget(subscriptionLabel(tr("Everything was imported."), 13, QFont::Normal, Theme::secondaryLabel()), 1);
        views.push_back(line);
    }
    if (status.done) {
        if (QWidget* merged = mergedNote(tr("Folders inside folders were merged into the folder that holds them: %1.")))
            views.push_back(merged);
    }
    setBody(views);

    m_primaryButton->show();
    m_primaryButton->setText(status.done ? tr("Done") : tr("Close"));
    m_primaryButton->setEnabled(!m_busy);
    m_cancelButton->hide();
    m_retryButton->setVisible(status.done && status.canRetry());
    // Offered after the finish, and only if at least one failed item has an address.
    m_downloadButton->setVisible(
        status.done && std::any_of(failed.begin(), failed.end(), [](const auto& item) { return item.url.has_value(); }));

    // Runs after the labels and buttons are up to date, so the alert for the subtitle finds the
    // summary already in it.
    if (finishing) {
        refreshChannels();
        QAccessibleEvent announcement(m_subtitleLabel, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
    }
}

QWidget* OPMLImportSheetController::statTiles(const OPMLImportStatus& status)
{
    auto* tiles = new QWidget;
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const std::pair<QString, qint64> entries[] = {
        { tr("Added"), status.counts.added },
        { tr("Duplicates"), status.counts.alreadySubscribed },
        { tr("Failed"), status.counts.failed },
        { tr("Skipped"), status.counts.invalid },
    };
    for (const auto& [title, count] : entries) {
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(subscriptionLabel(title, 12, QFont::Normal, Theme::secondaryLabel()));
        column->addWidget(subscriptionLabel(localized(count), 17, QFont::Medium, Theme::label()));
        QWidget* box = ImportSheetLayout::roundedBox(content, 12);
        // Joins title and figure on the box, so that assistive technology can read a tile as one
        // thing.
        box->setAccessibleName(QStringLiteral("%1: %2").arg(title).arg(count));
        // The same stretch for each tile shares the row's width evenly.
        row->addWidget(box, 1);
    }
    return tiles;
}

QWidget* OPMLImportSheetController::progressView(const OPMLImportStatus& status)
{
    const qint64 total = status.counts.total;
    // Whatever is no longer pending counts as processed, failures included: 40 feeds with 10
    // pending read "30 of 40 feeds".
    const qint64 processed = total - status.counts.pending;
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* line = new QHBoxLayout;
    auto* label = subscriptionLabel(tr("%1 of %2 feeds").arg(localized(processed), localized(total)), 13, QFont::Normal,
        Theme::secondaryLabel());
    label->setObjectName(QStringLiteral("progressText"));
    line->addWidget(label, 1);
    auto* spinner = new SheetSpinner;
    spinner->setRunning(true);
    line->addWidget(spinner);
    column->addLayout(line);
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("progressBar"));
    bar->setTextVisible(false);
    bar->setRange(0, 1000);
    // Thousandths let the bar move in small steps: 30 of 40 gives 750. Multiplying first matters,
    // since 30 / 40 in whole numbers is 0. A total below 1 shows a full bar and avoids dividing by
    // zero.
    bar->setValue(total < 1 ? 1000 : static_cast<int>(1000 * processed / total));
    column->addWidget(bar);
    return view;
}

// Joins the merged paths of all folders into the one place in `sentence`. Returns null when there
// are none or no preview is held, so callers must test the result.
QWidget* OPMLImportSheetController::mergedNote(const QString& sentence)
{
    QStringList paths;
    if (m_preview) {
        for (const OPMLPreviewFolder& folder : m_preview->folders)
            for (const QString& path : folder.mergedFolders)
                paths.append(path);
    }
    if (paths.isEmpty())
        return nullptr;
    SubscriptionLabel* note = wrappingLabel(sentence.arg(paths.join(QStringLiteral(", "))), 12, Theme::secondaryLabel());
    note->setObjectName(QStringLiteral("mergedNote"));
    return note;
}

QWidget* OPMLImportSheetController::failedSection(const std::vector<OPMLImportStatus::Item>& items)
{
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    auto* mark = subscriptionLabel(QStringLiteral("!"), 13, QFont::Bold, DynamicColor::fixed(QColor(0xd7, 0x26, 0x26)));
    mark->keepWhole();
    header->addWidget(mark);
    header->addWidget(subscriptionLabel(tr("Feeds that didn’t import"), 13, QFont::Medium,
                          Theme::label()),
        1);

    auto* listHost = new QWidget;
    auto* list = new QVBoxLayout(listHost);
    list->setContentsMargins(0, 10, 0, 10);
    list->setSpacing(8);
    for (size_t i = 0; i < items.size(); ++i) {
        const OPMLImportStatus::Item& item = items[i];
        // Lines go between entries, so the first has none above it.
        if (i > 0) {
            auto* separator = new QFrame;
            separator->setFrameShape(QFrame::HLine);
            separator->setFrameShadow(QFrame::Sunken);
            list->addWidget(separator);
        }
        // Takes the first that is present: the title, the address, then a fixed text, so that no
        // row is left nameless.
        QString name = !item.title.isEmpty() ? item.title
            : item.url && !item.url->isEmpty() ? *item.url
                                               : tr("Untitled feed");
        if (item.isPrivate)
            name += tr(" · private");
        QString detail = OPMLImportStatus::describe(item.error);
        if (!item.channelName.isEmpty())
            detail += QStringLiteral(" · ") + item.channelName;
        auto* entry = new QWidget;
        auto* column = new QVBoxLayout(entry);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(subscriptionLabel(name, 13, QFont::Normal, Theme::label()));
        column->addWidget(subscriptionLabel(detail, 12, QFont::Normal, Theme::secondaryLabel()));
        // The row may show just the title; the tooltip adds the address.
        if (item.url)
            PlainText::setToolTip(*entry, *item.url);
        list->addWidget(entry);
    }

    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(header);
    // The box adds no inset at top and bottom, because the list has margins of 10 there that
    // scroll along with it. Past 220 the list scrolls inside the box.
    layout->addWidget(ImportSheetLayout::roundedBox(ImportSheetLayout::scrolling(listHost, 220), 12, 0));
    return section;
}

// The layout takes over the new views. An empty list leaves the body blank, which loadPreview uses
// after a failure.
void OPMLImportSheetController::setBody(const std::vector<QWidget*>& views)
{
    while (QLayoutItem* item = m_bodyLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // deleteLater() waits for the event loop, so without hiding them first the old views
            // would stay on screen beside the new ones.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the layout item over to the caller; deleting it does not delete the
        // widget it held.
        delete item;
    }
    for (QWidget* view : views)
        m_bodyLayout->addWidget(view);
    adjustSize();
}

void OPMLImportSheetController::showError(const std::optional<QString>& text)
{
    // An absent text and an empty one both clear the label. It is hidden before adjustSize() so
    // that the dialog can give back the space, and an alert goes out only when there is something
    // to read.
    const QString shown = text.value_or(QString());
    m_errorLabel->setFullText(shown);
    m_errorLabel->setVisible(!shown.isEmpty());
    adjustSize();
    if (!shown.isEmpty()) {
        QAccessibleEvent announcement(m_errorLabel, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
    }
}

void OPMLImportSheetController::refreshChannels()
{
    // Nothing waits for the reload or learns how it went, so hideEvent can call this while the
    // sheet is closing.
    detach(m_reloadChannels());
}

void OPMLImportSheetController::downloadFailed()
{
    if (!m_status)
        return;
    auto* dialog = new QFileDialog(this, tr("Save Failed Feeds"),
        QDir::home().filePath(QStringLiteral("quenlark-failed-feeds.opml")), tr("OPML files (*.opml)"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("opml"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The sheet is the connection's context, so the call is dropped if it is destroyed first. The
    // status is read when a file is picked, not when the dialog opens.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { saveFailedFeeds(path); });
    dialog->open();
}

// Returns true only once the file is written. With no status there is nothing to save and no
// message; a failed write shows its reason in the sheet.
bool OPMLImportSheetController::saveFailedFeeds(const QString& path)
{
    if (!m_status)
        return false;
    // The file may list private feed addresses: it is the owner's alone.
    if (PrivateFiles::writeFile(path, m_status->failedFeedsOPML().toUtf8()))
        return true;
    showError(tr("Couldn’t save the file: %1").arg(tr("The file couldn’t be written at this place.")));
    return false;
}
