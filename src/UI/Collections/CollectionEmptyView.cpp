/*
 * Builds and lays out the message of an empty collection, mixing child widgets (preview, icon,
 * buttons) with texts it paints itself. configure() chooses the wording, fonts and visible widgets
 * for the filtered or unfiltered state, and arrange() then stacks them from top to bottom and
 * returns the height used. The store links decide which buttons show and what the hint says, so a
 * change of links refreshes both before arranging again. Clicks either widen the application's
 * selection or open a store page through openURL.
 */
#include "UI/Collections/CollectionEmptyView.h"

#include "Platform/BundleInfo.h"
#include "State/AppState.h"
#include "Support/Theme.h"
#include "UI/Collections/BookmarkBrowserPreview.h"
#include "UI/Collections/CollectionEmptyButton.h"
#include "UI/Collections/HighlightReaderPreview.h"
#include "UI/Collections/TitleBalancer.h"
#include "UI/Foundation/TemplateIconEngine.h"

#include <QDesktopServices>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QUrl>
#include <cmath>

namespace {

const QString emptyTitleFace = QStringLiteral("DieGrotesk-B-Bold");

// The 0 is the line limit, so these texts wrap as far as they need and are never cut with an
// ellipsis.
CardText::Style emptyTextStyle(const QFont& font, int gray, qreal lineHeight)
{
    return { font, Theme::gray(gray), lineHeight, 0, Qt::AlignHCenter };
}

qreal centred(qreal width, qreal element)
{
    return (width - element) / 2;
}

} // namespace

CollectionEmptyView::CollectionEmptyView(Kind kind, AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_kind(kind)
    , m_preview(kind == Kind::highlights ? static_cast<AnimatedCollectionIllustration*>(new HighlightReaderPreview(this))
                                         : new BookmarkBrowserPreview(this))
    , m_filterIcon(new QLabel(this))
    , m_action(new CollectionEmptyButton(tr("Add to Chrome"), QIcon(), this))
    , m_safari(new CollectionEmptyButton(
          tr("Add to Safari"), TemplateIconEngine::icon(AppIcon::globe, Theme::gray(12)), this))
    , m_storeLinks(configuredStoreLinks())
    , openURL([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    m_filterIcon->setPixmap(TemplateIconEngine::icon(kind == Kind::highlights ? AppIcon::highlight : AppIcon::bookmark,
        Theme::gray(9))
                                .pixmap(32, 32));
    m_safari->setAccessibleName(tr("Add to Safari"));
    connect(m_action, &QAbstractButton::clicked, this, &CollectionEmptyView::performAction);
    // The link is read at the time of the click, so one set later through setStoreLinks() is the
    // one opened.
    connect(m_safari, &QAbstractButton::clicked, this,
        [this] { openStorePage(m_storeLinks.safari); });
    // m_filtered is still empty here and differs from false, so this first call gets past the
    // early return and fills in the texts.
    configure(false);
}

QAbstractButton* CollectionEmptyView::actionButton() const
{
    return m_action;
}

QAbstractButton* CollectionEmptyView::safariButton() const
{
    return m_safari;
}

QString CollectionEmptyView::unfilteredTitle() const
{
    return m_kind == Kind::bookmarks ? tr("Good reads, saved for later")
                                     : tr("Save the words that matter & write in the margins");
}

void CollectionEmptyView::configure(bool filtered)
{
    if (m_filtered == filtered)
        return;
    m_filtered = filtered;
    // The title is about to be replaced by its unbalanced wording. If the old width were kept,
    // balanceTitle() would take the work as done at that width and skip it.
    m_balancedTitleWidth.reset();
    const bool bookmarks = m_kind == Kind::bookmarks;
    const QFont titleFont = Theme::font(emptyTitleFace, filtered ? 21 : 31.5);
    QString title = unfilteredTitle();
    QString detail;
    QString action;
    if (filtered) {
        title = bookmarks ? tr("No bookmarks from this site") : tr("No highlights from this source");
        detail = bookmarks ? tr("Save another page from this site to see it here.")
                           : tr("Highlight a passage from this source to see it here.");
        action = bookmarks ? tr("View all bookmarks") : tr("View all highlights");
    } else {
        detail = bookmarks
            ? tr("A home for the articles you find around the web. Use the Quenlark browser plugins to save them "
                 "here, read in Reader or Web mode, and save highlights and annotations.")
            : tr("A home for the passages you want to remember. Select text in any article or bookmark, choose "
                 "“Highlight selection”, and add a note to make it your own.");
        action = tr("Add to Chrome");
    }
    // A fresh CardText has no lines and paints nothing until it is arranged, so arrange() has to
    // run after a change of state before the new texts appear.
    m_title = CardText(title, emptyTextStyle(titleFont, 12, filtered ? 28 : 38));
    m_detail = CardText(detail, emptyTextStyle(Theme::ui(filtered ? 14 : 18.2), 11, filtered ? 22 : 25));
    m_hint = CardText(hintText(), emptyTextStyle(Theme::ui(12.25), 11, 20));
    m_action->setText(action);
    m_action->setIcon(bookmarks && !filtered ? TemplateIconEngine::icon(AppIcon::globe, Theme::gray(12)) : QIcon());
    m_action->setAccessibleName(action);
    updateButtons();
    m_preview->setHidden(filtered);
    m_filterIcon->setHidden(!filtered);
    setAccessibleName(title);
    setAccessibleDescription(detail);
    update();
}

CollectionEmptyView::StoreLinks CollectionEmptyView::configuredStoreLinks()
{
    const auto link = [](const QString& key) -> std::optional<QUrl> {
        const QUrl url(BundleInfo::main().string(key).value_or(QString()));
        const QString scheme = url.scheme().toLower();
        // Only http and https addresses pass. Anything else, such as a relative path or a mailto
        // link, counts as no link and hides its button.
        if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")))
            return url;
        return std::nullopt;
    };
    return { link(QStringLiteral("QuenlarkChromeExtensionURL")), link(QStringLiteral("QuenlarkSafariExtensionURL")) };
}

QString CollectionEmptyView::hintText() const
{
    // Names only the browsers this build offers an extension for.
    if (m_storeLinks.chrome && m_storeLinks.safari)
        return tr("Pin Quenlark in Chrome or turn it on in Safari, then click its icon on any page to save it here.");
    if (m_storeLinks.chrome)
        return tr("Pin Quenlark in Chrome, then click its icon on any page to save it here.");
    if (m_storeLinks.safari)
        return tr("Turn Quenlark on in Safari, then click its icon on any page to save it here.");
    // With no link the hint is empty, and arrange() and paintEvent() then leave it out.
    return {};
}

void CollectionEmptyView::setStoreLinks(StoreLinks links)
{
    // The links come first because hintText() and updateButtons() read them; arrange() comes last
    // because it reads the hint and the buttons' hidden flags.
    m_storeLinks = std::move(links);
    m_hint = CardText(hintText(), m_hint.style());
    updateButtons();
    arrange(width());
}

void CollectionEmptyView::updateButtons()
{
    const bool filtered = m_filtered.value_or(false);
    const bool welcome = m_kind == Kind::bookmarks && !filtered;
    // The action button has two roles. In the bookmarks welcome it needs a Chrome link; otherwise
    // it shows only when filtered, so unfiltered highlights have no button at all.
    m_action->setHidden(welcome ? !m_storeLinks.chrome : !filtered);
    m_safari->setHidden(!welcome || !m_storeLinks.safari);
}

void CollectionEmptyView::balanceTitle(qreal width)
{
    // Filtered titles stay as configure() set them, and an unchanged width keeps the balanced
    // title already made.
    if (m_filtered.value_or(false) || m_balancedTitleWidth == width)
        return;
    m_balancedTitleWidth = width;
    // Must be the face and size configure() gives the unfiltered title, or the measured widths
    // would not match the painted text.
    const QFontMetricsF metrics(Theme::font(emptyTitleFace, 31.5));
    // Starts from the plain wording, not from m_title, so the result for one width never feeds
    // into the next.
    const QString balanced = TitleBalancer::balance(unfilteredTitle(), width,
        [&metrics](const QString& text) { return std::ceil(metrics.horizontalAdvance(text)); });
    m_title = CardText(balanced, m_title.style());
}

qreal CollectionEmptyView::arrange(qreal width)
{
    // Keeps 24 free on each side; the floor of 1 keeps widths positive in a very narrow view.
    const qreal usable = std::max<qreal>(width - 48, 1);
    const bool filtered = m_filtered.value_or(false);
    qreal y = 56;
    if (filtered) {
        m_filterIcon->setGeometry(QRectF(centred(width, 32), 56, 32, 32).toRect());
        // The icon ends at 56 + 32 = 88, which leaves 16 above the title.
        y = 104;
    }
    const qreal titleWidth = std::min<qreal>(usable, 504);
    balanceTitle(titleWidth);
    const qreal titleHeight = m_title.arrange(titleWidth);
    m_title.setPosition(QPointF(centred(width, titleWidth), y));
    y += titleHeight;
    const qreal detailWidth = std::min<qreal>(usable, 392);
    if (filtered) {
        y += 14;
        const qreal height = m_detail.arrange(detailWidth);
        m_detail.setPosition(QPointF(centred(width, detailWidth), y));
        y += height + 20;
        m_action->setGeometry(QRectF(centred(width, 154), y, 154, 38).toRect());
        update();
        return y + 38 + 56;
    }
    y += 28;
    const qreal previewWidth = std::min<qreal>(usable, 460);
    // Keeps the preview at 230 by 154 in proportion: the full width of 460 gives a height of 308.
    const qreal previewHeight = previewWidth * 154 / 230;
    m_preview->setGeometry(QRectF(centred(width, previewWidth), y, previewWidth, previewHeight).toRect());
    y += previewHeight + 26;
    // isHidden() reports the flag set by updateButtons() even while the view itself is not shown
    // yet; isVisible() would be false then and the buttons would get no room.
    const bool chrome = !m_action->isHidden();
    const bool safari = !m_safari->isHidden();
    if (chrome || safari) {
        const qreal buttonWidth = std::min<qreal>(usable, 154);
        QRectF first(centred(width, buttonWidth), y, buttonWidth, 38);
        QRectF second = first.translated(0, 50);
        // Side by side needs 2 * 154 + 10.5 = 318.5 of usable width. At a width of 400 the first
        // button starts at 40.75 and the second at 205.25, leaving 40.75 on the right as well.
        // Below that they stay stacked, 12 apart.
        if (chrome && safari && usable >= 2 * buttonWidth + 10.5) {
            first.moveLeft((width - 2 * buttonWidth - 10.5) / 2);
            second = first.translated(buttonWidth + 10.5, 0);
        }
        // A button alone stands in the first place.
        m_action->setGeometry(first.toRect());
        m_safari->setGeometry((chrome ? second : first).toRect());
        // Stacked, the second button ends 50 lower than the first; side by side both end at the
        // same height.
        y = (chrome && safari ? second : first).bottom() + 21;
    }
    const qreal detailHeight = m_detail.arrange(detailWidth);
    m_detail.setPosition(QPointF(centred(width, detailWidth), y));
    y += detailHeight;
    // configure() fills the hint for highlights too, so the kind has to be tested and not just the
    // text. paintEvent() repeats this condition, and the two must agree or a hint would be painted
    // without a place.
    if (m_kind == Kind::highlights || m_hint.text().isEmpty()) {
        update();
        return y + 56;
    }
    const qreal hintWidth = std::min<qreal>(usable, 252);
    y += 14;
    const qreal hintHeight = m_hint.arrange(hintWidth);
    m_hint.setPosition(QPointF(centred(width, hintWidth), y));
    update();
    return y + hintHeight + 56;
}

void CollectionEmptyView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // arrange() places children and texts but never resizes the view, so it cannot set off another
    // resize from here. The height it returns is for callers that size the view.
    arrange(width());
}

void CollectionEmptyView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_title.paint(painter, palette());
    m_detail.paint(painter, palette());
    if (m_kind == Kind::bookmarks && !m_filtered.value_or(false) && !m_hint.text().isEmpty())
        m_hint.paint(painter, palette());
}

void CollectionEmptyView::performAction()
{
    if (m_filtered.value_or(false)) {
        // Changes only the application's selection; this view does not reconfigure itself here.
        m_state.setSelection(
            m_kind == Kind::highlights ? SidebarSelection::highlights(std::nullopt) : SidebarSelection::bookmarks());
        return;
    }
    openStorePage(m_storeLinks.chrome);
}

void CollectionEmptyView::openStorePage(const std::optional<QUrl>& url)
{
    // Without a link a click does nothing. openURL must hold a callable, since calling an empty
    // std::function throws.
    if (url)
        openURL(*url);
}
