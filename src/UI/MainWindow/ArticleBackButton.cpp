/*
 * Builds a button's face from child widgets in a layout instead of the button's own text and icon,
 * so its width has to come from that layout. The chevron is a picture with its colour drawn in,
 * made at construction and again at each palette change.
 */
#include "UI/MainWindow/ArticleBackButton.h"

#include "Support/AppIcon.h"
#include "Support/Theme.h"
#include "UI/MainWindow/BrowseTitleView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// Two pixels more than the drawing, which leaves one pixel around the centred chevron.
constexpr int backButtonChevronSize = 18;
constexpr qreal backButtonChevronDrawing = 16;
} // namespace

ArticleBackButton::ArticleBackButton(QWidget* parent)
    : QPushButton(parent)
    , m_chevron(new QLabel)
    , m_badge(new BrowseTitleView)
{
    setFixedHeight(buttonHeight);
    m_chevron->setFixedSize(backButtonChevronSize, backButtonChevronSize);
    m_chevron->setAlignment(Qt::AlignCenter);
    // The button takes every click on its content.
    for (QWidget* part : { static_cast<QWidget*>(m_chevron), static_cast<QWidget*>(m_badge) })
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    tintChevron();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 14, 0);
    layout->setSpacing(10);
    layout->addWidget(m_chevron, 0, Qt::AlignVCenter);
    layout->addWidget(m_badge, 1, Qt::AlignVCenter);
}

QSize ArticleBackButton::sizeHint() const
{
    // The base class would measure the button's own text and icon, which are unset here.
    return QSize(layout()->totalSizeHint().width(), buttonHeight);
}

void ArticleBackButton::changeEvent(QEvent* event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        tintChevron();
}

void ArticleBackButton::tintChevron()
{
    const TemplateImage chevron = AppIcons::image(AppIcon::back, std::nullopt, backButtonChevronDrawing);
    const qreal ratio = devicePixelRatioF();
    m_chevron->setPixmap(QPixmap::fromImage(chevron.render(Theme::gray(11).resolve(palette()), ratio)));
}
