#pragma once

#include "Support/TemplateImage.h"
#include "UI/Articles/RowImageStore.h"

#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

class FeedItemListModel;
class ImageLoader;
class QListView;

// Paints the compact article rows of the navigation pane, 156 high: favicon and feed, a
// headline of at most two lines, an excerpt of at most three, a square thumbnail, the date
// and, on the open article, "Reading". The selected row sits on a grey plate with rounded
// corners and keeps its text colours. Read articles are dimmed unless open.
class ArticlePreviewCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 156;
    static constexpr double thumbnailSide = 56;

    struct Row {
        bool current = false;
        bool read = false;
    };
    // Whether the article of `id` is the open one, and whether it was read.
    using RowState = std::function<Row(qint64 id)>;

    // Installs itself on `view`, whose model is `model`. `images` absent: the shared loader.
    ArticlePreviewCell(QListView& view, FeedItemListModel& model, RowState rowState, ImageLoader* images = nullptr);

    // The width left for the headline and excerpt in a row `width` wide.
    static double textWidth(double width, bool hasThumbnail);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPointer<QListView> m_view;
    FeedItemListModel& m_model;
    RowState m_rowState;
    mutable RowImageStore m_images;
    TemplateImage m_placeholder;
};
