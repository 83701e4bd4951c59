/*
 * Fills a menu the caller owns with one or two actions and ties each to its callback. The
 * highlight icon comes from the shared icon engine, while the link icon is drawn by an engine of
 * its own from an SVG in the resources.
 */
#include "UI/Reader/SelectionMenu.h"

#include "Support/Theme.h"
#include "Support/TemplateImage.h"
#include "UI/Foundation/TemplateIconEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QMenu>
#include <QPalette>

namespace {

constexpr qreal iconSize = 16;

// The link symbol, from the same icon set as the interface's icons, in the text's colour of
// the appearance it is drawn in.
class LinkIconEngine final : public QIconEngine {
public:
    explicit LinkIconEngine(TemplateImage image) : m_image(std::move(image)) { }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override
    {
        // The colour is resolved at each paint, so the icon follows a switch between light and
        // dark without being made again.
        m_image.paint(*painter, rect, Theme::gray(12).resolve(QGuiApplication::palette()));
    }
    // QIcon clones its engine when a shared copy has to detach.
    QIconEngine* clone() const override { return new LinkIconEngine(m_image); }

private:
    TemplateImage m_image;
};

QIcon linkIcon()
{
    QFile file(QStringLiteral(":/Icons/BiLink.svg"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The link icon is missing from the resources");
    return QIcon(new LinkIconEngine(TemplateImage(file.readAll(), QSizeF(iconSize, iconSize), std::nullopt)));
}

} // namespace

void SelectionMenu::fill(QMenu& menu, std::function<void()> highlight, std::function<void()> copyLink)
{
    // The translation context is named outright, so the texts are looked up under
    // ReaderViewController although this code is outside that class.
    QAction* save = menu.addAction(TemplateIconEngine::icon(AppIcon::highlight, Theme::gray(12)),
        QCoreApplication::translate("ReaderViewController", "Highlight selection"));
    QObject::connect(save, &QAction::triggered, &menu, std::move(highlight));
    // An empty callback means no second item.
    if (!copyLink)
        return;
    QAction* link = menu.addAction(linkIcon(), QCoreApplication::translate("ReaderViewController", "Copy link to selection"));
    QObject::connect(link, &QAction::triggered, &menu, std::move(copyLink));
}
