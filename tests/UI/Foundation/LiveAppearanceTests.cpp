#include "State/AppStateFixture.h"

#include "Networking/APIError.h"
#include "Platform/Appearance.h"
#include "UI/Accounts/ConnectedAccountCardView.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Accounts/ConnectedAccountSheetController.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/FrontPage/FrontPageViewController.h"
#include "UI/Reader/HighlightNoteController.h"
#include "UI/Settings/SettingsPaneController.h"
#include "UI/Settings/SettingsWindowController.h"
#include "UI/SignIn/SignInViewController.h"
#include "UI/Subscriptions/AddFeedSheetController.h"
#include "UI/Subscriptions/ChannelSheetController.h"
#include "UI/Subscriptions/OPMLImportSheetController.h"
#include "support/FakeColorScheme.h"
#include "support/FakeConnectedAccountsAPI.h"
#include "support/FakeOPMLImportAPI.h"
#include "support/FakeSubscriptionAPI.h"
#include "support/TextContrast.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing_support::FakeColorScheme;
using testing_support::nearlyEqual;
using testing_support::PaintedText;
using testing_support::paintedText;
using testing_support::returning;

// A screen on show: the window a person sees and the view of its main text.
struct Screen {
    std::unique_ptr<QWidget> window;
    QPointer<QWidget> text;
};

// The label under `root` that shows `text`.
QWidget* labelShowing(const QWidget& root, const QString& text)
{
    for (QLabel* label : root.findChildren<QLabel*>()) {
        if (label->text() == text && label->isVisible())
            return label;
    }
    return nullptr;
}

class LiveAppearance : public state_testing::AppStateTest {
protected:
    LiveAppearance()
        : m_original(QGuiApplication::palette())
    {
        auto source = std::make_unique<FakeColorScheme>();
        desktop = source.get();
        appearance = std::make_unique<Appearance>(std::move(source));
        subscriptionAPI.channelsCall.answer = returning(std::vector<Channel> {});
        subscriptionAPI.feedPrivacyPatternsCall.answer = returning(FeedPrivacyPatterns {});
        subscriptionAPI.availableFeedsCall.answer = returning(std::vector<Feed> {});
    }
    ~LiveAppearance() override
    {
        appearance = nullptr;
        QGuiApplication::setPalette(m_original);
    }

    struct Row {
        const char* name;
        std::function<Screen(LiveAppearance&)> build;
        // Secondary text, such as a status line at 60 %, is held to the contrast of large text.
        double minimumContrast = 4.5;
    };

    std::vector<Row> rows();

    // Builds `row`'s screen and shows it until it has settled.
    static Screen shown(LiveAppearance& test, const Row& row)
    {
        Screen screen = row.build(test);
        screen.window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.window.get())) << row.name;
        state_testing::settle();
        return screen;
    }

    static PaintedText sample(const Row& row, const Screen& screen)
    {
        state_testing::settle();
        EXPECT_TRUE(screen.text) << row.name;
        if (qEnvironmentVariableIsSet("LIVE_APPEARANCE_SHOTS") && screen.text)
            screen.text->window()->grab().save(QStringLiteral("/tmp/live-%1.png").arg(QString::fromLatin1(row.name).replace(u' ', u'-')));
        return screen.text ? paintedText(*screen.text) : PaintedText {};
    }

    // The main text and its background of `row`'s screen built afresh in `mode`.
    PaintedText fresh(const Row& row, Appearance::Mode mode)
    {
        appearance->setMode(mode);
        const Screen screen = shown(*this, row);
        return sample(row, screen);
    }

    // Each screen shown in one appearance, switched by `change` while on show, is as readable
    // as and painted on the same ground as the screen built afresh in `target`.
    void expectEveryScreenFollows(Appearance::Mode start, const std::function<void()>& change, Appearance::Mode target)
    {
        for (const Row& row : rows()) {
            SCOPED_TRACE(row.name);
            const PaintedText expected = fresh(row, target);
            if (expected.contrast() < row.minimumContrast) {
                ADD_FAILURE() << "built afresh, " << expected.text.name().toStdString() << " on "
                              << expected.background.name().toStdString();
                continue;
            }
            appearance->setMode(start);
            const Screen screen = shown(*this, row);
            change();
            const PaintedText after = sample(row, screen);
            EXPECT_GE(after.contrast(), row.minimumContrast)
                << after.text.name().toStdString() << " on " << after.background.name().toStdString();
            EXPECT_TRUE(nearlyEqual(after.background, expected.background))
                << after.background.name().toStdString() << " where a fresh screen has "
                << expected.background.name().toStdString();
            EXPECT_TRUE(nearlyEqual(after.text, expected.text, 12))
                << after.text.name().toStdString() << " where a fresh screen has " << expected.text.name().toStdString();
            desktop->current = std::nullopt;
        }
    }

    std::unique_ptr<Appearance> appearance;
    FakeColorScheme* desktop = nullptr;
    testing_support::FakeSubscriptionAPI subscriptionAPI;
    testing_support::FakeOPMLImportAPI opmlAPI;
    testing_support::FakeConnectedAccountsAPI accountsAPI;

private:
    QPalette m_original;
};

std::vector<LiveAppearance::Row> LiveAppearance::rows()
{
    const auto settingsPane = [](const char* identifier) {
        return [identifier](LiveAppearance&) {
            auto window = std::make_unique<SettingsWindowController>(nullptr,
                SettingsAccountSource { [] { return std::optional(QStringLiteral("reader@example.com")); }, [] {
                                           return std::optional<QString>();
                                       },
                    [] { return std::optional(QStringLiteral("Wren Reader")); }, [] { return std::optional<QString>(); },
                    [] { return std::optional<QString>(); } });
            window->selectPane(QString::fromLatin1(identifier));
            QWidget* text = nullptr;
            if (SettingsPaneController* pane = window->pane(QString::fromLatin1(identifier))) {
                for (QLabel* label : pane->findChildren<QLabel*>()) {
                    if (label->isVisibleTo(window.get()) && !label->text().isEmpty() && label->pixmap().isNull()) {
                        text = label;
                        break;
                    }
                }
            }
            return Screen { std::move(window), text };
        };
    };
    std::vector<Row> table {
        { "the sign-in screen",
            [](LiveAppearance&) {
                SignInViewController::Environment environment;
                environment.fetchShowcase = []() -> QCoro::Task<SignInViewController::Tiles> { co_return std::nullopt; };
                environment.reduceMotion = [] { return true; };
                environment.notice = [] { return std::optional<QString>(); };
                auto screen = std::make_unique<SignInViewController>(std::vector<ShowcaseTile> {}, std::move(environment));
                screen->resize(1100, 720);
                QWidget* title = nullptr;
                for (QLabel* label : screen->findChildren<QLabel*>()) {
                    if (label->text().startsWith(QStringLiteral("The best of the web")))
                        title = label;
                }
                // The card fades in once shown.
                screen->show();
                QTest::qWait(800);
                return Screen { std::move(screen), title };
            } },
        { "the add-feed sheet",
            [](LiveAppearance& test) {
                auto sheet = std::make_unique<AddFeedSheetController>(1, &test.subscriptionAPI);
                QWidget* title = sheet->findChild<QWidget*>(QStringLiteral("sheetTitle"));
                return Screen { std::move(sheet), title };
            } },
        { "the channel sheet",
            [](LiveAppearance& test) {
                auto sheet = std::make_unique<ChannelSheetController>(std::nullopt, &test.subscriptionAPI);
                QWidget* title = sheet->findChild<QWidget*>(QStringLiteral("sheetTitle"));
                return Screen { std::move(sheet), title };
            } },
        { "the OPML sheet and its error",
            [](LiveAppearance& test) {
                auto sheet = std::make_unique<OPMLImportSheetController>(
                    OPMLUpload { "<opml/>", QStringLiteral("feeds.opml"), QStringLiteral("b") }, &test.opmlAPI);
                Screen screen { std::move(sheet), nullptr };
                screen.window->show();
                state_testing::settle();
                screen.text = labelShowing(*screen.window, QStringLiteral("Import from OPML"));
                return screen;
            } },
        { "the connect sheet",
            [](LiveAppearance& test) {
                auto sheet = std::make_unique<ConnectedAccountSheetController>(
                    ConnectedAccountSheetController::Mode::add(ConnectedAccountProvider::freshrss), &test.accountsAPI);
                sheet->show();
                state_testing::settle();
                QWidget* title = nullptr;
                for (QLabel* label : sheet->findChildren<QLabel*>()) {
                    if (label->font().pointSizeF() >= 17 && label->isVisible())
                        title = label;
                }
                return Screen { std::move(sheet), title };
            } },
        { "a Sync Accounts card",
            [](LiveAppearance&) {
                ConnectedAccount account;
                account.id = QStringLiteral("a1");
                account.provider = ConnectedAccountProvider::feedbin;
                account.providerID = ConnectedAccountProvider(ConnectedAccountProvider::feedbin).rawValue();
                account.username = QStringLiteral("reader@example.com");
                account.status = ConnectedAccountStatus::active;
                auto card = std::make_unique<ConnectedAccountCardView>();
                card->update(account, false);
                card->resize(560, card->sizeHint().height());
                QWidget* status = card->statusLabel();
                return Screen { std::move(card), status };
            },
            3.0 },
        { "the note sheet's quoted passage",
            [](LiveAppearance&) {
                HighlightSelection selection;
                selection.quote = QStringLiteral("A passage worth keeping, quoted in the note sheet.");
                auto sheet = std::make_unique<HighlightNoteController>(
                    selection, [](QString) -> QCoro::Task<void> { co_return; });
                QWidget* passage = nullptr;
                for (QTextEdit* view : sheet->findChildren<QTextEdit*>()) {
                    if (view->accessibleName() == QStringLiteral("Highlighted passage"))
                        passage = view->viewport();
                }
                return Screen { std::move(sheet), passage };
            } },
        { "a confirmation",
            [](LiveAppearance&) {
                QMessageBox* alert = SheetAlert::confirm(nullptr, QStringLiteral("Delete this highlight?"),
                    QStringLiteral("The saved passage and its note will be removed from your account."),
                    QStringLiteral("Delete Highlight"), [] {});
                alert->setAttribute(Qt::WA_DeleteOnClose, false);
                QWidget* text = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                return Screen { std::unique_ptr<QWidget>(alert), text };
            } },
        { "the front page's error",
            [](LiveAppearance& test) {
                auto page = std::make_unique<FrontPageViewController>(test.state.get());
                page->resize(1000, 600);
                page->show();
                state_testing::settle();
                if (test.pageAnswers.count() > 0)
                    test.pageAnswers.fail(test.pageAnswers.count() - 1, APIError::transport(QStringLiteral("Connection refused")));
                state_testing::settle();
                QWidget* status = page->statusLabel();
                return Screen { std::move(page), status };
            } },
    };
    for (const char* pane : { "general", "appearance", "listening", "import-export", "newsletters", "accounts" })
        table.push_back({ pane, settingsPane(pane) });
    return table;
}

TEST_F(LiveAppearance, EveryScreenFollowsALiveSwitchBothWays)
{
    expectEveryScreenFollows(
        Appearance::Mode::light, [this] { appearance->setMode(Appearance::Mode::dark); }, Appearance::Mode::dark);
    expectEveryScreenFollows(
        Appearance::Mode::dark, [this] { appearance->setMode(Appearance::Mode::light); }, Appearance::Mode::light);
}

// "Auto" is the default: the desktop's answer comes over D-Bus after the window is built.
TEST_F(LiveAppearance, StartingWithAutoEveryScreenTurnsDarkWhenTheDesktopAnswersLate)
{
    expectEveryScreenFollows(
        Appearance::Mode::system, [this] { desktop->switchTo(ColorSchemeSource::Scheme::dark); }, Appearance::Mode::dark);
    EXPECT_TRUE(appearance->isDark());
}

} // namespace
