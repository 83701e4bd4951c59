#pragma once

#include "Reader/TextRange.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class NativeReaderRenderer;
class ReaderAttachmentCell;

// One attachment character of reader text and what its host needs to show it.
struct ReaderAttachment {
    // The character's place in the renderer's text (length 1).
    TextRange range;
    std::shared_ptr<ReaderAttachmentCell> cell;
    // The image to load, or the player's media; none for rules and tables.
    std::optional<QUrl> url;
    // Spans the whole text column rather than the inset one.
    bool fullWidth = false;
    bool media = false;
    bool audio = false;
    // The embed of a player shown in a web player view; without it a native player plays url.
    std::optional<QString> playerHTML;
    // A fixed height that the embed asks for.
    std::optional<qreal> playerHeight;
    // A table's own text, source map and attachments.
    std::shared_ptr<NativeReaderRenderer> tableRenderer;
};
