#include "UI/Settings/SettingsPaneController.h"

#include "UI/Settings/SettingsLabels.h"
#include "UI/Settings/SettingsSection.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace {

// Centres `widget` in `layout` between two stretches. Placed by alignment, a fixed-width widget
// would be measured at the layout's width, and its wrapped text would get the height it needs
// at that width rather than at its own.
void addCentred(QBoxLayout* layout, QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    layout->addLayout(row);
}

constexpr int columnWidth = 640;
} // namespace

SettingsPaneController::SettingsPaneController(QWidget* parent)
    : QWidget(parent)
    , m_status(SettingsLabels::secondary())
    , m_settle(new QTimer(this))
{
    // A change is measured once its layout has been done, which Qt does on a later turn of the
    // event loop: measured at once, a card that went away still counts and a longer status
    // counts at its old length.
    m_settle->setSingleShot(true);
    m_settle->setInterval(0);
    connect(m_settle, &QTimer::timeout, this, &SettingsPaneController::contentSettled);
    // Owned by the pane until a pane places it, so that showing it never makes a window of it.
    m_status->setParent(this);
    SettingsLabels::makeSmall(*m_status);
    m_status->setWordWrap(true);
    m_status->hide();
}

void SettingsPaneController::ensureViewLoaded()
{
    if (m_viewLoaded)
        return;
    m_viewLoaded = true;
    loadView();
}

void SettingsPaneController::loadView()
{
    auto* scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);

    // Short content sits at the top of the document; a tall one scrolls.
    auto* document = new QWidget;
    document->setAutoFillBackground(false);
    auto* documentLayout = new QVBoxLayout(document);
    documentLayout->setContentsMargins(0, 32, 0, 24);
    m_column = new QWidget;
    m_column->setFixedWidth(columnWidth);
    m_column->installEventFilter(this);
    m_form = new QVBoxLayout(m_column);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setSpacing(18);
    addCentred(documentLayout, m_column);
    documentLayout->addStretch(1);
    scroll->setWidget(document);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

int SettingsPaneController::fittingHeight() const
{
    if (!m_column)
        return 0;
    m_form->activate();
    return m_column->hasHeightForWidth() ? m_column->heightForWidth(columnWidth) : m_column->sizeHint().height();
}

void SettingsPaneController::addSections(const QList<QWidget*>& sections)
{
    m_form->setSpacing(26);
    for (QWidget* section : sections)
        addCentred(m_form, section);
}

void SettingsPaneController::showStatus(const QString& text, bool error)
{
    m_status->setText(text);
    SettingsLabels::setError(*m_status, error);
    m_status->setVisible(!text.isEmpty());
    if (onContentChanged)
        onContentChanged();
    m_revealStatus = !text.isEmpty();
    m_settle->start();
    if (error && !text.isEmpty()) {
        QAccessibleEvent alert(m_status, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
}

bool SettingsPaneController::eventFilter(QObject* watched, QEvent* event)
{
    // Any change below the column, a card gone or a line rewrapped, reaches it as a request
    // for layout.
    if (watched == m_column && event->type() == QEvent::LayoutRequest)
        m_settle->start();
    return QWidget::eventFilter(watched, event);
}

void SettingsPaneController::contentSettled()
{
    if (onContentChanged)
        onContentChanged();
    if (!std::exchange(m_revealStatus, false) || !m_scroll || !m_scroll->widget()->isAncestorOf(m_status))
        return;
    if (!m_status->isHidden())
        m_scroll->ensureWidgetVisible(m_status, 0, 8);
}

QWidget* SettingsPaneController::statusRow()
{
    auto* row = new QWidget;
    row->setFixedWidth(SettingsSection::groupWidth);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(m_status);
    return row;
}

QLabel* SettingsPaneController::text(const QString& string, bool secondary)
{
    QLabel* label = secondary ? SettingsLabels::secondary(string) : SettingsLabels::plain(string);
    label->setWordWrap(true);
    label->setMaximumWidth(420);
    return label;
}
