#pragma once

#include <QObject>

class ContentHostController;
class QSplitter;

// Keeps the main window at least as wide as the panes it shows can be: the sidebar, unless
// collapsed, beside the content host, which is never narrower than the split it shows (the
// reader beside its side pane, the list beside its filters, each without a collapsed pane).
// A splitter given less than its panes' minimums squeezes one below its minimum and cuts it.
// The panes' share of the window's minimum stops at the width of its screen.
class WindowMinimumWidth : public QObject {
    Q_OBJECT
public:
    // `outer` holds the sidebar and `host`; `host` shows one of the window's splits. The
    // minimums set on the window and on `host` now are the least they will be.
    WindowMinimumWidth(QWidget* window, QSplitter* outer, ContentHostController* host);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The narrowest `splitter` lays out its panes: their minimums and the dividers between
    // them, leaving out hidden panes and collapsed ones.
    static int shownMinimumWidth(const QSplitter& splitter);
    void watch(QSplitter* splitter);
    void update();

    QWidget* m_window;
    QSplitter* m_outer;
    ContentHostController* m_host;
    int m_windowFloor;
    int m_hostFloor;
};
