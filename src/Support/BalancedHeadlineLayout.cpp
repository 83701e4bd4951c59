#include "Support/BalancedHeadlineLayout.h"

#include <QFont>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

QTextOption wrapping()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

struct Wrapped {
    int lines = 0;
    double height = 0;
};

Wrapped wrap(QTextLayout& layout, double width)
{
    Wrapped wrapped;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        wrapped.height += line.height();
        ++wrapped.lines;
    }
    layout.endLayout();
    wrapped.height = std::ceil(wrapped.height);
    return wrapped;
}

// The headline's words as measured once on a single line: where each break opportunity lies
// and how far the text before it reaches with and without its trailing spaces. Wrapping at a
// trial width is then arithmetic instead of a new text layout, so the search for the
// narrowest width costs two layouts instead of a dozen.
class WordRuns {
public:
    WordRuns(const QString& text, const QTextLine& line)
    {
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
        for (qsizetype position = breaks.toNextBoundary(); position > 0; position = breaks.toNextBoundary()) {
            qsizetype end = position;
            while (end > 0 && text.at(end - 1).isSpace())
                --end;
            m_breaks.push_back({ line.cursorToX(int(position)), line.cursorToX(int(end)) });
        }
    }

    // The lines a greedy wrap at `width` makes, never breaking inside a word.
    int lines(double width) const
    {
        int count = 1;
        double start = 0;
        double lastFit = 0;
        bool anyOnLine = false;
        for (const Break& next : m_breaks) {
            if (next.inkEnd - start <= width || !anyOnLine) {
                lastFit = next.advance;
                anyOnLine = true;
                continue;
            }
            ++count;
            start = lastFit;
            lastFit = next.advance;
        }
        return count;
    }

private:
    struct Break {
        double advance; // with the spaces before the break
        double inkEnd;  // without them
    };
    std::vector<Break> m_breaks;
};

// The smallest whole width in [low, high] at which `fits` holds, given that it holds at high.
template <class Fits>
int narrowest(int low, int high, Fits fits)
{
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (fits(mid))
            high = mid;
        else
            low = mid + 1;
    }
    return high;
}

} // namespace

double BalancedHeadlineLayout::wrappedHeight(const QString& text, const QFont& font, double width)
{
    QTextLayout layout(text, font);
    layout.setTextOption(wrapping());
    return wrap(layout, width).height;
}

QSizeF BalancedHeadlineLayout::size(const QString& text, const QFont& font, double width, int lineLimit)
{
    QTextLayout layout(text, font);
    return size(layout, width, lineLimit);
}

QSizeF BalancedHeadlineLayout::size(QTextLayout& layout, double width, int lineLimit)
{
    const double w = std::max(width, 1.0);
    layout.setTextOption(wrapping());
    // The glyphs outlive each wrap: reading the words' places off the single line below, or
    // the lines once the width is found, shapes nothing again.
    layout.setCacheEnabled(true);
    double wrappedAt = 0;
    const auto wrapAt = [&](double trial) {
        wrappedAt = trial;
        return wrap(layout, trial);
    };
    // The layout is left wrapped at the width found.
    const auto found = [&](double balanced, double height) {
        if (balanced != wrappedAt)
            wrapAt(balanced);
        return QSizeF(balanced, height);
    };
    // The single line the whole headline makes at a very large width tells where its words
    // end, read before the layout is wrapped again.
    const Wrapped oneLine = wrapAt(100000);
    const std::optional<WordRuns> words
        = oneLine.lines == 1 ? std::optional(WordRuns(layout.text(), layout.lineAt(0))) : std::nullopt;
    const Wrapped full = wrapAt(w);
    if (!(full.height > oneLine.height && full.height <= 6 * oneLine.height && lineLimit == 0))
        return found(w, full.height);
    const auto fits = [&](int trial) { return wrapAt(trial).height <= full.height; };
    const int widest = int(std::ceil(w));

    // Guess the narrowest width from the words and check the pixel below the guess, then the
    // guess itself, which the layout is then wrapped at.
    if (words) {
        const int guess = narrowest(1, widest, [&](int trial) { return words->lines(trial) <= full.lines; });
        if ((guess == 1 || !fits(guess - 1)) && fits(guess))
            return found(std::min(double(guess), w), full.height);
    }
    return found(std::min(double(narrowest(1, widest, fits)), w), full.height);
}
