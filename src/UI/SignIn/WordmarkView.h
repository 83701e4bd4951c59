#pragma once

#include <QWidget>

// The product's wordmark, filled from its vector outline in the strongest text grey.
class WordmarkView : public QWidget {
    Q_OBJECT
public:
    static constexpr double pathHeight = 68;

    explicit WordmarkView(QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 113, 46 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
