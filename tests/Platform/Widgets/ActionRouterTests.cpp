/*
 * Checks how a menu action's command finds the object that carries it out. The router starts at
 * the focused widget and climbs through its parents, then tries the responders registered for the
 * application; an action with an explicit target skips that search. The responder it finds
 * validates the command before it runs, whether a menu or a direct trigger asked for it. Editing
 * commands end in the focused text field and window commands in the active window. The tests use
 * small responders that record what ran, inside a real window, because the search depends on the
 * focus.
 */
#include "Platform/CommandResponder.h"
#include "Platform/Widgets/ActionRouter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A widget that answers the commands it was given, valid or not, and notes what ran.
class ResponderWidget : public QWidget, public CommandResponder {
public:
    explicit ResponderWidget(QStringList commands, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_commands(std::move(commands))
    {
        setFocusPolicy(Qt::StrongFocus);
    }

    // Answering and allowing are separate: a command listed in refused is still answered here, so
    // the router finds this widget and then has it turned down.
    bool respondsToCommand(const QString& command) const override { return m_commands.contains(command); }
    bool validateCommand(const QString& command, QAction& action) override
    {
        // Leaves the widget's name in the action's text, which lets a test see which responder did
        // the validating.
        action.setText(QStringLiteral("Checked by ") + objectName());
        return valid && !refused.contains(command);
    }
    void performCommand(const QString& command) override { performed.append(command); }

    bool valid = true;
    QStringList refused;
    QStringList performed;

private:
    QStringList m_commands;
};

// A responder that is not a widget, such as the application delegate.
class PlainResponder : public CommandResponder {
public:
    explicit PlainResponder(QString command) : m_command(std::move(command)) { }
    bool respondsToCommand(const QString& command) const override { return command == m_command; }
    bool validateCommand(const QString&, QAction&) override { return true; }
    void performCommand(const QString& command) override { performed.append(command); }
    QStringList performed;

private:
    QString m_command;
};

// A shown, active window holding an outer responder with an inner responder and a text field
// inside.
class ActionRouterTest : public ::testing::Test {
protected:
    // Both responders know search, but only the outer one knows refresh, so a test can tell a
    // command taken at the focus from one that climbed. The child widgets belong to the window.
    // Waiting for activation matters because the application has a focus widget only while one of
    // its windows is active.
    void SetUp() override
    {
        window.setObjectName(QStringLiteral("window"));
        outer = new ResponderWidget({QStringLiteral("refresh"), QStringLiteral("search")}, &window);
        outer->setObjectName(QStringLiteral("outer"));
        inner = new ResponderWidget({QStringLiteral("search")}, outer);
        inner->setObjectName(QStringLiteral("inner"));
        field = new QLineEdit(outer);
        auto* inside = new QVBoxLayout(outer);
        inside->addWidget(inner);
        inside->addWidget(field);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(outer);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The action belongs to the menu and is routed without a target, so its receiver is looked up
    // from the focus when it is triggered.
    QAction* routed(const QString& command)
    {
        auto* action = new QAction(command, &menu);
        menu.addAction(action);
        router.route(action, command);
        return action;
    }

    void focus(QWidget* widget)
    {
        widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }

    // Members are destroyed in reverse order, so the router goes before the menu that owns the
    // routed actions and before the window.
    QWidget window;
    ResponderWidget* outer = nullptr;
    ResponderWidget* inner = nullptr;
    QLineEdit* field = nullptr;
    QMenu menu;
    ActionRouter router;
};

} // namespace

TEST_F(ActionRouterTest, CommandsGoToTheFirstResponderUpTheChainFromTheFocus)
{
    QAction* search = routed(QStringLiteral("search"));
    QAction* refresh = routed(QStringLiteral("refresh"));
    focus(inner);

    // The inner widget takes search itself; refresh is unknown to it and climbs to its parent.
    search->trigger();
    refresh->trigger();

    EXPECT_EQ(inner->performed, QStringList {QStringLiteral("search")});
    EXPECT_EQ(outer->performed, QStringList {QStringLiteral("refresh")});
    EXPECT_TRUE(router.validate(search));
    EXPECT_EQ(search->text(), QStringLiteral("Checked by inner"));

    // With the focus on the inner widget's sibling, the inner widget is out of the chain.
    focus(field);
    search->trigger();
    EXPECT_EQ(outer->performed, (QStringList {QStringLiteral("refresh"), QStringLiteral("search")}));
}

TEST_F(ActionRouterTest, ARefusedOrUnansweredCommandNeverRuns)
{
    QAction* search = routed(QStringLiteral("search"));
    QAction* unknown = routed(QStringLiteral("markAllRead"));
    focus(inner);
    // The outer widget would accept search, which is what makes this refusal a test of whether the
    // command is passed on.
    inner->refused = {QStringLiteral("search")};

    // A shortcut triggers the action directly, without the menu having validated it.
    search->trigger();
    unknown->trigger();

    EXPECT_TRUE(inner->performed.isEmpty());
    // The responder that refuses keeps the command from its parent, as a responder chain does.
    EXPECT_TRUE(outer->performed.isEmpty());
    EXPECT_FALSE(router.validate(search));
    EXPECT_FALSE(router.validate(unknown));
}

TEST_F(ActionRouterTest, AnExplicitTargetGetsItsCommandWhereverTheFocusIs)
{
    // This responder is neither a widget nor registered with the router, so only the target given
    // to route() can lead to it. The focused widget answers the same command and must be left out.
    PlainResponder delegate(QStringLiteral("search"));
    auto* action = new QAction(&menu);
    router.route(action, QStringLiteral("search"), &delegate);
    focus(inner);

    action->trigger();

    EXPECT_EQ(delegate.performed, QStringList {QStringLiteral("search")});
    EXPECT_TRUE(inner->performed.isEmpty());
}

TEST_F(ActionRouterTest, ApplicationRespondersComeAfterTheWindowChain)
{
    PlainResponder application(QStringLiteral("refresh"));
    router.addApplicationResponder(&application);
    QAction* refresh = routed(QStringLiteral("refresh"));

    // Both the outer widget and the application responder know refresh; the nearer one wins and
    // the other hears nothing.
    focus(field);
    refresh->trigger();
    EXPECT_EQ(outer->performed, QStringList {QStringLiteral("refresh")});
    EXPECT_TRUE(application.performed.isEmpty());

    // With its window hidden, the outer widget is out of reach and the application responder gets
    // its turn.
    window.hide();
    refresh->trigger();
    EXPECT_EQ(application.performed, QStringList {QStringLiteral("refresh")});
}

TEST_F(ActionRouterTest, EditingCommandsGoToTheFocusedTextField)
{
    QAction* selectAll = routed(QStringLiteral("selectAll"));
    QAction* copy = routed(QStringLiteral("copy"));
    QAction* cut = routed(QStringLiteral("cut"));
    QAction* paste = routed(QStringLiteral("paste"));
    QAction* undo = routed(QStringLiteral("undo"));
    // QLineEdit::setText() clears the undo history and leaves nothing selected, which the first
    // two checks rely on.
    field->setText(QStringLiteral("feed"));
    focus(field);

    EXPECT_FALSE(router.validate(copy)) << "nothing is selected";
    EXPECT_FALSE(router.validate(undo)) << "nothing to undo";
    selectAll->trigger();
    EXPECT_EQ(field->selectedText(), QStringLiteral("feed"));
    copy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("feed"));

    // The selection made above is still there, so cutting empties the field and creates a step to
    // undo. The clipboard keeps the word, and pasting twice gives it twice.
    cut->trigger();
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(router.validate(undo));
    paste->trigger();
    paste->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("feedfeed"));

    field->setReadOnly(true);
    // With text selected and a full clipboard, cut and paste can only be refused because the field
    // is read-only.
    field->selectAll();
    EXPECT_FALSE(router.validate(cut));
    EXPECT_FALSE(router.validate(paste));
    EXPECT_TRUE(router.validate(copy));
    paste->trigger();
    EXPECT_EQ(field->text(), QStringLiteral("feedfeed"));

    // A widget without editing slots does not take them.
    focus(inner);
    EXPECT_FALSE(router.validate(selectAll));
}

TEST_F(ActionRouterTest, TheActiveWindowAnswersTheWindowCommands)
{
    QAction* close = routed(QStringLiteral("performClose"));
    QAction* fullScreen = routed(QStringLiteral("toggleFullScreen"));
    // An action that is not checkable never reports itself checked, so the state could not be read
    // back without this.
    fullScreen->setCheckable(true);
    focus(field);

    fullScreen->trigger();
    EXPECT_TRUE(window.isFullScreen());
    EXPECT_TRUE(router.validate(fullScreen));
    EXPECT_TRUE(fullScreen->isChecked());
    fullScreen->trigger();
    EXPECT_FALSE(window.isFullScreen());
    EXPECT_TRUE(router.validate(fullScreen));
    EXPECT_FALSE(fullScreen->isChecked());

    close->trigger();
    // Closing only hides the window, which the fixture still owns.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ActionRouterTest, AMenuShowsWhatItsItemsMayDoAndLeavesThemEnabledWhenClosed)
{
    QAction* search = routed(QStringLiteral("search"));
    QAction* unknown = routed(QStringLiteral("markAllRead"));
    router.validateWhenShown(&menu);
    focus(inner);

    // The menu's signals are emitted by hand, so the validation runs without a popup on the
    // screen.
    Q_EMIT menu.aboutToShow();
    EXPECT_TRUE(search->isEnabled());
    EXPECT_FALSE(unknown->isEnabled());
    EXPECT_EQ(search->text(), QStringLiteral("Checked by inner"));

    Q_EMIT menu.aboutToHide();
    // Enabled again so that the shortcut reaches the router, which validates it then.
    EXPECT_TRUE(unknown->isEnabled());
}
