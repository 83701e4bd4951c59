/*
 * Shows who sends one newsletter feed, with its issue count and last issue, and lets the user
 * block the sender or unsubscribe. The constructor builds the dialog and starts load(). Each
 * successful answer from the service is a NewsletterSender that goes to apply(), which stores it
 * in m_sender and sets labels and buttons from it. The coroutines call setBusy(false) before
 * apply(), because apply() reads the busy state to enable Unsubscribe, and show their notice last.
 * unsubscribeOutcome() may also open a link outside the application.
 */
#include "UI/Accounts/NewsletterSettingsSheetController.h"

#include "Support/Theme.h"

#include "Networking/APIClient.h"
#include "Networking/APIError.h"
#include "Support/DetachedTask.h"
#include "Support/URLPolicy.h"
#include "UI/Accounts/AccountColors.h"
#include "UI/Accounts/SheetButton.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/Foundation/SheetFrame.h"
#include "UI/Subscriptions/SheetSpinner.h"
#include "UI/Subscriptions/SubscriptionLabel.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int newsletterSheetWidth = 460;
// Stands in a value label until the sender is loaded, and afterwards for a missing sender
// description or date.
const QString noValue = QStringLiteral("—");

// Tries the format with milliseconds first, then the plain one. Text that neither can read gives
// nullopt, which apply() shows as a dash.
std::optional<QDateTime> parsedDate(const QString& text)
{
    for (const Qt::DateFormat format : { Qt::ISODateWithMs, Qt::ISODate }) {
        const QDateTime date = QDateTime::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}
} // namespace

// Does no time zone conversion, so the caller passes local time. Removing the seconds with the
// separator before them turns h:mm:ss AP into h:mm AP, and HH.mm.ss into HH.mm.
QString NewsletterSettingsSheetController::shortDateTime(const QDateTime& moment)
{
    // Some locales' short time keeps the seconds; a date of receipt has no use for them.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    const QLocale locale;
    return locale.toString(moment.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(moment.time(), locale.timeFormat(QLocale::ShortFormat).remove(seconds));
}

NewsletterSettingsSheetController::NewsletterSettingsSheetController(
    const Feed& feed, APIClient* api, QWidget* parent, LinkOpener openLink)
    : BusyDialog(parent)
    , m_feed(feed)
    , m_api(api ? api : &APIClient::shared())
    , m_openLink(openLink ? std::move(openLink) : LinkOpener(&QDesktopServices::openUrl))
    , m_titleLabel(subscriptionLabel(tr("Newsletter"), 17, QFont::DemiBold, Theme::label()))
    , m_subtitleLabel(subscriptionLabel(feed.title, 13, QFont::Normal, Theme::secondaryLabel()))
    , m_fromValue(subscriptionLabel(noValue, 13, QFont::Normal, Theme::label()))
    , m_issuesValue(subscriptionLabel(noValue, 13, QFont::Normal, Theme::label()))
    , m_lastValue(subscriptionLabel(noValue, 13, QFont::Normal, Theme::label()))
    , m_statusLabel(new QLabel)
    , m_spinner(new SheetSpinner)
    , m_closeButton(SheetButton::make(tr("Close")))
    , m_blockButton(SheetButton::make(tr("Block Sender")))
    , m_unsubscribeButton(SheetButton::make(tr("Unsubscribe")))
{
    setWindowTitle(tr("Newsletter Settings"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    const std::pair<QString, SubscriptionLabel*> rows[] = {
        { tr("From"), m_fromValue }, { tr("Issues"), m_issuesValue }, { tr("Last issue"), m_lastValue } };
    int row = 0;
    for (const auto& [key, value] : rows) {
        auto* name = subscriptionLabel(key, 13, QFont::Normal, Theme::secondaryLabel());
        name->keepWhole();
        grid->addWidget(name, row, 0, Qt::AlignLeft);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Eliding in the middle keeps the start and the end of a long sender visible.
        value->setElideMode(Qt::ElideMiddle);
        value->setAccessibleName(key);
        grid->addWidget(value, row++, 1);
    }
    grid->setColumnStretch(1, 1);

    // Notices can contain service messages and links taken from a newsletter, so markup in them is
    // shown as characters and not interpreted.
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_statusLabel->setWordWrap(true);
    // A link shown in a notice can be selected and copied.
    m_statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The sheet width less the margin on both sides, so that long notices wrap instead of widening
    // the sheet.
    m_statusLabel->setMaximumWidth(newsletterSheetWidth - 2 * SheetFrame::sideMargin);
    m_statusLabel->hide();

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addLayout(grid);
    column->addWidget(m_statusLabel);

    connect(m_closeButton, &QPushButton::clicked, this, &NewsletterSettingsSheetController::reject);
    connect(m_blockButton, &QPushButton::clicked, this, &NewsletterSettingsSheetController::toggleBlock);
    connect(m_unsubscribeButton, &QPushButton::clicked, this, &NewsletterSettingsSheetController::unsubscribe);
    new SheetFrame(this,
        { .title = m_titleLabel, .subtitle = m_subtitleLabel, .body = body, .leading = { m_spinner },
            .buttons = { m_closeButton, m_blockButton, m_unsubscribeButton } },
        { .width = newsletterSheetWidth });

    // Starts with no sender: both action buttons are hidden and Close is the default.
    apply(std::nullopt);
    // Only the load runs: the buttons wait for the sender, but Close works, and a sheet closed
    // meanwhile drops the answer.
    setBusy(true);
    // Lifts the busy mark alone; the spinner keeps running and the buttons stay disabled.
    // toggleBlock() and unsubscribe() are held back meanwhile by the empty m_sender.
    markBusy(false);
    detach(load());
}

QString NewsletterSettingsSheetController::statusText() const
{
    // isHidden() tells whether the label itself was hidden, so the text is also returned while the
    // dialog is not on screen.
    return m_statusLabel->isHidden() ? QString() : m_statusLabel->text();
}

QLabel* NewsletterSettingsSheetController::statusLabel() const
{
    return m_statusLabel;
}

// Fetches the sender once. The QPointer is checked after the wait because the sheet may have been
// closed and destroyed in the meantime.
QCoro::Task<void> NewsletterSettingsSheetController::load()
{
    QPointer<NewsletterSettingsSheetController> self(this);
    APIClient* api = m_api;
    try {
        const NewsletterSender sender = co_await api->newsletterSender(m_feed.id);
        if (!self)
            co_return;
        setBusy(false);
        apply(sender);
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        setBusy(false);
        // Without a sender there is nothing to act on, so only Close remains beside the error
        // notice.
        apply(std::nullopt);
        showNotice(APIError::serviceMessage(error), true);
    }
}

// Locks or unlocks the two action buttons and runs the spinner; Close is not touched here. Ending
// the busy state does not enable Unsubscribe by itself: a sender must be known and its method must
// not be none.
void NewsletterSettingsSheetController::setBusy(bool busy)
{
    markBusy(busy);
    m_blockButton->setEnabled(!busy);
    m_unsubscribeButton->setEnabled(!busy && m_sender && m_sender->unsubscribe.method != QLatin1String("none"));
    m_spinner->setRunning(busy);
}

// Makes the dialog match a sender, or its absence. It can run repeatedly, since it sets each
// button's text, visibility and default state anew and does not build on the previous ones.
void NewsletterSettingsSheetController::apply(const std::optional<NewsletterSender>& sender)
{
    m_sender = sender;
    if (!sender) {
        m_blockButton->hide();
        m_unsubscribeButton->hide();
        m_closeButton->setDefault(true);
        return;
    }
    const QString from = sender->fromDescription();
    m_fromValue->setFullText(from.isEmpty() ? noValue : from);
    // Qt tooltips treat text that looks like markup as rich text, so the address is escaped to
    // appear as written.
    m_fromValue->setToolTip(sender->fromAddress.toHtmlEscaped());
    m_issuesValue->setFullText(QLocale().toString(sender->issueCount));
    const std::optional<QDateTime> last = sender->lastReceivedAt ? parsedDate(*sender->lastReceivedAt) : std::nullopt;
    m_lastValue->setFullText(last ? shortDateTime(last->toLocalTime()) : noValue);

    m_blockButton->show();
    m_blockButton->setText(sender->blocked ? tr("Unblock Sender") : tr("Block Sender"));
    const bool canLeave = sender->unsubscribe.method != QLatin1String("none");
    m_unsubscribeButton->setVisible(!sender->blocked);
    // Repeats the rule in setBusy(), because the new sender may have another method than the one
    // known when the busy state ended.
    m_unsubscribeButton->setEnabled(!isBusy() && canLeave);
    m_unsubscribeButton->setToolTip(canLeave ? QString() : tr("This newsletter has no unsubscribe link"));
    // Return triggers Unsubscribe when the sender can be left and is not blocked. For a blocked
    // sender, or one with method none, Close takes over, so the default is not a hidden or
    // disabled button.
    const bool unsubscribeIsDefault = canLeave && !sender->blocked;
    m_unsubscribeButton->setDefault(unsubscribeIsDefault);
    m_closeButton->setDefault(!unsubscribeIsDefault);
    // Explains the missing Unsubscribe button when the sheet opens on a sender that is already
    // blocked. A notice on display is left as it is.
    if (sender->blocked && m_statusLabel->isHidden())
        showNotice(tr("New issues are blocked."), false);
}

void NewsletterSettingsSheetController::toggleBlock()
{
    if (!m_sender || isBusy())
        return;
    // The target state is fixed here, before the request, as the opposite of the last known one.
    const bool wanted = !m_sender->blocked;
    setBusy(true);
    showNotice(QString(), false);
    detach(runBlock(wanted));
}

QCoro::Task<void> NewsletterSettingsSheetController::runBlock(bool blocked)
{
    QPointer<NewsletterSettingsSheetController> self(this);
    APIClient* api = m_api;
    try {
        const NewsletterSender sender = co_await api->setNewsletterBlocked(m_feed.id, blocked);
        if (!self)
            co_return;
        setBusy(false);
        apply(sender);
        // The notice follows what the service says now, not what was asked for.
        showNotice(sender.blocked ? tr("New issues are blocked.") : tr("New issues will appear again."), false);
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        // m_sender is unchanged after a failure, so the button keeps offering the same action and
        // can be tried again.
        setBusy(false);
        showNotice(APIError::serviceMessage(error), true);
    }
}

// Repeats the conditions under which the button is offered, then asks before doing anything.
void NewsletterSettingsSheetController::unsubscribe()
{
    if (!m_sender || m_sender->unsubscribe.method == QLatin1String("none") || m_sender->blocked || isBusy())
        return;
    // The default button: Return alone must not leave the newsletter without a question.
    QPointer<NewsletterSettingsSheetController> self(this);
    SheetAlert::confirm(this, tr("Unsubscribe from this newsletter?"), tr("New issues from this sender will be blocked."),
        tr("Unsubscribe"), [self] {
            // Checked again because the sheet may have been closed or become busy while the
            // question was open.
            if (!self || self->isBusy())
                return;
            self->setBusy(true);
            self->showNotice(QString(), false);
            detach(self->runUnsubscribe());
        });
}

QCoro::Task<void> NewsletterSettingsSheetController::runUnsubscribe()
{
    QPointer<NewsletterSettingsSheetController> self(this);
    APIClient* api = m_api;
    try {
        const NewsletterSender sender = co_await api->unsubscribeNewsletter(m_feed.id);
        if (!self)
            co_return;
        setBusy(false);
        apply(sender);
        // Call this once per answer: besides choosing the text, unsubscribeOutcome() may open the
        // link.
        showNotice(unsubscribeOutcome(sender), false);
    } catch (const std::exception& error) {
        if (!self)
            co_return;
        setBusy(false);
        showNotice(APIError::serviceMessage(error), true);
    }
}

// A mail link needs something in its path, so a bare mailto: is refused, as is one that has only a
// query. Other schemes are left to URLPolicy.
bool NewsletterSettingsSheetController::isOpenableLink(const QUrl& url)
{
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return !url.path().isEmpty();
    return URLPolicy::isWebAddress(url);
}

// Works through the cases in order: already completed by the service, no link, a link of the wrong
// kind, a link that failed to open, and a link that was opened. In the third and fourth cases the
// link is added on its own line so it can be copied.
QString NewsletterSettingsSheetController::unsubscribeOutcome(const NewsletterSender& sender)
{
    // Starts with a space because it is appended to a finished sentence.
    const QString blocked = sender.blocked ? tr(" New issues are blocked.") : QString();
    // A missing completed value counts as not completed, and the link is then considered.
    if (sender.completed.value_or(false))
        return tr("Unsubscribed.") + blocked;
    if (!sender.unsubscribe.url || sender.unsubscribe.url->trimmed().isEmpty())
        return tr("The sender gave no unsubscribe link, so nothing was opened.") + blocked;
    const QString link = sender.unsubscribe.url->trimmed();
    // Strict mode makes a malformed link invalid where the default mode would try to repair it.
    // The surrounding spaces are trimmed first so that they alone do not cause a refusal.
    const QUrl url(link, QUrl::StrictMode);
    // Only a web or mail link leaves the application, and only through the desktop's own
    // handler; anything else is shown for the person to judge.
    if (!url.isValid() || !isOpenableLink(url))
        return tr("The unsubscribe link wasn’t opened because it isn’t a web or email link.") + blocked + u'\n' + link;
    if (!m_openLink(url))
        return tr("The unsubscribe link couldn’t be opened; open it yourself.") + blocked + u'\n' + link;
    // isOpenableLink() let through only mail and web links, so whatever is not mailto was handed
    // to the browser.
    const bool mail = url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
    return (mail ? tr("Finish unsubscribing in your email app.") : tr("Finish unsubscribing in your browser.")) + blocked;
}

// Sets the text, the colour and the visibility together; an empty text clears the notice and hides
// the label.
void NewsletterSettingsSheetController::showNotice(const QString& text, bool error)
{
    m_statusIsError = error;
    m_statusLabel->setText(text);
    AccountColors::paint(*m_statusLabel, error ? AccountColors::red() : Theme::secondaryLabel());
    m_statusLabel->setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        // The notice appears without taking focus, so a screen reader is told of it. This comes
        // after the label has its text and is made visible, and is skipped when a notice is
        // cleared.
        QAccessibleEvent announcement(m_statusLabel, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
    }
}


