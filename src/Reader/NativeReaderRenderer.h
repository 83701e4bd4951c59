#pragma once

#include "Reader/ReaderAttachment.h"
#include "Reader/ReaderSourceMap.h"
#include "Reader/ReaderTextBuffer.h"
#include "Reader/ReaderTextFormatCache.h"
#include "Reader/ReaderTextStyle.h"

#include <QImage>
#include <QTextBlockFormat>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QDateTime;
class QThread;
class QTextDocument;
class ReaderAttachmentCell;
struct BookmarkXPost;
struct ExtractedArticle;
struct FeedItem;
struct NativeReaderDocument;
struct ReaderNode;

// Builds reader text from the reader script's node tree: styled paragraphs for text, list
// markers, attachment characters for images, rules, players and tables, and in step with the
// text the source map back to the document's offsets. A renderer is filled once; a table is
// rendered by a renderer of its own, which its attachment keeps. A renderer may be filled on
// any one thread, then handed to the GUI thread with moveToThread().
class NativeReaderRenderer {
public:
    // Colours the text for the application's palette: on the GUI thread only.
    NativeReaderRenderer();
    // Colours the text for `palette`, which a renderer built on another thread must be given:
    // the application's palette may only be read on the GUI thread.
    explicit NativeReaderRenderer(QPalette palette);
    ~NativeReaderRenderer();
    NativeReaderRenderer(const NativeReaderRenderer&) = delete;
    NativeReaderRenderer& operator=(const NativeReaderRenderer&) = delete;

    // The rendered text; its attachment characters are laid out and drawn by their cells. It is
    // laid out once it is given a width (QTextDocument::setTextWidth), as a view does.
    QTextDocument& content() const { return *m_content; }
    const ReaderSourceMap& sourceMap() const { return m_sourceMap; }
    const std::vector<ReaderAttachment>& attachments() const { return m_attachments; }
    bool isVideoOnly() const { return m_isVideoOnly; }
    // The rows of a table's renderer left out for the cell budget.
    int hiddenTableRows() const { return m_hiddenTableRows; }

    // The top-level nodes of `document` as an article body, mapped to the document's text.
    void renderDocument(const NativeReaderDocument& document);

    // What the image loader already holds in memory for an address (a null image for none).
    using CachedImage = std::function<QImage(const QUrl&)>;

    // The whole article: the publisher line, the title, the date and byline, the post's own
    // player or the lead image with its caption, then the body. A social post gets its body
    // and a footer only. `fallbackImage`: a lead image for an article without one of its own;
    // `includeLeadImage` false shows none. `cachedImage` defaults to the shared image loader.
    void build(const FeedItem& item, const ExtractedArticle& article, const std::optional<QString>& fallbackImage,
        bool includeLeadImage, const CachedImage& cachedImage = {});

    // The address the lead image of `article` would come from, before any cache is asked.
    static std::optional<QUrl> leadImageAddress(const FeedItem& item, const ExtractedArticle& article,
        const std::optional<QString>& fallbackImage);

    // Hands the text and the texts of the tables to `thread`: a renderer built on a worker
    // gives them to the thread that shows them.
    void moveToThread(QThread* thread);
    // Takes `palette` as the one the text and its tables' texts are coloured for; true when it is
    // of the other appearance than the one before: their colours are then to be applied again
    // (ReaderTextFormat::recolor), on the thread that shows them.
    bool setPalette(const QPalette& palette);
    // The texts of the tables, at every depth.
    std::vector<QTextDocument*> tableTexts() const;

    // The body text size of articles.
    static constexpr qreal bodySize = 16.1;
    // A table shows its first rows up to this many cells: laying out more would hold the window.
    static constexpr int tableCellBudget = 800;

private:
    struct AttachmentRequest {
        std::optional<QUrl> url;
        QString alt;
        bool fullWidth = false;
        bool icon = false;
        bool media = false;
        bool audio = false;
        bool rule = false;
        std::optional<QString> playerHTML;
        std::optional<qreal> playerHeight;
        bool hasCaption = false;
        std::shared_ptr<NativeReaderRenderer> tableRenderer;
        std::optional<QTextBlockFormat> paragraph;
    };

    void render(const ReaderNode& node, const ReaderTextStyle& style, bool mapped);
    void renderText(const ReaderNode& node, const ReaderTextStyle& style, bool mapped);
    void renderContainer(const ReaderNode& node, ReaderTextStyle style, bool mapped);
    void renderList(const ReaderNode& node, const ReaderTextStyle& style, bool mapped);
    void renderImage(const ReaderNode& node, const ReaderTextStyle& style);
    void renderPlayer(const ReaderNode& node, const ReaderTextStyle& style);
    void renderRule(const ReaderTextStyle& style);
    void renderTableNode(const ReaderNode& node, const ReaderTextStyle& style, bool mapped);
    void renderTable(const ReaderNode& node, const ReaderTextStyle& style, bool mapped);
    // The table's caption, above it in the text.
    void renderTableCaption(const ReaderNode& table, const ReaderTextStyle& style, bool mapped);

    // A player or a table: a cell and a paragraph of their own, placed with placeAttachment.
    void attachment(const AttachmentRequest& request);
    // Appends the attachment character of `cell` in `paragraph` with its record, then (unless
    // `lineBreak` is false) ends the paragraph.
    void placeAttachment(const std::shared_ptr<ReaderAttachmentCell>& cell, const QTextBlockFormat& paragraph,
        ReaderAttachment record, const QTextCharFormat& extra = {}, bool lineBreak = true);
    void buildPost(const BookmarkXPost& post, const ExtractedArticle& article);
    static bool decideVideoOnly(const FeedItem& item, const ExtractedArticle& article, bool includeLeadImage);
    void appendPublisherLine(const FeedItem& item);
    // Whether a title was written.
    bool appendTitle(const FeedItem& item);
    void appendMetadata(const FeedItem& item, const ExtractedArticle& article);
    void appendLeadMedia(const FeedItem& item, const ExtractedArticle& article,
        const std::optional<QString>& fallbackImage, bool includeLeadImage, bool titled, const CachedImage& cachedImage);
    // Whether the lead image was placed.
    bool appendLeadImage(const FeedItem& item, const ExtractedArticle& article,
        const std::optional<QString>& fallbackImage, bool includeLeadImage, bool titled, const CachedImage& cachedImage);
    // The lead image's caption: across the whole width under the picture, else in the column.
    void appendLeadCaption(const ExtractedArticle& article, bool underImage);
    void appendPostPlayer(const QUrl& url, const QString& title, bool audio, const std::optional<QString>& playerHTML);
    static std::optional<QString> articleDate(const std::optional<QDateTime>& date);

    // Writes the marker of the list item being rendered, when it waits for the item's first text.
    void flushListMarker();
    void append(const QString& text, const ReaderTextFormat& format);
    void newline(const ReaderTextStyle& style);
    void finish();

    // A link target: an absolute http or https address, or mailto.
    static std::optional<QUrl> safeURL(const std::optional<QString>& text);
    // An image or media address: absolute http or https only.
    static std::optional<QUrl> webURL(const std::optional<QString>& text);

    std::unique_ptr<QTextDocument> m_content;
    ReaderSourceMap m_sourceMap;
    ReaderTextBuffer m_buffer;
    QPalette m_palette;
    ReaderTextFormatCache m_formats;
    std::vector<ReaderAttachment> m_attachments;
    bool m_isVideoOnly = false;
    int m_hiddenTableRows = 0;
    // A list marker waits for its item's first text: blocks do not start a new line before it.
    bool m_pendingListMarker = false;
    struct PendingMarker {
        QString text;
        ReaderTextFormat format;
    };
    // The marker itself, until that text comes; an item without text shows none.
    std::optional<PendingMarker> m_listMarker;
    // Shared by quotations and code blocks; the first id is 1.
    int m_decorationID = 0;
};
