#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

// The grey box that stands in an article where a pinned video was. Its "Unpin video" button is
// not its child: the owner puts it above the scrolling text and centres it on the box.
class ReaderVideoPlaceholderView : public QWidget {
    Q_OBJECT
public:
    explicit ReaderVideoPlaceholderView(std::function<void(QPushButton*)> action, QWidget* parent = nullptr);
    ~ReaderVideoPlaceholderView() override;

    QPushButton* button() const { return m_button; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_button;
};
