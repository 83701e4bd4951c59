/*
 * Runs the search sheet: a field, filter menus and one table for matching channels, feeds and
 * results. Typing and filter choices go to ArticleSearchState, which does the searching and calls
 * onChange; render() then brings the widgets in line with it. The keyboard focus stays in the
 * field while an event filter steers the table from there. Opening a result or saving a search
 * runs as a coroutine that may outlast the sheet, and an error from either is shown in the table's
 * status row. Showing the sheet starts the work, hiding it stops the work, and dismiss() is the
 * one way to close it.
 */
#include "UI/Search/ArticleSearchViewController.h"

#include "Networking/APIClient.h"
#include "State/AppState.h"
#include "State/ArticleSearchState.h"
#include "Support/AppError.h"
#include "Support/DetachedTask.h"
#include "Support/ErrorDescription.h"
#include "Support/Theme.h"
#include "UI/Foundation/SheetEdge.h"
#include "UI/Foundation/TemplateIconEngine.h"
#include "UI/Foundation/ThemeColors.h"
#include "UI/Search/SearchRowDelegate.h"
#include "UI/Search/SearchRowsModel.h"
#include "UI/Search/SearchTable.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QString frontPageEmpty = QStringLiteral("No articles on your front page yet.");
const QString searchEmpty = QStringLiteral("No results found. Try fewer words or broader filters.");

// In the order of the entries of m_period: "Past month" is index 2 and gives 30. The 0 stands for
// no limit, and filterChanged() turns it into an empty value.
constexpr qint64 periodDays[] = { 0, 7, 30, 365 };

QComboBox* filterMenu(const QString& label, const QStringList& titles)
{
    auto* menu = new QComboBox;
    menu->addItems(titles);
    menu->setFont(Theme::ui(Theme::controlFontSize));
    menu->setAccessibleName(label);
    menu->setToolTip(label);
    // Keeps a long channel or feed name from widening the menu: it asks for room for six
    // characters and shares out the rest of the row.
    menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    menu->setMinimumContentsLength(6);
    return menu;
}

void setTint(QAbstractButton& button, AppIcon icon, int step)
{
    button.setIcon(TemplateIconEngine::icon(icon, Theme::gray(step)));
    ThemeColors::set(&button, QPalette::ButtonText, Theme::gray(step));
}

} // namespace

// A state handed in is taken over; without one the sheet makes its own. The widgets made here have
// no parent until the layouts below adopt them.
ArticleSearchViewController::ArticleSearchViewController(AppState& app, std::unique_ptr<ArticleSearchState> state,
    QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_state(state ? std::move(state) : std::make_unique<ArticleSearchState>(app.api()))
    , m_search(new QLineEdit)
    , m_table(new SearchTable)
    , m_rows(new SearchRowsModel(this))
    , m_filtersButton(new QToolButton)
    , m_saveButton(new QPushButton(tr("Save Search")))
    , m_saveNote(new QLabel(tr("Keeps the words and the channel or feed only")))
    , m_filtersPanel(new QWidget)
    , m_filterRow(new QWidget)
    , m_scope(filterMenu(tr("Search in"), { tr("All Quenlark"), tr("Your channels and feeds") }))
    , m_channel(filterMenu(tr("Channel"), { tr("All channels") }))
    , m_feed(filterMenu(tr("Feed"), { tr("All feeds") }))
    , m_period(filterMenu(tr("Publication date"), { tr("Any time"), tr("Past week"), tr("Past month"), tr("Past year") }))
    , m_sort(filterMenu(tr("Sort results"), { tr("Relevance"), tr("Newest first") }))
{
    // Against a dark window behind it, the sheet's edge is drawn.
    new SheetEdge(this);
    setWindowTitle(tr("Search Quenlark"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, sheetHeight);
    announce = [this](const QString&) {
        QAccessibleEvent announcement(m_search, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
    };

    auto* header = new QHBoxLayout;
    buildHeader(*header);

    m_table->setModel(m_rows);
    m_delegate = new SearchRowDelegate(*m_table, *m_rows, [this](qint64 id) { return m_app.isRead(id); });
    m_table->setItemDelegate(m_delegate);
    m_table->setAccessibleName(tr("Front page articles"));
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A view makes the pressed row current before it sends clicked, so openSelectedResult() can go
    // by the current index.
    connect(m_table, &QAbstractItemView::clicked, this, [this] { openSelectedResult(); });
    // Scrolling moves the rows under a pointer that stands still, so the hovered row has to be
    // worked out again.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_table->updateHoverFromPointer();
        loadMoreIfNear();
    });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 16, 0, 12);
    root->setSpacing(0);
    root->addLayout(header);
    root->addSpacing(8);
    root->addWidget(buildFilters());
    root->addSpacing(6);
    auto* results = new QHBoxLayout;
    results->setContentsMargins(12, 0, 12, 0);
    results->addWidget(m_table);
    root->addLayout(results, 1);

    m_search->installEventFilter(this);
    // textEdited comes from the person's typing alone, so text set by code starts no search.
    // textChanged comes for both, as the prompt's size depends on whatever the field holds.
    connect(m_search, &QLineEdit::textEdited, this, [this] { textChanged(); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { fitPrompt(); });
    m_state->onChange = [self = QPointer(this)] {
        if (self)
            self->render();
    };
}

ArticleSearchViewController::~ArticleSearchViewController()
{
    stop();
    // The members are destroyed after this body, so the state must no longer be able to call
    // render() on a sheet that is going away.
    m_state->onChange = nullptr;
}

void ArticleSearchViewController::buildHeader(QHBoxLayout& header)
{
    header.setContentsMargins(24, 0, 12, 0);
    header.setSpacing(0);
    auto* icon = new QLabel;
    icon->setFixedSize(18, 18);
    icon->setPixmap(TemplateIconEngine::icon(AppIcon::search, Theme::gray(10)).pixmap(QSize(18, 18), devicePixelRatioF()));

    m_search->setFrame(false);
    m_search->setFont(Theme::ui(18.2));
    m_search->setFixedHeight(26);
    m_search->setPlaceholderText(tr("Search channels, feeds, posts, highlights, and bookmarks…"));
    m_search->setAccessibleName(tr("Search Quenlark"));
    // Clear on the sheet. Only the base is set: a style sheet would fix the whole palette as it
    // first finds it, and the text would keep the colour of that appearance.
    QPalette clear = m_search->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_search->setPalette(clear);

    setTint(*m_saveButton, AppIcon::searchAlt, 11);
    m_saveButton->setIconSize(QSize(14, 14));
    m_saveButton->setFont(Theme::ui(Theme::controlFontSize));
    m_saveButton->setFlat(true);
    // An auto-default button in a dialog is pressed by Enter, which here opens a result.
    m_saveButton->setAutoDefault(false);
    m_saveButton->setToolTip(tr("Save this search to the sidebar"));
    m_saveButton->hide();
    connect(m_saveButton, &QPushButton::clicked, this, [this] { saveSearch(); });
    // A saved search is its words, scope, channel and feed: the time filter and sort stay here.
    m_saveNote->setTextFormat(Qt::PlainText);
    m_saveNote->setFont(Theme::ui(11));
    m_saveNote->setForegroundRole(QPalette::PlaceholderText);
    m_saveNote->hide();

    m_filtersButton->setAutoRaise(true);
    m_filtersButton->setFixedHeight(32);
    m_filtersButton->setMinimumWidth(32);
    m_filtersButton->setIconSize(QSize(18, 18));
    // A click leaves the focus in the search field, where the arrow keys and Enter are handled.
    m_filtersButton->setFocusPolicy(Qt::NoFocus);
    m_filtersButton->setToolTip(tr("Filters"));
    connect(m_filtersButton, &QToolButton::clicked, this, [this] { toggleFilters(); });

    header.addWidget(icon);
    header.addSpacing(10);
    header.addWidget(m_search, 1);
    header.addSpacing(8);
    header.addWidget(m_saveButton);
    header.addWidget(m_saveNote);
    header.addSpacing(4);
    header.addWidget(m_filtersButton);
}

QWidget* ArticleSearchViewController::buildFilters()
{
    auto* row = new QHBoxLayout(m_filterRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    for (QComboBox* menu : { m_channel, m_feed, m_period, m_sort })
        row->addWidget(menu, 1);
    auto* panel = new QVBoxLayout(m_filtersPanel);
    panel->setContentsMargins(24, 0, 24, 0);
    panel->setSpacing(8);
    panel->addWidget(m_scope);
    panel->addWidget(m_filterRow);
    // The filters start folded away; toggleFilters() shows or hides both parts together.
    m_scope->hide();
    m_filterRow->hide();
    for (QComboBox* menu : { m_scope, m_channel, m_feed, m_period, m_sort }) {
        // activated is sent when the person picks an entry, not when code moves the index, so the
        // selection made by render() does not come back as a new filter.
        connect(menu, &QComboBox::activated, this, [this, menu] { filterChanged(menu); });
    }
    return m_filtersPanel;
}

void ArticleSearchViewController::toggleFilters()
{
    // The scope menu's own hidden flag stands for the state of the whole panel.
    const bool wereHidden = m_scope->isHidden();
    m_scope->setVisible(wereHidden);
    m_filterRow->setVisible(wereHidden);
    m_filtersButton->setAccessibleDescription(wereHidden ? tr("Expanded") : tr("Collapsed"));
}

void ArticleSearchViewController::filterChanged(QComboBox* sender)
{
    // A result still being opened belongs to the old list, so it is given up first.
    cancelOpening();
    ArticleSearchFilters filters = m_state->filters();
    const int index = sender->currentIndex();
    // The "All" entry carries no data, so the conversion fails and the filter is cleared.
    const auto chosenID = [sender]() -> std::optional<qint64> {
        bool ok = false;
        const qint64 id = sender->currentData().toLongLong(&ok);
        return ok ? std::optional<qint64>(id) : std::nullopt;
    };
    // A wider choice resets the narrower ones: a new scope drops the channel and the feed, and a
    // new channel drops the feed.
    if (sender == m_scope) {
        filters.scope = index == 0 ? QStringLiteral("all") : QStringLiteral("library");
        filters.channelID.reset();
        filters.feedID.reset();
    } else if (sender == m_channel) {
        filters.channelID = chosenID();
        filters.feedID.reset();
    } else if (sender == m_feed) {
        filters.feedID = chosenID();
    } else if (sender == m_period) {
        // A combo box with nothing chosen reports -1; the clamp makes that the first entry, with
        // no limit.
        const qint64 days = periodDays[std::clamp(index, 0, 3)];
        filters.days = days > 0 ? std::optional<qint64>(days) : std::nullopt;
    } else if (sender == m_sort) {
        filters.sort = index == 0 ? QStringLiteral("relevance") : QStringLiteral("newest");
    }
    m_openingError.reset();
    m_state->update(m_search->text(), filters);
}

void ArticleSearchViewController::textChanged()
{
    cancelOpening();
    // Text over the cap is cut in the field too, so that the field and the query agree. setText()
    // sends no textEdited, so this does not call itself, and it is skipped for text that fits
    // because it would move the cursor to the end.
    if (const QString kept = ArticleSearchState::capped(m_search->text()); kept != m_search->text())
        m_search->setText(kept);
    m_openingError.reset();
    m_state->update(m_search->text(), m_state->filters());
}

void ArticleSearchViewController::cancelOpening()
{
    if (m_opening)
        m_opening->cancel();
    // Also lets openSelectedResult() work again, as it does nothing while a token is held. The
    // running coroutine has its own copy of the token to check.
    m_opening.reset();
}

std::optional<QString> ArticleSearchViewController::statusMessage() const
{
    // The first match wins: a failed opening or saving, then a failed search, then an empty list.
    // While loading, an empty list is not reported, since rows may still come.
    if (m_openingError)
        return m_openingError;
    if (m_state->errorMessage())
        return m_state->errorMessage();
    if (m_state->isLoading())
        return std::nullopt;
    if (m_rows->contentCount() == 0)
        return m_state->query().isEmpty() ? frontPageEmpty : searchEmpty;
    return std::nullopt;
}

void ArticleSearchViewController::render()
{
    // Compared before the stored values are replaced. A change here means another list, so the
    // pictures, the selection and the scroll position are dropped further down; otherwise they are
    // kept.
    const bool queryChanged = m_state->query() != m_previousQuery || m_state->filters() != m_previousFilters;
    m_previousQuery = m_state->query();
    m_previousFilters = m_state->filters();
    // The selection is remembered by key and read before setContent(), because the same item may
    // have another row number afterwards. Row -1 stands for no selection.
    const std::optional<QString> selectedKey = m_rows->itemKey(m_table->currentIndex().isValid()
            && m_table->selectionModel()->isSelected(m_table->currentIndex())
        ? m_table->currentIndex().row()
        : -1);

    const QString& query = m_state->query();
    const bool rowsChanged = m_rows->setContent(m_state->matchingChannels(), m_state->matchingFeeds(), m_state->results());

    const bool loading = m_state->isLoading();
    const std::optional<QString> status = statusMessage();
    const bool statusChanged = status != m_previousStatus;
    // m_previousLoading is empty until the first render, so that one reloads whatever the rows
    // are.
    const bool reload = rowsChanged || !m_previousLoading || *m_previousLoading != loading || statusChanged;
    m_previousLoading = loading;
    m_previousStatus = status;

    // Thousands of feeds make the menus slow to fill: they are filled when a new list arrives.
    if (std::exchange(m_menusRevision, m_state->listsRevision()) != m_state->listsRevision()) {
        std::vector<std::pair<qint64, QString>> channelEntries;
        for (const Channel& channel : m_state->channels())
            channelEntries.emplace_back(channel.id, channel.name);
        fillFilterMenu(*m_channel, tr("All channels"), channelEntries);
        std::vector<std::pair<qint64, QString>> feedEntries;
        for (const Feed& feed : m_state->feeds())
            feedEntries.emplace_back(feed.id, feed.title);
        fillFilterMenu(*m_feed, tr("All feeds"), feedEntries);
    }
    // Done at each render, not just after a refill, because the filters can change while the lists
    // stay the same.
    selectInFilterMenu(*m_channel, m_state->filters().channelID);
    selectInFilterMenu(*m_feed, m_state->filters().feedID);

    m_saveButton->setVisible(!query.trimmed().isEmpty());
    m_saveButton->setEnabled(!m_isSaving);
    const ArticleSearchFilters& filters = m_state->filters();
    // Shown when a time limit or another sort is set. isVisibleTo() is asked because isVisible()
    // would be false while the sheet itself is hidden.
    m_saveNote->setVisible(m_saveButton->isVisibleTo(this) && (filters.days || filters.sort != ArticleSearchFilters().sort));

    const int active = m_state->filters().activeCount();
    setTint(*m_filtersButton, AppIcon::sliders, active > 0 ? 12 : 11);
    m_filtersButton->setText(active > 0 ? QStringLiteral("•") : QString());
    m_filtersButton->setToolButtonStyle(active > 0 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    m_filtersButton->setAccessibleName(active > 0 ? tr("Filters (%1 active)").arg(active) : tr("Filters"));

    m_table->setAccessibleName(query.isEmpty() ? tr("Front page articles")
                                               : tr("Matching channels, feeds, posts, highlights, and bookmarks"));

    // The rows of another query or filter are no longer shown: their pictures go with them.
    if (queryChanged)
        m_delegate->images().clear();
    if (reload) {
        // Loading comes before a status: a search that is running again shows placeholders and not
        // its old error.
        m_rows->setTrailer(loading ? SearchRowsModel::Trailer::placeholders
                : status           ? SearchRowsModel::Trailer::status
                                   : SearchRowsModel::Trailer::none);
        m_rows->reload();
        // Comes after the trailer is set and the rows are reloaded, because the widget is attached
        // to the trailer's row.
        showStatusRow();
    }

    // Another query starts at the top with nothing selected. For the same query the selected item
    // is looked up by its key and selected again if it is still listed.
    if (queryChanged) {
        m_table->clearSelection();
        m_table->setCurrentIndex(QModelIndex());
        m_table->scrollToTop();
    } else if (selectedKey) {
        const int row = m_rows->row(*selectedKey);
        if (row >= 0)
            m_table->setCurrentIndex(m_rows->index(row));
        else
            m_table->clearSelection();
    }

    // Said when the status changes, not on every redraw.
    if (status && !loading && statusChanged && announce)
        announce(*status);

    // The rows may have changed under a pointer that stands still.
    m_table->updateHoverFromPointer();
    // Waits for the next turn of the event loop, when the table has laid out the new rows and the
    // scroll bar has its range. Results that do not fill the table then load more without any
    // scrolling.
    QTimer::singleShot(0, this, [this] { loadMoreIfNear(); });
}

void ArticleSearchViewController::fillFilterMenu(QComboBox& menu, const QString& allTitle,
    const std::vector<std::pair<qint64, QString>>& entries)
{
    const QSignalBlocker quiet(menu);
    menu.clear();
    // Added without data, which is how "all" is told from an entry with an id.
    menu.addItem(allTitle);
    for (const auto& [id, title] : entries)
        menu.addItem(title, QVariant::fromValue(id));
}

void ArticleSearchViewController::selectInFilterMenu(QComboBox& menu, std::optional<qint64> selected)
{
    const QVariant wanted = selected ? QVariant::fromValue(*selected) : QVariant();
    // Spares a walk through what may be thousands of entries when the choice is already right. For
    // no filter, both sides are invalid variants and compare equal.
    if (menu.currentData() == wanted)
        return;
    // The last entry with the id, as a menu filled in order would select it; the first when
    // none carries it.
    int index = menu.count() - 1;
    // Stops at 0 without testing it, so an id missing from the menu falls back to "All".
    while (index > 0 && menu.itemData(index) != wanted)
        --index;
    const QSignalBlocker quiet(menu);
    menu.setCurrentIndex(index);
}

void ArticleSearchViewController::showStatusRow()
{
    // Goes on only if there is a row after the content and that row is the status; placeholders
    // also stand there and need no widget.
    if (m_rows->rowCount() <= m_rows->contentCount() || m_rows->kind(m_rows->contentCount()) != SearchRowsModel::Kind::status)
        return;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("searchStatus"));
    auto* stack = new QVBoxLayout(row);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(8);
    auto* label = new QLabel(statusMessage().value_or(QString()));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::ui(12.25));
    ThemeColors::set(label, QPalette::WindowText, Theme::gray(11));
    stack->addWidget(label);
    // The button goes by the search's own error: a failed opening shows its message without one,
    // unless the search has failed too.
    if (m_state->errorMessage()) {
        auto* button = new QPushButton(tr("Try again"));
        button->setFont(Theme::ui(Theme::controlFontSize));
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this] { retry(); });
        stack->addWidget(button, 0, Qt::AlignLeft);
    }
    stack->addStretch(1);
    // The table takes ownership of the widget.
    m_table->setIndexWidget(m_rows->index(m_rows->contentCount()), row);
}

QWidget* ArticleSearchViewController::statusRow() const
{
    // Without a trailer there is no row after the content, and so no widget to ask for.
    if (m_rows->rowCount() <= m_rows->contentCount())
        return nullptr;
    return m_table->indexWidget(m_rows->index(m_rows->contentCount()));
}

// Moves the selection by one row over the content, leaving out the trailer. With five rows and
// nothing selected, down goes to row 0 and up to row 4. Down from row 4 stays there, while up from
// row 0 gives -1, which clears the selection, so that another up goes to row 4.
void ArticleSearchViewController::steer(int step)
{
    const int content = m_rows->contentCount();
    if (content == 0)
        return;
    // Stays on until the pointer really moves; eventFilter() turns it off.
    m_table->setKeyboardNavigation(true);
    const QModelIndex current = m_table->currentIndex();
    const bool hasSelection = current.isValid() && m_table->selectionModel()->isSelected(current);
    int target = 0;
    if (!hasSelection)
        target = step > 0 ? 0 : content - 1;
    else
        target = std::min(current.row() + step, content - 1);
    if (target < 0) {
        m_table->clearSelection();
        m_table->setCurrentIndex(QModelIndex());
    } else {
        m_table->setCurrentIndex(m_rows->index(target));
        m_table->scrollTo(m_rows->index(target));
    }
    m_table->viewport()->update();
}

void ArticleSearchViewController::loadMoreIfNear()
{
    const QScrollBar* bar = m_table->verticalScrollBar();
    // A list that fits the table has a maximum and a value of 0 and so counts as near the end.
    // This runs after each render and scroll step, so loadMore() is called again and again there.
    if (bar->maximum() - bar->value() <= loadMoreDistance)
        m_state->loadMore();
}

void ArticleSearchViewController::retry()
{
    // Otherwise an old opening error would go on hiding the search's status, since statusMessage()
    // puts it first.
    m_openingError.reset();
    m_state->retry();
}

void ArticleSearchViewController::openSelectedResult()
{
    // One opening at a time: further clicks or Enter are ignored until the token is reset by a
    // failure or by cancelOpening().
    if (m_opening)
        return;
    const QModelIndex current = m_table->currentIndex();
    // Rows from contentCount() on are the status or placeholders and open nothing.
    if (!current.isValid() || current.row() >= m_rows->contentCount())
        return;
    const int row = current.row();
    switch (m_rows->kind(row)) {
    case SearchRowsModel::Kind::channel:
        // Channels and feeds need no loading here: the open article is closed so that the chosen
        // list shows, and the sheet closes at once.
        m_app.closeArticle();
        m_app.setSelection(SidebarSelection::channel(m_rows->channel(row).id));
        dismiss(false);
        return;
    case SearchRowsModel::Kind::feed:
        m_app.closeArticle();
        // The feed is selected within the channel being filtered by, or on its own when there is
        // none.
        m_app.setSelection(SidebarSelection::feed(m_state->filters().channelID, m_rows->feed(row).id));
        dismiss(false);
        return;
    default:
        break;
    }
    // The list behind the item is chosen before the item is loaded. A plain article changes it
    // just when a collection is selected: to the front page for an empty query, else to the
    // latest.
    const ArticleSearchResult& result = m_rows->result(row);
    if (result.bookmark)
        m_app.setSelection(SidebarSelection::bookmarks());
    else if (result.highlight)
        m_app.setSelection(SidebarSelection::highlights(std::nullopt));
    else if (AppState::isCollection(m_app.selection()))
        m_app.setSelection(m_state->query().isEmpty() ? SidebarSelection::frontPage() : SidebarSelection::latest());
    // Otherwise an article opens over the list the person is on, so that Back returns there.
    m_opening = CancellationToken();
    detach(openResult(row, *m_opening));
}

QCoro::Task<void> ArticleSearchViewController::openResult(int row, CancellationToken token)
{
    // The sheet may be deleted during a wait. What is needed afterwards is taken now, the result
    // as a copy because the rows may change too, and the sheet is touched through self after a
    // check.
    QPointer<ArticleSearchViewController> self(this);
    const ArticleSearchResult result = m_rows->result(row);
    AppState& app = m_app;
    ArticleSearchState& state = *m_state;
    try {
        if (result.bookmark) {
            const Bookmark bookmark = co_await state.bookmark(result.bookmark->slug);
            // A bookmark that arrives after the opening was given up must not be shown.
            token.throwIfCancelled();
            app.openBookmark(bookmark);
        } else if (result.highlight) {
            co_await app.openHighlight(*result.highlight, token);
        } else {
            co_await app.openArticle(result.article.id, token);
        }
        // The same check before closing: if the person typed on meanwhile, the sheet has to stay.
        token.throwIfCancelled();
        if (self)
            self->dismiss(false);
    } catch (const CancelledError&) {
        // Superseded: nothing to say.
        if (!token.isCancelled() && self)
            self->m_opening.reset();
    } catch (const std::exception& error) {
        // An error from an opening that was given up is of no interest to the person any more.
        if (token.isCancelled() || !self)
            co_return;
        // Allows another try. The error is then shown by render(), through statusMessage().
        self->m_opening.reset();
        self->m_openingError = errorDescription(error);
        self->m_search->setFocus();
        self->render();
    }
}

void ArticleSearchViewController::saveSearch()
{
    // Takes the words the state is searching for, not the field's text. Blank words cannot be
    // saved, and m_isSaving holds off a second save while one is running.
    const QString query = m_state->query().trimmed();
    if (query.isEmpty() || m_isSaving)
        return;
    m_isSaving = true;
    m_openingError.reset();
    // Disables the button at once and clears an old error from the status row.
    render();
    detach(save(query, m_state->filters()));
}

QCoro::Task<void> ArticleSearchViewController::save(QString query, ArticleSearchFilters filters)
{
    QPointer<ArticleSearchViewController> self(this);
    // Taken before the wait, like self, since the sheet may be gone after it.
    AppState& app = m_app;
    try {
        co_await app.createSavedSearch(std::move(query), std::move(filters));
        if (self)
            self->dismiss(false);
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        // Reset on failure alone: after a success the sheet closes and needs no second save.
        self->m_isSaving = false;
        self->m_openingError = errorDescription(error);
        self->render();
    }
}

void ArticleSearchViewController::begin()
{
    m_hasBegun = true;
    m_search->setFocus();
    watchEvents(true);
    m_state->start(m_app.cachedFrontPageItems(), m_app.readItemIDs(), m_app.channels());
    // Draws the sheet now, without waiting for the state's first onChange.
    render();
}

void ArticleSearchViewController::stop()
{
    // Runs from dismiss(), hideEvent() and the destructor, often more than once for one sheet, so
    // each step has to bear being repeated.
    m_state->stop();
    cancelOpening();
    watchEvents(false);
}

void ArticleSearchViewController::watchEvents(bool on)
{
    // Keeps installing and removing in pairs, however often either is asked for.
    if (on == m_watching)
        return;
    m_watching = on;
    if (on) {
        // Remembered so that a mouse event at this same spot is not taken for a movement by
        // eventFilter().
        m_lastPointer = QCursor::pos();
        // On the application, the filter sees the events of all its objects, which is why
        // eventFilter() checks that they belong to this sheet.
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

void ArticleSearchViewController::dismiss(bool byUser)
{
    stop();
    if (m_closed)
        return;
    // Set before reject(), which hides the sheet, so that a second call on the way does not report
    // the closing twice.
    m_closed = true;
    // The base class's version, because this class's reject() would lead back here.
    QDialog::reject();
    if (onClose) {
        // Called through a copy, because the callback may delete the sheet and onClose with it.
        const auto closed = onClose;
        closed(byUser);
    }
}

void ArticleSearchViewController::reject()
{
    // QDialog comes here for Escape and for the window's close button, so this counts as closed by
    // the person.
    dismiss(true);
}

void ArticleSearchViewController::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The first showing starts the search from the app's cached items; later ones resume what
    // stop() broke off.
    if (!m_hasBegun) {
        begin();
        return;
    }
    // Shown again without having closed (its window was minimised and restored): the keys
    // come back and what was cut short when it was hidden starts again.
    m_search->setFocus();
    watchEvents(true);
    m_state->resume();
    render();
}

void ArticleSearchViewController::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    stop();
}

void ArticleSearchViewController::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // layoutChanged makes the table measure its rows again, which is needed only when the width
    // they are laid out for is another one.
    if (m_delegate->widthChanged(m_table->viewport()->width()))
        Q_EMIT m_rows->layoutChanged();
    m_table->updateHoverFromPointer();
}

void ArticleSearchViewController::fitPrompt()
{
    // The prompt is longer than the field in some faces: while it shows, the field's face is
    // made just small enough to show all of it; typed text has the full size.
    const QFont full = Theme::ui(18.2);
    QFont font = full;
    if (m_search->text().isEmpty()) {
        // QLineEdit keeps two pixels clear on each side of its text.
        const qreal room = m_search->contentsRect().width() - m_search->textMargins().left()
            - m_search->textMargins().right() - 4;
        const qreal needed = QFontMetricsF(full).horizontalAdvance(m_search->placeholderText());
        if (room > 0 && needed > room) {
            // Rounded down to hundredths so that the text surely fits: with 400 of room and 450
            // needed the ratio is 0.88, and 18 pixels become 15.
            const qreal ratio = std::floor(room / needed * 100) / 100;
            // A font set in points reports a pixel size of -1, so the unit in use is the one
            // scaled.
            if (full.pixelSize() > 0)
                font.setPixelSize(std::max(1, int(full.pixelSize() * ratio)));
            else
                font.setPointSizeF(full.pointSizeF() * ratio);
        }
    }
    // Runs at each change of text and each resize, so the font is left alone when it is already
    // right.
    if (m_search->font() != font)
        m_search->setFont(font);
}

// Serves as the filter of the search field and, while watching, of the application, so one event
// of the field can come here twice. Returning true for a handled key ends it at the first pass.
bool ArticleSearchViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_search && event->type() == QEvent::Resize)
        fitPrompt();
    // The field keeps the focus, so the keys for the table are taken from it here and other keys
    // go on to the text.
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Down:
            steer(1);
            return true;
        case Qt::Key_Up:
            steer(-1);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter with no current row opens the first one, so a search can be typed and opened
            // without the arrows.
            if (!m_table->currentIndex().isValid() && m_rows->contentCount() > 0)
                m_table->setCurrentIndex(m_rows->index(0));
            openSelectedResult();
            return true;
        default:
            break;
        }
    }
    // An open filter menu is a window of its own and does not match, so Escape there closes just
    // the menu.
    const auto inSheet = [this, watched] {
        return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this;
    };
    if (event->type() == QEvent::KeyPress && inSheet()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape counts with any modifiers, K with Ctrl alone.
        if (key->key() == Qt::Key_Escape
            || (key->modifiers() == Qt::ControlModifier && key->key() == Qt::Key_K)) {
            dismiss(true);
            return true;
        }
    }
    if (event->type() == QEvent::MouseMove && inSheet()) {
        const QPoint pointer = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // A mouse event can arrive without movement, for example when the rows change under the
        // pointer. Only a new position ends keyboard navigation, or the hover would take over from
        // the arrow keys.
        if (pointer != m_lastPointer) {
            m_lastPointer = pointer;
            m_table->setKeyboardNavigation(false);
            m_table->updateHoverFromPointer();
        }
    }
    return QDialog::eventFilter(watched, event);
}
