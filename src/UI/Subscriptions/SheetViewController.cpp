/*
 * Builds the dialog from one body column: the form on top, then either a results list or an empty
 * filler that takes the spare height. The busy flag ties the rest together: setBusy switches the
 * buttons and spinner, and both reject and closeEvent consult the flag before letting the dialog
 * go. Subclasses add rows, install the list at most when they need one, and override confirm.
 */
#include "UI/Subscriptions/SheetViewController.h"

#include "Support/Theme.h"

#include "UI/Foundation/SheetFrame.h"
#include "UI/Subscriptions/SheetSpinner.h"
#include "UI/Subscriptions/SubscriptionLabel.h"
#include "UI/Subscriptions/SubscriptionResultsView.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int sheetWidth = 480;
constexpr int columnWidth = sheetWidth - 2 * SheetFrame::sideMargin;
} // namespace

SheetViewController::SheetViewController(const QString& title, const QString& subtitle, const QString& confirmTitle,
    bool showsConfirmation, int height, QWidget* parent, int formTopSpacing)
    : QDialog(parent)
    , m_form(new QVBoxLayout)
    , m_errorLabel(subscriptionLabel(QString(), 13, QFont::Normal, DynamicColor::fixed(QColor(0xd7, 0x26, 0x26))))
    , m_confirmButton(new QPushButton(confirmTitle))
    , m_cancelButton(new QPushButton(showsConfirmation ? tr("Cancel") : tr("Close")))
    , m_spinner(new SheetSpinner)
    , m_filler(new QWidget)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);

    auto* titleLabel = subscriptionLabel(title, 17, QFont::DemiBold, Theme::label());
    titleLabel->setObjectName(QStringLiteral("sheetTitle"));
    auto* subtitleLabel = subscriptionLabel(subtitle, 13, QFont::Normal, Theme::secondaryLabel());
    subtitleLabel->setObjectName(QStringLiteral("sheetSubtitle"));
    subtitleLabel->setMaximumLines(2);

    m_form->setSpacing(16);
    m_errorLabel->setMaximumLines(3);
    m_errorLabel->setObjectName(QStringLiteral("sheetError"));
    m_errorLabel->hide();

    // Return confirms only through the confirm button; the other buttons never take it.
    m_confirmButton->setAutoDefault(false);
    // Without a confirmation the button stays hidden and is no default, so Return triggers nothing
    // through it.
    m_confirmButton->setDefault(showsConfirmation);
    m_confirmButton->setVisible(showsConfirmation);
    m_cancelButton->setAutoDefault(false);
    for (QPushButton* button : { m_confirmButton, m_cancelButton })
        button->setMinimumWidth(80);
    // The lambda calls the virtual confirm at click time, so a subclass's override runs.
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &SheetViewController::reject);

    auto* body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    m_body->addLayout(m_form);
    m_body->addWidget(m_filler, 1);
    new SheetFrame(this,
        { .title = titleLabel, .subtitle = subtitleLabel, .body = body, .error = m_errorLabel, .leading = { m_spinner },
            .buttons = { m_cancelButton, m_confirmButton } },
        { .width = sheetWidth, .height = height, .aboveBody = formTopSpacing, .aboveError = 8, .aboveButtons = 16 });
    m_filler->setMinimumWidth(columnWidth);
}

bool SheetViewController::windowHasSheet(const QWidget* window)
{
    const auto dialogs = window->findChildren<QDialog*>();
    // Any visible modal dialog below the window counts, nested ones included; hidden or non-modal
    // dialogs do not.
    return std::any_of(dialogs.begin(), dialogs.end(), [](const QDialog* dialog) {
        return dialog->isVisible() && dialog->windowModality() != Qt::NonModal;
    });
}

void SheetViewController::showError(const std::optional<QString>& text)
{
    const QString shown = text.value_or(QString());
    m_errorLabel->setFullText(shown);
    m_errorLabel->setVisible(!shown.isEmpty());
    // Only a non-empty message is announced to screen readers; clearing the line stays silent.
    if (!shown.isEmpty()) {
        QAccessibleEvent announcement(m_errorLabel, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
    }
}

QString SheetViewController::errorText() const
{
    // isHidden reflects the label's own hide, so a message set before the sheet is on screen is
    // still returned.
    return m_errorLabel->isHidden() ? QString() : m_errorLabel->fullText();
}

void SheetViewController::reject()
{
    // Escape and the cancel button both end up here.
    if (!m_busy)
        QDialog::reject();
}

void SheetViewController::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SheetViewController::addFormRow(QWidget* row)
{
    m_form->addWidget(row);
}

void SheetViewController::installScrollingResults(SubscriptionResultsView* results)
{
    m_results = results;
    results->setTrailingContentInset(24);
    // Inserting at the filler's index puts the list between form and filler. Both have stretch 1,
    // so they would split the spare height if shown together; the call below hides the filler.
    m_body->insertWidget(m_body->indexOf(m_filler), results, 1);
    setScrollingResultsVisible(true);
}

void SheetViewController::setScrollingResultsVisible(bool visible)
{
    if (!m_results)
        return;
    m_results->setVisible(visible);
    m_filler->setVisible(!visible);
}

void SheetViewController::setBusy(bool busy)
{
    // A flag, not a count: one setBusy(false) ends the busy state however many true calls preceded
    // it.
    m_busy = busy;
    m_confirmButton->setEnabled(!busy);
    m_cancelButton->setEnabled(!busy);
    m_spinner->setRunning(busy);
}
