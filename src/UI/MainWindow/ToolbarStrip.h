#pragma once

#include <QPointer>
#include <QSplitter>
#include <QWidget>
#include <vector>


// The row of the window's toolbar. Items are laid out from the left at their preferred widths;
// flexible spaces share what is left within their section. A tracking separator ends a section
// at the first divider of a splitter, so that the items above each pane stay above it as the
// divider moves (dragged, or moved by a resize or a collapsed pane); a section never gets
// narrower than its items.
class ToolbarStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int itemSpacing = 6;
    static constexpr int sideMargin = 8;
    // The height of the tallest item any of the window's toolbars holds (the article highlights
    // button with its badge). Every strip is at least that tall, so the panes below stay in
    // place when one view's toolbar replaces another's.
    static constexpr int rowHeight = 40;

    explicit ToolbarStrip(QWidget* parent = nullptr);

    // `item` named by its identifier (the strip owns it).
    void addItem(const QString& identifier, QWidget* item);
    void addFlexibleSpace();
    void addTrackingSeparator(const QString& identifier, QSplitter* splitter);

    QWidget* item(const QString& identifier) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // A constant, not a QString object, so other files may use it while statics start up.
    static constexpr QLatin1String flexibleSpaceName{"flexibleSpace"};

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QString identifier;
        QPointer<QWidget> widget;
        QPointer<QSplitter> splitter;
        bool isFlexible() const { return !widget && !splitter; }
    };

    void relayout();
    // The preferred widths of the items in entries [first, end), each with its spacing.
    int usedWidth(size_t first, size_t end) const;
    // Where the section that `separator` ends should end, in this strip's coordinates.
    int trackedEdge(const Entry& separator) const;

    std::vector<Entry> m_entries;
};
