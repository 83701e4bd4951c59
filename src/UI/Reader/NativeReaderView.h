#pragma once

#include "Networking/FeedItem.h"
#include "Networking/Highlight.h"
#include "Reader/ArticleExtractor.h"
#include "Reader/NativeReaderDocument.h"
#include "Reader/TextRange.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class LoadingSkeletonView;
class NativeReaderRenderer;
class PinnedVideoController;
class QLabel;
class QStackedLayout;
class QTextBrowser;
struct ExtractedArticle;

// The Reader-mode surface for now: the renderer's reader text in a text browser, a message or
// the loading skeleton, with saved passages painted in the highlight colour. The full view
// with its attachments, tables, players and margin annotations replaces it.
class NativeReaderView : public QWidget {
    Q_OBJECT
public:
    explicit NativeReaderView(QWidget* parent = nullptr);
    ~NativeReaderView() override;

    using QWidget::show;
    void show(const FeedItem& item, const ExtractedArticle& article, const std::optional<QString>& fallbackImage,
        bool includeLeadImage);
    void showLoading();
    void showMessage(const QString& message);

    // The article's document: the text that saved passages are located in.
    const std::optional<NativeReaderDocument>& document() const { return m_document; }
    qint64 generation() const { return m_generation; }
    QTextBrowser* textView() const { return m_text; }

    // Paints the located passages; true unless `focusedID` was asked for and not found, in
    // which case nothing scrolls.
    bool mark(const std::vector<ArticleExtractor::LocatedHighlight>& locations, std::optional<qint64> focusedID,
        const std::vector<Highlight>& highlights);
    // The source range of the selection; throws ReaderSelectionError.
    TextRange selectedSourceRange() const;
    std::vector<TextRange> selectionIdentity() const;
    void clearSelection();
    void hoverHighlight(std::optional<qint64> id);
    void dismissHighlightAnnotations();
    void stopMedia();

    QPointer<PinnedVideoController> pinnedVideo;
    std::function<void(const FeedItem&)> onReturnToPost;

private:
    void clear();

    QStackedLayout* m_stack;
    QTextBrowser* m_text;
    QLabel* m_message;
    LoadingSkeletonView* m_skeleton;
    std::unique_ptr<NativeReaderRenderer> m_renderer;
    std::optional<NativeReaderDocument> m_document;
    qint64 m_generation = 0;
};
