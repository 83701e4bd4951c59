#pragma once

#include "Support/DynamicColor.h"
#include "Support/Theme.h"

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>

class QPainter;

// One block of text that a collection view paints itself: plain text in one font and colour,
// wrapped at word boundaries to a width with a fixed line height, cut after a number of lines
// with an ellipsis. Cards lay out many of these; painting them avoids a widget per label.
class CardText {
public:
    struct Style {
        QFont font;
        DynamicColor color = Theme::gray(12);
        qreal lineHeight = 0;
        int maxLines = 0; // 0: no limit
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    CardText() = default;
    CardText(QString text, Style style);

    const QString& text() const { return m_text; }
    const Style& style() const { return m_style; }
    bool isEmpty() const { return m_text.trimmed().isEmpty(); }

    // Wraps the text to `width` and returns the height it needs, a whole number of points.
    qreal arrange(qreal width);
    // Where the last arrange() placed it; painting draws it there.
    void setPosition(QPointF position) { m_position = position; }
    QRectF frame() const { return QRectF(m_position, QSizeF(m_width, m_height)); }
    // The lines it was cut to, for checks of the layout.
    int lineCount() const { return m_lineCount; }
    bool isElided() const { return m_elided; }

    void paint(QPainter& painter, const QPalette& palette) const;

private:
    QString m_text;
    Style m_style;
    std::unique_ptr<QTextLayout> m_layout;
    QString m_lastLine;
    QPointF m_position;
    // Half the line height the font leaves free, above each line: known with the layout.
    qreal m_lead = 0;
    qreal m_width = 0;
    qreal m_height = 0;
    int m_lineCount = 0;
    bool m_elided = false;
};
