#pragma once

#include <QObject>
#include <QString>

class CollectionStatusBar;
class PagedCollectionState;
class QPushButton;
class QWidget;

// Shows where a paged collection stands, the same way on every screen: its skeleton while a
// first page loads, its empty state once a load found nothing, the status line with the
// failure and "Retry" (or a notice, or what is loading), and "Load More" while there is a next
// page. It drives the views it is given; an owner that shows the state its own way reads it
// from here.
class PagedCollectionPresenter : public QObject {
    Q_OBJECT
public:
    // The views it drives, each optional.
    struct Views {
        QWidget* skeleton = nullptr;
        QWidget* emptyView = nullptr;
        CollectionStatusBar* statusBar = nullptr;
        QPushButton* more = nullptr;
    };
    // What the status line says for a collection without a skeleton or an empty view.
    struct Texts {
        // While a page loads.
        QString loading;
        // Once a load found nothing.
        QString empty;
        // In place of a failure's own description.
        QString failure;
    };

    PagedCollectionPresenter(PagedCollectionState& collection, Views views, Texts texts = {}, QObject* parent = nullptr);

    // A word about the collection the owner wants seen, shown while no page has failed.
    void setNotice(const QString& notice);

    bool showsSkeleton() const;
    bool showsEmptyState() const;
    // The status line, and whether it offers "Retry".
    QString statusText() const;
    bool offersRetry() const;

Q_SIGNALS:
    // The views show the collection as it is now.
    void updated();

private:
    void update();

    PagedCollectionState& m_collection;
    const Views m_views;
    const Texts m_texts;
    QString m_notice;
};
