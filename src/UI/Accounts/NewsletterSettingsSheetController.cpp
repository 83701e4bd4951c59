#include "UI/Accounts/NewsletterSettingsSheetController.h"

#include "UI/Foundation/AntialiasedLabel.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

NewsletterSettingsSheetController::NewsletterSettingsSheetController(const Feed& feed, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Newsletter Settings"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new AntialiasedLabel(feed.title));
    layout->addWidget(buttons);
}
