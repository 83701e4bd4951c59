#include "UI/Reader/SelectionMenu.h"

#include "Support/Theme.h"
#include "Support/TemplateImage.h"
#include "UI/Foundation/TemplateIconEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QPixmap>

namespace {

constexpr qreal iconSize = 16;

// The link symbol, from the same icon set as the interface's icons, in the text's colour.
QIcon linkIcon(const QMenu& menu)
{
    QFile file(QStringLiteral(":/Icons/BiLink.svg"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The link icon is missing from the resources");
    const TemplateImage image(file.readAll(), QSizeF(iconSize, iconSize), std::nullopt);
    return QIcon(QPixmap::fromImage(image.render(Theme::gray(12).resolve(menu.palette()), menu.devicePixelRatioF())));
}

} // namespace

void SelectionMenu::fill(QMenu& menu, std::function<void()> highlight, std::function<void()> copyLink)
{
    QAction* save = menu.addAction(TemplateIconEngine::icon(AppIcon::highlight, Theme::gray(12)),
        QCoreApplication::translate("ReaderViewController", "Highlight selection"));
    QObject::connect(save, &QAction::triggered, &menu, std::move(highlight));
    if (!copyLink)
        return;
    QAction* link = menu.addAction(linkIcon(menu), QCoreApplication::translate("ReaderViewController", "Copy link to selection"));
    QObject::connect(link, &QAction::triggered, &menu, std::move(copyLink));
}
