#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

// The popover of an article's highlights: a popup under its anchor that closes when the
// person clicks elsewhere. A show asked for while it closes is kept as the pending anchor and
// opens it again there.
class ArticleHighlightsPopover : public QFrame {
    Q_OBJECT
public:
    explicit ArticleHighlightsPopover(QWidget* parent = nullptr);

    // Puts `content` into the popover at `size`; the popover owns it.
    void setContent(QWidget* content, QSize size);

    // Opens below `anchor`, which becomes the anchor.
    void showRelativeTo(QWidget* anchor);
    bool isShown() const { return isVisible(); }

    std::function<void()> onDismiss;
    // Set by whoever closes it to keep the highlight list's selection; cleared on every close.
    bool preserveSelection = false;
    QPointer<QWidget> anchor;
    QPointer<QWidget> pendingAnchor;
    bool closing = false;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_content = nullptr;
};
