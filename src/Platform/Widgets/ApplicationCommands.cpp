/*
 * Answers the about and quit commands and refuses neither. The about box is put together from the
 * application's name, version and icon, with the licence texts from the resources as its details.
 */
#include "Platform/Widgets/ApplicationCommands.h"

#include "Support/CommandNames.h"
#include "UI/Foundation/SheetEdge.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>

bool ApplicationCommands::respondsToCommand(const QString& command) const
{
    return command == CommandName::orderFrontStandardAboutPanel || command == CommandName::terminate;
}

bool ApplicationCommands::validateCommand(const QString&, QAction&)
{
    return true;
}

void ApplicationCommands::performCommand(const QString& command)
{
    if (command == CommandName::orderFrontStandardAboutPanel)
        showAboutBox();
    else if (command == CommandName::terminate)
        QApplication::quit();
}

QString ApplicationCommands::bundledLicences()
{
    // The icon sets and fonts ask to be credited with their licence; each is kept in the
    // resources under the name of its set.
    QStringList texts;
    const QDir folder(QStringLiteral(":/Licenses"));
    // Sorting by name keeps the order stable. A missing or empty folder lists nothing, which makes
    // the result an empty string.
    for (const QString& set : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(set));
        // A file that cannot be opened is left out, and the others are still listed.
        if (file.open(QIODevice::ReadOnly))
            texts.append(set + QStringLiteral("\n\n") + QString::fromUtf8(file.readAll()).trimmed());
    }
    return texts.join(QStringLiteral("\n\n――――――――\n\n"));
}

void ApplicationCommands::showAboutBox()
{
    const QString name = QApplication::applicationDisplayName();
    // The box has no parent and is shown without blocking, so it must be on the heap to outlive
    // this function; WA_DeleteOnClose below frees it.
    auto* box = new QMessageBox(QMessageBox::NoIcon, QApplication::tr("About %1").arg(name),
        name + QLatin1Char('\n') + QApplication::tr("Version %1").arg(QApplication::applicationVersion()),
        QMessageBox::Ok);
    // Plain text keeps the line break and shows the name literally, even if it contains characters
    // that look like markup.
    box->setTextFormat(Qt::PlainText);
    const QString licences = bundledLicences();
    // A detailed text gives the box a button that unfolds it, so without licences neither text is
    // set.
    if (!licences.isEmpty()) {
        box->setInformativeText(QApplication::tr("This application includes icons and fonts used under their licences."));
        box->setDetailedText(licences);
    }
    box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Set apart from a dark window behind it as the alerts are.
    new SheetEdge(box);
    box->show();
}
