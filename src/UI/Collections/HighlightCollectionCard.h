#pragma once

#include "Networking/Highlight.h"
#include "UI/Collections/CardText.h"
#include "UI/Collections/CollectionCard.h"

#include <span>
#include <vector>

// The card of the highlights one person saved in one article or bookmark: cover (full form
// only), favicon and publisher, headline, the date of the first highlight and every quote with
// its note. The full form fills the highlights library, one card per run of highlights of one
// article; the compact form, one highlight each, the related-highlights pane. A click opens the
// first highlight; the context menu offers each highlight's note and copies.
class HighlightCollectionCard : public CollectionCard {
    Q_OBJECT
public:
    HighlightCollectionCard(std::vector<Highlight> highlights, bool compact, QWidget* parent = nullptr);

    // Runs of consecutive highlights of the same article and bookmark, in order.
    static std::vector<std::vector<Highlight>> groups(std::span<const Highlight> highlights);
    // Whether `next` belongs to the run that starts with `first`.
    static bool continuesRun(const Highlight& first, const Highlight& next);
    // The text shown for a highlight: its display form when there is one.
    static QString displayQuote(const Highlight& highlight);

    const std::vector<Highlight>& highlights() const { return m_highlights; }
    bool isCompact() const { return m_compact; }
    bool hasImage() const { return m_hasImage; }
    // The quote bars of the last layout, in the card's coordinates.
    const std::vector<QRectF>& rules() const { return m_rules; }
    const CardText& headline() const { return m_headline; }
    const std::vector<CardText>& quotes() const { return m_quotes; }
    const std::vector<CardText>& notes() const { return m_notes; }
    QRectF coverFrame() const { return m_hasImage ? m_coverFrame : QRectF(); }

    qreal arrange(qreal width) override;
    // Whether the card is laid out for `width` as it is now.
    bool isArranged(qreal width) const { return width == m_arrangedWidth && m_arrangedHasImage == m_hasImage; }
    bool holdsPictures() const override { return !m_artwork.isNull() || !m_faviconImage.isNull(); }

    std::function<void(const Highlight&)> onOpen;
    std::function<void(const Highlight&)> onDetails;

    // The menu the card offers for its highlights.
    QMenu* makeContextMenu();

protected:
    void loadPictures() override;
    void dropPictures() override;
    void paintContent(QPainter& painter) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    qreal arrangeFull(qreal width);
    qreal arrangeCompact(qreal width);
    void acceptCover(const QImage& image);
    std::optional<QUrl> coverURL() const;
    std::optional<QUrl> faviconURL() const;

    std::vector<Highlight> m_highlights;
    bool m_compact;
    bool m_hasImage = false;
    QImage m_artwork;
    QImage m_faviconImage;
    QRectF m_coverFrame;
    QRectF m_faviconFrame;
    CardText m_publisher;
    CardText m_headline;
    CardText m_date;
    std::vector<CardText> m_quotes;
    std::vector<CardText> m_notes;
    std::vector<QRectF> m_rules;
    qreal m_arrangedWidth = -1;
    qreal m_arrangedHeight = 0;
    bool m_arrangedHasImage = false;
};
