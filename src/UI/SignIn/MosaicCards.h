#pragma once

#include "UI/SignIn/ShowcaseTile.h"

#include <QHash>
#include <QImage>
#include <QSize>
#include <optional>

// The mosaic's cards, each drawn once into a bitmap and then only copied: a card is the same
// wherever and however often it shows. Title bitmaps are kept apart, keyed by the very fields
// they show, so that a new picture never sets text again. GUI thread only.
class MosaicCards {
public:
    // What a title bitmap shows; two titles share a bitmap only when every field is equal.
    struct TextKey {
        QString title;
        std::optional<QString> feedTitle;
        bool withoutImage = false;
        QSize size;
        bool dark = false;
        qreal scale = 1;
        bool operator==(const TextKey&) const = default;
    };

    // The card of `tile` (absent: a placeholder) at `size` points for a screen of `scale`,
    // with the pictures that have arrived (null: not yet).
    QImage card(const std::optional<ShowcaseTile>& tile, QSize size, bool dark, qreal scale, const QImage& picture,
        const QImage& favicon);
    // The title bitmap of `tile` for a text area of `size`.
    QImage text(const ShowcaseTile& tile, QSize size, bool dark, qreal scale);

    int textCount() const { return int(m_texts.size()); }

private:
    struct CardKey {
        std::optional<ShowcaseTile> tile;
        QSize size;
        bool dark = false;
        qreal scale = 1;
        qint64 picture = 0;
        qint64 favicon = 0;
        bool operator==(const CardKey&) const = default;
    };
    friend size_t qHash(const CardKey& key, size_t seed);
    friend size_t qHash(const TextKey& key, size_t seed);

    QHash<CardKey, QImage> m_cards;
    QHash<TextKey, QImage> m_texts;
};
