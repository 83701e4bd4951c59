#include "UI/Articles/NewPostsButton.h"

#include "Support/AppIcon.h"
#include "Support/Theme.h"
#include "UI/Foundation/TemplateIconEngine.h"

NewPostsButton::NewPostsButton(QWidget* parent)
    : QPushButton(tr("New posts"), parent)
{
    setIcon(TemplateIconEngine::icon(AppIcon::arrowUp, Theme::gray(12)));
    setCursor(Qt::PointingHandCursor);
    hide();
}
