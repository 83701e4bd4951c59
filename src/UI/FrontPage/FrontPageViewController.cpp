/*
 * Keeps a scrollable page of post cards in step with the application state. Notifications from the
 * state lead to handlers that copy its posts, drop and create cards and set the status text, and
 * then run a layout pass that gives the cards their places. Scrolling and finished passes both
 * lead to the same follow-up work: reporting seen posts, holding or releasing covers, and fetching
 * the next page. Cards are keyed by post id and shared by all these steps, so the post list has to
 * be updated before cards are matched to it, and cards have to exist before a pass runs.
 */
#include "UI/FrontPage/FrontPageViewController.h"

#include "Platform/NotificationCenter.h"
#include "Platform/ReduceMotion.h"
#include "State/AppState.h"
#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"
#include "Support/NotificationNames.h"
#include "Support/RecordIDs.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/LoadingSkeletonView.h"
#include "UI/Foundation/ProgressSpinner.h"
#include "UI/Foundation/RovingFocus.h"
#include "UI/Foundation/RuledDocumentView.h"
#include "UI/Foundation/ScrollToTop.h"
#include "UI/Foundation/ThemeColors.h"
#include "UI/FrontPage/FrontPageGeometry.h"
#include "UI/FrontPage/FrontPageSections.h"
#include "UI/FrontPage/FrontTopChannelCard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The list is cut to this length before it is compared with the cards on the page, so a change
// further down the ranking rebuilds nothing.
constexpr size_t topChannelLimit = 3;

} // namespace

// Everything is wired up first. The two calls at the end then take over whatever the state already
// holds, as no notification will come for posts loaded before this widget existed.
FrontPageViewController::FrontPageViewController(AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_scrollArea(new QScrollArea(this))
    , m_document(new RuledDocumentView)
    , m_trendingLabel(new AntialiasedLabel(tr("Trending"), m_document))
    , m_statusLabel(AntialiasedLabel::wrapping(QString(), m_document))
    , m_skeleton(new LoadingSkeletonView(LoadingSkeletonView::Style::frontPage, this))
    , m_spinner(new ProgressSpinner(m_document))
    , m_channelsLabel(new AntialiasedLabel(tr("Your top channels"), m_document))
    , m_moreLabel(new AntialiasedLabel(QString(), m_document))
    , m_moreButton(new QPushButton(tr("Load more posts"), m_document))
    , m_retryButton(new QPushButton(tr("Try again"), m_document))
    , m_cardFocus(new RovingFocus(this))
{
    // The cards are one stop of the Tab key; the arrow keys go from card to card.
    connect(m_cardFocus, &RovingFocus::moved, this, [this](QWidget* card) { m_scrollArea->ensureWidgetVisible(card, 0, 24); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar is always there, so the page's width never changes when the first
    // layout makes it taller than the window: that would lay every card out a second time.
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The layout pass sets the document's size itself, so the scroll area must not stretch it.
    m_scrollArea->setWidgetResizable(false);
    // The document was created without a parent; the scroll area takes ownership of it here, and
    // with it of the cards and labels inside.
    m_scrollArea->setWidget(m_document);
    // The viewport's resize events start a new layout, and the document's paint events let a
    // waiting layout step go ahead.
    m_scrollArea->viewport()->installEventFilter(this);
    m_document->installEventFilter(this);

    // The skeleton covers the scroll area while the first page loads.
    m_skeleton->hide();
    m_skeleton->setAccessibleName(tr("Loading articles…"));
    m_scrollArea->installEventFilter(this);

    m_trendingLabel->setFont(Theme::ui(12.25, QFont::Medium));
    m_channelsLabel->setFont(Theme::ui(12.25, QFont::Medium));
    m_moreLabel->setFont(Theme::ui(12.25));
    m_moreLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setFont(Theme::ui(14));
    m_statusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_statusLabel->hide();
    m_moreButton->hide();
    applyColors();
    connect(m_moreButton, &QPushButton::clicked, this, &FrontPageViewController::loadMore);
    m_retryButton->hide();
    connect(m_retryButton, &QPushButton::clicked, this, [this] { detach(m_state.refreshFeeds()); });

    NotificationCenter& center = NotificationCenter::shared();
    center.observe(NotificationName::itemsChanged, this, [this](QObject*) { itemsChanged(); });
    center.observe(NotificationName::loadingChanged, this, [this](QObject*) { loadingChanged(); });
    // A pass asks the state again whether each card it places is read, so arranging is enough to
    // refresh the read marks.
    center.observe(NotificationName::readStateChanged, this, [this](const QVariant&) { arrange(); });
    center.observe(NotificationName::selectionChanged, this, [this](QObject*) { selectionChanged(); });
    center.observe(NotificationName::newPostsLoaded, this, [this](QObject*) { newPostsLoaded(); });
    connect(&m_fades, &ArticleRefreshAnimation::frame, this, &FrontPageViewController::applyFades);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &FrontPageViewController::didScroll);
    // Whether this timer is active also tells isArranging() that the last pass stopped short, so
    // it must not repeat by itself.
    m_nextStep.setSingleShot(true);
    connect(&m_nextStep, &QTimer::timeout, this, [this] { arrangePass(true); });
    itemsChanged();
    loadingChanged();
}

// The card containers hold plain pointers and delete nothing here: the cards are children of the
// document and go with the widget tree.
FrontPageViewController::~FrontPageViewController() = default;

// Looks at the sidebar selection alone, so it stays true while an article is open over the page or
// the widget is hidden.
bool FrontPageViewController::isShown() const
{
    return m_state.selection().as<SidebarSelection::FrontPage>() != nullptr;
}

bool FrontPageViewController::isInView() const
{
    return isShown() && !m_state.selectedItemID() && isVisible();
}

// The posts before the appended pages. With 50 posts and appended pages of 20 and 10, the first 20
// are split into sections. If the pages add up to as many posts as the list or more, the opening
// part is empty instead of the subtraction wrapping around.
FrontPageSections FrontPageViewController::openingSections() const
{
    size_t appended = 0;
    for (const std::vector<FeedItem>& page : m_state.frontPageContinuations())
        appended += page.size();
    const size_t first = m_items.size() > appended ? m_items.size() - appended : 0;
    return FrontPageSections(std::vector<FeedItem>(m_items.begin(), m_items.begin() + qsizetype(first)), m_brokenImages, false);
}

// Brings the cards in line with the state's posts. Within a session, cards of posts still listed
// are kept; a new session starts with none. Nothing is recorded while another page is selected, so
// the displayed session id belongs to the cards that are really here.
void FrontPageViewController::itemsChanged()
{
    if (!isShown())
        return;
    const bool newSession = m_displayedSessionID != m_state.itemsSessionID();
    m_displayedSessionID = m_state.itemsSessionID();
    if (newSession) {
        for (const auto& [id, card] : m_cards)
            delete card;
        m_cards.clear();
        m_seenImpressions.clear();
    }
    m_items = m_state.items();
    const QSet<qint64> listed = recordIDSet(m_items);
    // Otherwise focusContent() would look for a card that no longer exists and never fall back to
    // the lead post.
    if (m_lastOpenedID && !listed.contains(*m_lastOpenedID))
        m_lastOpenedID = std::nullopt;
    // Ids of posts that left the list are dropped; a picture known to be broken stays known for a
    // post that is still listed, even across sessions.
    m_brokenImages.intersect(listed);
    m_seenImpressions.intersect(listed);

    const FrontPageSections sections = openingSections();
    prioritizeOpeningCovers(sections);
    removeCardsOfVanishedPosts();
    addMissingCards(sections);
    updateChannelCards();
    // Ends in arrange(), so the new cards have their places before the page scrolls to the top.
    loadingChanged();
    if (newSession)
        scrollToTop(*m_scrollArea);
}

// The lead post's cover goes first, then the image row from left to right. Posts without a cover
// address are left out.
void FrontPageViewController::prioritizeOpeningCovers(const FrontPageSections& sections) const
{
    QList<QUrl> urls;
    if (sections.hero) {
        if (const std::optional<QUrl> url = FrontPageCard::coverURL(*sections.hero))
            urls.append(*url);
    }
    for (const FeedItem& item : sections.imageRow) {
        if (const std::optional<QUrl> url = FrontPageCard::coverURL(item))
            urls.append(*url);
    }
    ImageLoader::shared().prioritizeArticleImages(urls);
}

// Must run before the pass places these cards, as it does in arrangePass(). The widths are those
// the pass gives the cards, from which the pixel size for the screen's scale is worked out.
void FrontPageViewController::restoreOpeningCovers(const FrontPageSections& sections, const FrontPageGeometry& geometry) const
{
    QList<std::pair<QUrl, QSize>> covers;
    const auto add = [&](const FeedItem& item, FrontPageCard::Style style, double width) {
        const auto card = m_cards.find(item.id);
        const std::optional<QUrl> url = FrontPageCard::coverURL(item);
        // Only a card that still waits for its cover needs the read, so later passes add nothing
        // for cards that have theirs.
        if (card == m_cards.end() || !card->second->awaitsRestoredCover() || !url)
            return;
        const QSizeF box = FrontPageCard::coverBox(width, style, geometry.horizontalImage);
        covers.append({ *url, FrontPageCard::coverPixels(box, devicePixelRatioF()) });
    };
    if (sections.hero)
        add(*sections.hero, FrontPageCard::Style::hero, geometry.heroWidth);
    for (const FeedItem& item : sections.imageRow)
        add(item, FrontPageCard::Style::imageRow, geometry.columnWidth);
    ImageLoader::shared().restoreArticleImages(covers);
}

void FrontPageViewController::removeCardsOfVanishedPosts()
{
    const QSet<qint64> listed = recordIDSet(m_items);
    for (auto entry = m_cards.begin(); entry != m_cards.end();) {
        if (listed.contains(entry->first)) {
            ++entry;
            continue;
        }
        // The card is deleted before its entry is erased, as the pointer is read from the entry;
        // erase() then gives the next valid position.
        delete entry->second;
        entry = m_cards.erase(entry);
    }
}

// Posts that already have a card are skipped, so calling this again is harmless to them. Only
// cards in the lead and image row places are told to take a restored cover, matching what
// restoreOpeningCovers() reads.
void FrontPageViewController::addMissingCards(const FrontPageSections& sections)
{
    QSet<qint64> restored;
    if (sections.hero)
        restored.insert(sections.hero->id);
    for (const FeedItem& item : sections.imageRow)
        restored.insert(item.id);
    QPointer<FrontPageViewController> self(this);
    for (const FeedItem& item : m_items) {
        if (m_cards.contains(item.id))
            continue;
        auto* card = new FrontPageCard(item, nullptr, restored.contains(item.id), m_document);
        const qint64 id = item.id;
        card->onBrokenImage = [self, id] {
            if (!self)
                return;
            // The next split counts this post as a text post, so the card may move to another
            // section, and another picture post may take its place.
            self->m_brokenImages.insert(id);
            self->arrange();
        };
        connect(card, &QAbstractButton::clicked, this, [this, id] { m_state.setSelectedItemID(id); });
        // Hidden until a layout pass gives it its place.
        card->hide();
        m_cards.emplace(id, card);
    }
}

// Needs the current post list, as an empty page shows no channels.
void FrontPageViewController::updateChannelCards()
{
    std::vector<FrontTopChannel> channels;
    if (!m_items.empty()) {
        const std::vector<FrontTopChannel>& top = m_state.frontPageTopChannels();
        // With five channels the first three are taken, with two both; the smaller number keeps
        // the end iterator within the list.
        channels.assign(top.begin(), top.begin() + qsizetype(std::min(top.size(), topChannelLimit)));
    }
    std::vector<FrontTopChannel> current;
    for (const FrontTopChannelCard* card : m_channelCards)
        current.push_back(card->channel());
    // Unchanged channels keep their cards, and with them a keyboard focus that may be on one.
    if (channels == current)
        return;
    for (FrontTopChannelCard* card : m_channelCards)
        delete card;
    m_channelCards.clear();
    QPointer<FrontPageViewController> self(this);
    for (const FrontTopChannel& channel : channels) {
        auto* card = new FrontTopChannelCard(channel, m_document);
        const qint64 id = channel.id;
        card->onOpen = [self, id] {
            if (self)
                self->m_state.setSelection(SidebarSelection::channel(id));
        };
        card->show();
        m_channelCards.push_back(card);
    }
}

// Chooses between skeleton, spinner and status text. The skeleton is for a first load with nothing
// to show and no error; any other load or refresh shows the spinner. An error takes the status
// text even when posts are listed, and the hint for an empty page waits until loading is over.
void FrontPageViewController::loadingChanged()
{
    if (!isShown())
        return;
    const bool skeleton = m_state.items().empty() && m_state.isLoadingItems() && !m_state.itemsError();
    m_skeleton->setVisible(skeleton);
    if (!skeleton && (m_state.isLoadingItems() || m_state.isRefreshingFeeds()))
        m_spinner->start();
    else
        m_spinner->stop();

    QString status;
    if (m_state.itemsError())
        status = *m_state.itemsError();
    else if (m_items.empty() && !m_state.isLoadingItems())
        status = tr("Nothing here yet. Add a feed with Ctrl+N to get started.");
    m_statusLabel->setText(status);
    m_statusLabel->setVisible(!status.isEmpty());
    // Comes last because the pass reads the status label's visibility and text to decide where the
    // page starts.
    arrange();
}

void FrontPageViewController::selectionChanged()
{
    // A running fade ends at once when the person opens an article or leaves the page.
    if (!isShown() || m_state.selectedItemID())
        m_fades.stop();
    if (!isShown())
        return;
    // Kept after the article is closed, so that focusContent() can return to its card.
    if (m_state.selectedItemID())
        m_lastOpenedID = m_state.selectedItemID();
    // Closing an article brings the page back into view without any scrolling, so the cards on
    // screen are checked here.
    trackImpressions();
}

void FrontPageViewController::newPostsLoaded()
{
    // The state announces new posts after their items changed, so the cards are already
    // rebuilt, laid out and scrolled to the top.
    if (!isShown() || !isVisible())
        return;
    std::vector<ArticleRefreshAnimation::Target> targets;
    for (const auto& [id, card] : m_cards) {
        if (card->isVisible())
            targets.push_back({ id, card->frame() });
    }
    // The view in the document's coordinates, the same ones the card frames use.
    const QRectF visible(QPointF(0, m_scrollArea->verticalScrollBar()->value()), QSizeF(m_scrollArea->viewport()->size()));
    m_fades.animate(std::move(targets), visible, ReduceMotion::shared().isEnabled());
}

void FrontPageViewController::applyFades()
{
    for (const auto& [id, card] : m_cards)
        card->setFadeOpacity(m_fades.opacity(id));
}

void FrontPageViewController::didScroll()
{
    trackImpressions();
    holdCoversNearView();
    loadMoreIfNeeded();
}

// The range runs from one view height above the view to one below it. With a view 800 high
// scrolled to 2000 it is 1200 to 3600: a card ending at 1100 lets its cover go, one starting at
// 3500 holds it. Hidden cards hold none.
void FrontPageViewController::holdCoversNearView()
{
    const double height = m_scrollArea->viewport()->height();
    const double top = m_scrollArea->verticalScrollBar()->value() - height;
    const double bottom = top + 3 * height;
    for (const auto& [id, card] : m_cards)
        card->holdCover(!card->isHidden() && card->frame().bottom() >= top && card->frame().top() <= bottom);
}

// For a card 200 high, 70 visible is enough (70 × 100 = 35 × 200) and 69 is not. Only height is
// measured; the width just has to overlap, and an empty frame never counts.
bool FrontPageViewController::isSeen(const QRectF& visible, const QRectF& frame)
{
    const QRectF seen = visible.intersected(frame);
    return !seen.isEmpty() && seen.height() * 100 >= impressionPercent * frame.height();
}

void FrontPageViewController::trackImpressions()
{
    if (!isInView())
        return;
    const QRectF visible(QPointF(0, m_scrollArea->verticalScrollBar()->value()), QSizeF(m_scrollArea->viewport()->size()));
    std::vector<qint64> seen;
    for (const auto& [id, card] : m_cards) {
        // A hidden card waits for its place: its frame is not where it will be.
        if (!card->isHidden() && !m_seenImpressions.contains(id) && isSeen(visible, card->frame()))
            seen.push_back(id);
    }
    // Reporting may end the session and so rebuild the cards: the ids are taken first.
    for (const qint64 id : seen) {
        // Marked before it is reported, so a layout pass set off by the report does not report
        // this post again.
        m_seenImpressions.insert(id);
        m_state.trackImpression(id);
    }
}

// Runs after scrolling and after each pass, so a page too short to scroll also fills up. A failed
// load blocks it until the error is gone; otherwise every scroll would try again. For a document
// 3000 high in a view 800 high, loading starts at scroll position 1600, where 600 are left below.
void FrontPageViewController::loadMoreIfNeeded()
{
    // The page's end is known once a layout pass is whole.
    if (!isInView() || isArranging() || m_items.empty() || !m_state.hasMore() || m_state.isLoadingItems()
        || m_state.isLoadingMore() || m_state.loadMoreError())
        return;
    const double visibleBottom = m_scrollArea->verticalScrollBar()->value() + m_scrollArea->viewport()->height();
    if (visibleBottom >= m_document->height() - loadMoreDistance)
        detach(m_state.loadMoreItems());
}

// Has none of the checks above, so the button can retry after an error. The pass shows the button
// only while there is more and no further page is loading.
void FrontPageViewController::loadMore()
{
    detach(m_state.loadMoreItems());
}

void FrontPageViewController::focusContent()
{
    std::optional<qint64> target = m_lastOpenedID;
    if (!target) {
        const FrontPageSections sections = openingSections();
        if (sections.hero)
            target = sections.hero->id;
        else if (!sections.trending.empty())
            target = sections.trending.front().id;
    }
    if (!target)
        return;
    if (const auto card = m_cards.find(*target); card != m_cards.end())
        card->second->setFocus(Qt::OtherFocusReason);
}

// Only watches: the base class returns false, so each event still reaches its widget.
bool FrontPageViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Starting the active timer again replaces what is left of its wait, so the step runs soon
    // after this paint. Without a paint it runs when the wait ends.
    if (event->type() == QEvent::Paint && watched == m_document && m_nextStep.isActive())
        m_nextStep.start(0);
    // A pass records its width before it resizes the document, so the resize event this causes
    // finds the width unchanged and starts no second pass. A change of height alone moves no card;
    // it only keeps the document at least as high as the view, so content 500 high in a view of
    // 900 gets 900.
    if (event->type() == QEvent::Resize) {
        if (watched == m_scrollArea)
            m_skeleton->setGeometry(m_scrollArea->geometry());
        else if (std::abs(m_scrollArea->viewport()->width() - m_lastWidth) > 0.5)
            arrange();
        else
            m_document->resize(m_document->width(), int(std::max(m_contentHeight, double(m_scrollArea->viewport()->height()))));
    }
    return QWidget::eventFilter(watched, event);
}

// Passes do nothing while the page is hidden, so whatever changed in the meantime is laid out
// here.
void FrontPageViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_skeleton->raise();
    arrange();
}

void FrontPageViewController::keyPressEvent(QKeyEvent* event)
{
    // Home and End, from a card or the page, go to the top and the end of the page.
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier));
    // The keypad modifier is not among those excluded, so Home and End on the keypad work too.
    if (plain && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        if (event->key() == Qt::Key_Home)
            scrollToTop(*m_scrollArea);
        else
            m_scrollArea->verticalScrollBar()->setValue(m_scrollArea->verticalScrollBar()->maximum());
        // Leaving without the base class keeps the event accepted, so it does not travel on to the
        // parent widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrontPageViewController::applyColors()
{
    ThemeColors::set(m_trendingLabel, QPalette::WindowText, Theme::gray(10));
    ThemeColors::set(m_channelsLabel, QPalette::WindowText, Theme::gray(10));
    ThemeColors::set(m_moreLabel, QPalette::WindowText, Theme::gray(10));
    ThemeColors::set(m_statusLabel, QPalette::WindowText, Theme::gray(11));
}
