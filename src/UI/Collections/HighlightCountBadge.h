#pragma once

#include <QWidget>

// The small yellow count in the corner of the toolbar's highlights button: the number, or
// "99+" from 100 on, centred by the ink of its digits. Never takes a click.
class HighlightCountBadge : public QWidget {
    Q_OBJECT
public:
    explicit HighlightCountBadge(QWidget* parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    QString text() const;
    QFont font() const;
    // 18 points high, at least as wide, wider for a wide text.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count = 0;
};
