#include "UI/Collections/RelatedBookmarksViewController.h"

#include "Networking/APIClient.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Articles/ArticlePreviewCell.h"
#include "UI/Foundation/AntialiasedLabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int relatedBookmarkRole = Qt::UserRole;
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
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color.resolve(palette));
    label->setPalette(palette);
    return label;
}

} // namespace

RelatedBookmarksViewController::RelatedBookmarksViewController(AppState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state ? *state : AppState::shared())
    , m_table(new QListWidget)
{
    m_table->setFrameShape(QFrame::NoFrame);
    applyColors();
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
        addFixedRow(headingHeight,
            rowLabel(new AntialiasedLabel(index == 0 ? tr("More from this site") : tr("Your bookmarks")),
                Theme::ui(12, QFont::Medium), Theme::gray(10)));
        for (const Bookmark& bookmark : m_sections[index].items()) {
            auto* row = new QListWidgetItem(m_table);
            row->setData(relatedBookmarkRole, QVariant::fromValue(bookmark));
            row->setData(Qt::AccessibleTextRole, ArticlePreviewCell::Preview::bookmark(bookmark).accessibleText);
        }
        m_footers[index] = addFixedRow(footerHeight, footerView(index));
    }
    m_table->verticalScrollBar()->setValue(scrolled);
    m_applying = false;
    loadVisibleSections();
}

QListWidgetItem* RelatedBookmarksViewController::addFixedRow(int height, QWidget* view)
{
    auto* item = new QListWidgetItem(m_table);
    // Headings and footers are never selected: only saved pages open.
    item->setFlags(Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, height));
    m_table->setItemWidget(item, padded(view));
    return item;
}

QWidget* RelatedBookmarksViewController::footerView(size_t index)
{
    const QString text = footerText(index);
    if (!m_sections[index].error())
        return rowLabel(AntialiasedLabel::wrapping(text), Theme::ui(smallTextSize), Theme::gray(11));
    auto* retry = new QPushButton(text);
    retry->setFont(Theme::ui(smallTextSize));
    connect(retry, &QPushButton::clicked, this, [this, index] { m_sections[index].retry(); });
    return retry;
}

void RelatedBookmarksViewController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The list and its headings and footers take their colours for the appearance they were
    // made in.
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
        reload();
    }
}

void RelatedBookmarksViewController::applyColors()
{
    QPalette background = m_table->palette();
    background.setColor(QPalette::Base, Theme::appBackground().resolve(background));
    m_table->setPalette(background);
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
