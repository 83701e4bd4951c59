/*
 * Builds a share menu for web addresses and pops it up under an anchor; the actions hold their own
 * copies of the link.
 */
#include "Platform/Widgets/SharePicker.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMenu>

QMenu* SharePicker::menu(const QUrl& url, QWidget* parent)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return nullptr;
    auto* menu = new QMenu(parent);
    // Only closing triggers this deletion; a menu that is never shown stays until its parent goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString link = url.toString(QUrl::FullyEncoded);
    menu->addAction(QApplication::tr("Copy Link"), menu, [link] { QApplication::clipboard()->setText(link); });
    menu->addAction(QApplication::tr("Open in Browser"), menu, [url] { QDesktopServices::openUrl(url); });
    menu->addAction(QApplication::tr("E-mail"), menu, [link] {
        QUrl mail(QStringLiteral("mailto:"));
        // Encoding the whole link keeps its own separators inside the body: "?a=1&b=2" becomes
        // "%3Fa%3D1%26b%3D2".
        mail.setQuery(QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(link)), QUrl::StrictMode);
        QDesktopServices::openUrl(mail);
    });
    return menu;
}

void SharePicker::show(const QUrl& url, QWidget* anchor)
{
    if (QMenu* picker = menu(url, anchor))
        picker->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}
