/*
 * Runs the sheet that finds a feed and adds it to a channel. The first show loads the owned
 * channels and the privacy patterns, then the catalogue for the selected channel. Typing filters
 * that catalogue and, for text that looks like a URL, has the address validated after a pause. The
 * loads and answers change the state and call render(), which rebuilds activity line, rows and
 * status from it. Return and a click on a row both end in add(), which holds the checks before an
 * addition. Generation counters make answers to outdated requests drop out after their await.
 */
#include "UI/Subscriptions/AddFeedSheetController.h"

#include "Support/Theme.h"

#include "Networking/APIClient.h"
#include "Networking/FeedSubscriptionInput.h"
#include "State/AppState.h"
#include "Support/AppError.h"
#include "Support/DetachedTask.h"
#include "Support/ErrorDescription.h"
#include "UI/Foundation/FeedIconView.h"
#include "UI/Subscriptions/SubscriptionLabel.h"
#include "UI/Subscriptions/SubscriptionResultsView.h"
#include "UI/Subscriptions/SubscriptionTextField.h"

#include <QComboBox>
#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>

namespace {

using namespace std::chrono_literals;

constexpr auto validationPause = 500ms;

const QString unavailableText()
{
    return QObject::tr("Privacy detection is unavailable. Close and reopen this dialog to try again.");
}


QString withoutScheme(const QString& url)
{
    static const QRegularExpression scheme(QStringLiteral("^https?://"), QRegularExpression::CaseInsensitiveOption);
    QString shown = url;
    return shown.remove(scheme);
}

// An answer that says the address holds no feed: invalid, or a page that announces none.
bool rejectsAddress(const FeedValidation& validation)
{
    // Discovered feeds outweigh the other two fields: an address marked invalid is still not
    // refused when it announces feeds, since those can be added in its place.
    return validation.discoveredFeeds.empty() && (!validation.isValid || validation.feedType == QLatin1String("html"));
}

QString rejectionText(const FeedValidation& validation)
{
    return validation.error.value_or(QObject::tr("This URL is not a valid feed."));
}

// A hairline in the separator colour, faint enough to part the channel row from the results
// without boxing them in.
class AddFeedChannelDivider : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor colour = palette().color(QPalette::WindowText);
        colour.setAlphaF(0.06f);
        QPainter(this).fillRect(rect(), colour);
    }
};

} // namespace

AddFeedSheetController::AddFeedSheetController(
    std::optional<qint64> channelID, SubscriptionAPI* api, AddSubscription addSubscription, QWidget* parent)
    : SheetViewController(tr("Add feed"),
        channelID ? tr("Search existing feeds or add a feed/website URL.")
                  : tr("Enter a feed or website URL, then select a channel."),
        QString(), false, 560, parent, 8)
    , m_initialChannelID(channelID)
    , m_api(api ? api : &APIClient::shared())
    , m_addSubscription(addSubscription ? std::move(addSubscription)
                                        : [](QString url, qint64 channel, bool isPrivate) {
                                              return AppState::shared().addFeed(std::move(url), channel, isPrivate);
                                          })
    , m_searchField(subscriptionSearchField(tr("Search feeds or paste URL…")))
    , m_channelPopUp(new QComboBox)
    , m_channelRow(new QWidget)
    , m_channelDivider(new AddFeedChannelDivider)
    , m_activity(subscriptionLabel(QString(), 13, QFont::Normal, Theme::secondaryLabel()))
    , m_results(new SubscriptionResultsView)
{
    form()->setSpacing(8);

    m_searchField->setAccessibleName(tr("Search feeds or enter a URL"));
    m_searchField->setFixedHeight(36);
    QFont large = m_searchField->font();
    large.setPointSizeF(15);
    m_searchField->setFont(large);
    connect(m_searchField, &QLineEdit::textChanged, this, [this] {
        if (!isBusy())
            searchChanged();
    });
    connect(m_searchField, &QLineEdit::returnPressed, this, &AddFeedSheetController::searchSubmitted);
    addFormRow(m_searchField);

    m_channelPopUp->setAccessibleName(tr("Add to channel"));
    m_channelPopUp->setMinimumWidth(172);
    m_channelPopUp->setMaximumWidth(240);
    // `activated` fires for a choice by the person and not for changes made in code, so filling
    // the list in loadChannelsAndPatterns() does not start a catalogue request for each step.
    connect(m_channelPopUp, &QComboBox::activated, this, [this] {
        if (!isBusy())
            loadCatalog();
    });
    auto* hash = new FeedIconView;
    hash->setFixedSize(16, 16);
    hash->setTintColor(Theme::secondaryLabel());
    hash->setTemplateImage(AppIcons::image(AppIcon::hash, std::nullopt, 16));
    auto* caption = subscriptionLabel(tr("Add to channel"), 13, QFont::Normal, Theme::secondaryLabel());
    caption->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Keeps the layout from squeezing the caption below its full text when a long channel name
    // widens the pop-up.
    caption->setMinimumWidth(caption->sizeHint().width());
    auto* row = new QHBoxLayout(m_channelRow);
    row->setContentsMargins(8, 0, 8, 12);
    row->setSpacing(8);
    row->addWidget(caption);
    row->addStretch(1);
    row->addWidget(hash);
    row->addWidget(m_channelPopUp);
    // With a given channel the row stays hidden until the load shows whether that channel is among
    // the owned ones; if it is not, the row appears so that one can be chosen.
    m_channelRow->setVisible(!m_initialChannelID);
    addFormRow(m_channelRow);

    // The divider lies outside the form: it spans the whole sheet, edge to edge, under the row.
    m_channelDivider->setParent(this);
    // The divider lies over the sheet's content and would otherwise take clicks meant for what is
    // under it.
    m_channelDivider->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The sheet is not on screen yet, so isVisible() would be false here. isVisibleTo() tells
    // whether the row will show once the sheet does.
    m_channelDivider->setVisible(m_channelRow->isVisibleTo(this));
    m_channelRow->installEventFilter(this);

    m_activity->hide();
    addFormRow(m_activity);

    installScrollingResults(m_results);
    m_results->setMinimumHeight(100);
    m_results->setStatus(tr("Loading feeds…"), true);
}

bool AddFeedSheetController::eventFilter(QObject* watched, QEvent* event)
{
    // The row can move or change height while the sheet keeps its size, and no layout carries the
    // divider along.
    if (watched == m_channelRow && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeChannelDivider();
    return SheetViewController::eventFilter(watched, event);
}

void AddFeedSheetController::resizeEvent(QResizeEvent* event)
{
    SheetViewController::resizeEvent(event);
    placeChannelDivider();
}

void AddFeedSheetController::placeChannelDivider()
{
    // The point just below the row is mapped into the sheet's coordinates: a row at 80 with height
    // 36 puts the line at 116, across the full width.
    const int top = m_channelRow->mapTo(this, QPoint(0, m_channelRow->height())).y();
    m_channelDivider->setGeometry(0, top, width(), 1);
}

QString AddFeedSheetController::activityText() const
{
    // Asks isHidden(), not isVisible(), so that the answer does not depend on the sheet being on
    // screen.
    return m_activity->isHidden() ? QString() : m_activity->fullText();
}

void AddFeedSheetController::showEvent(QShowEvent* event)
{
    SheetViewController::showEvent(event);
    m_searchField->setFocus(Qt::OtherFocusReason);
    // Later shows only move the focus to the search field.
    if (m_loaded)
        return;
    m_loaded = true;
    detach(loadChannelsAndPatterns());
}

void AddFeedSheetController::hideEvent(QHideEvent* event)
{
    // Loads, validations and catalogue requests end with the sheet; an addition does not.
    ++m_lifeGeneration;
    ++m_catalogGeneration;
    ++m_validationGeneration;
    SheetViewController::hideEvent(event);
}

QCoro::Task<void> AddFeedSheetController::loadChannelsAndPatterns()
{
    QPointer<AddFeedSheetController> self(this);
    const int life = m_lifeGeneration;
    SubscriptionAPI* api = m_api;
    // Requested before the channels are awaited, so that the two requests can overlap instead of
    // adding up.
    auto patternsTask = api->feedPrivacyPatterns();
    try {
        std::vector<Channel> all = co_await api->channels();
        if (!self || self->m_lifeGeneration != life)
            co_return;
        m_channels.clear();
        std::copy_if(all.begin(), all.end(), std::back_inserter(m_channels), [](const Channel& c) { return c.isOwner; });
        // The list is filled in the order of m_channels, so an index in it is also an index there;
        // selectedChannelID() depends on this. Sorting or filtering one without the other would
        // add feeds to the wrong channel.
        m_channelPopUp->clear();
        bool preset = false;
        for (const Channel& channel : m_channels) {
            m_channelPopUp->addItem(channel.name, channel.id);
            // An absent m_initialChannelID equals no id, so `preset` stays false and the combo box
            // keeps its first entry selected.
            if (!preset && channel.id == m_initialChannelID) {
                m_channelPopUp->setCurrentIndex(m_channelPopUp->count() - 1);
                preset = true;
            }
        }
        m_channelRow->setVisible(!preset);
        m_channelDivider->setVisible(!preset);

        FeedPrivacyPatterns patterns = co_await std::move(patternsTask);
        if (!self || self->m_lifeGeneration != life)
            co_return;
        // Until this is set the results list stays disabled and add() refuses, so nothing is added
        // before its privacy can be judged.
        m_privacy = std::move(patterns);
        m_loading = false;
        loadCatalog();
        // Text typed before the patterns arrived was not validated, since searchChanged() stops
        // without them; this call makes up for it.
        searchChanged();
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        if (!self || self->m_lifeGeneration != life)
            co_return;
        m_loading = false;
        // Set directly, not through render(). With m_privacy empty and nothing loading, a later
        // render() shows the text about privacy detection instead.
        m_results->setStatus(tr("Couldn’t load feeds. Close and reopen this dialog to try again."), false);
        showError(errorDescription(error));
    }
}

void AddFeedSheetController::loadCatalog()
{
    // If the person switches from one channel to another before the first answer is back, that
    // answer carries the lower number and fetchCatalog() drops it, whichever comes first.
    const int generation = ++m_catalogGeneration;
    m_feeds.clear();
    m_loading = true;
    render();
    detach(fetchCatalog(selectedChannelID(), generation));
}

QCoro::Task<void> AddFeedSheetController::fetchCatalog(std::optional<qint64> channelID, int generation)
{
    QPointer<AddFeedSheetController> self(this);
    try {
        std::vector<Feed> feeds = co_await m_api->availableFeeds(channelID);
        if (!self || self->m_catalogGeneration != generation)
            co_return;
        m_feeds = std::move(feeds);
        m_loading = false;
        render();
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        if (!self || self->m_catalogGeneration != generation)
            co_return;
        m_loading = false;
        // The message follows render(), which may set an error text of its own for a refused
        // address and would replace this one.
        render();
        showError(errorDescription(error));
    }
}

void AddFeedSheetController::searchChanged()
{
    // An edit first drops the previous answer and error, so that they do not stand beside a newer
    // text. The raised counter also outdates a check still waiting or under way, even when the new
    // text is no address and starts none.
    const int generation = ++m_validationGeneration;
    m_validation.reset();
    m_validating = false;
    showError(std::nullopt);
    render();
    const QString text = m_searchField->text();
    if (!FeedSubscriptionInput::looksLikeURL(text) || !m_privacy)
        return;
    // Set before the pause begins, so that Return pressed during it is held back by confirm() as
    // well.
    m_validating = true;
    render();
    detach(validate(text, generation));
}

QCoro::Task<void> AddFeedSheetController::validate(QString text, int generation)
{
    QPointer<AddFeedSheetController> self(this);
    // Judged from the patterns already loaded, before the address is sent, because the request
    // itself carries the flag. searchChanged() has made sure that m_privacy is set.
    const bool isPrivate = m_privacy->privateReason(text).has_value();
    SubscriptionAPI* api = m_api;
    // A newer keystroke within the pause supersedes this one before anything is sent.
    co_await QCoro::sleepFor(validationPause);
    // Of two addresses typed 200 ms apart, the first wakes at 500 ms, finds the counter raised and
    // returns; the second is sent at 700 ms.
    if (!self || self->m_validationGeneration != generation)
        co_return;
    // The text is compared as well as the counter, because a change made while the sheet is busy
    // does not raise the counter. `self` is tested first, since the sheet may be gone.
    const auto current = [&] { return self && self->m_validationGeneration == generation && self->m_searchField->text() == text; };
    try {
        FeedValidation validation = co_await api->validateFeed(FeedSubscriptionInput::normalizedURL(text), isPrivate);
        if (!current())
            co_return;
        m_validation = std::move(validation);
        m_validating = false;
        render();
    } catch (const CancelledError&) {
    } catch (const std::exception& error) {
        if (!current())
            co_return;
        m_validating = false;
        render();
        showError(errorDescription(error));
    }
}

void AddFeedSheetController::searchSubmitted()
{
    // Return in an empty field only clears the old answer and error and lists the catalogue again.
    if (m_searchField->text().isEmpty())
        searchChanged();
    else
        confirm();
}

void AddFeedSheetController::confirm()
{
    if (isBusy() || m_validating)
        return;
    const QString typed = m_searchField->text();
    if (m_validation) {
        const auto& discovered = m_validation->discoveredFeeds;
        // A single discovered feed is taken in place of the typed page address. With several, the
        // person has to pick a row, as nothing here tells which one is meant.
        if (discovered.size() == 1) {
            add(discovered.front().url, m_validation->isPrivate);
            return;
        }
        if (discovered.size() > 1) {
            showError(tr("Select a discovered feed from the list."));
            return;
        }
        if (rejectsAddress(*m_validation)) {
            showError(rejectionText(*m_validation));
            return;
        }
    }
    // Reached with an accepted answer or with none, as after a failed validation request; the
    // address is then tried all the same. Text that is no address does nothing here, since it only
    // filters the catalogue.
    if (FeedSubscriptionInput::looksLikeURL(typed))
        add(typed, m_validation && m_validation->isPrivate);
}

bool AddFeedSheetController::patternsMarkPrivate(const QString& url) const
{
    return m_privacy && m_privacy->privateReason(url).has_value();
}

std::optional<qint64> AddFeedSheetController::selectedChannelID() const
{
    // The index is -1 while the list is empty, which gives no channel.
    const int index = m_channelPopUp->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_channels.size()))
        return std::nullopt;
    return m_channels[static_cast<size_t>(index)].id;
}

void AddFeedSheetController::render()
{
    const QString q = m_searchField->text().trimmed();
    // Either source is enough: the patterns act at once on the typed text, the validation adds
    // what its answer says.
    const bool inputPrivate = patternsMarkPrivate(q) || (m_validation && m_validation->isPrivate);

    QString activity;
    if (!isBusy()) {
        if (m_validating)
            activity = tr("Validating URL…");
        else if (inputPrivate)
            activity = tr("Private subscription — only you can read its posts.");
    }
    m_activity->setFullText(activity);
    m_activity->setVisible(!activity.isEmpty());

    std::vector<SubscriptionResultRow> rows;
    if (m_validation && !m_validating) {
        const FeedValidation& validation = *m_validation;
        // The answer's own rows come before the catalogue's. A page yields one row for each feed
        // it announces, an untitled one of type "atom" being called "Discovered ATOM feed"; an
        // accepted feed address yields a single row.
        if (!validation.discoveredFeeds.empty()) {
            for (const auto& found : validation.discoveredFeeds) {
                const QString title = !found.title.isEmpty()
                    ? found.title
                    : tr("Discovered %1 feed").arg(found.type.toUpper());
                rows.push_back(feedRow(title, found.url, validation.faviconURL, inputPrivate || patternsMarkPrivate(found.url)));
            }
        } else if (!rejectsAddress(validation)) {
            const QString url = FeedSubscriptionInput::normalizedURL(q);
            rows.push_back(feedRow(validation.feedTitle.value_or(tr("RSS Feed")), url, validation.faviconURL,
                inputPrivate || patternsMarkPrivate(url)));
        } else {
            showError(rejectionText(validation));
        }
    }
    // The catalogue is left out for a private address, so the list then offers only what the
    // validation found.
    if (!inputPrivate) {
        for (const Feed& feed : m_feeds) {
            // An empty search keeps the whole catalogue; otherwise the text may occur anywhere in
            // the title or the address, in either case of letters.
            if (q.isEmpty() || feed.title.contains(q, Qt::CaseInsensitive) || feed.url.contains(q, Qt::CaseInsensitive))
                rows.push_back(feedRow(feed.title, feed.url, feed.faviconURL, patternsMarkPrivate(feed.url)));
        }
    }
    const bool hasRows = !rows.empty();
    m_results->setRows(std::move(rows));
    // These are the conditions under which add() would refuse, so rows cannot be chosen only to
    // end in an error.
    m_results->setListEnabled(!isBusy() && m_privacy && selectedChannelID());

    const auto status = [this](const QString& text, bool loading) { m_results->setStatus(text, loading); };
    // The first match wins. Rows outrank the loading and checking texts, so catalogue matches stay
    // in view while an address is validated. An address with neither an answer nor a running
    // check, as after a failed request, gets the plain prompt. An answer without rows means a
    // refused address; the error text already says why, so the status is cleared.
    if (isBusy())
        status(tr("Adding feed and fetching posts…"), true);
    else if (!m_privacy && !m_loading)
        status(unavailableText(), false);
    else if (hasRows)
        m_results->setStatus(std::nullopt, false);
    else if (m_loading)
        status(tr("Loading feeds…"), true);
    else if (m_validating)
        status(tr("Checking for feeds…"), true);
    else if (!selectedChannelID())
        status(tr("Create a channel you own before adding a feed."), false);
    else if (q.isEmpty())
        status(tr("Enter a feed or website URL to add a feed."), false);
    else if (!m_validation && FeedSubscriptionInput::looksLikeURL(q))
        status(tr("Enter a feed or website URL."), false);
    else if (m_validation)
        m_results->setStatus(std::nullopt, false);
    else
        status(tr("No matching feeds found"), false);
}

SubscriptionResultRow AddFeedSheetController::feedRow(
    const QString& title, const QString& url, const std::optional<QString>& favicon, bool isPrivate)
{
    SubscriptionResultRow row;
    row.title = title;
    // A private row names its privacy in place of the address.
    row.subtitle = isPrivate ? tr("Private subscription") : withoutScheme(url);
    row.icon = AppIcon::rss;
    row.favicon = favicon;
    row.isPrivate = isPrivate;
    // The action holds copies and a guarded pointer, so a row that outlives the sheet does
    // nothing.
    QPointer<AddFeedSheetController> self(this);
    row.action = [self, url, isPrivate] {
        if (self)
            self->add(url, isPrivate);
    };
    return row;
}

void AddFeedSheetController::add(const QString& url, bool isPrivate)
{
    if (isBusy())
        return;
    if (!m_privacy) {
        showError(unavailableText());
        return;
    }
    const std::optional<qint64> channelID = selectedChannelID();
    if (!channelID) {
        showError(tr("Choose a channel you own before adding this subscription."));
        return;
    }
    // The patterns can only raise an addition to private; a flag already set by the row or the
    // validation is not taken back.
    const bool asPrivate = isPrivate || patternsMarkPrivate(url);
    // Set before the addition starts, so that a second Return or click stops at the first check
    // above.
    setBusy(true);
    setControlsEnabled(false);
    // Outdates a validation under way, whose answer would otherwise redraw the rows during the
    // addition.
    ++m_validationGeneration;
    m_validating = false;
    showError(std::nullopt);
    render();
    detach(runAdd(FeedSubscriptionInput::normalizedURL(url), *channelID, asPrivate));
}

QCoro::Task<void> AddFeedSheetController::runAdd(QString url, qint64 channelID, bool isPrivate)
{
    QPointer<AddFeedSheetController> self(this);
    // The copy lives in the coroutine, so the function and whatever it holds outlast a sheet
    // deleted while the addition runs.
    AddSubscription addSubscription = m_addSubscription;
    try {
        // Only deletion of the sheet is checked afterwards, not a generation: hiding the sheet
        // does not stop an addition.
        co_await addSubscription(url, channelID, isPrivate);
        if (self)
            self->accept();
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        // After a failure the typed text and the channel are still there for another try. Busy is
        // cleared before render(), which would otherwise keep the list disabled and the adding
        // text in place.
        setBusy(false);
        setControlsEnabled(true);
        render();
        showError(errorDescription(error));
    }
}

void AddFeedSheetController::setControlsEnabled(bool enabled)
{
    m_searchField->setEnabled(enabled);
    m_channelPopUp->setEnabled(enabled);
}
