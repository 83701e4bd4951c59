#include "UI/Collections/RelatedBookmarksViewController.h"

#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/DateText.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Articles/ArticlePreviewCell.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int relatedBookmarkRole = Qt::UserRole;
const std::array<QString, 2> relatedSectionNames { QStringLiteral("site"), QStringLiteral("more") };

} // namespace

RelatedBookmarksViewController::RelatedBookmarksViewController(AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_table(new QListWidget)
{
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setWordWrap(true);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Saved pages are drawn as the compact article rows; headings and footers as plain items.
    new ArticlePreviewCell(*m_table, [](const QModelIndex& index) -> std::optional<ArticlePreviewCell::Preview> {
        const QVariant value = index.data(relatedBookmarkRole);
        if (!value.canConvert<Bookmark>())
            return std::nullopt;
        return ArticlePreviewCell::Preview::bookmark(value.value<Bookmark>());
    });
    m_table->setAccessibleName(tr("More from this site, then your bookmarks"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    QPointer<RelatedBookmarksViewController> self(this);
    for (Section& section : m_sections) {
        section.onChange = [self] {
            if (self)
                self->reload();
        };
        section.exclude = [self](const Bookmark& bookmark) { return self && bookmark.slug == self->m_slug; };
    }
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &RelatedBookmarksViewController::loadVisibleSections);
    connect(m_table, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QVariant value = item->data(relatedBookmarkRole);
        if (value.canConvert<Bookmark>() && onOpen)
            onOpen(value.value<Bookmark>());
    });
    NotificationCenter& center = NotificationCenter::shared();
    center.observe(NotificationName::bookmarksChanged, this, [this](QObject*) { refresh(); });
    center.observe(NotificationName::authStateChanged, this, [this](QObject*) { show(std::nullopt); });
    reload();
}

void RelatedBookmarksViewController::show(const std::optional<QString>& slug)
{
    if (slug == m_slug)
        return;
    m_slug = slug;
    m_table->scrollToTop();
    refresh();
}

void RelatedBookmarksViewController::refresh()
{
    APIClient* api = &m_state.api();
    for (size_t index = 0; index < m_sections.size(); ++index) {
        if (!m_slug) {
            m_sections[index].refresh(nullptr);
            continue;
        }
        const QString slug = *m_slug;
        const QString name = relatedSectionNames[index];
        m_sections[index].refresh([api, slug, name](std::optional<qint64> before) {
            return api->relatedBookmarks(slug, name, before);
        });
    }
}

QString RelatedBookmarksViewController::footerText(size_t index) const
{
    const Section& section = m_sections[index];
    if (section.error())
        return tr("Couldn’t load bookmarks. Try again");
    if (section.isLoading())
        return tr("Loading bookmarks…");
    if (!section.items().empty())
        return QString();
    return index == 0 ? tr("No other bookmarks from this site yet.") : tr("No more bookmarks yet.");
}

void RelatedBookmarksViewController::reload()
{
    m_applying = true;
    const int scrolled = m_table->verticalScrollBar()->value();
    m_table->clear();
    for (size_t index = 0; index < m_sections.size(); ++index) {
        auto* heading = new QListWidgetItem(index == 0 ? tr("More from this site") : tr("Your bookmarks"), m_table);
        heading->setFlags(Qt::ItemIsEnabled);
        heading->setFont(Theme::ui(12, QFont::Medium));
        for (const Bookmark& bookmark : m_sections[index].items()) {
            auto* row = new QListWidgetItem(bookmark.publisher() + QLatin1Char('\n') + bookmark.title + QLatin1Char('\n')
                    + tr("Saved on ") + DateText::publicationDate(bookmark.createdAt),
                m_table);
            row->setData(relatedBookmarkRole, QVariant::fromValue(bookmark));
            row->setData(Qt::AccessibleTextRole, ArticlePreviewCell::Preview::bookmark(bookmark).accessibleText);
        }
        m_footers[index] = new QListWidgetItem(footerText(index), m_table);
        m_footers[index]->setFlags(Qt::ItemIsEnabled);
        if (m_sections[index].error()) {
            auto* retry = new QPushButton(footerText(index));
            connect(retry, &QPushButton::clicked, this, [this, index] { m_sections[index].retry(); });
            m_footers[index]->setText(QString());
            m_table->setItemWidget(m_footers[index], retry);
        }
    }
    m_table->verticalScrollBar()->setValue(scrolled);
    m_applying = false;
    loadVisibleSections();
}

void RelatedBookmarksViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadVisibleSections();
}

void RelatedBookmarksViewController::loadVisibleSections()
{
    if (m_applying || !isVisible())
        return;
    const QRect visible = m_table->viewport()->rect().adjusted(0, -50, 0, 50);
    for (size_t index = 0; index < m_sections.size(); ++index) {
        Section& section = m_sections[index];
        if (section.cursor() > 0 && !section.isLoading() && !section.error()
            && m_table->visualItemRect(m_footers[index]).intersects(visible))
            section.loadMore();
    }
}
