// The article's saved highlights: fetched, marked in either mode and focused; and new ones:
// the selection captured, offered in a menu, linked to or saved with a note.

#include "UI/Reader/ReaderViewController.h"

#include "Reader/ArticleExtractor.h"
#include "Reader/ReaderSelectionError.h"
#include "State/AppState.h"
#include "Support/AppConfig.h"
#include "Support/AppError.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/Reader/ArticleHighlightList.h"
#include "UI/Reader/HighlightAnnotationOverlayView.h"
#include "UI/Reader/HighlightNoteController.h"
#include "UI/Reader/HighlightOrder.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "UI/Reader/ReaderWebView.h"
#include "UI/Reader/SelectionMenu.h"
#include "UI/Subscriptions/SheetViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTextBrowser>

namespace {
// Prefers the message an AppError carries, and falls back to what() read as UTF-8 for other
// exceptions. The result is shown to the user as it is.
QString readerErrorText(const std::exception& error)
{
    if (const auto* known = dynamic_cast<const AppError*>(&error))
        return known->message();
    return QString::fromUtf8(error.what());
}

// A missing id becomes JSON null rather than 0, so the script can tell "no highlight" from an id.
// The number travels as a double, which holds whole numbers exactly up to 2^53.
QJsonValue readerIDValue(std::optional<qint64> id)
{
    return id ? QJsonValue(double(*id)) : QJsonValue(QJsonValue::Null);
}

// Goes through the selection's own encoder and parses the text back, so the script receives the
// same field names that HighlightSelection::decode reads in captureSelection.
QJsonObject selectionObject(const HighlightSelection& selection)
{
    JSONObjectWriter json;
    selection.encode(json);
    return QJsonDocument::fromJson(json.toJson()).object();
}

// The calls into the highlights script, built outside the coroutines that await them.
QCoro::Task<QVariant> markInPage(ReaderWebView& page, const std::vector<Highlight>& highlights,
    std::optional<qint64> focusID, bool showAnnotations, std::optional<qint64> selectedID)
{
    // Only the id and the text used to find the passage are sent: the quote with its prefix and
    // suffix. Notes stay out of the page.
    QJsonArray items;
    for (const Highlight& highlight : highlights)
        items.append(QJsonObject { { QStringLiteral("id"), double(highlight.id) }, { QStringLiteral("quote"), highlight.quote },
            { QStringLiteral("prefix"), highlight.prefix }, { QStringLiteral("suffix"), highlight.suffix } });
    return page.run(
        QStringLiteral("return globalThis.quenlarkHighlights.mark(items, focusedID, showAnnotations, selectedID)"),
        { QStringLiteral("items"), QStringLiteral("focusedID"), QStringLiteral("showAnnotations"), QStringLiteral("selectedID") },
        { items, readerIDValue(focusID), showAnnotations, readerIDValue(selectedID) });
}

QCoro::Task<QVariant> captureInPage(ReaderWebView& page)
{
    return page.run(QStringLiteral("return globalThis.quenlarkHighlights.capture()"), {}, {});
}

QCoro::Task<QVariant> linkInPage(ReaderWebView& page, const QString& slug, const HighlightSelection& selection, const QString& view)
{
    const QString origin = AppConfig::webOrigin().toString(QUrl::StripTrailingSlash);
    return page.run(
        QStringLiteral("return globalThis.quenlarkHighlights.selectionLink(origin, slug, selection, view)"),
        { QStringLiteral("origin"), QStringLiteral("slug"), QStringLiteral("selection"), QStringLiteral("view") },
        { origin, slug, selectionObject(selection), view });
}
} // namespace

// Answers for the mode that was rendered, not the mode set in the preferences. The two strings are
// compared literally in captureSelection, runCopySelectionLink and createHighlight, and are sent
// as a new highlight's sourceView, so a change here must be made in all of them.
QString ReaderViewController::viewName() const
{
    return m_renderedMode == AppConfig::ReaderMode::reader ? QStringLiteral("reader") : QStringLiteral("web");
}

// The pending focus is a one-time request that runRestore clears once it has been served, while
// the selection lasts. If the document isn't ready, nothing more happens here: showReadyArticle
// calls restoreHighlights when the article opens, and the pending id is picked up then.
void ReaderViewController::focusHighlight(const Highlight& highlight)
{
    m_pendingFocusID = highlight.id;
    m_selectedHighlightID = highlight.id;
    if (m_documentReady)
        restoreHighlights();
}

void ReaderViewController::hoverHighlight(std::optional<qint64> id)
{
    if (m_renderedMode == AppConfig::ReaderMode::web)
        webAnnotations().hoverHighlight(id);
    else
        m_nativeReader->hoverHighlight(id);
}

// Clears the state of both modes, whichever is on show. The pending focus goes too, so a later
// restore won't jump to a highlight the user has left. Callers that want a new focus must set it
// after this call, as createHighlight does.
void ReaderViewController::dismissHighlightAnnotations()
{
    m_pendingFocusID.reset();
    m_nativeReader->dismissHighlightAnnotations();
    ReaderHighlightAnnotations& annotations = webAnnotations();
    annotations.selectedID.reset();
    annotations.dismissHover();
    annotationSelected(std::nullopt);
}

// Marks the highlights when the list is known and otherwise fetches it; a successful fetch calls
// back in here. Each pass raises the generation, which cancels a restore still waiting: starting
// from 4, the call that fetches makes it 5 and the call after the fetch makes it 6, and only the
// restore holding 6 may finish.
void ReaderViewController::restoreHighlights()
{
    if (!m_currentItemID || !m_state.hasSession())
        return;
    m_highlightGeneration += 1;
    if (!m_articleHighlights) {
        fetchHighlights();
        return;
    }
    runRestore(m_highlightGeneration, m_renderGeneration, AppConfig::readerMode() == AppConfig::ReaderMode::web);
}

// Answers at once from the loaded list, or starts a fetch whose end reports through
// onHighlightsLoaded or onHighlightsFailed. Without an article or a session, nothing is reported.
void ReaderViewController::requestHighlights()
{
    if (m_articleHighlights) {
        if (onHighlightsLoaded)
            onHighlightsLoaded(*m_articleHighlights);
    } else if (m_currentItemID && m_state.hasSession()) {
        fetchHighlights();
    }
}

// Raising the fetch generation makes a running fetch drop its answer, and clearing the flag lets a
// new one start before the old one has ended.
void ReaderViewController::forgetHighlights()
{
    m_articleHighlights.reset();
    m_highlightsFetchGeneration += 1;
    m_fetchingHighlights = false;
}

// Loads the list once for the current article; calls made during a fetch join it by returning
// early. Callers must have checked that m_currentItemID is set, since it is dereferenced here.
QCoro::Task<void> ReaderViewController::fetchHighlights()
{
    if (m_fetchingHighlights)
        co_return;
    m_fetchingHighlights = true;
    QPointer<ReaderViewController> self(this);
    // Only forgetHighlights changes this number. If fetch A starts at 3 and the list is then
    // forgotten, the number becomes 4 and fetch B may start. When A ends, 3 no longer equals 4, so
    // A leaves without touching the flag, which now belongs to B.
    const qint64 generation = m_highlightsFetchGeneration;
    const std::function<bool()> isCurrent = [self, generation] {
        return self && self->m_highlightsFetchGeneration == generation;
    };
    const std::optional<QString> slug = m_bookmark ? std::optional<QString>(m_bookmark->slug) : std::nullopt;
    std::optional<std::vector<Highlight>> fetched;
    try {
        fetched = co_await ArticleHighlightList::fetch(m_state.api(), *m_currentItemID, slug, isCurrent);
    } catch (const std::exception& error) {
        if (!isCurrent())
            co_return;
        self->m_fetchingHighlights = false;
        const QString message = readerErrorText(error);
        if (self->onHighlightsFailed)
            self->onHighlightsFailed(message);
        // The list's listener hears of every current failure, but an alert appears only when the
        // user was waiting to be taken to a highlight.
        if (self->m_pendingFocusID)
            self->reportHighlightError(message);
        co_return;
    }
    if (!fetched || !isCurrent())
        co_return;
    self->m_fetchingHighlights = false;
    // The list is stored before the callbacks run, so a listener that calls requestHighlights gets
    // it at once instead of starting another fetch.
    self->m_articleHighlights = std::move(*fetched);
    self->m_highlightCount = int(self->m_articleHighlights->size());
    if (self->onHighlightCountChanged)
        self->onHighlightCountChanged(self->m_highlightCount);
    if (self->onHighlightsLoaded)
        self->onHighlightsLoaded(*self->m_articleHighlights);
    // A callback may have closed the pane, hence the check before marking.
    if (self)
        self->restoreHighlights();
}

// Marks the loaded list in the page or the native reader, then settles the pending focus. Both
// generations come from the caller, so a newer restore or a newer render ends this one after its
// wait. m_articleHighlights must be set on entry.
QCoro::Task<void> ReaderViewController::runRestore(qint64 highlightGeneration, qint64 renderGeneration, bool web)
{
    QPointer<ReaderViewController> self(this);
    const std::function<bool()> isCurrent = [self, highlightGeneration, renderGeneration] {
        return self && self->m_highlightGeneration == highlightGeneration && self->m_renderGeneration == renderGeneration;
    };
    // Copied because forgetHighlights may reset the member while the marking is awaited.
    const std::vector<Highlight> highlights = *m_articleHighlights;
    try {
        if (!m_documentReady)
            co_return;
        const std::optional<qint64> focusID = m_pendingFocusID;
        bool found = false;
        if (web) {
            found = co_await markWeb(highlights, focusID);
            if (!self)
                co_return;
            // The margin follows the marks only while they are the marks of the page on show.
            if (!isCurrent())
                co_return;
            m_webAnnotationOverlay->show();
            ReaderHighlightAnnotations& annotations = webAnnotations();
            annotations.selectedID = m_selectedHighlightID;
            annotationSelected(m_selectedHighlightID);
            annotations.positionControls();
        } else {
            found = co_await markReader(highlights, focusID, isCurrent);
            if (!isCurrent())
                co_return;
        }
        // Without a requested focus, a passage that can't be found is not an error, so an ordinary
        // restore stays quiet.
        if (!focusID)
            co_return;
        // Cleared whether or not the passage was found, so that the next restore neither jumps
        // again nor repeats the message.
        m_pendingFocusID.reset();
        if (found)
            co_return;
        const QString message = tr("Passage not found in this view. Try the other view. Your saved quote and note are still available.");
        // The listener takes the place of the alert: the user sees one or the other.
        if (onHighlightUnavailable)
            onHighlightUnavailable(message);
        else
            reportHighlightError(message);
    } catch (const std::exception& error) {
        if (isCurrent() && self->m_pendingFocusID)
            self->reportHighlightError(readerErrorText(error));
    }
}

// Takes the highlights by value because they must outlive the wait. The page number is read before
// the call and compared afterwards, so an answer from a page that has since been replaced counts
// as not found, as does any answer that isn't a boolean.
QCoro::Task<bool> ReaderViewController::markWeb(std::vector<Highlight> highlights, std::optional<qint64> focusID)
{
    QPointer<ReaderViewController> self(this);
    const quint64 page = webView().pageNumber();
    const QVariant found = co_await markInPage(webView(), highlights, focusID, m_showAllAnnotations, m_selectedHighlightID);
    if (!self || page != self->webView().pageNumber())
        co_return false;
    co_return found.typeId() == QMetaType::Bool && found.toBool();
}

// Finds each quote in the native reader's text through the extractor, publishes the reading order,
// then marks. The text is read before the wait, so isCurrent must hold afterwards for the ranges
// to fit the document on show.
QCoro::Task<bool> ReaderViewController::markReader(
    std::vector<Highlight> highlights, std::optional<qint64> focusID, std::function<bool()> isCurrent)
{
    QPointer<ReaderViewController> self(this);
    const QString text = m_nativeReader->documentText().value_or(QString());
    const std::vector<ArticleExtractor::LocatedHighlight> located = co_await extractor().locate(text, highlights);
    if (!isCurrent())
        co_return false;
    // Maps a highlight's id to where its range starts. One that wasn't located has no entry, yet
    // still goes into the sort: with three highlights and two located, the sort gets three
    // highlights and two positions. If an id is located twice, emplace keeps the first.
    std::map<qint64, qint64> positions;
    for (const ArticleExtractor::LocatedHighlight& location : located)
        positions.emplace(location.id, location.range.location);
    const std::vector<Highlight> sorted = HighlightOrder::sorted(highlights, positions);
    if (onHighlightOrderChanged)
        onHighlightOrderChanged(HighlightOrder::ids(sorted));
    const bool found = m_nativeReader->mark(located, focusID, sorted);
    // Which highlight is selected is the pane's, as in Web mode: the focus on a highlight just
    // saved brings it into view without selecting it and dimming the others.
    m_nativeReader->selectHighlight(m_selectedHighlightID);
    co_return found;
}

// Reader mode resolves the selected source range against m_preparedHTML, the HTML of the article
// being shown; Web mode asks the page's script. Failures come out as exceptions, which
// runSelectionMenu swallows and runSave reports.
QCoro::Task<HighlightSelection> ReaderViewController::captureSelection()
{
    if (viewName() == QLatin1String("reader")) {
        const TextRange range = m_nativeReader->selectedSourceRange();
        co_return co_await extractor().capture(m_preparedHTML, range);
    }
    const QVariant result = co_await captureInPage(webView());
    // Anything but an object, or an object with an "error" key, is treated as an empty selection,
    // whatever the error says.
    if (result.typeId() != QMetaType::QVariantMap || result.toMap().contains(QStringLiteral("error")))
        throw ReaderSelectionError(ReaderSelectionError::Kind::empty);
    const QByteArray json = QJsonDocument(QJsonObject::fromVariantMap(result.toMap())).toJson();
    co_return HighlightSelection::decode(JSONObjectReader::fromBytes(json));
}

// Does nothing while a save is capturing its selection. The raised generation lets only the latest
// request open a menu: if request 7 is still capturing when request 8 arrives, 7 ends silently.
void ReaderViewController::showSelectionMenu(QPointF point, QWidget* view)
{
    if (!m_documentReady || m_savingHighlight)
        return;
    m_selectionMenuGeneration += 1;
    runSelectionMenu(point, view, m_selectionMenuGeneration);
}

QCoro::Task<void> ReaderViewController::runSelectionMenu(QPointF point, QPointer<QWidget> view, qint64 menuGeneration)
{
    QPointer<ReaderViewController> self(this);
    const qint64 generation = m_renderGeneration;
    // Remembers which native selection the capture is for. In Reader mode it is compared again
    // after the wait, because a menu for the captured text would be wrong if the user had selected
    // something else meanwhile.
    const std::vector<TextRange> identity = m_nativeReader->selectionIdentity();
    std::optional<HighlightSelection> selection;
    try {
        selection = co_await captureSelection();
    } catch (const std::exception&) {
        // A finished selection that cannot be saved offers nothing.
        co_return;
    }
    if (!self || !view || m_renderGeneration != generation || m_selectionMenuGeneration != menuGeneration)
        co_return;
    if (m_renderedMode == AppConfig::ReaderMode::reader && m_nativeReader->selectionIdentity() != identity)
        co_return;
    // The menu is shown without waiting for it, so the window goes on with its events meanwhile;
    // it is deleted once hidden, after a chosen item has run. Its items act only for the article
    // it was opened on.
    auto* menu = new QMenu(view);
    QObject::connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    // Wraps a menu action so that it runs only if the pane still exists and shows the same render.
    // The menu can outlast both, so the test is made when the item is chosen, not when the menu is
    // built.
    const auto onThisArticle = [self, generation](std::function<void(ReaderViewController&)> act) {
        return [self, generation, act = std::move(act)] {
            if (self && self->m_renderGeneration == generation)
                act(*self);
        };
    };
    // Left empty in bookmark mode, so the menu is filled without a link action.
    std::function<void()> copyLink;
    if (!m_bookmarkMode)
        copyLink = onThisArticle([selection](ReaderViewController& pane) { pane.copySelectionLink(*selection); });
    SelectionMenu::fill(*menu, onThisArticle([selection](ReaderViewController& pane) { pane.saveHighlight(selection); }),
        std::move(copyLink));
    // Opens 8 points below the given point: (100, 40) in the view becomes (100, 48) before it is
    // mapped to the screen.
    menu->popup(view->mapToGlobal(QPointF(point.x(), point.y() + 8).toPoint()));
}

void ReaderViewController::copySelectionLink(const HighlightSelection& selection)
{
    const std::optional<FeedItem> item = m_state.selectedItem();
    if (!item)
        return;
    runCopySelectionLink(*item, selection, viewName(), m_renderGeneration);
}

// The item, selection and view name are fixed by value at the moment of the click, so a later
// change of article or mode can't mix into the link. The clipboard is replaced only if the same
// render is still on show, and a web answer that isn't a string leaves it untouched.
QCoro::Task<void> ReaderViewController::runCopySelectionLink(FeedItem item, HighlightSelection selection, QString view, qint64 generation)
{
    QPointer<ReaderViewController> self(this);
    std::optional<QString> link;
    try {
        if (view == QLatin1String("reader")) {
            link = co_await extractor().selectionLink(item.slug, selection, view);
        } else {
            const QVariant answer = co_await linkInPage(webView(), item.slug, selection, view);
            if (answer.typeId() == QMetaType::QString)
                link = answer.toString();
        }
    } catch (const std::exception& error) {
        if (self && self->m_renderGeneration == generation)
            self->reportHighlightError(readerErrorText(error));
        co_return;
    }
    if (self && self->m_renderGeneration == generation && link)
        QApplication::clipboard()->setText(*link);
}

bool ReaderViewController::windowHasSheet() const
{
    return window() && SheetViewController::windowHasSheet(window());
}

// Passing no selection means "capture the current one". m_savingHighlight stops a second save
// during that capture; once the note sheet is open, windowHasSheet does the same job.
void ReaderViewController::saveHighlight(const std::optional<HighlightSelection>& selection)
{
    if (!m_documentReady || m_savingHighlight || !m_currentItemID || windowHasSheet())
        return;
    m_savingHighlight = true;
    runSave(selection, m_renderGeneration);
}

// Collects the highlight's fields, then opens the note sheet; nothing is sent until the sheet
// calls back with a note. What depends on the current article and mode is read before the first
// wait.
QCoro::Task<void> ReaderViewController::runSave(std::optional<HighlightSelection> selection, qint64 generation)
{
    QPointer<ReaderViewController> self(this);
    CreateHighlight highlight;
    highlight.bookmarkSlug = m_bookmark ? std::optional<QString>(m_bookmark->slug) : std::nullopt;
    // A highlight belongs to a bookmark or to a feed item: with a bookmark the slug is set and the
    // id is 0, otherwise the slug is empty and the id is the current item's.
    highlight.itemID = highlight.bookmarkSlug ? 0 : *m_currentItemID;
    highlight.sourceView = viewName();
    if (!selection) {
        try {
            selection = co_await captureSelection();
        } catch (const std::exception& error) {
            if (self && self->m_renderGeneration == generation)
                self->reportHighlightError(readerErrorText(error));
            // The flag is cleared even when another article has taken over; otherwise the pane
            // could not save again.
            if (self)
                self->m_savingHighlight = false;
            co_return;
        }
    }
    if (!self)
        co_return;
    m_savingHighlight = false;
    // Checked again because both the article and the window's sheet may have changed during the
    // capture.
    if (m_renderGeneration != generation || windowHasSheet())
        co_return;
    highlight.quote = selection->quote;
    highlight.quoteDisplay = selection->quoteDisplay;
    highlight.quoteMarkdown = selection->quoteMarkdown;
    highlight.prefix = selection->prefix;
    highlight.suffix = selection->suffix;
    // The request is copied on each call, so a repeated attempt with another note starts from the
    // same captured fields. If the pane has gone, the call ends without a request.
    auto* sheet = new HighlightNoteController(*selection, [self, highlight, generation](QString note) -> QCoro::Task<void> {
        CreateHighlight request = highlight;
        request.note = note;
        if (self)
            co_await self->createHighlight(request, generation, request.sourceView);
    });
    // setParent with flags keeps the sheet a window of its own; giving only a parent would clear
    // the window flags and embed it in the pane. It deletes itself on closing.
    sheet->setParent(this, sheet->windowFlags() | Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Has no handler of its own, so a failed request reaches the note sheet that awaits it. If another
// article was rendered meanwhile, the highlight has been created but this pane's state is left
// alone.
QCoro::Task<void> ReaderViewController::createHighlight(CreateHighlight highlight, qint64 generation, QString view)
{
    QPointer<ReaderViewController> self(this);
    const CreatedHighlight created = co_await m_state.api().createHighlight(highlight);
    if (!self || self->m_renderGeneration != generation)
        co_return;
    // Saving ends the selection of a highlight, in either mode; the new one is brought into view.
    dismissHighlightAnnotations();
    // Must follow the dismissal, which resets the pending focus.
    m_pendingFocusID = created.id;
    // Goes by the view the text was captured in. The page script uses ?. because getSelection may
    // return null.
    if (view == QLatin1String("reader"))
        m_nativeReader->clearSelection();
    else
        callPageIgnoringResult(QStringLiteral("document.getSelection()?.removeAllRanges()"), {}, {}, generation);
}

// Stays silent while the window is hidden, so that an alert doesn't appear for something the user
// isn't looking at.
void ReaderViewController::reportHighlightError(const QString& message)
{
    if (!window() || !window()->isVisible())
        return;
    SheetAlert::present(this, QMessageBox::Warning, tr("Highlights"), message);
}
