#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

// The popover of an article's highlights, under its anchor. A click elsewhere closes it and
// still does what it was meant for; Escape closes it and gives the focus back to the anchor.
// A show asked for while it closes is kept as the pending anchor and opens it again there.
class ArticleHighlightsPopover : public QFrame {
    Q_OBJECT
public:
    explicit ArticleHighlightsPopover(QWidget* parent = nullptr);
    ~ArticleHighlightsPopover() override;

    // Puts `content` into the popover at `size`; the popover owns it.
    void setContent(QWidget* content, QSize size);

    // Opens below `anchor`, which becomes the anchor, unless it is shown already; while it
    // closes, `anchor` becomes the pending anchor instead.
    void show(QWidget* anchor);
    // Opens below `anchor` when hidden, whatever it is doing.
    void showRelativeTo(QWidget* anchor);
    bool isShown() const { return isVisible(); }
    // Closes it without `onDismiss`, so the reader keeps its selected highlight.
    void closePreservingSelection();

    std::function<void()> onDismiss;
    // Whether a press on a widget outside closes it keeping the reader's selection, as a
    // Reader/Web switch does however it is made.
    std::function<bool(QWidget*)> pressKeepsSelection;
    // Set by whoever closes it to keep the reader's selection; consumed by the next close.
    bool preserveSelection = false;
    QPointer<QWidget> anchor;
    QPointer<QWidget> pendingAnchor;
    bool closing = false;

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QWidget* view);

    QWidget* m_content = nullptr;
    // The close under way was asked for with Escape.
    bool m_restoreFocus = false;
};
