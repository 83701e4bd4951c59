#pragma once

#include "Networking/Feed.h"

#include <QDialog>

// The settings sheet of one newsletter. Names the newsletter until its settings exist.
class NewsletterSettingsSheetController : public QDialog {
    Q_OBJECT
public:
    explicit NewsletterSettingsSheetController(const Feed& feed, QWidget* parent = nullptr);
};
