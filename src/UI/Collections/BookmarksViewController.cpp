#include "UI/Collections/BookmarksViewController.h"

#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "Support/ErrorDescription.h"
#include "Support/NotificationNames.h"
#include "UI/Collections/ArticleHighlightsPopover.h"
#include "UI/Collections/HighlightsViewController.h"
#include "UI/Foundation/SheetAlert.h"
#include "UI/Reader/ReaderViewController.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

BookmarksViewController::BookmarksViewController(QWidget* parent)
    : QWidget(parent)
    , m_highlightsPopover(new ArticleHighlightsPopover(this))
    , m_placeholder(new QLabel(tr("Your bookmarks appear here.")))
{
    m_highlightsPopover->setContent(new HighlightsViewController(true), QSize(380, 540));
    m_placeholder->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_placeholder);
}

ReaderViewController* BookmarksViewController::reader()
{
    if (!m_reader) {
        m_reader = new ReaderViewController(true, nullptr, nullptr, this);
        // Shown by whoever places it beside the list.
        m_reader->hide();
    }
    return m_reader;
}

void BookmarksViewController::open(const Bookmark& bookmark, const std::optional<Highlight>& focus)
{
    m_selected = bookmark;
    reader()->pendingFocusID = focus ? std::optional<qint64>(focus->id) : std::nullopt;
    m_reader->showBookmark(bookmark);
    if (onSelectionChanged)
        onSelectionChanged();
}

void BookmarksViewController::back()
{
    if (!m_selected)
        return;
    m_selected.reset();
    m_reader->showBookmark(std::nullopt);
    if (onSelectionChanged)
        onSelectionChanged();
}

void BookmarksViewController::focusContent()
{
    if (m_selected)
        m_reader->focusContent();
}

void BookmarksViewController::reloadForModeChange()
{
    if (m_reader)
        m_reader->render(true);
}

void BookmarksViewController::remove(const Bookmark& bookmark)
{
    auto* confirm = new QMessageBox(QMessageBox::Warning, tr("Remove this bookmark?"), bookmark.title,
        QMessageBox::NoButton, this);
    confirm->setTextFormat(Qt::PlainText);
    confirm->setWindowModality(Qt::WindowModal);
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->addButton(tr("Remove"), QMessageBox::DestructiveRole);
    confirm->addButton(QMessageBox::Cancel);
    const QString slug = bookmark.slug;
    connect(confirm, &QMessageBox::buttonClicked, this, [this, confirm, slug](QAbstractButton* button) {
        if (confirm->buttonRole(button) == QMessageBox::DestructiveRole)
            deleteBookmark(slug);
    });
    confirm->open();
}

QCoro::Task<void> BookmarksViewController::deleteBookmark(QString slug)
{
    QPointer<BookmarksViewController> self(this);
    std::optional<QString> failure;
    try {
        co_await APIClient::shared().deleteBookmark(slug);
    } catch (const std::exception& error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    if (failure) {
        SheetAlert::present(this, QMessageBox::Warning, tr("Couldn’t remove the bookmark"), *failure);
        co_return;
    }
    if (m_selected && m_selected->slug == slug)
        back();
    NotificationCenter::shared().post(NotificationName::bookmarksChanged);
}

void BookmarksViewController::showHighlights(QWidget* anchor)
{
    if (!m_highlightsPopover->isShown())
        m_highlightsPopover->showRelativeTo(anchor);
}
