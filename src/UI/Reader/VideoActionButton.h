#pragma once

#include "Support/AppIcon.h"

#include <QToolButton>
#include <functional>

// A borderless icon button of a video: pin, return to post, close.
class VideoActionButton : public QToolButton {
    Q_OBJECT
public:
    VideoActionButton(AppIcon icon, const QString& label, std::function<void()> action, QWidget* parent = nullptr);
};
