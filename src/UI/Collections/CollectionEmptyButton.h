#pragma once

#include <QAbstractButton>
#include <QIcon>

// The rounded, bordered button of an empty collection, drawn by itself: a 1-point ring, a
// face that greys when pressed or disabled, and the title with its optional icon centred.
class CollectionEmptyButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CollectionEmptyButton(const QString& title, const QIcon& icon = QIcon(), QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
