/*
 * Builds every widget of the card once, then lets update show, hide and refill them for the
 * account it is given. Button presses go through report to onAction, and the two disclosure
 * buttons flip a flag that decides whether their list is open. Those flags outlive an update, so a
 * list the user opened stays open when new data arrives. Rows are rebuilt only when the data
 * behind them changed, and each update or toggle ends by telling the owner that the height may
 * differ.
 */
#include "UI/Accounts/ConnectedAccountCardView.h"

#include "Support/Theme.h"

#include "Networking/OPMLImportStatus.h"
#include "UI/Accounts/AccountColors.h"
#include "UI/Foundation/ProgressSpinner.h"
#include "UI/Settings/SettingsLabels.h"
#include "UI/Settings/SettingsSection.h"
#include "UI/Subscriptions/ImportSheetLayout.h"
#include "UI/Subscriptions/SubscriptionLabel.h"

#include <QAbstractScrollArea>
#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int cardContentWidth = 508;
constexpr int cardDetailsInset = 44;
constexpr int cardIconSide = 32;

// The orange-edged box of the review question.
class ReviewBox final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = AccountColors::orange().resolve(palette());
        border.setAlphaF(0.4);
        // The fill takes the border's hue but replaces its opacity: 0.08 stands alone and is not
        // multiplied by 0.4.
        QColor fill = border;
        fill.setAlphaF(0.08);
        QPainterPath shape;
        // The half-pixel inset centres the one-pixel outline on whole pixels and keeps it inside
        // the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(shape, fill);
        painter.setPen(QPen(border, 1));
        painter.drawPath(shape);
    }
};

QPushButton* cardButton(const QString& title)
{
    auto* button = new QPushButton(title);
    // In a dialog, an auto-default button that has focus is pressed by Enter; turning this off
    // keeps Enter from starting an account action by way of focus.
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QLabel* cardWrappingLabel(const QString& text, int width)
{
    QLabel* label = SettingsLabels::plain(text);
    label->setWordWrap(true);
    label->setMaximumWidth(width);
    return label;
}

QLabel* cardSmallLabel(const QString& text, int width, const DynamicColor& colour)
{
    QLabel* label = cardWrappingLabel(text, width);
    SettingsLabels::makeSmall(*label);
    AccountColors::paint(*label, colour);
    return label;
}
} // namespace

// Widgets are created without a parent and get one when their layout is installed. The row layouts
// are constructed on their list widgets, so in the class each list must stay declared before its
// layout: members are initialised in declaration order, not in the order written here.
ConnectedAccountCardView::ConnectedAccountCardView(QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel)
    , m_nameLabel(SettingsLabels::plain())
    , m_usernameLabel(new SubscriptionLabel(QString()))
    , m_spinner(new ProgressSpinner)
    , m_statusLabel(cardWrappingLabel(QString(), 442))
    , m_syncButton(cardButton(tr("Sync Now")))
    , m_reconnectButton(cardButton(tr("Reconnect…")))
    , m_finishButton(cardButton(tr("Finish Setup…")))
    , m_disconnectButton(cardButton(tr("Disconnect…")))
    , m_removeFeedsButton(cardButton(tr("Remove Feeds")))
    , m_keepFeedsButton(cardButton(tr("Keep Feeds")))
    , m_reviewLabel(cardWrappingLabel(QString(), 460))
    , m_details(new QWidget)
    , m_countsLabel(cardSmallLabel(QString(), cardContentWidth, Theme::secondaryLabel()))
    , m_folderList(new QWidget)
    , m_folderRows(new QVBoxLayout(m_folderList))
    , m_foldersToggle(disclosure())
    , m_failuresToggle(disclosure())
    , m_failuresList(new QWidget)
    , m_failureRows(new QVBoxLayout(m_failuresList))
{
    m_icon->setFixedSize(cardIconSide, cardIconSide);
    SettingsLabels::makeSemibold(*m_nameLabel);
    SettingsLabels::makeSmall(*m_usernameLabel);
    // A long user name keeps its start and its domain.
    m_usernameLabel->setElideMode(Qt::ElideMiddle);
    m_usernameLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignoring the width hint lets a long name shrink with the header instead of pushing the
    // action buttons out of the fixed-width column.
    m_nameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_usernameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(m_nameLabel);
    names->addWidget(m_usernameLabel);

    m_syncButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    // This table and button() state the same pairing of buttons and actions, so a new action has
    // to be added to both.
    const std::pair<QPushButton*, Action> actions[] = {
        { m_syncButton, Action::sync },
        { m_reconnectButton, Action::reconnect },
        { m_finishButton, Action::finishSetup },
        { m_disconnectButton, Action::disconnect },
        { m_removeFeedsButton, Action::reviewApply },
        { m_keepFeedsButton, Action::reviewKeep },
    };
    // The init capture copies the action out of the structured binding, which a C++17 lambda
    // cannot capture by name.
    for (const auto& [button, action] : actions)
        connect(button, &QPushButton::clicked, this, [this, action = action] { report(action); });

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(m_icon, 0, Qt::AlignVCenter);
    header->addLayout(names, 1);
    for (QPushButton* button : { m_disconnectButton, m_finishButton, m_reconnectButton, m_syncButton })
        header->addWidget(button, 0, Qt::AlignVCenter);

    SettingsLabels::makeSmall(*m_statusLabel);
    m_statusLabel->setAccessibleName(tr("Status"));
    auto* statusRow = new QHBoxLayout;
    statusRow->setContentsMargins(cardDetailsInset, 0, 0, 0);
    statusRow->setSpacing(6);
    statusRow->addWidget(m_spinner, 0, Qt::AlignTop);
    statusRow->addWidget(m_statusLabel, 1);

    // The banner takes in the review label and the Keep and Remove buttons, which is why those two
    // are absent from the header above.
    m_reviewBanner = makeReviewBanner();

    m_folderRows->setContentsMargins(16, 0, 0, 0);
    m_folderRows->setSpacing(10);
    // m_folderList holds the rows, while m_foldersView is the scrolling wrapper around it; showing
    // and hiding is done on the wrapper. The failures list is split in the same way between
    // m_failuresList and m_failuresBox.
    m_foldersView = ImportSheetLayout::scrolling(m_folderList, 260);
    m_foldersView->hide();
    m_failureRows->setContentsMargins(0, 0, 0, 0);
    m_failureRows->setSpacing(6);
    m_failuresBox = ImportSheetLayout::roundedBox(ImportSheetLayout::scrolling(m_failuresList, 132), 10, 8);
    m_failuresBox->hide();
    // The handlers listen to clicked, which setChecked does not emit, so they can set the button's
    // checked state without being called again.
    connect(m_foldersToggle, &QToolButton::clicked, this, &ConnectedAccountCardView::toggleFolders);
    connect(m_failuresToggle, &QToolButton::clicked, this, &ConnectedAccountCardView::toggleFailures);

    auto* details = new QVBoxLayout(m_details);
    details->setContentsMargins(cardDetailsInset, 0, 0, 0);
    details->setSpacing(8);
    details->addWidget(m_countsLabel);
    details->addSpacing(4);
    details->addWidget(m_foldersToggle);
    details->addWidget(m_foldersView);
    details->addWidget(m_failuresToggle);
    details->addWidget(m_failuresBox);

    auto* column = new QWidget;
    // The labels' maximum widths are written as constants against this width, so a change here
    // means going through them too.
    column->setFixedWidth(cardContentWidth);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(10);
    columnLayout->addLayout(header);
    columnLayout->addLayout(statusRow);
    columnLayout->addWidget(m_reviewBanner);
    columnLayout->addWidget(m_details);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SettingsSection(std::nullopt, { SettingsSection::content(std::nullopt, column) }, std::nullopt));
    // No account is shown yet; the spinner rests until an update reports a sync.
    m_spinner->stop();
}

// The switch has no default, so a compiler can warn when an enumerator is left out. Null is
// returned only for a value outside the enumeration.
QPushButton* ConnectedAccountCardView::button(Action action) const
{
    switch (action) {
    case Action::sync:
        return m_syncButton;
    case Action::reconnect:
        return m_reconnectButton;
    case Action::finishSetup:
        return m_finishButton;
    case Action::disconnect:
        return m_disconnectButton;
    case Action::reviewApply:
        return m_removeFeedsButton;
    case Action::reviewKeep:
        return m_keepFeedsButton;
    }
    return nullptr;
}

// Called once, from the constructor, after the label and both buttons exist; the box becomes their
// parent. It returns the box without a parent, and the caller puts it into the column.
QWidget* ConnectedAccountCardView::makeReviewBanner()
{
    auto* warning = new QLabel;
    warning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
    SettingsLabels::makeSmall(*m_reviewLabel);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(warning, 0, Qt::AlignTop);
    top->addWidget(m_reviewLabel, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_keepFeedsButton);
    buttons->addWidget(m_removeFeedsButton);
    auto* box = new ReviewBox;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addLayout(buttons);
    box->setAccessibleName(tr("Review removed feeds"));
    return box;
}

// Does nothing before the first update or without a callback. The account is passed as a reference
// into m_account, so a callback that leads to another update sees the object change and must first
// copy what it still needs.
void ConnectedAccountCardView::report(Action action)
{
    if (m_account && onAction)
        onAction(action, *m_account);
}

// Visibility, texts and enabled states are set afresh on each call, while the icon and the rows
// are compared with the previous account first. The first call has no previous account and
// therefore builds everything.
void ConnectedAccountCardView::update(const ConnectedAccount& account, bool busy)
{
    const std::optional<ConnectedAccount> previous = std::exchange(m_account, account);
    const QString name = account.providerName();
    // Rendering the icon again is needed only for another provider or while none has been drawn.
    // An account without a provider gets the theme's avatar, or the style's home icon if the theme
    // has none.
    if (!previous || previous->provider != account.provider || m_icon->pixmap().isNull()) {
        const QIcon icon = account.provider ? account.provider->icon(cardIconSide).image
                                            : QIcon::fromTheme(QStringLiteral("avatar-default"), style()->standardIcon(QStyle::SP_DirHomeIcon));
        m_icon->setPixmap(icon.pixmap(cardIconSide, cardIconSide));
    }
    m_nameLabel->setText(name);
    const QString description = account.accountDescription();
    m_usernameLabel->setFullText(description);
    m_usernameLabel->setTextColor(Theme::secondaryLabel());
    m_usernameLabel->setVisible(!description.isEmpty());
    // The text is worked out for the moment of this call, so wording that depends on the time
    // stays as it is until the next update.
    m_statusLabel->setText(account.statusText(QDateTime::currentDateTimeUtc()));
    const bool failing = account.status == ConnectedAccountStatus::error || account.status == ConnectedAccountStatus::authFailed;
    AccountColors::paint(*m_statusLabel, failing ? AccountColors::red() : Theme::secondaryLabel());
    m_spinner->setAnimating(account.syncing);
    setAccessibleName(name + tr(" account"));

    using Status = ConnectedAccountStatus;
    const Status status = account.status;
    // Sync, Reconnect, Finish Setup and the review banner are mutually exclusive: a status shows
    // at most one of them. Disconnect is not touched here, so the user can leave the service in
    // any status.
    m_syncButton->setVisible(status == Status::active || status == Status::error || status == Status::unknown);
    m_reconnectButton->setVisible(status == Status::authFailed);
    m_finishButton->setVisible(status == Status::setup);
    m_reviewBanner->setVisible(status == Status::review);
    m_details->setVisible(status != Status::setup);
    m_syncButton->setText(account.syncing ? tr("Syncing…") : tr("Sync Now"));
    // A running sync disables only this button, since the account can still be disconnected
    // meanwhile; busy disables all six.
    m_syncButton->setEnabled(!busy && !account.syncing);
    for (QPushButton* button : { m_reconnectButton, m_finishButton, m_disconnectButton, m_removeFeedsButton, m_keepFeedsButton })
        button->setEnabled(!busy);

    m_reviewLabel->setText(account.reviewText());
    const QString summary = account.feedsSummary();
    m_countsLabel->setText(summary);
    // The summary is shown in one place: as this plain label when there are no folders, otherwise
    // as the title of the folders toggle, which renderFolders shows or hides.
    m_countsLabel->setVisible(account.folders.empty());
    setDisclosureTitle(*m_foldersToggle, summary);

    // Folder titles are asked of the account, not of the folder alone, so a changed provider name
    // rebuilds the rows even when the folders are equal. Skipping the call leaves the toggle's
    // visibility right, because that depends only on whether folders exist.
    if (!previous || previous->folders != account.folders || previous->providerName() != name)
        renderFolders(account);
    if (!previous || previous->failures != account.failures)
        renderFailures(account.failures);
    m_failuresToggle->setVisible(!account.failures.empty());
    // Unlike renderFolders, renderFailures leaves visibility alone, so it is set here on each
    // update.
    m_failuresBox->setVisible(!account.failures.empty() && m_showsFailures);

    const qint64 listed = static_cast<qint64>(account.failures.size());
    // The list can be shorter than the count. With 3 failures listed and a count of 10, the title
    // speaks of 10 feeds and adds "(showing 3)"; with 3 listed and a count of 0, it speaks of 3
    // and adds nothing.
    const qint64 total = std::max(listed, account.counts.failed);
    QString title = OPMLImportStatus::plural(total, tr("feed")) + tr(" couldn’t be added");
    if (listed < account.counts.failed)
        title += tr(" (showing %1)").arg(listed);
    setDisclosureTitle(*m_failuresToggle, title);
    // Comes last, so that the owner measures the card in its final state. It is called even when
    // the height has not changed.
    layoutChanged();
}

void ConnectedAccountCardView::renderFolders(const ConnectedAccount& account)
{
    // takeAt only detaches an item from the layout. The row widget and the item are separate
    // objects and both need deleting; the row's labels and inner layout go with the row.
    while (QLayoutItem* item = m_folderRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const DynamicColor& secondary = Theme::secondaryLabel();
    const DynamicColor& tertiary = Theme::tertiaryLabel();
    for (const ConnectedAccount::Folder& folder : account.folders) {
        // A folder without a channel counts as skipped, so wherever skipped is false below,
        // channel can be dereferenced.
        const bool skipped = folder.skipped || !folder.channel;
        const QString title = account.folderTitle(folder);
        const QString destination = skipped ? tr("Skipped") : folder.channel->name;
        auto* row = new QWidget;
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        auto* head = new QHBoxLayout;
        head->setSpacing(8);
        auto* name = subscriptionLabel(title, 12, QFont::Medium, Theme::label());
        // A fixed policy too: beside a stretching neighbour, a label that ignores its size hint is
        // given no room, whatever its width.
        name->setFixedWidth(150);
        name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        head->addWidget(name);
        auto* arrow = subscriptionLabel(QStringLiteral("→"), 12, QFont::Normal, tertiary);
        arrow->keepWhole();
        head->addWidget(arrow);
        // The destination takes all the width left over by the fixed name and the arrow, which
        // lines up the arrows of all rows.
        head->addWidget(subscriptionLabel(destination, 12, QFont::Normal, skipped ? tertiary : secondary), 1);
        column->addLayout(head);
        const QString feeds = folder.feedsText();
        if (!skipped && !feeds.isEmpty()) {
            auto* list = subscriptionLabel(feeds, 12, QFont::Normal, secondary);
            list->setMaximumLines(20);
            list->setMaximumWidth(492);
            column->addWidget(list);
        }
        row->setAccessibleName(title + QStringLiteral(": ") + (skipped ? tr("skipped") : folder.channel->name));
        m_folderRows->addWidget(row);
    }
    // The toggle goes away with the last folder, but m_showsFolders is kept, so folders that come
    // back appear as the user left them.
    const bool any = !account.folders.empty();
    m_foldersToggle->setVisible(any);
    m_foldersView->setVisible(any && m_showsFolders);
}

void ConnectedAccountCardView::renderFailures(const std::vector<ConnectedAccount::Failure>& failures)
{
    while (QLayoutItem* item = m_failureRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ConnectedAccount::Failure& failure : failures) {
        // The name falls back from title to address to a fixed text, and a missing address is
        // marked as well: a failure with neither reads "Untitled feed · private", one with only an
        // address shows just that address.
        QString name = failure.title;
        if (name.isEmpty())
            name = failure.url.value_or(tr("Untitled feed"));
        if (!failure.url)
            name += tr(" · private");
        QString detail = OPMLImportStatus::describe(failure.error);
        if (!failure.folder.isEmpty())
            detail += QStringLiteral(" · ") + failure.folder;
        auto* row = new QWidget;
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(1);
        column->addWidget(subscriptionLabel(name, 12, QFont::Normal, Theme::label()));
        column->addWidget(subscriptionLabel(detail, 11, QFont::Normal, Theme::secondaryLabel()));
        if (failure.url)
            row->setToolTip(failure.url->toHtmlEscaped());
        m_failureRows->addWidget(row);
    }
}

void ConnectedAccountCardView::toggleFolders()
{
    m_showsFolders = !m_showsFolders;
    setDisclosureExpanded(*m_foldersToggle, m_showsFolders);
    // The row count stands in for the account's folders and is zero before the first update, so an
    // early toggle records the choice without opening an empty box.
    m_foldersView->setVisible(m_showsFolders && m_folderRows->count() > 0);
    layoutChanged();
}

void ConnectedAccountCardView::toggleFailures()
{
    m_showsFailures = !m_showsFailures;
    setDisclosureExpanded(*m_failuresToggle, m_showsFailures);
    // This slot is public and may run before any account is set, hence the test of m_account ahead
    // of its failures.
    m_failuresBox->setVisible(m_showsFailures && m_account && !m_account->failures.empty());
    layoutChanged();
}

void ConnectedAccountCardView::layoutChanged()
{
    if (onLayoutChange)
        onLayoutChange();
}

QToolButton* ConnectedAccountCardView::disclosure()
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAccessibleDescription(QStringLiteral("disclosure"));
    button->setFont(SettingsLabels::scaled(button->font(), 11.0 / 13.0));
    setDisclosureExpanded(*button, false);
    return button;
}

// Arrow and checked state both follow the flag passed in. A click has already flipped the checked
// state by itself; writing it again keeps the button in step when the slot is called from code
// instead.
void ConnectedAccountCardView::setDisclosureExpanded(QToolButton& button, bool expanded)
{
    button.setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    // Must come before setChecked, which has no effect on a button that is not checkable.
    button.setCheckable(true);
    button.setChecked(expanded);
}

void ConnectedAccountCardView::setDisclosureTitle(QToolButton& button, const QString& text)
{
    // The leading space sets the text off from the arrow; the accessible name is given without it.
    button.setText(QStringLiteral(" ") + text);
    button.setAccessibleName(text);
}
