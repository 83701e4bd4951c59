/*
 * Builds the scroll area, tinted box and link button that the import views put in their layouts.
 * The scroll area computes its height from its content, and passes layout requests from itself and
 * its content on to the layout around it, which then asks for the height again. What scrolling()
 * and roundedBox() return has no parent yet, so the caller must place it in a layout or give it an
 * owner.
 */
#include "UI/Subscriptions/ImportSheetLayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Follows its content's height up to a cap.
class CappedScrollArea final : public QScrollArea {
public:
    explicit CappedScrollArea(int maxHeight)
        : m_maxHeight(maxHeight)
    {
    }

    QSize sizeHint() const override
    {
        const QWidget* content0 = widget();
        // The larger of the two hints counts, plus the frame above and below. Without a frame,
        // content of 180 under a cap of 220 gives 180, and content of 500 gives 220.
        const int content = content0 ? std::max(content0->sizeHint().height(), content0->minimumSizeHint().height()) + 2 * frameWidth() : 0;
        return QSize(QScrollArea::sizeHint().width(), std::min(content, m_maxHeight));
    }
    // Equal to the hint in height, so a tight layout cannot squeeze the area; the width may shrink
    // freely.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::event(event);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The content's hint may have changed, and the surrounding layout would otherwise keep the
        // old height.
        if (watched == widget() && event->type() == QEvent::LayoutRequest)
            updateGeometry();
        return QScrollArea::eventFilter(watched, event);
    }

private:
    int m_maxHeight;
};

class RoundedBox final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Five per cent of the text colour darkens a light theme slightly and lightens a dark one.
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.05);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(path, fill);
    }
};

} // namespace

namespace ImportSheetLayout {

QAbstractScrollArea* scrolling(QWidget* view, int maxHeight)
{
    auto* area = new CappedScrollArea(maxHeight);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setWidget(view);
    area->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns this fill on. Left on, it would hide the tint of a
    // box around the area.
    view->setAutoFillBackground(false);
    view->installEventFilter(area);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return area;
}

QWidget* roundedBox(QWidget* view, int padding, int vertical)
{
    // Zero is a real inset, so a negative value stands for "same as the sides": 12 alone insets
    // all round, 12 with 0 only left and right.
    const int v = vertical < 0 ? padding : vertical;
    auto* box = new RoundedBox;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(padding, v, padding, v);
    layout->addWidget(view);
    return box;
}

void makeLink(QPushButton* button, const QString& title)
{
    button->setText(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    QFont font = button->font();
    font.setUnderline(true);
    font.setPointSizeF(13);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
}

} // namespace ImportSheetLayout
