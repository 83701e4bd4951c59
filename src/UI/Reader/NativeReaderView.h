#pragma once

#include "Networking/FeedItem.h"
#include "Networking/Highlight.h"
#include "Reader/ArticleExtractor.h"
#include "Reader/NativeReaderDocument.h"
#include "Reader/ReaderAttachment.h"
#include "UI/Reader/ReaderHighlightAnnotation.h"
#include "UI/Reader/ReaderImageLoad.h"
#include "UI/Reader/ReaderTextDisposal.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class LoadingSkeletonView;
class MediaPlayerView;
class NativeReaderRenderer;
class PinnedVideoController;
class QLabel;
class QAbstractScrollArea;
class QTextDocument;
class QTimer;
class ReaderMediaPlayer;
class ReaderPlayerQueue;
class ReaderTableView;
class ReaderTextView;
class ReaderVideoPlaceholderView;
class VideoActionButton;
struct ExtractedArticle;

// Reader mode: the rendered article in one scrolling text view, with real views standing over
// its attachment characters (pictures, tables, web and native players, the placeholders of
// pinned videos) and an author header above a social post. The views are children of the text's
// viewport and are moved to their characters after every scroll and every change of the layout,
// so they never stand anywhere else. Players are made as they come near sight. It also shows a one-paragraph message or the loading
// skeleton. Each show() starts from nothing; image loads belong to the article they were started
// for (the generation).
class NativeReaderView : public QWidget {
    Q_OBJECT
public:
    explicit NativeReaderView(QWidget* parent = nullptr);
    ~NativeReaderView() override;

    using QWidget::show;
    // Shows `article` of `item`; `fallbackImage` is a lead image for an article without one.
    void show(const FeedItem& item, const ExtractedArticle& article, const std::optional<QString>& fallbackImage,
        bool includeLeadImage);
    // The same for an article of any size: the loading skeleton shows while its text is built
    // on a worker thread, then the text as show() shows it. False when the view was cleared or
    // given something else to show meanwhile; the text built is then dropped.
    QCoro::Task<bool> open(FeedItem item, std::shared_ptr<const ExtractedArticle> article,
        std::optional<QString> fallbackImage, bool includeLeadImage);
    void showLoading();
    // Lays out and draws a short sample article off screen, in this thread, where the reader's
    // faces then have their font engines loaded and their shaping set up: the first article's
    // text, laid out and painted here, no longer waits for that. Shows nothing.
    QCoro::Task<void> warmUpText();
    void showMessage(const QString& text);

    ReaderTextView* textView() const { return m_textView; }
    // The one scrolling surface: the text view itself.
    QAbstractScrollArea* scrollView() const;
    NativeReaderRenderer* renderer() const { return m_renderer.get(); }
    // The text of the article's document, in which saved highlights are located.
    const std::optional<QString>& documentText() const { return m_documentText; }
    int generation() const { return m_generation; }
    // The views of the article's tables, in the order of the text.
    const std::vector<std::pair<ReaderAttachment, ReaderTableView*>>& tables() const { return m_tables; }
    const std::optional<FeedItem>& currentItem() const { return m_currentItem; }

    // The window's pinned video; none disables pinning.
    QPointer<PinnedVideoController> pinnedVideo;
    // The pinned video asks to go back to its post.
    std::function<void(const FeedItem&)> onReturnToPost;
    // Where clicked links go: the desktop's browser or mail program unless a test sets its own.
    std::function<void(const QUrl&)> openURL;
    // How pictures are fetched; tests give their own.
    ReaderImageLoad loadImage;
    // The author header of a social post, made by its owner for the post on show; the view
    // places it above the text and asks it for its height at a width.
    std::function<QWidget*(const FeedItem&, const ExtractedArticle&)> makeAuthorHeader;
    std::function<qreal(QWidget*, qreal)> arrangeAuthorHeader;

    // Marks the located highlights in the text and in every table; `focusedID` is scrolled to.
    // False when a focused highlight was asked for and found nowhere.
    bool mark(const std::vector<ArticleExtractor::LocatedHighlight>& locations, std::optional<qint64> focusedID,
        const std::vector<Highlight>& highlights);
    // The source range of the selection, for a new highlight; throws ReaderSelectionError.
    TextRange selectedSourceRange() const;
    // The selection of the text and of every table: equal readings mean nothing changed.
    std::vector<TextRange> selectionIdentity() const;
    void clearSelection();
    // The margin annotations of the marked highlights: hover from outside (the highlights list),
    // and dismissing the selection and hover.
    void hoverHighlight(std::optional<qint64> id);
    void dismissHighlightAnnotations();
    // The highlight the pane has selected, none for none: the others are dimmed while one is.
    void selectHighlight(std::optional<qint64> id);
    void setShowAllAnnotations(bool show);

    // Marks the word being read aloud (none removes the mark) and, with `follow`, keeps it in view.
    void showSpokenRange(std::optional<TextRange> range, bool follow);

    // Moves the video at `range` into the pinned overlay.
    void pinVideo(TextRange range);
    // Pauses every player of the article; the pinned video plays on.
    void stopMedia();

    // The highlight ranges marked in the text, and the source ranges they came from.
    const std::vector<TextRange>& markedRanges() const { return m_markedRanges; }
    const std::vector<TextRange>& sourceHighlights() const { return m_sourceHighlights; }
    const std::vector<std::pair<ReaderAttachment, VideoActionButton*>>& pinButtons() const { return m_pinButtons; }
    const std::vector<std::pair<ReaderAttachment, ReaderVideoPlaceholderView*>>& pinnedPlaceholders() const
    {
        return m_pinnedPlaceholders;
    }
    const std::vector<std::pair<ReaderAttachment, MediaPlayerView*>>& players() const { return m_players; }
    const std::vector<std::pair<ReaderAttachment, ReaderMediaPlayer*>>& embeddedPlayers() const { return m_embeddedPlayers; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct HighlightState {
        std::vector<ArticleExtractor::LocatedHighlight> locations;
        std::optional<qint64> focusedID;
        std::vector<Highlight> highlights;
    };
    // Shows the text `renderer` built of `article`.
    void present(const FeedItem& item, const ExtractedArticle& article, std::shared_ptr<NativeReaderRenderer> renderer);
    // Colours the text, its background and the message for the present appearance.
    void applyColors();
    // Colours the next parts of the texts that wait for the present appearance's colours.
    void recolorParts();
    // The width the text is laid out at.
    int layoutWidth() const;
    // Margins and cells for a text `width` wide, before the text is laid out at it.
    void prepareWidth(int width);
    // Hands the margin annotations the marked highlights with their ranges in the text.
    void updateAnnotations(std::map<qint64, std::vector<TextRange>> renderedByID, std::optional<qint64> focusedID,
        const std::vector<Highlight>& highlights);
    // Sets the text column's margins in `text` for a view `width` wide.
    void applyMargins(QTextDocument& text, int width);
    void resizeAttachments();
    // Gives every attachment cell its size for the column; the positions of those that changed.
    std::vector<qint64> sizeAttachmentCells(qreal bounds);
    // The width of the text column in a view `bounds` wide.
    qreal textColumn(qreal bounds) const;
    void positionAttachmentViews();
    void clear();
    void showFace(QWidget* face);
    void addTable(const ReaderAttachment& attachment);
    // Marks the saved highlights that fall in `table`.
    void markTable(ReaderTableView& table) const;
    // Puts the pinned video of `attachment`, or the placeholder that stands in for it, into the
    // text; false when its video is not the one pinned.
    bool placePinnedVideo(const ReaderAttachment& attachment);
    void addPlayer(const ReaderAttachment& attachment);
    QCoro::Task<void> loadAttachmentImage(ReaderAttachment attachment);
    // Takes a lead picture too small to lead, or that failed, out of the text where it stands.
    void dropLeadImage(const ReaderAttachment& attachment);
    void openLink(const QUrl& url);
    void focusSelection(ReaderTextView* view);
    void textSelectionChanged(ReaderTextView* view);
    // Vertical wheel turns over `player` and everything in it scroll the article.
    void passWheelToArticle(QWidget* player);

    void addPinButton(const ReaderAttachment& attachment);
    void showPinnedPlaceholder(const ReaderAttachment& attachment);
    void restorePlayer(QWidget* player, const ReaderAttachment& attachment);
    std::function<bool(QWidget*)> playerRestoration(const ReaderAttachment& attachment);
    void armPinnedVideo(const ReaderAttachment& attachment);
    void restorePinnedVideo(QWidget* sender);

    ReaderTextView* m_textView;
    QLabel* m_placeholder;
    LoadingSkeletonView* m_skeleton;
    std::shared_ptr<NativeReaderRenderer> m_renderer;
    std::optional<QString> m_documentText;
    std::optional<FeedItem> m_currentItem;
    int m_generation = 0;
    std::vector<std::pair<ReaderAttachment, ReaderMediaPlayer*>> m_embeddedPlayers;
    std::vector<std::pair<ReaderAttachment, MediaPlayerView*>> m_players;
    ReaderPlayerQueue* m_waitingPlayers;
    std::vector<std::pair<ReaderAttachment, VideoActionButton*>> m_pinButtons;
    std::vector<std::pair<ReaderAttachment, ReaderVideoPlaceholderView*>> m_pinnedPlaceholders;
    std::vector<std::pair<ReaderAttachment, QWidget*>> m_images;
    std::vector<std::pair<ReaderAttachment, ReaderTableView*>> m_tables;
    QPointer<ReaderTableView> m_selectedTable;
    std::vector<TextRange> m_sourceHighlights;
    std::vector<TextRange> m_markedRanges;
    std::optional<HighlightState> m_highlightState;
    // A social post's links are blue.
    bool m_socialPost = false;
    // The texts of the article on show still to be coloured for `palette`, each from a position.
    struct Recoloring {
        int generation;
        QPalette palette;
        std::vector<std::pair<QPointer<QTextDocument>, int>> parts;
    };
    std::optional<Recoloring> m_recoloring;
    QTimer* m_recolorTimer;
    QWidget* m_authorView = nullptr;
    // Where the author header stands in the text.
    QRectF m_authorFrame;
    // Texts no longer shown are freed there, not on this thread.
    ReaderTextDisposal m_disposal;
};
