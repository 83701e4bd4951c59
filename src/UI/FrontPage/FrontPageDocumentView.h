#pragma once

#include <QRectF>
#include <QWidget>
#include <vector>

// The page under the front page's cards: the background and the thin rules between stories.
class FrontPageDocumentView : public QWidget {
    Q_OBJECT
public:
    explicit FrontPageDocumentView(QWidget* parent = nullptr);

    // In the view's coordinates; each exactly one pixel high.
    const std::vector<QRectF>& rules() const { return m_rules; }
    void setRules(std::vector<QRectF> rules);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QRectF> m_rules;
};
