/*
 * Builds the pane with the app's version, the account card and, given an updater, the update
 * controls. refreshAccount() is the one place that brings the card up to date: loadView(),
 * viewWillAppear(), a session reset and the profile-changed notification all lead to it, and it
 * reads the account source anew. It passes the picture's address to loadAvatar(), which starts a
 * download numbered by a generation counter, so that a late result can be told from the current
 * one. The labels and buttons are null until loadView() has made them.
 */
#include "UI/Settings/GeneralSettingsController.h"

#include "Platform/BundleInfo.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Updater.h"
#include "State/LocalSignOut.h"
#include "Support/AppConfig.h"
#include "Support/AppIcon.h"
#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Foundation/TemplateIconEngine.h"
#include "UI/Settings/AccountAvatarBackground.h"
#include "UI/Settings/SettingsBox.h"
#include "UI/Settings/SettingsLabels.h"
#include "UI/Settings/SettingsSection.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// The title when neither name has text, and whenever nobody is signed in.
const QString genericAccountTitle = QStringLiteral("Quenlark account");

// A missing text and one of blanks both come back empty, so callers need only isEmpty().
QString trimmed(const std::optional<QString>& text)
{
    return text.value_or(QString()).trimmed();
}

} // namespace

GeneralSettingsController::GeneralSettingsController(Updater* updater, SettingsAccountSource account, QWidget* parent)
    : SettingsPaneController(parent)
    , m_updater(updater)
    , m_account(std::move(account))
{
    // This can arrive before the view exists; refreshAccount() then returns, and loadView() fills
    // the card later.
    NotificationCenter::shared().observe(NotificationName::profileChanged, this, [this](QObject*) { refreshAccount(); });
}

// The user name becomes the subtitle only when it adds something. "Sam" with "sam99" gives both;
// "Sam" with "Sam" gives the title alone; a blank name with "sam99" moves the user name up to the
// title. The comparison minds case, so "Sam" and "sam" count as different.
GeneralSettingsController::Identity GeneralSettingsController::accountIdentity(
    const std::optional<QString>& name, const std::optional<QString>& username)
{
    const QString trimmedName = trimmed(name);
    const QString trimmedUsername = trimmed(username);
    if (!trimmedName.isEmpty()) {
        if (!trimmedUsername.isEmpty() && trimmedUsername != trimmedName)
            return {trimmedName, trimmedUsername};
        return {trimmedName, std::nullopt};
    }
    if (!trimmedUsername.isEmpty())
        return {trimmedUsername, std::nullopt};
    return {genericAccountTitle, std::nullopt};
}

QString GeneralSettingsController::initials(const QString& text)
{
    // Skipping empty parts means repeated spaces yield no empty word, for which front() below
    // would have nothing to return. "sam  lee jones" gives "SL"; blank text gives no words and so
    // no initials.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString letters;
    // Whole characters: a letter outside the basic plane is two UTF-16 units.
    for (const QString& word : words.mid(0, 2)) {
        const char32_t first = word.toUcs4().front();
        letters += QString::fromUcs4(&first, 1);
    }
    return letters.toUpper();
}

// For a local API just the scheme, host and port are swapped, so the configured page's path is
// kept. The API's own port plays no part: the page is looked for on 3000 in either case.
QUrl GeneralSettingsController::webAccountURL(const QUrl& apiBaseURL)
{
    QUrl url = AppConfig::accountSettingsURL();
    const QString host = apiBaseURL.host().toLower();
    // The local service's web application runs beside it; the IPv6 loopback is not used for it.
    if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1")) {
        url.setScheme(QStringLiteral("http"));
        url.setHost(QStringLiteral("localhost"));
        url.setPort(3000);
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("section"), QStringLiteral("account"));
    // Replaces the whole query, including one the configured URL may carry.
    url.setQuery(query);
    return url;
}

QString GeneralSettingsController::versionText(const BundleInfo& bundle)
{
    const QString version = bundle.version();
    const QString build = bundle.string(QStringLiteral("BundleBuild")).value_or(QString());
    // Both values go into one arg() call, so a percent sign and digit inside the version cannot be
    // taken for the build's placeholder.
    return tr("Version %1 (%2)")
        .arg(version.isEmpty() ? QStringLiteral("Development") : version,
            build.isEmpty() ? QStringLiteral("local") : build);
}

void GeneralSettingsController::loadView()
{
    SettingsPaneController::loadView();
    form()->addWidget(makeHeader(), 0, Qt::AlignHCenter);
    // The layout still puts its own spacing between header and card; adding the difference makes
    // 24 in all.
    form()->addSpacing(24 - form()->spacing());
    form()->addWidget(makeAccountRow(), 0, Qt::AlignHCenter);
    m_keyringProblem = text(QString(), true);
    m_keyringProblem->setObjectName(QStringLiteral("keyringProblem"));
    SettingsLabels::makeSmall(*m_keyringProblem);
    m_keyringProblem->setAlignment(Qt::AlignHCenter);
    m_keyringProblem->setFixedWidth(SettingsSection::groupWidth);
    form()->addWidget(m_keyringProblem, 0, Qt::AlignHCenter);
    // Without an updater the distribution brings the updates: nothing to show or set here.
    if (m_updater)
        form()->addWidget(makeUpdatesGroup(), 0, Qt::AlignHCenter);
    // Comes last, since it writes to the labels and buttons made above.
    refreshAccount();
}

QWidget* GeneralSettingsController::makeHeader()
{
    auto* header = new QWidget;
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // A button only to draw the tinted icon anew in every appearance; it takes no clicks.
    auto* icon = new QToolButton;
    icon->setIcon(TemplateIconEngine::icon(AppIcon::quenlark, Theme::gray(12)));
    icon->setIconSize(QSize(80, 80));
    icon->setAutoRaise(true);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setAccessibleName(tr("Quenlark app icon"));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    // 6 more on top of the layout's own 6 leaves 12 pixels under the icon.
    layout->addSpacing(12 - layout->spacing());
    QLabel* name = SettingsLabels::plain(QStringLiteral("Quenlark"));
    QFont nameFont = SettingsLabels::scaled(name->font(), 20.0 / 13.0);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    QLabel* version = text(versionText(BundleInfo::main()), true);
    version->setObjectName(QStringLiteral("version"));
    // One short line: wrapping would only let the centred column squeeze it.
    version->setWordWrap(false);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    return header;
}

QWidget* GeneralSettingsController::makeAccountRow()
{
    auto* card = new SettingsBox(Theme::gray(3));
    card->setFixedWidth(SettingsSection::groupWidth);
    m_avatar = new AccountAvatarBackground;

    m_displayName = SettingsLabels::plain(genericAccountTitle);
    SettingsLabels::makeSemibold(*m_displayName);
    m_displayName->setAccessibleName(tr("Name"));
    m_username = SettingsLabels::secondary();
    m_username->setAccessibleName(tr("Username"));
    m_email = SettingsLabels::secondary();
    m_email->setAccessibleName(tr("Email"));
    for (QLabel* label : {m_displayName, m_username, m_email})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    nameLine->addWidget(m_displayName);
    nameLine->addWidget(m_username, 1);
    auto* identity = new QVBoxLayout;
    identity->setSpacing(3);
    identity->addLayout(nameLine);
    identity->addWidget(m_email);

    m_manageButton = button(tr("Manage account"), &GeneralSettingsController::manageAccount);
    m_signOutButton = button(tr("Sign Out"), &GeneralSettingsController::signOut);

    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 18, 20, 18);
    row->setSpacing(14);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    row->addLayout(identity, 1);
    row->addWidget(m_manageButton, 0, Qt::AlignVCenter);
    row->addWidget(m_signOutButton, 0, Qt::AlignVCenter);
    return card;
}

// Needs an updater, which loadView() has checked: m_updater is used here without a test. In a
// build without one, m_automatic and m_checkNow stay null.
QWidget* GeneralSettingsController::makeUpdatesGroup()
{
    m_automatic = new QCheckBox(tr("Check for updates automatically"));
    m_checkNow = button(tr("Check now…"), &GeneralSettingsController::checkNow);
    // Set before toggled() is connected, so that showing the current setting does not write it
    // back.
    m_automatic->setChecked(m_updater->automaticallyChecksForUpdates());
    connect(m_automatic, &QCheckBox::toggled, m_updater, &Updater::setAutomaticallyChecksForUpdates);
    // Gives the button its state now; the signal below reports later changes only.
    m_checkNow->setEnabled(m_updater->canCheckForUpdates());
    connect(m_updater, &Updater::canCheckForUpdatesChanged, m_checkNow, &QPushButton::setEnabled);
    QLabel* explanation = text(tr("Quenlark will notify you when an update is ready to install."), true);
    explanation->setObjectName(QStringLiteral("updatesExplanation"));
    SettingsLabels::makeSmall(*explanation);
    explanation->setAlignment(Qt::AlignHCenter);
    explanation->setFixedWidth(SettingsSection::groupWidth);

    auto* group = new QWidget;
    group->setFixedWidth(SettingsSection::groupWidth);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(20, 0, 20, 0);
    controls->setSpacing(12);
    controls->addWidget(m_automatic);
    controls->addStretch(1);
    controls->addWidget(m_checkNow);
    layout->addLayout(controls);
    layout->addWidget(explanation, 0, Qt::AlignHCenter);
    return group;
}

void GeneralSettingsController::viewWillAppear()
{
    refreshAccount();
}

void GeneralSettingsController::resetSession()
{
    if (isViewLoaded())
        refreshAccount();
}

void GeneralSettingsController::refreshAccount()
{
    if (!isViewLoaded())
        return;
    const std::optional<QString> email = m_account.email();
    // Having an email is what counts as being signed in. Without one, both buttons are disabled,
    // the picture is dropped and the keyring is not asked about.
    const bool signedIn = email.has_value();
    const std::optional<QString> username = signedIn ? m_account.username() : std::nullopt;
    // The name is read even when signed out, but the title below then ignores it, and without a
    // user name there is no subtitle, so nothing of an account stays on the card.
    const Identity identity = accountIdentity(m_account.name(), username);

    m_displayName->setText(signedIn ? identity.title : genericAccountTitle);
    m_username->setText(identity.subtitle.value_or(QString()));
    m_username->setVisible(identity.subtitle.has_value());
    m_email->setText(email.value_or(tr("Not signed in")));
    // Taken from the title on show, not from the raw name: an account known by its user name alone
    // gets that one's initial, and one with neither name gets "QA" from the generic title.
    m_avatar->setInitials(signedIn ? initials(m_displayName->text()) : QString());
    m_manageButton->setEnabled(signedIn);
    m_manageButton->setToolTip(signedIn ? tr("Your profile is managed on the Quenlark website.")
                                        : tr("Sign in to manage your account"));
    m_signOutButton->setEnabled(signedIn);
    // The source may leave this function unset, so it is tested before it is called.
    const std::optional<QString> keyringProblem
        = signedIn && m_account.keyringProblem ? m_account.keyringProblem() : std::nullopt;
    m_keyringProblem->setText(keyringProblem.value_or(QString()));
    m_keyringProblem->setVisible(keyringProblem.has_value());

    std::optional<QUrl> picture;
    if (signedIn) {
        const QString address = m_account.pictureURL().value_or(QString());
        // Strict parsing rejects a malformed address instead of repairing it. An empty or invalid
        // one leaves `picture` unset, and the avatar shows the initials.
        const QUrl url(address, QUrl::StrictMode);
        if (!address.isEmpty() && url.isValid())
            picture = url;
    }
    loadAvatar(picture);
}

void GeneralSettingsController::manageAccount()
{
    // The session may have ended since the button was last updated, so it is looked up again here,
    // as in signOut().
    if (!m_account.email())
        return;
    QDesktopServices::openUrl(webAccountURL(AppConfig::apiBaseURL()));
}

void GeneralSettingsController::signOut()
{
    if (m_account.email())
        signOutLocally();
}

void GeneralSettingsController::checkNow()
{
    if (m_updater)
        m_updater->checkForUpdates();
}

void GeneralSettingsController::loadAvatar(const std::optional<QUrl>& url)
{
    // refreshAccount() runs each time the pane appears; without this test every visit would blank
    // the avatar and fetch it again. An address whose download failed is also left alone, so the
    // initials stay until the address changes.
    if (url == m_avatarURL)
        return;
    m_avatarURL = url;
    // Advanced even when there is no new address, so that signing out makes a download still under
    // way stale.
    ++m_avatarGeneration;
    // Clears the old picture at once, so it is not shown beside another account's name while the
    // new one loads.
    m_avatar->setPicture(QImage());
    if (url)
        detach(fetchAvatar(*url, m_avatarGeneration));
}

// Runs detached and may outlast both its caller and the pane. The address is therefore taken by
// value: a reference to the caller's would not last through the wait.
QCoro::Task<void> GeneralSettingsController::fetchAvatar(QUrl url, quint64 generation)
{
    // Made before the wait, and null once the pane is destroyed. After co_await, members are
    // reached through `self`, never through `this`.
    QPointer<GeneralSettingsController> self(this);
    const QImage picture = co_await ImageLoader::shared().image(url, false);
    // A failed download keeps the initials; a newer picture or a closed window wins.
    if (!self || self->m_avatarGeneration != generation || picture.isNull())
        co_return;
    self->m_avatar->setPicture(picture);
}
