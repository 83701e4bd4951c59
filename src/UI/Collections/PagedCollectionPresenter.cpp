/*
 * Turns the state of a paged collection into visible views and a status text. Each `changed` of
 * the collection runs `update`, which works everything out afresh from the collection and the
 * notice, then emits `updated` for owners that read the answers themselves. Clicks go the other
 * way, straight to the collection's `retry` and `loadMore`.
 */
#include "UI/Collections/PagedCollectionPresenter.h"

#include "UI/Collections/CollectionStatusBar.h"
#include "UI/Collections/PagedCollectionState.h"

#include <QPushButton>

PagedCollectionPresenter::PagedCollectionPresenter(PagedCollectionState& collection, Views views, Texts texts, QObject* parent)
    : QObject(parent)
    , m_collection(collection)
    , m_views(views)
    , m_texts(std::move(texts))
{
    connect(&m_collection, &PagedCollectionState::changed, this, &PagedCollectionPresenter::update);
    if (m_views.statusBar)
        connect(m_views.statusBar, &CollectionStatusBar::retryRequested, &m_collection, &PagedCollectionState::retry);
    if (m_views.more)
        connect(m_views.more, &QPushButton::clicked, &m_collection, &PagedCollectionState::loadMore);
    update();
}

void PagedCollectionPresenter::setNotice(const QString& notice)
{
    if (notice == m_notice)
        return;
    m_notice = notice;
    update();
}

bool PagedCollectionPresenter::showsSkeleton() const
{
    return m_collection.isLoading() && m_collection.isEmpty();
}

bool PagedCollectionPresenter::showsEmptyState() const
{
    // Reloading an empty collection leaves `hasLoaded` true, so a running load and a failure have
    // to be ruled out separately.
    return m_collection.hasLoaded() && m_collection.isEmpty() && !m_collection.isLoading() && !m_collection.error();
}

QString PagedCollectionPresenter::statusText() const
{
    // The order of the checks is the priority: a failure hides a notice, and a notice hides the
    // loading and the empty text.
    if (const std::optional<QString>& error = m_collection.error())
        return m_texts.failure.isEmpty() ? *error : m_texts.failure;
    if (!m_notice.isEmpty())
        return m_notice;
    if (m_collection.isLoading())
        return m_texts.loading;
    return showsEmptyState() ? m_texts.empty : QString();
}

bool PagedCollectionPresenter::offersRetry() const
{
    return m_collection.error().has_value();
}

void PagedCollectionPresenter::update()
{
    if (m_views.skeleton)
        m_views.skeleton->setVisible(showsSkeleton());
    if (m_views.emptyView)
        m_views.emptyView->setVisible(showsEmptyState());
    if (CollectionStatusBar* bar = m_views.statusBar) {
        if (offersRetry())
            bar->showFailure(statusText());
        else
            bar->showMessage(statusText());
    }
    if (QPushButton* more = m_views.more) {
        // The cursor is kept while the next page loads, so the button stays in place and is only
        // disabled.
        more->setHidden(!m_collection.hasMore());
        more->setEnabled(!m_collection.isLoading());
    }
    Q_EMIT updated();
}
