/*
 * Hosts the panes in a stack below a toolbar and fits the fixed-size window to the pane that is
 * current. Toolbar clicks and the first selection both go through selectPane, which loads the
 * view, tells the panes they come or go, and switches the stack. Height travels the other way: a
 * pane calls its onContentChanged hook, and the window measures the current pane, limits the
 * result by the screen and moves up if it would pass the bottom. Show and hide events are passed
 * on to the current pane, so panes hear of appearing only in step with the window.
 */
#include "UI/Settings/SettingsWindowController.h"

#include "Platform/Appearance.h"
#include "Platform/NotificationCenter.h"
#include "Support/AppConfig.h"
#include "Support/AppIcon.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Accounts/ConnectedAccountsSettingsController.h"
#include "UI/Accounts/NewslettersSettingsController.h"
#include "UI/Foundation/SheetEdge.h"
#include "UI/Foundation/TemplateIconEngine.h"
#include "UI/Settings/AppearanceSettingsController.h"
#include "UI/Settings/DeveloperSettingsController.h"
#include "UI/Settings/GeneralSettingsController.h"
#include "UI/Settings/ImportExportSettingsController.h"
#include "UI/Settings/ListeningSettingsController.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int windowWidth = 760;
} // namespace

SettingsWindowController::SettingsWindowController(Updater* updater, QWidget* parent)
    : SettingsWindowController(updater, SettingsAccountSource::standard(), parent)
{
}

// Creates every pane at once, but only General's view is loaded here; the others wait until they
// are first selected. The account source is moved into the General pane, so it must not be used
// after that.
SettingsWindowController::SettingsWindowController(Updater* updater, SettingsAccountSource account, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_toolbar(new QToolBar(this))
    , m_paneActions(new QActionGroup(this))
    , m_stack(new QStackedWidget(this))
{
    // Against a dark window behind it, the window's edge is drawn.
    new SheetEdge(this);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(22, 22));
    // Checking one action unchecks the others, so selectPane only has to check the new one.
    m_paneActions->setExclusive(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_stack);

    // The toolbar in order; a new pane is one line here.
    addPane(QStringLiteral("general"), tr("General"), AppIcon::gear,
        new GeneralSettingsController(updater, std::move(account)));
    addPane(QStringLiteral("appearance"), tr("Appearance"), AppIcon::sun, new AppearanceSettingsController);
    addPane(QStringLiteral("listening"), tr("Listening"), AppIcon::equalizer, new ListeningSettingsController);
    addPane(QStringLiteral("import-export"), tr("Import & Export"), AppIcon::transfer, new ImportExportSettingsController);
    addPane(QStringLiteral("newsletters"), tr("Newsletters"), AppIcon::envelope, new NewslettersSettingsController);
    addPane(QStringLiteral("accounts"), tr("Sync Accounts"), AppIcon::refresh, new ConnectedAccountsSettingsController);
    // In a production build the identifier "developer" is unknown: pane returns null for it and
    // selectPane does nothing.
    if (AppConfig::buildChannel() != AppConfig::BuildChannel::production)
        addPane(QStringLiteral("developer"), tr("Developer"), AppIcon::wrench, new DeveloperSettingsController);

    // The first pane added is already the stack's current one, but its view is not loaded and the
    // window not sized until this call.
    selectPane(QStringLiteral("general"));
    // Comes after the selection, since the window must have its fitted size for its centre to be
    // right.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    NotificationCenter::shared().observe(NotificationName::authStateChanged, this, [this](QObject*) { authChanged(); });
}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::addPane(
    const QString& identifier, const QString& title, AppIcon icon, SettingsPaneController* controller)
{
    // The title is kept unescaped for the window's title bar; only the toolbar text below doubles
    // "&", so "Import & Export" becomes "Import && Export" there.
    m_panes.push_back({identifier, title, controller});
    // The panes are created without a parent; the stack takes ownership here.
    m_stack->addWidget(controller);
    // The pane reaches the window only through this, and never keeps it alive.
    controller->onContentChanged = [window = QPointer(this)] {
        if (window)
            window->resizeToFit();
    };
    // An action's text marks its shortcut letter with "&": a title's own "&" is written twice.
    QAction* action = m_toolbar->addAction(
        TemplateIconEngine::icon(icon, Theme::gray(11)), QString(title).replace(u'&', QStringLiteral("&&")));
    // selectPane finds the action again by this name, so it must equal the pane's identifier.
    action->setObjectName(identifier);
    action->setCheckable(true);
    m_paneActions->addAction(action);
    connect(action, &QAction::triggered, this, [this, identifier] { selectPane(identifier); });
}

// Copies the stored appearance setting to the shared Appearance. It reads nothing from the window
// or its panes.
void SettingsWindowController::applyAppearance()
{
    switch (AppConfig::appearance()) {
    case AppConfig::Appearance::light:
        Appearance::shared().setMode(Appearance::Mode::light);
        break;
    case AppConfig::Appearance::dark:
        Appearance::shared().setMode(Appearance::Mode::dark);
        break;
    case AppConfig::Appearance::system:
        Appearance::shared().setMode(Appearance::Mode::system);
        break;
    }
}

// Makes the named pane current; an unknown identifier changes nothing. The pane being left is told
// first, and the new one has its view loaded before viewWillAppear, so that its widgets exist by
// then. While the window is hidden neither is told, because showEvent tells the current pane
// later. Selecting the current pane again only refreshes title, check mark and size.
void SettingsWindowController::selectPane(const QString& identifier)
{
    const Pane* entry = findPane(identifier);
    if (!entry)
        return;
    SettingsPaneController* next = entry->controller;
    SettingsPaneController* previous = currentPane();
    const bool shown = isVisible();
    if (shown && previous && previous != next)
        previous->viewWillDisappear();
    next->ensureViewLoaded();
    if (shown && previous != next)
        next->viewWillAppear();
    m_stack->setCurrentWidget(next);
    setWindowTitle(entry->title);
    // Checking an action from code does not emit triggered, so this does not call selectPane
    // again.
    if (QAction* action = m_toolbar->findChild<QAction*>(identifier))
        action->setChecked(true);
    resizeToFit();
}

QStringList SettingsWindowController::paneIdentifiers() const
{
    QStringList identifiers;
    for (const Pane& entry : m_panes)
        identifiers.append(entry.identifier);
    return identifiers;
}

const SettingsWindowController::Pane* SettingsWindowController::findPane(const QString& identifier) const
{
    // The result points into m_panes, not to a copy.
    const auto found = std::find_if(m_panes.cbegin(), m_panes.cend(),
        [&](const Pane& candidate) { return candidate.identifier == identifier; });
    return found == m_panes.cend() ? nullptr : &*found;
}

SettingsPaneController* SettingsWindowController::pane(const QString& identifier) const
{
    const Pane* entry = findPane(identifier);
    return entry ? entry->controller : nullptr;
}

SettingsPaneController* SettingsWindowController::currentPane() const
{
    return qobject_cast<SettingsPaneController*>(m_stack->currentWidget());
}

// Any pane may trigger this, even one that is not current, but the height measured is the current
// pane's.
void SettingsWindowController::resizeToFit()
{
    SettingsPaneController* shown = currentPane();
    if (!shown)
        return;
    const int toolbar = m_toolbar->sizeHint().height();
    // Before the window is shown there is no frame to measure, so the title bar counts as 0 and
    // the height is worked out without it.
    const int titleBar = isVisible() ? frameGeometry().height() - geometry().height() : 0;
    const QScreen* onScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenHeight = onScreen ? onScreen->availableGeometry().height() : 900;
    const int available = screenHeight - toolbar - titleBar;
    // A fixed size: the window is not resizable, and Qt keeps its top edge where it is.
    setFixedSize(windowWidth, toolbar + fittedContentHeight(available, shown->fittingHeight()));
    // Must follow the resize, since it checks where the new bottom edge lies.
    keepOnScreen();
}

void SettingsWindowController::keepOnScreen()
{
    const QScreen* onScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!onScreen)
        return;
    // A window that grew past the bottom of the screen moves up by what passes it, never above
    // the screen's top.
    // pos() and move() place the frame, title bar included.
    const QRect available = onScreen->availableGeometry();
    // With the frame's bottom at 1100 and the screen's at 1040, the overflow is 60 and a window at
    // y 100 moves to 40; one at y 30 stops at the screen's top.
    const int overflow = frameGeometry().bottom() - available.bottom();
    if (overflow > 0)
        move(pos().x(), std::max(available.top(), pos().y() - overflow));
}

int SettingsWindowController::fittedContentHeight(int available, int wanted)
{
    // The content gets 56 more than it asks for, at least 160, up to 40 less than is available.
    // With 990 available the limit is 950: a pane asking for 500 gets 556, and one asking for 1200
    // gets 950 and scrolls. The limit itself never drops below 320, even when less is available.
    return std::min(std::max(available - 40, 320), std::max(wanted + 56, 160));
}

// Covers the pane selected while the window was hidden, which selectPane did not tell.
void SettingsWindowController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (SettingsPaneController* shown = currentPane())
        shown->viewWillAppear();
}

void SettingsWindowController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (SettingsPaneController* shown = currentPane())
        shown->viewWillDisappear();
}

void SettingsWindowController::keyPressEvent(QKeyEvent* event)
{
    // The window has no other key to close it; a sheet open on it takes Escape first.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Closing hides the window, so the current pane gets viewWillDisappear through hideEvent.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Panes that were never opened are told too, so an override of resetSession must not assume that
// its view exists.
void SettingsWindowController::authChanged()
{
    for (const Pane& entry : m_panes)
        entry.controller->resetSession();
}
