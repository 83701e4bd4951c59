#pragma once

#include <QFont>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <vector>

struct FeedItem;
class QPainter;
class QPalette;

// Where everything of one article row goes at one width: the feed line, the headline and
// excerpt laid out as text (search matches kept as ranges, never as markup), the date, the
// image slot and the separator, and the row's height. Colours are not part of it, so one
// layout serves both appearances and both read states.
class ItemRowLayout {
public:
    static constexpr double headlineSize = 21;
    static constexpr double headlineLineHeight = 26.25;
    static constexpr double excerptSize = 14;
    static constexpr double excerptLineHeight = 22.75;
    static constexpr double metaSize = 12.25;
    static constexpr int excerptLimit = 300;
    static constexpr int minimumImageWidth = 400;
    static constexpr int minimumImageHeight = 200;

    // A run of laid-out text and the character ranges of its search matches.
    struct Text {
        std::shared_ptr<QTextLayout> layout; // null when the text is empty or hidden
        QRectF frame;
        std::vector<QTextLayout::FormatRange> marks; // ranges only; the painter adds colours
    };

    // Lays out `source` `width` wide, at most `maxLines` lines (0: any number) of exactly
    // `lineHeight`, at `origin`. Marked text is cut into its runs and the markup dropped. Text
    // that starts in a right-to-left script runs from the right edge, unless `leading` keeps it
    // at the left (a label beside its icon).
    enum class Alignment { byDirection, leading };
    static Text layoutText(const QString& source, bool marked, const QFont& font, double lineHeight, double width,
        QPointF origin, int maxLines = 0, Alignment alignment = Alignment::byDirection);
    // Draws `text` moved by `offset` in `color`, its matches on the highlight colour.
    static void draw(QPainter& painter, const Text& text, QPointF offset, const QColor& color, const QPalette& palette);

    // The text under a row's headline: the search snippet, else a short excerpt of the content.
    static QString excerptSource(const FeedItem& item);

    // `hasImage`: the row keeps a slot for the article's image. `excerpt`: excerptSource(item)
    // when it was made already.
    ItemRowLayout(const FeedItem& item, double width, bool hasImage, const std::optional<QString>& excerpt = std::nullopt);

    // Whether a picture of `pixels` may fill the image slot of a row `width` wide: at least
    // 400 by 200 and no smaller than the slot, so that it is never blown up.
    static bool acceptsArtwork(QSize pixels, double width);

    static QFont headlineFont();
    static QFont excerptFont();
    static QFont metaFont();

    double width = 0;
    double height = 0;
    bool hasImage = false;
    QRectF thumbnail;
    QRectF favicon;
    // The feed line and the date are laid out once with the row, like the headline: painting
    // them as strings would shape their text again on every paint.
    Text feedName;
    QString feedText; // elided to its frame
    Text headline;
    Text excerpt;
    Text date;        // empty when the article has no date
    QString dateText;
    QRectF separator;
};
