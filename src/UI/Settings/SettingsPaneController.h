#pragma once

#include <QPushButton>
#include <QWidget>
#include <functional>

class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;

// A pane of the settings window: a scrolling, centred column 640 wide (`form`) that the pane
// fills when it is first shown, a status line the pane places where it likes, and the hook
// through which the window re-fits its height to the pane.
class SettingsPaneController : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPaneController(QWidget* parent = nullptr);

    // Called whenever the pane's content height may have changed; the window sets it.
    std::function<void()> onContentChanged;

    // Builds the pane's view the first time; later calls do nothing.
    void ensureViewLoaded();
    bool isViewLoaded() const { return m_viewLoaded; }
    // The height the pane's content asks for.
    int fittingHeight() const;

    // The pane is about to be shown or hidden: its window shows or hides, or the pane is
    // selected or left.
    virtual void viewWillAppear() {}
    virtual void viewWillDisappear() {}
    // The signed-in account changed (sign-in, sign-out, lost session, new endpoints). Called
    // whether or not the view is loaded.
    virtual void resetSession() {}

    QLabel* status() const { return m_status; }
    // Shows `text` in the status line, red when `error`, or hides the line when `text` is
    // empty, and scrolls it into view once the window has re-fitted. An error is announced to
    // assistive technology.
    void showStatus(const QString& text, bool error);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    // Builds the scrolling column; panes call it first, then fill `form()`.
    virtual void loadView();

    QVBoxLayout* form() const { return m_form; }
    // Centres the sections in the column, 26 apart, in order.
    void addSections(const QList<QWidget*>& sections);
    // A push button that runs `action` on the pane.
    template <typename Pane>
    QPushButton* button(const QString& title, void (Pane::*action)())
    {
        auto* pushButton = new QPushButton(title);
        connect(pushButton, &QPushButton::clicked, static_cast<Pane*>(this), action);
        return pushButton;
    }
    // A wrapping label, at most 420 wide, in the secondary colour when `secondary`.
    static QLabel* text(const QString& string, bool secondary);
    // The status line alone in a row as wide as a section, inset like the sections' rows, so
    // that it wraps at the row's width.
    QWidget* statusRow();

private:
    // The column's layout settled with a new height: the window re-fits, then the status line
    // is brought into view.
    void contentSettled();

    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    QVBoxLayout* m_form = nullptr;
    QLabel* m_status;
    QTimer* m_settle;
    bool m_revealStatus = false;
    bool m_viewLoaded = false;
};
