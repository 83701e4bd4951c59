#include "UI/Collections/RelatedBookmarksViewController.h"

#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Articles/ArticlePreviewCell.h"
#include "UI/Articles/ArticlePreviews.h"
#include "UI/Collections/PagedCollectionPresenter.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/ThemeColors.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int relatedBookmarkRole = Qt::UserRole;
// Headings and footers: "heading:" or "footer:" and the section's index.
constexpr int fixedRowRole = Qt::UserRole + 1;
// What a footer's view says, to tell when it needs another.
constexpr int footerStateRole = Qt::UserRole + 2;
const std::array<QString, 2> relatedSectionNames { QStringLiteral("site"), QStringLiteral("more") };
// Rows have fixed heights by kind, so nothing in the list is ever measured.
constexpr int headingHeight = 24;
constexpr int footerHeight = 42;
// The size of the desktop's small controls.
constexpr qreal smallTextSize = 11;

// `view` at the row's leading edge, inset 18 on both sides and centred vertically.
QWidget* padded(QWidget* view)
{
    auto* container = new QWidget;
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(18, 0, 18, 0);
    layout->addWidget(view, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch();
    return container;
}

AntialiasedLabel* rowLabel(AntialiasedLabel* label, const QFont& font, const DynamicColor& color)
{
    label->setFont(font);
    // Inside the list a label would draw with the list's text role; it draws with its own.
    label->setForegroundRole(QPalette::WindowText);
    ThemeColors::set(label, QPalette::WindowText, color);
    return label;
}

QString fixedRowName(bool heading, size_t section)
{
    return (heading ? QStringLiteral("heading:") : QStringLiteral("footer:")) + QString::number(section);
}

} // namespace

RelatedBookmarksViewController::RelatedBookmarksViewController(AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_previews(new ArticlePreviews(this))
    , m_table(new QListWidget)
{
    m_table->setFrameShape(QFrame::NoFrame);
    ThemeColors::set(m_table, QPalette::Base, Theme::appBackground());
    m_table->setWordWrap(true);
    m_table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Saved pages are drawn as the compact article rows, each from a preview made once, off this
    // thread; a row is blank for the moment that takes. Headings and footers are plain items.
    new ArticlePreviewCell(*m_table, [this](const QModelIndex& index) -> std::optional<ArticlePreviewCell::Preview> {
        const QVariant value = index.data(relatedBookmarkRole);
        if (!value.canConvert<Bookmark>())
            return std::nullopt;
        const ArticlePreviewCell::Preview* made = m_previews->of(value.value<Bookmark>());
        return made ? *made : ArticlePreviewCell::Preview();
    });
    connect(m_previews, &ArticlePreviews::made, this, &RelatedBookmarksViewController::previewMade);
    m_table->setAccessibleName(tr("More from this site, then your bookmarks"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    APIClient* api = &m_state.api();
    for (size_t index = 0; index < m_sections.size(); ++index) {
        Section& section = m_sections[index];
        const QString name = relatedSectionNames[index];
        section.fetch = [this, api, name](std::optional<qint64> before) {
            return api->relatedBookmarks(m_slug.value_or(QString()), name, before);
        };
        section.exclude = [this](const Bookmark& bookmark) { return bookmark.slug == m_slug; };
        m_presenters[index] = new PagedCollectionPresenter(section, {},
            { tr("Loading bookmarks…"), index == 0 ? tr("No other bookmarks from this site yet.") : tr("No more bookmarks yet."),
                tr("Couldn’t load bookmarks. Try again") },
            this);
        connect(m_presenters[index], &PagedCollectionPresenter::updated, this, &RelatedBookmarksViewController::reload);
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
    refresh();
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
    // Both are emptied first, so that neither pages on with a cursor of what they listed before.
    for (Section& section : m_sections)
        section.clear();
    for (Section& section : m_sections) {
        // Nothing relates to no bookmark: the sections say so at once.
        if (m_slug)
            section.reload();
        else
            section.receive({});
    }
}

std::vector<RelatedBookmarksViewController::Row> RelatedBookmarksViewController::wantedRows() const
{
    std::vector<Row> rows;
    for (size_t index = 0; index < m_sections.size(); ++index) {
        rows.push_back(Row { index, nullptr, true });
        for (const Bookmark& bookmark : m_sections[index].items())
            rows.push_back(Row { index, &bookmark, false });
        rows.push_back(Row { index, nullptr, false });
    }
    return rows;
}

bool RelatedBookmarksViewController::shows(const QListWidgetItem& item, const Row& row)
{
    if (!row.bookmark)
        return item.data(fixedRowRole).toString() == fixedRowName(row.heading, row.section);
    const QVariant value = item.data(relatedBookmarkRole);
    return value.canConvert<Bookmark>() && value.value<Bookmark>().id == row.bookmark->id;
}

QListWidgetItem* RelatedBookmarksViewController::makeRow(const Row& row)
{
    auto* item = new QListWidgetItem;
    if (row.bookmark) {
        item->setData(relatedBookmarkRole, QVariant::fromValue(*row.bookmark));
        return item;
    }
    // Headings and footers are never selected: only saved pages open.
    item->setFlags(Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, row.heading ? headingHeight : footerHeight));
    item->setData(fixedRowRole, fixedRowName(row.heading, row.section));
    return item;
}

void RelatedBookmarksViewController::reload()
{
    m_applying = true;
    const int scrolled = m_table->verticalScrollBar()->value();
    // Only the rows between the first and the last that changed are made again: a page that
    // arrives adds its rows, and the rows around them keep their views and previews.
    const std::vector<Row> wanted = wantedRows();
    const int shown = m_table->count();
    const int rows = int(wanted.size());
    int same = 0;
    while (same < rows && same < shown && shows(*m_table->item(same), wanted[size_t(same)]))
        ++same;
    int sameAtEnd = 0;
    while (sameAtEnd < rows - same && sameAtEnd < shown - same
        && shows(*m_table->item(shown - 1 - sameAtEnd), wanted[size_t(rows - 1 - sameAtEnd)]))
        ++sameAtEnd;
    for (int row = shown - sameAtEnd - 1; row >= same; --row)
        delete m_table->takeItem(row);
    QSet<qint64> listed;
    for (int row = 0; row < rows; ++row) {
        const Row& want = wanted[size_t(row)];
        if (row >= same && row < rows - sameAtEnd) {
            m_table->insertItem(row, makeRow(want));
            if (want.heading)
                m_table->setItemWidget(m_table->item(row),
                    padded(rowLabel(new AntialiasedLabel(want.section == 0 ? tr("More from this site") : tr("Your bookmarks")),
                        Theme::ui(12, QFont::Medium), Theme::gray(10))));
        } else if (want.bookmark) {
            // The same saved page, perhaps changed: the row opens the newest record.
            m_table->item(row)->setData(relatedBookmarkRole, QVariant::fromValue(*want.bookmark));
        }
        if (want.bookmark) {
            listed.insert(want.bookmark->id);
            // A preview not made yet is started now; the row is read out once it is made.
            if (const ArticlePreviewCell::Preview* preview = m_previews->of(*want.bookmark))
                m_table->item(row)->setData(Qt::AccessibleTextRole, preview->accessibleText);
        } else if (!want.heading) {
            m_footers[want.section] = m_table->item(row);
        }
    }
    m_previews->keepSaved(listed);
    for (size_t index = 0; index < m_sections.size(); ++index)
        updateFooter(index);
    m_table->verticalScrollBar()->setValue(scrolled);
    m_applying = false;
    loadVisibleSections();
}

void RelatedBookmarksViewController::updateFooter(size_t index)
{
    const PagedCollectionPresenter& presenter = *m_presenters[index];
    const QString state = (presenter.offersRetry() ? QStringLiteral("button:") : QStringLiteral("label:")) + presenter.statusText();
    QListWidgetItem* footer = m_footers[index];
    if (footer->data(footerStateRole).toString() == state)
        return;
    footer->setData(footerStateRole, state);
    // The view lets go of a replaced view without hiding it. Deleted later: the retry button
    // being clicked may be what changed the footer.
    if (QWidget* former = m_table->itemWidget(footer)) {
        m_table->removeItemWidget(footer);
        former->hide();
        former->deleteLater();
    }
    m_table->setItemWidget(footer, padded(footerView(index)));
}

void RelatedBookmarksViewController::previewMade(qint64 id)
{
    for (int row = 0; row < m_table->count(); ++row) {
        QListWidgetItem* item = m_table->item(row);
        const QVariant value = item->data(relatedBookmarkRole);
        if (!value.canConvert<Bookmark>() || value.value<Bookmark>().id != id)
            continue;
        // Setting it also repaints the row.
        if (const ArticlePreviewCell::Preview* preview = m_previews->of(value.value<Bookmark>()))
            item->setData(Qt::AccessibleTextRole, preview->accessibleText);
    }
}

QWidget* RelatedBookmarksViewController::footerView(size_t index)
{
    const PagedCollectionPresenter& presenter = *m_presenters[index];
    const QString text = presenter.statusText();
    if (!presenter.offersRetry())
        return rowLabel(AntialiasedLabel::wrapping(text), Theme::ui(smallTextSize), Theme::gray(11));
    auto* retry = new QPushButton(text);
    retry->setFont(Theme::ui(smallTextSize));
    connect(retry, &QPushButton::clicked, this, [this, index] { m_sections[index].retry(); });
    return retry;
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
        if (section.hasMore() && !section.isLoading() && m_table->visualItemRect(m_footers[index]).intersects(visible))
            section.loadMore();
    }
}
