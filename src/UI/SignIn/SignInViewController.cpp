/*
 * Lays out and runs the sign-in screen: a mosaic at the back, a scrim over it and the card with
 * the buttons in front. The constructor settles the environment's defaults, so that later code
 * need only check openServerSettings. Showing the screen starts the entrance and a showcase fetch;
 * hiding it raises a generation counter that makes a running fetch drop its tiles. Both buttons
 * lead to authenticate(), which marks the card busy, awaits the sign-in and shows a failure if
 * there was one. A change in the card's size leads to layoutViews(), which places everything anew.
 */
#include "UI/SignIn/SignInViewController.h"

#include "Auth/AuthStore.h"
#include "Auth/OAuthError.h"
#include "Platform/BrowserSignInWait.h"
#include "Platform/ReduceMotion.h"
#include "Support/AppConfig.h"
#include "Support/DetachedTask.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/MotionCurve.h"
#include "UI/Foundation/TemplateIconEngine.h"
#include "UI/Foundation/ThemeColors.h"
#include "UI/SignIn/ShowcaseCache.h"
#include "UI/SignIn/ShowcaseNetwork.h"
#include "UI/SignIn/SignInButton.h"
#include "UI/SignIn/SignInCardView.h"
#include "UI/SignIn/SignInMosaicView.h"
#include "UI/SignIn/SignInScrimView.h"
#include "UI/SignIn/SignInShowcase.h"
#include "UI/SignIn/WordmarkView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
constexpr int signInContentWidth = 340;
constexpr int signInEntranceMs = 450;
constexpr int signInEntranceDelayMs = 80;
constexpr int signInMosaicFadeMs = 600;
// How far below its final place the card starts; m_cardRise counts it down to 0 during the
// entrance.
constexpr double signInCardRise = 10;

// A wrapping label exactly as tall as its text at its width, so that the card's size is its
// content's.
void signInFitHeight(QLabel* label)
{
    label->setFixedHeight(label->heightForWidth(signInContentWidth));
}

AntialiasedLabel* signInLabel(const QString& text, const QFont& font)
{
    // Font and width are set before the height is measured from them. A label made empty, as the
    // error line is, keeps its height open until showError() fits it to a text.
    AntialiasedLabel* label = AntialiasedLabel::wrapping(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFixedWidth(signInContentWidth);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    if (!text.isEmpty())
        signInFitHeight(label);
    return label;
}

// Fades `widget` in through an opacity effect that goes again once the fade ends, so that the
// widget draws directly afterwards.
void signInFadeIn(QWidget* widget, int durationMs, int delayMs)
{
    // The opacity drops to 0 before the delay begins, so that the widget does not flash at full
    // strength first. Setting the effect deletes the widget's previous one along with the fade it
    // owns, so a screen shown again in mid-fade starts over.
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0);
    widget->setGraphicsEffect(effect);
    auto* fade = new QVariantAnimation(effect);
    fade->setDuration(durationMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(MotionCurve::standard());
    QObject::connect(fade, &QVariantAnimation::valueChanged, effect,
        [effect](const QVariant& value) { effect->setOpacity(value.toDouble()); });
    QPointer<QWidget> target(widget);
    QObject::connect(fade, &QVariantAnimation::finished, widget, [target] {
        if (target)
            target->setGraphicsEffect(nullptr);
    });
    // The fade is also the timer's context: if the effect is replaced during the delay, the fade
    // dies with it and the pending start is not delivered.
    QTimer::singleShot(delayMs, fade, [fade] { fade->start(QAbstractAnimation::DeleteWhenStopped); });
}
} // namespace

// The children are created without a parent and adopted in the body, whose order sets the
// stacking. The defaults must be in place before buildCard() reads isProduction and before the
// notice is asked for at the end.
SignInViewController::SignInViewController(std::vector<ShowcaseTile> cachedTiles, Environment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(std::move(environment))
    , m_scrim(new SignInScrimView)
    , m_card(new SignInCardView)
    , m_wordmark(new WordmarkView)
    , m_titleLabel(signInLabel(tr("The best of the web for\nreaders, thinkers, and agents"),
          Theme::font(QStringLiteral("DieGrotesk-C-Bold"), 26)))
    , m_summaryLabel(signInLabel(
          tr("Follow the sites you love, save any page to read later, and keep the passages worth remembering."),
          Theme::serif(15)))
    , m_errorLabel(signInLabel(QString(), Theme::ui(12.5)))
    , m_browserWaitLabel(new AntialiasedLabel(tr("Sign-in continues in your web browser.")))
    , m_cancelSignInButton(new SignInButton(tr("Cancel"), SignInButton::Style::secondary))
    , m_browserWaitRow(new QWidget)
    , m_signInButton(new SignInButton(tr("Sign in"), SignInButton::Style::primary))
    , m_createAccountButton(new SignInButton(tr("Create a free account"), SignInButton::Style::secondary))
    , m_settingsButton(new QToolButton)
    , m_entrance(new QVariantAnimation(this))
{
    if (!m_environment.fetchShowcase) {
        m_environment.fetchShowcase = [] {
            return SignInShowcase::refresh(std::nullopt, ShowcaseCache::defaultDirectory(), ShowcaseNetwork::shared());
        };
    }
    if (!m_environment.signIn) {
        m_environment.signIn = [](QWindow* anchor, bool createAccount) {
            return AuthStore::shared().signIn(anchor, createAccount);
        };
    }
    if (!m_environment.reduceMotion)
        m_environment.reduceMotion = [] { return ReduceMotion::shared().isEnabled(); };
    if (!m_environment.notice) {
        // The reason the session ended takes precedence over a keyring problem; with neither, the
        // card opens without a text.
        m_environment.notice = []() -> std::optional<QString> {
            const AuthStore& store = AuthStore::shared();
            return store.sessionEndNotice() ? store.sessionEndNotice() : store.keyringProblem();
        };
    }
    if (!m_environment.isProduction)
        m_environment.isProduction = AppConfig::buildChannel() == AppConfig::BuildChannel::production;
    m_browserWait = m_environment.browserWait ? *m_environment.browserWait : &BrowserSignInWait::shared();
    connect(m_browserWait, &BrowserSignInWait::waitingChanged, this, &SignInViewController::showBrowserWait);

    // Siblings stack in the order they gain their parent: mosaic lowest, then scrim, then card.
    // Adopting the card before the scrim would put the veil over the buttons.
    m_mosaic = new SignInMosaicView(std::move(cachedTiles), {}, nullptr, this);
    m_scrim->setParent(this);
    m_card->setParent(this);
    // The card takes its content's size when its layout settles, which may come after the
    // change that caused it: each new size is centred again.
    m_card->installEventFilter(this);
    setAutoFillBackground(false);
    buildCard();
    applyColors();

    m_entrance->setDuration(signInEntranceMs);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setEasingCurve(MotionCurve::standard());
    // The offset follows the eased value: 10 points at 0, 5 at 0.5 and none at 1. Going through
    // m_cardRise instead of moving the card directly lets a resize during the entrance keep the
    // offset.
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_cardRise = signInCardRise * (1 - value.toDouble());
        layoutViews();
    });
    // Comes last, because showError() runs layoutViews(), which needs the card's layout to exist.
    if (const auto notice = m_environment.notice())
        showError(*notice);
}

SignInViewController::~SignInViewController()
{
    // A fetch still running applies nothing.
    ++m_showcaseGeneration;
}

void SignInViewController::buildCard()
{
    connect(m_signInButton, &QAbstractButton::clicked, this, &SignInViewController::signIn);
    connect(m_createAccountButton, &QAbstractButton::clicked, this, &SignInViewController::createAccount);
    // The gap above the error goes with it while it is hidden.
    m_errorLabel->hide();
    m_errorLabel->setContentsMargins(0, 16, 0, 0);

    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_signInButton);
    buttons->addWidget(m_createAccountButton);
    m_signInButton->setFixedWidth(signInContentWidth);
    m_createAccountButton->setFixedWidth(signInContentWidth);

    auto* content = new QVBoxLayout(m_card);
    // The card widget is larger than its visible face by the shadow on each side, so the paddings
    // are added to the shadow to count from the face's edge.
    const QMargins shadow = SignInCardView::shadowMargins();
    content->setContentsMargins(shadow.left() + 40, shadow.top() + 40, shadow.right() + 40, shadow.bottom() + 36);
    content->setSpacing(0);
    // The layout holds the card at its size hint, so showing or hiding the error or the wait row
    // resizes the card. That resize reaches eventFilter(), which centres the card again.
    content->setSizeConstraint(QLayout::SetFixedSize);
    content->addWidget(m_wordmark, 0, Qt::AlignHCenter);
    content->addSpacing(24);
    content->addWidget(m_titleLabel, 0, Qt::AlignHCenter);
    content->addSpacing(12);
    content->addWidget(m_summaryLabel, 0, Qt::AlignHCenter);
    content->addSpacing(28);
    content->addLayout(buttons);
    content->addWidget(m_errorLabel, 0, Qt::AlignHCenter);
    buildBrowserWaitRow();
    content->addWidget(m_browserWaitRow, 0, Qt::AlignHCenter);

    // The gear is a child of the card but not part of its layout, so it takes no room among the
    // content; layoutViews() puts it in the corner.
    m_settingsButton->setParent(m_card);
    m_settingsButton->setIcon(TemplateIconEngine::icon(AppIcon::gear, Theme::gray(10)));
    m_settingsButton->setIconSize(QSize(16, 16));
    m_settingsButton->setToolTip(tr("Server settings"));
    m_settingsButton->setAccessibleName(tr("Server settings"));
    m_settingsButton->setAutoRaise(true);
    m_settingsButton->setFixedSize(26, 26);
    m_settingsButton->setFocusPolicy(Qt::NoFocus);
    m_settingsButton->setVisible(!*m_environment.isProduction);
    connect(m_settingsButton, &QToolButton::clicked, this, &SignInViewController::openSettings);
}

// While the browser has the sign-in the card says so where a failure would show, with the way
// back: Cancel ends the sign-in as the browser's own cancel would.
void SignInViewController::buildBrowserWaitRow()
{
    QWidget* row = m_browserWaitRow;
    m_browserWaitLabel->setFont(Theme::ui(12.5));
    m_browserWaitLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_cancelSignInButton->setFixedSize(76, 28);
    // This only asks the wait to end. The busy state and this row go once the awaited sign-in
    // returns to authenticate().
    connect(m_cancelSignInButton, &QAbstractButton::clicked, this, [this] { m_browserWait->cancel(); });
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(m_browserWaitLabel, 0, Qt::AlignVCenter);
    layout->addWidget(m_cancelSignInButton, 0, Qt::AlignVCenter);
    row->hide();
}

void SignInViewController::showBrowserWait(bool waiting)
{
    // A wait counts only while this screen's own attempt runs; one reported at another time shows
    // nothing.
    const bool shown = waiting && m_authenticating;
    if (shown == m_browserWaitRow->isVisible())
        return;
    m_browserWaitRow->setVisible(shown);
    layoutViews();
}

void SignInViewController::applyColors()
{
    ThemeColors::set(m_titleLabel, QPalette::WindowText, Theme::gray(12));
    ThemeColors::set(m_summaryLabel, QPalette::WindowText, Theme::gray(11));
    ThemeColors::set(m_browserWaitLabel, QPalette::WindowText, Theme::gray(11));
    ThemeColors::set(m_errorLabel, QPalette::WindowText, DynamicColor::fixed(QColor(0xff, 0x3b, 0x30)));
}

void SignInViewController::keyPressEvent(QKeyEvent* event)
{
    // Return is the sign-in button's key, wherever the focus is on the screen.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Keypad Enter carries KeypadModifier, which is masked out so that it counts as a plain
        // key; Shift+Return does not match and goes to the base class. A repeat during a sign-in
        // ends at once in authenticate().
        signIn();
        return;
    }
    // Escape is taken only while the row with Cancel is visible; otherwise it passes on, so that a
    // parent can still use it.
    if (event->key() == Qt::Key_Escape && m_browserWaitRow->isVisible()) {
        m_browserWait->cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SignInViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The colour is resolved against the palette at each paint, so a changed palette leaves no
    // stale colour behind.
    painter.fillRect(rect(), Theme::signInBackground().resolve(palette()));
}

bool SignInViewController::eventFilter(QObject* watched, QEvent* event)
{
    // layoutViews() may itself resize the card and so come back here. The nested pass works from
    // the same size hint, and Qt sends no resize event for an unchanged size, so the recursion
    // ends.
    if (watched == m_card && event->type() == QEvent::Resize)
        layoutViews();
    return QWidget::eventFilter(watched, event);
}

void SignInViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutViews();
}

void SignInViewController::layoutViews()
{
    m_mosaic->setGeometry(rect());
    m_scrim->setGeometry(rect());
    // The card's face sits 10 points below the middle, but never closer than 12 to the top:
    // in a window too short for both, the top margin wins.
    m_card->layout()->activate();
    const QSize size = m_card->sizeHint();
    const QMargins shadow = SignInCardView::shadowMargins();
    const int faceHeight = size.height() - shadow.top() - shadow.bottom();
    // With a face of 400, a height of 800 gives (800 - 400) / 2 + 10 = 210; a height of 400 gives
    // 10, so 12 is used.
    const int faceTop = std::max(12, (height() - faceHeight) / 2 + 10);
    // The shadow's top is taken off because the widget begins above its face. m_cardRise comes on
    // top of the settled place, cut to whole points.
    m_card->setGeometry(QRect(QPoint((width() - size.width()) / 2, faceTop - shadow.top() + int(m_cardRise)), size));
    const QRect face = m_card->face();
    // The face is in the card's coordinates, as the button is the card's child. QRect::right() is
    // the last column inside, hence the + 1: a face from 40 with width 420 has right() 459, so the
    // 26-wide button lands at 422 and ends at 448, 12 before the edge at 460.
    m_settingsButton->move(face.right() + 1 - 12 - m_settingsButton->width(), face.top() + 12);
    m_settingsButton->raise();
}

void SignInViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    layoutViews();
    animateEntrance();
    // A further show event with no hide event in between starts no second fetch.
    if (!m_showcaseStarted) {
        m_showcaseStarted = true;
        detach(fetchShowcase());
    }
}

void SignInViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A fetch begun at generation 0 finds 1 after this and drops its result. Clearing the flag
    // lets the next appearance start its own fetch, even while the old one is still running.
    ++m_showcaseGeneration;
    m_showcaseStarted = false;
}

void SignInViewController::animateEntrance()
{
    signInFadeIn(m_mosaic, signInMosaicFadeMs, 0);
    signInFadeIn(m_card, signInEntranceMs, signInEntranceDelayMs);
    // With Reduce Motion the card only fades; otherwise it also rises into place.
    m_entrance->stop();
    // The card goes to its starting place at once, while the fade still holds it at opacity 0. The
    // rise then waits the same 80 ms as the card's fade, so that both run together.
    m_cardRise = m_environment.reduceMotion() ? 0 : signInCardRise;
    layoutViews();
    if (m_cardRise > 0)
        QTimer::singleShot(signInEntranceDelayMs, m_entrance, [entrance = m_entrance] { entrance->start(); });
}

QCoro::Task<void> SignInViewController::fetchShowcase()
{
    // The widget may be deleted during the await, so the code after it goes through `self` alone.
    // QCoro runs the body at once up to the first suspension, so the generation noted is that of
    // the present appearance.
    QPointer<SignInViewController> self(this);
    const quint64 generation = m_showcaseGeneration;
    QCoro::Task<Tiles> fetching = m_environment.fetchShowcase();
    const Tiles tiles = co_await fetching;
    if (!self || self->m_showcaseGeneration != generation)
        co_return;
    // Absent tiles leave the mosaic as it is. The signal is sent either way, but not for a fetch
    // that a hide has outdated.
    if (tiles)
        self->m_mosaic->updateTiles(*tiles);
    Q_EMIT self->showcaseFetched();
}

void SignInViewController::signIn()
{
    detach(authenticate(false));
}

void SignInViewController::createAccount()
{
    detach(authenticate(true));
}

void SignInViewController::openSettings()
{
    // The method is public, so the production check is made here too, although the button is
    // hidden in such builds.
    if (*m_environment.isProduction || !m_environment.openServerSettings)
        return;
    m_environment.openServerSettings();
}

QCoro::Task<void> SignInViewController::authenticate(bool createAccount)
{
    // setBusy() sets this flag before the first suspension, so a second click or Return during an
    // attempt finds it true and starts nothing.
    if (m_authenticating)
        co_return;
    QPointer<SignInViewController> self(this);
    m_errorLabel->hide();
    setBusy(true, createAccount);
    layoutViews();
    std::optional<QString> failure;
    try {
        // The anchor is null while the window has no native window yet.
        QWindow* anchor = window() ? window()->windowHandle() : nullptr;
        QCoro::Task<void> signingIn = m_environment.signIn(anchor, createAccount);
        co_await signingIn;
    } catch (const OAuthError& error) {
        // A cancelled sign-in leaves `failure` empty, so the card returns to idle without an error
        // text.
        if (error.kind() != OAuthError::Kind::cancelled)
            failure = error.message();
    } catch (const AppError& error) {
        failure = error.message();
    } catch (const std::exception&) {
        failure = tr("Signing in failed. Please try again.");
    }
    if (!self)
        co_return;
    // The same `createAccount` as at the start releases the button that was made busy. The signal
    // goes last, when the buttons are free again and any error is in place.
    self->setBusy(false, createAccount);
    if (failure)
        self->showError(*failure);
    else
        self->layoutViews();
    Q_EMIT self->authenticationEnded();
}

void SignInViewController::showError(const QString& text)
{
    m_errorLabel->setText(text);
    // At most four lines below the gap.
    const int limit = 16 + 4 * QFontMetrics(m_errorLabel->font()).lineSpacing();
    // With a line spacing of 15 the limit is 16 + 60 = 76: a text that needs 61 gets 61, one that
    // needs 106 is held at 76.
    m_errorLabel->setFixedHeight(std::min(m_errorLabel->heightForWidth(signInContentWidth), limit));
    m_errorLabel->show();
    layoutViews();
}

void SignInViewController::setBusy(bool busy, bool createAccount)
{
    // Changed first, since showBrowserWait() reads it. Going busy does not show the wait row by
    // itself; that follows when m_browserWait reports waiting.
    m_authenticating = busy;
    SignInButton* active = createAccount ? m_createAccountButton : m_signInButton;
    SignInButton* passive = createAccount ? m_signInButton : m_createAccountButton;
    active->setBusy(busy);
    passive->setEnabled(!busy);
    m_settingsButton->setEnabled(!busy);
    if (!busy)
        showBrowserWait(false);
}
