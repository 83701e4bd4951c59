#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>
#include <Qt>
#include <vector>

class QColor;
class QPainter;
class QRectF;
class QTextLayout;

// Plain text laid out for painting without a label: wrapped at word boundaries to a width,
// with an optional fixed line height and an optional line limit whose last line ends in an
// ellipsis. The text is drawn as it is; nothing in it is read as markup. It is shaped once, when
// laid out: painting only draws the glyphs kept from then.
class TextBlock {
public:
    struct Options {
        // 0: the font's own line height.
        double lineHeight = 0;
        // 0: no limit.
        int maxLines = 0;
    };

    TextBlock() = default;

    void setText(const QString& text, const QFont& font, double width, Options options);
    void setText(const QString& text, const QFont& font, double width) { setText(text, font, width, Options()); }
    // A headline wrapped at the narrowest width up to `width` that keeps the height it has at
    // `width`, so that its lines come out evenly long; returns that width. The layout that
    // finds the width gives the lines.
    double setBalancedText(const QString& text, const QFont& font, double width, double lineHeight);

    const QString& text() const { return m_text; }
    int lineCount() const { return int(m_lines.size()); }
    // The lines as drawn, the last one elided when the limit cut the text.
    std::vector<QString> lines() const;
    double lineHeight() const { return m_lineHeight; }
    double height() const { return m_lineHeight * double(m_lines.size()); }
    // The widest line.
    double naturalWidth() const;

    // Draws the lines from the top of `frame`, aligned left, right or centred within it.
    void paint(QPainter& painter, const QRectF& frame, const QColor& color, Qt::Alignment alignment = Qt::AlignLeft) const;

private:
    void reset(const QString& text, const QFont& font, double lineHeight);
    // Keeps the first `count` lines of `layout` as they are.
    void keepLines(const QTextLayout& layout, int count);

    struct Line {
        QString text;
        double width = 0;
        // Placed with the left end of the line's baseline at (0, 0).
        QList<QGlyphRun> glyphs;
    };

    QString m_text;
    double m_lineHeight = 0;
    // From the top of a line.
    double m_baseline = 0;
    std::vector<Line> m_lines;
};
