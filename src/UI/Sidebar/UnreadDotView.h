#pragma once

#include <QColor>
#include <QWidget>

// The round unread mark of a navigation row, filled with one colour.
class UnreadDotView : public QWidget {
    Q_OBJECT
public:
    explicit UnreadDotView(QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
