#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class QWidget;

// Makes a run of widgets one stop of the Tab key: only the current one takes Tab, the arrow
// keys move the focus between them (Left and Up to the one before, Right and Down to the one
// after), and whichever takes the focus becomes the current one.
class RovingFocus : public QObject {
    Q_OBJECT
public:
    explicit RovingFocus(QObject* parent = nullptr);

    // The widgets in reading order, replacing the earlier ones. The current one stays current
    // while it is listed; otherwise the first one becomes current.
    void setWidgets(const std::vector<QWidget*>& widgets);
    QWidget* current() const { return m_current; }

Q_SIGNALS:
    // The arrow keys moved the focus to `widget`.
    void moved(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeCurrent(QWidget* widget);

    std::vector<QPointer<QWidget>> m_widgets;
    QPointer<QWidget> m_current;
};
