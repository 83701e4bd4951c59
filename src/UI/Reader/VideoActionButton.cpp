/*
 * Builds a flat icon button that shows no text, so its label serves as both tooltip and accessible
 * name. Each click runs the stored action, which must not be empty.
 */
#include "UI/Reader/VideoActionButton.h"

#include "Support/Theme.h"
#include "UI/Foundation/TemplateIconEngine.h"

VideoActionButton::VideoActionButton(AppIcon icon, const QString& label, std::function<void()> action, QWidget* parent)
    : QToolButton(parent)
{
    setIcon(TemplateIconEngine::icon(icon, Theme::gray(12)));
    setIconSize(QSize(16, 16));
    setAutoRaise(true);
    setToolTip(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
}
