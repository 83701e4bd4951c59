#pragma once

#include <QUrl>

class QMenu;
class QWidget;

// The desktop's stand-in for a sharing picker: a menu under the anchor that copies the link,
// opens it in the browser or starts an e-mail with it. Only web addresses are offered.
class SharePicker {
public:
    SharePicker() = delete;

    // The menu for `url`, or null when it is not an http(s) address; the caller shows it.
    static QMenu* menu(const QUrl& url, QWidget* parent);
    // Pops the menu up below `anchor`.
    static void show(const QUrl& url, QWidget* anchor);
};
