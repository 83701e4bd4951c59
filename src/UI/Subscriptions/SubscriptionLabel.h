#pragma once

#include "Support/DynamicColor.h"

#include <QFont>
#include <QLabel>

// A label of the subscription sheets. Its text is plain text; on one line it is cut at the
// end with an ellipsis when it gets less room than it needs, with more lines it wraps.
class SubscriptionLabel : public QLabel {
    Q_OBJECT
public:
    explicit SubscriptionLabel(const QString& text, QWidget* parent = nullptr);

    // The whole text, also while the shown text is cut short.
    QString fullText() const { return m_fullText; }
    void setFullText(const QString& text);
    // 1 cuts at the end; more lets the text wrap. Wrapped lines beyond the limit are hidden.
    void setMaximumLines(int lines);
    // Where one line is cut when it is too long: at the end unless set.
    void setElideMode(Qt::TextElideMode mode);
    // The text's colour, resolved again at every change of appearance.
    void setTextColor(const DynamicColor& color);
    // Keeps the width of the whole text on one line: its neighbours give way instead.
    void keepWhole();

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refit();

    QString m_fullText;
    int m_maximumLines = 1;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};

// The label factory of the sheets: `size` points in `weight`, coloured `color`.
SubscriptionLabel* subscriptionLabel(const QString& text, qreal size, QFont::Weight weight, const DynamicColor& color);
