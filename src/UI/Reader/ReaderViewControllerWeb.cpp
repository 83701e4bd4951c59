// Web mode: the live page, its links, what its highlights script reports, and the margin
// annotations that follow it.

#include "UI/Reader/ReaderViewController.h"

#include "Support/AppConfig.h"
#include "Support/JSONDecodeError.h"
#include "Support/Theme.h"
#include "UI/Reader/HighlightAnnotationOverlayView.h"
#include "UI/Reader/HighlightOrder.h"
#include "UI/Reader/NativeReaderView.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "UI/Reader/ReaderWebModule.h"
#include "UI/Reader/ReaderWebView.h"
#include "UI/Reader/WebHighlightGeometry.h"

#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <cmath>

namespace {
// Length of the page's visible text after trimming, so a page of blank markup counts as 0. The
// QVariant is invalid when no page is on show or the script throws, and toLongLong() turns that
// into 0 too.
QCoro::Task<QVariant> renderedTextLength(ReaderWebView& view)
{
    return view.run(QStringLiteral("return document.body ? document.body.innerText.trim().length : 0;"), {}, {});
}
} // namespace

// Made on the first call and kept from then on, which is why code that must not bring the web view
// into being tests m_webView instead of calling this.
ReaderWebView& ReaderViewController::webView()
{
    if (m_webView)
        return *m_webView;
    m_webView = ReaderWebModule::shared().createWebView(this);
    m_webView->hide();
    // Beneath the reader and the margin, which lie over it.
    static_cast<QGridLayout*>(layout())->addWidget(m_webView, 0, 0);
    m_webView->lower();
    // The view outlives its pages, so these connections are made once here; telling one page's
    // load from another's is left to the page number in webLoadFinished().
    connect(m_webView, &ReaderWebView::selectionFinishedPosted, this, &ReaderViewController::selectionFinishedPosted);
    connect(m_webView, &ReaderWebView::annotationLayoutPosted, this, &ReaderViewController::annotationLayoutPosted);
    connect(m_webView, &ReaderWebView::highlightInteractionPosted, this, &ReaderViewController::highlightInteractionPosted);
    connect(m_webView, &ReaderWebView::linkActivated, this, &ReaderViewController::linkActivated);
    connect(m_webView, &ReaderWebView::loadFinished, this, &ReaderViewController::webLoadFinished);
    return *m_webView;
}

// Puts the article's page on show, or an empty one when the article is not to be loaded live. In
// the second case a web view that was never made stays unmade. The number load() returns is what
// webLoadFinished() later compares.
void ReaderViewController::replaceWebPage(bool loadArticle, const QUrl& url)
{
    const QColor background = Theme::appBackground().resolve(palette());
    if (loadArticle)
        m_articlePage = webView().load(url, background);
    else if (m_webView)
        m_webView->replacePage(background);
}

void ReaderViewController::webLoadFinished(quint64 page, bool succeeded, const QString& error)
{
    // A load that ends after a newer one began is ignored: if page 3 finishes once m_articlePage
    // is 4, neither the progress bar nor the highlights are touched.
    if (page != m_articlePage)
        return;
    // Readiness is set before the highlights are restored, because acceptsScriptMessage() turns
    // away the page's layout reports and interactions until then.
    if (succeeded) {
        m_progressBar->hide();
        setDocumentReady(true);
        restoreHighlights();
    } else if (AppConfig::readerMode() == AppConfig::ReaderMode::web) {
        webLoadFailed(page, error);
    }
}

// Asks the page how much text it shows and puts up the placeholder only for none. The error is
// taken by value, since a reference could dangle once the coroutine suspends.
QCoro::Task<void> ReaderViewController::webLoadFailed(quint64 page, QString error)
{
    QPointer<ReaderViewController> self(this);
    m_progressBar->hide();
    // A page that failed after it showed something keeps it; one that showed nothing says so.
    const QVariant rendered = co_await renderedTextLength(webView());
    // The controller may be gone after the wait, or another article loading, so self is tested
    // before any member is read. A placeholder for the old page must not cover the new one.
    if (!self || page != self->m_articlePage)
        co_return;
    if (rendered.toLongLong() > 0)
        co_return;
    self->showPlaceholder(tr("This page wouldn't load. ") + error);
}

// Schemes such as file or javascript end here, and so does every link when no openURL is set.
void ReaderViewController::linkActivated(const QUrl& url)
{
    // Only addresses the desktop hands to a browser or a mail program leave the pane.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https") && scheme != QLatin1String("mailto"))
        return;
    if (openURL)
        openURL(url);
}

// The gate for whatever needs the highlights script in a finished page: layout reports,
// interactions, and the calls that set focus and visibility.
bool ReaderViewController::acceptsScriptMessage() const
{
    return m_renderedMode == AppConfig::ReaderMode::web && m_documentReady;
}

void ReaderViewController::selectionFinishedPosted(const QJsonValue& body)
{
    // Tests the mode alone, not readiness, so a selection made while the page is still loading
    // gets its menu too.
    if (m_renderedMode != AppConfig::ReaderMode::web)
        return;
    // A body that is not an object reads as an empty one, whose missing values fail the number
    // test below.
    const QJsonValue x = body.toObject().value(QStringLiteral("x"));
    const QJsonValue y = body.toObject().value(QStringLiteral("y"));
    if (!x.isDouble() || !y.isDouble() || !std::isfinite(x.toDouble()) || !std::isfinite(y.toDouble()))
        return;
    showSelectionMenu(QPointF(x.toDouble(), y.toDouble()), m_webView);
}

// Takes the page's geometry, sorts the article's highlights by their place in it, and passes both
// to the margin annotations. The new order is reported first, and only if it changed.
void ReaderViewController::annotationLayoutPosted(const QJsonValue& body)
{
    if (!acceptsScriptMessage())
        return;
    // The page is outside input: a report of another shape is dropped whole.
    std::optional<WebHighlightGeometry> geometry;
    try {
        geometry = WebHighlightGeometry::decode(QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact));
    } catch (const JSONDecodeError&) {
        return;
    }
    // Maps each highlight's id to its index in the report. emplace keeps the first index of a
    // repeated id: items with ids 7, 9, 7 give 7 at 0 and 9 at 1.
    std::map<qint64, qint64> positions;
    for (std::size_t index = 0; index < geometry->items.size(); ++index)
        positions.emplace(geometry->items[index].id, qint64(index));
    const std::vector<Highlight> sorted = HighlightOrder::sorted(m_articleHighlights.value_or(std::vector<Highlight> {}), positions);
    const std::vector<qint64> order = HighlightOrder::ids(sorted);
    if (order != m_webHighlightOrder) {
        m_webHighlightOrder = order;
        if (onHighlightOrderChanged)
            onHighlightOrderChanged(order);
    }
    // Runs even when the order stayed the same, as the geometry may have moved without it.
    webAnnotations().updateWeb(sorted, *geometry);
}

// Handles "select", "hover" and "clear" from the page. Other actions are ignored, and so is a
// "select" without an id.
void ReaderViewController::highlightInteractionPosted(const QJsonValue& body)
{
    if (!acceptsScriptMessage())
        return;
    const QJsonObject message = body.toObject();
    const QJsonValue action = message.value(QStringLiteral("action"));
    if (!action.isString())
        return;
    // A missing id, or one that is not a number, leaves this empty. A number that matches no
    // highlight of the article drops the whole message, whatever its action; a fraction is cut off
    // first, so 12.7 is looked up as 12.
    std::optional<qint64> id;
    if (const QJsonValue number = message.value(QStringLiteral("id")); number.isDouble()) {
        id = qint64(number.toDouble());
        // value_or() returns a temporary copy, which binding it to a const reference keeps alive
        // until the block ends.
        const std::vector<Highlight>& known = m_articleHighlights.value_or(std::vector<Highlight> {});
        if (std::none_of(known.begin(), known.end(), [&id](const Highlight& highlight) { return highlight.id == *id; }))
            return;
    }
    ReaderHighlightAnnotations& annotations = webAnnotations();
    const QString name = action.toString();
    if (name == QLatin1String("select") && id) {
        // The annotations and m_selectedHighlightID both hold the new id before the controls are
        // placed.
        annotations.selectedID = id;
        annotationSelected(id);
        annotations.positionControls();
        hoverHighlight(id);
    } else if (name == QLatin1String("hover")) {
        // Without an id the pointer is on no highlight in the page, so its location in the overlay
        // decides what is hovered.
        if (id)
            annotations.hoverHighlight(id);
        else
            annotations.updatePointer(m_webAnnotationOverlay->pointerLocation());
    } else if (name == QLatin1String("clear")) {
        dismissHighlightAnnotations();
    }
}

// Made on first use. Its callbacks hold a QPointer rather than this, so one that runs after the
// controller is gone does nothing.
ReaderHighlightAnnotations& ReaderViewController::webAnnotations()
{
    if (!m_webAnnotations) {
        QPointer<ReaderViewController> self(this);
        m_webAnnotations = std::make_unique<ReaderHighlightAnnotations>(
            m_webAnnotationOverlay,
            [self](qint64 id) {
                if (self && self->onRevealHighlight)
                    self->onRevealHighlight(id);
            },
            [self](qint64 id) {
                if (self)
                    self->readHighlightNote(id);
            },
            [self](std::optional<qint64> id) {
                if (self)
                    self->annotationSelected(id);
            });
        // Sends changes of emphasis back to the page, so that its highlights match the margin.
        m_webAnnotations->onEmphasisChanged = [self](std::optional<qint64> selected, std::optional<qint64> hovered) {
            if (self && self->acceptsScriptMessage())
                self->syncWebHighlightFocus(selected, hovered);
        };
    }
    return *m_webAnnotations;
}

// The one place here that records the selection and passes it on; an empty id means nothing is
// selected.
void ReaderViewController::annotationSelected(std::optional<qint64> id)
{
    m_selectedHighlightID = id;
    if (onHighlightSelected)
        onHighlightSelected(id);
}

void ReaderViewController::readHighlightNote(qint64 id)
{
    if (!m_articleHighlights)
        return;
    const auto found = std::find_if(m_articleHighlights->begin(), m_articleHighlights->end(),
        [id](const Highlight& highlight) { return highlight.id == id; });
    if (found == m_articleHighlights->end())
        return;
    // Copied because found points into m_articleHighlights, and would dangle if closing the
    // annotations or the callback changed that list.
    const Highlight highlight = *found;
    dismissHighlightAnnotations();
    if (onReadHighlightNote)
        onReadHighlightNote(highlight);
}

// Passes the setting to both readers whatever the mode, so that it already holds when the mode
// changes. The script in the page is told only while it can answer.
void ReaderViewController::setShowAllAnnotations(bool show)
{
    if (show == m_showAllAnnotations)
        return;
    m_showAllAnnotations = show;
    // The flag goes in before positionControls(), which places the controls anew under the changed
    // setting.
    webAnnotations().showAllAnnotations = show;
    webAnnotations().positionControls();
    m_nativeReader->setShowAllAnnotations(show);
    m_webAnnotationOverlay->setVisible(acceptsScriptMessage());
    if (onAnnotationsVisibilityChanged)
        onAnnotationsVisibilityChanged(show);
    if (acceptsScriptMessage())
        callPageIgnoringResult(QStringLiteral("globalThis.quenlarkHighlights.setAnnotationsVisible(visible)"),
            { QStringLiteral("visible") }, { show }, m_renderGeneration);
}

void ReaderViewController::syncWebHighlightFocus(std::optional<qint64> selected, std::optional<qint64> hovered)
{
    if (!acceptsScriptMessage())
        return;
    // JSON numbers are doubles, which hold whole ids exactly up to 2^53. With 12 selected and
    // nothing hovered the page gets setFocus(12, null).
    const auto idValue = [](std::optional<qint64> id) { return id ? QJsonValue(double(*id)) : QJsonValue(QJsonValue::Null); };
    callPageIgnoringResult(QStringLiteral("globalThis.quenlarkHighlights.setFocus(selected, hovered)"),
        { QStringLiteral("selected"), QStringLiteral("hovered") }, { idValue(selected), idValue(hovered) }, m_renderGeneration);
}

// Runs a script call whose result nobody needs. The arguments are taken by value so that they last
// as long as the coroutine.
QCoro::Task<void> ReaderViewController::callPageIgnoringResult(
    QString body, QStringList parameters, QJsonArray arguments, qint64 generation)
{
    // A call meant for an earlier render is dropped. Testing m_webView rather than calling
    // webView() keeps this from creating a view just to talk to it.
    if (generation != m_renderGeneration || !m_webView)
        co_return;
    co_await m_webView->run(body, parameters, arguments);
}
