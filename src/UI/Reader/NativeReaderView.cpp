#include "UI/Reader/NativeReaderView.h"

#include "Reader/ExtractedArticle.h"
#include "Reader/NativeReaderRenderer.h"
#include "Reader/ReaderSelectionError.h"
#include "UI/Foundation/LoadingSkeletonView.h"

#include <QLabel>
#include <QStackedLayout>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// The longest passage a highlight may hold.
constexpr qint64 longestSelection = 5000;
}

NativeReaderView::NativeReaderView(QWidget* parent)
    : QWidget(parent)
    , m_stack(new QStackedLayout(this))
    , m_text(new QTextBrowser)
    , m_message(new QLabel)
    , m_skeleton(new LoadingSkeletonView(LoadingSkeletonView::Style::article))
{
    m_text->setOpenLinks(false);
    m_text->setAccessibleName(tr("Article"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setMargin(40);
    m_stack->addWidget(m_text);
    m_stack->addWidget(m_message);
    m_stack->addWidget(m_skeleton);
}

NativeReaderView::~NativeReaderView() = default;

void NativeReaderView::clear()
{
    m_generation += 1;
    m_text->setDocument(nullptr);
    m_renderer.reset();
    m_document.reset();
}

void NativeReaderView::show(const FeedItem& item, const ExtractedArticle& article,
    const std::optional<QString>& fallbackImage, bool includeLeadImage)
{
    clear();
    m_renderer = std::make_unique<NativeReaderRenderer>();
    m_renderer->build(item, article, fallbackImage, includeLeadImage);
    m_document = article.nativeDocument;
    m_text->setDocument(&m_renderer->content());
    m_stack->setCurrentWidget(m_text);
}

void NativeReaderView::showLoading()
{
    clear();
    m_stack->setCurrentWidget(m_skeleton);
}

void NativeReaderView::showMessage(const QString& message)
{
    clear();
    m_message->setText(message);
    m_stack->setCurrentWidget(m_message);
}

bool NativeReaderView::mark(const std::vector<ArticleExtractor::LocatedHighlight>& locations,
    std::optional<qint64> focusedID, const std::vector<Highlight>&)
{
    if (!m_renderer)
        return !focusedID;
    QTextDocument& content = m_renderer->content();
    // Extra selections paint over the text without touching its formats.
    QList<QTextEdit::ExtraSelection> marks;
    bool found = !focusedID;
    for (const ArticleExtractor::LocatedHighlight& location : locations) {
        for (const TextRange& run : m_renderer->sourceMap().renderedRanges(location.range)) {
            QTextEdit::ExtraSelection mark;
            mark.cursor = QTextCursor(&content);
            mark.cursor.setPosition(int(run.location));
            mark.cursor.setPosition(int(run.end()), QTextCursor::KeepAnchor);
            mark.format.setBackground(QColor(255, 226, 122, 160));
            marks.append(mark);
            if (focusedID == location.id && !found) {
                found = true;
                QTextCursor shown(&content);
                shown.setPosition(int(run.location));
                m_text->setTextCursor(shown);
                m_text->ensureCursorVisible();
            }
        }
    }
    m_text->setExtraSelections(marks);
    return found;
}

TextRange NativeReaderView::selectedSourceRange() const
{
    const QTextCursor cursor = m_text->textCursor();
    const TextRange rendered { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() };
    if (!m_renderer || rendered.length == 0)
        throw ReaderSelectionError(ReaderSelectionError::Kind::empty);
    if (rendered.length > longestSelection)
        throw ReaderSelectionError(ReaderSelectionError::Kind::tooLong);
    const std::optional<TextRange> source = m_renderer->sourceMap().sourceRange(rendered);
    if (!source)
        throw ReaderSelectionError(ReaderSelectionError::Kind::empty);
    return *source;
}

std::vector<TextRange> NativeReaderView::selectionIdentity() const
{
    const QTextCursor cursor = m_text->textCursor();
    return { TextRange { cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart() } };
}

void NativeReaderView::clearSelection()
{
    QTextCursor cursor = m_text->textCursor();
    cursor.clearSelection();
    m_text->setTextCursor(cursor);
}

void NativeReaderView::hoverHighlight(std::optional<qint64>)
{
}

void NativeReaderView::dismissHighlightAnnotations()
{
}

void NativeReaderView::stopMedia()
{
}
