#include "UI/Reader/ReaderVideoPlaceholderView.h"

#include "Support/AppIcon.h"
#include "Support/Theme.h"
#include "UI/Foundation/TemplateIconEngine.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

ReaderVideoPlaceholderView::ReaderVideoPlaceholderView(std::function<void(QPushButton*)> action, QWidget* parent)
    : QWidget(parent)
    , m_button(new QPushButton(tr("Unpin video")))
{
    m_button->setFont(Theme::ui(13));
    connect(m_button, &QPushButton::clicked, m_button, [button = m_button, action = std::move(action)] { action(button); });
}

ReaderVideoPlaceholderView::~ReaderVideoPlaceholderView()
{
    // The button lives in the owner's view; it goes with its placeholder.
    delete m_button;
}

void ReaderVideoPlaceholderView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(rect(), 7, 7);
    painter.fillPath(box, Theme::gray(3).resolve(palette()));
    // Above the button, which the owner centres 6 points below the middle.
    const QRect icon(width() / 2 - 12, height() / 2 - 30, 24, 24);
    TemplateIconEngine::icon(AppIcon::windows, Theme::gray(10)).paint(&painter, icon);
}
