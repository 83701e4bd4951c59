#include "UI/Subscriptions/SheetViewController.h"

#include "Support/Theme.h"

#include "UI/Foundation/SheetEdge.h"
#include "UI/Subscriptions/SheetSpinner.h"
#include "UI/Subscriptions/SubscriptionLabel.h"
#include "UI/Subscriptions/SubscriptionResultsView.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int sheetWidth = 480;
constexpr int columnWidth = 432;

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
    // Against a dark window behind it, the sheet's edge is drawn.
    new SheetEdge(this);
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetWidth, height);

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
    m_confirmButton->setDefault(showsConfirmation);
    m_confirmButton->setVisible(showsConfirmation);
    m_cancelButton->setAutoDefault(false);
    for (QPushButton* button : { m_confirmButton, m_cancelButton })
        button->setMinimumWidth(80);
    connect(m_confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_cancelButton, &QPushButton::clicked, this, &SheetViewController::reject);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    bottom->addWidget(m_spinner);
    bottom->addStretch(1);
    bottom->addWidget(m_cancelButton);
    bottom->addWidget(m_confirmButton);

    auto* header = new QVBoxLayout;
    header->setSpacing(6);
    header->addWidget(titleLabel);
    header->addWidget(subtitleLabel);

    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(24, 24, 24, 20);
    m_root->setSpacing(0);
    m_root->addLayout(header);
    m_root->addSpacing(formTopSpacing);
    m_root->addLayout(m_form);
    m_root->addWidget(m_filler, 1);
    m_root->addSpacing(8);
    m_root->addWidget(m_errorLabel);
    m_root->addSpacing(16);
    m_root->addLayout(bottom);
    m_filler->setMinimumWidth(columnWidth);
}

bool SheetViewController::windowHasSheet(const QWidget* window)
{
    const auto dialogs = window->findChildren<QDialog*>();
    return std::any_of(dialogs.begin(), dialogs.end(), [](const QDialog* dialog) {
        return dialog->isVisible() && dialog->windowModality() != Qt::NonModal;
    });
}

void SheetViewController::showError(const std::optional<QString>& text)
{
    const QString shown = text.value_or(QString());
    m_errorLabel->setFullText(shown);
    m_errorLabel->setVisible(!shown.isEmpty());
    if (!shown.isEmpty()) {
        QAccessibleEvent announcement(m_errorLabel, QAccessible::Alert);
        QAccessible::updateAccessibility(&announcement);
    }
}

QString SheetViewController::errorText() const
{
    return m_errorLabel->isHidden() ? QString() : m_errorLabel->fullText();
}

void SheetViewController::reject()
{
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
    const int at = m_root->indexOf(m_filler);
    m_root->insertWidget(at, results, 1);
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
    m_busy = busy;
    m_confirmButton->setEnabled(!busy);
    m_cancelButton->setEnabled(!busy);
    m_spinner->setRunning(busy);
}
