#include "UI/SignIn/SignInViewController.h"

#include "Auth/AuthStore.h"
#include "Auth/OAuthError.h"
#include "UI/Foundation/SheetAlert.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Titles of the mosaic shown at most.
constexpr size_t signInVisibleTiles = 12;

} // namespace

SignInViewController::SignInViewController(std::vector<ShowcaseTile> cachedTiles, FetchShowcase fetchShowcase,
    QWidget* parent)
    : QWidget(parent)
    , m_tiles(std::move(cachedTiles))
    , m_fetchShowcase(std::move(fetchShowcase))
    , m_tileTitles(new QLabel)
    , m_signInButton(new QPushButton(tr("Sign In")))
{
    auto* name = new QLabel(QStringLiteral("Quenlark"));
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 2);
    nameFont.setBold(true);
    name->setFont(nameFont);
    m_tileTitles->setTextFormat(Qt::PlainText);
    m_tileTitles->setAlignment(Qt::AlignCenter);
    m_tileTitles->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(name, 0, Qt::AlignHCenter);
    layout->addWidget(m_tileTitles, 0, Qt::AlignHCenter);
    layout->addWidget(m_signInButton, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(m_signInButton, &QPushButton::clicked, this, [this] { signIn(); });
    showTiles();
}

void SignInViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_fetchShowcase)
        refreshTiles();
}

void SignInViewController::showTiles()
{
    QStringList titles;
    for (size_t index = 0; index < std::min(m_tiles.size(), signInVisibleTiles); ++index)
        titles.append(m_tiles[index].title);
    m_tileTitles->setText(titles.join(QLatin1Char('\n')));
}

QCoro::Task<void> SignInViewController::refreshTiles()
{
    QPointer<SignInViewController> self(this);
    std::vector<ShowcaseTile> tiles;
    try {
        tiles = co_await m_fetchShowcase();
    } catch (const std::exception&) {
        // The cached tiles stay; the screen works without fresh ones.
        co_return;
    }
    if (!self)
        co_return;
    m_tiles = std::move(tiles);
    showTiles();
}

QCoro::Task<void> SignInViewController::signIn()
{
    QPointer<SignInViewController> self(this);
    m_signInButton->setEnabled(false);
    std::optional<QString> failure;
    try {
        co_await AuthStore::shared().signIn(window()->windowHandle(), false);
    } catch (const OAuthError& error) {
        if (error.kind() != OAuthError::Kind::cancelled)
            failure = error.message();
    } catch (const AppError& error) {
        failure = error.message();
    }
    if (!self)
        co_return;
    m_signInButton->setEnabled(true);
    if (failure)
        SheetAlert::present(this, QMessageBox::Warning, tr("Sign In"), *failure);
}
