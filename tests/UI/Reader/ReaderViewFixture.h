/*
 * Builds small reader documents and shows them in a native reader view that fetches no images. The
 * builder adds nodes and their plain text in step, so each text node it makes records where its
 * text starts. The finished document can be wrapped in an article for the view, whose window must
 * outlive it.
 */
#pragma once

#include "Networking/FeedItem.h"
#include "Reader/ExtractedArticle.h"
#include "Reader/NativeReaderDocument.h"
#include "Reader/NativeReaderRenderer.h"
#include "Reader/ReaderNode.h"
#include "UI/Reader/NativeReaderView.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QStringList>

namespace reader_view_fixture {

// Sentences of plain prose, cut at `characters`.
inline QString longText(int characters)
{
    const QString sentence = QStringLiteral("The council met on Tuesday and agreed to fund the new ferry line. ");
    QString text;
    // Whole sentences are added until there is enough, then the end is cut: 100 characters take
    // two sentences of 66. Zero gives an empty string.
    while (text.size() < characters)
        text += sentence;
    return text.left(characters);
}

// The rendered range of a source range: the first run the source map gives.
inline TextRange rendered(const NativeReaderView& view, TextRange source)
{
    // The source range must map to at least one run, since taking the front of an empty list is
    // undefined.
    return view.renderer()->sourceMap().renderedRanges(source).front();
}

inline ReaderNode element(const char* tag, std::vector<ReaderNode> children = {}, QHash<QString, QString> attributes = {})
{
    return ReaderNode { QString::fromLatin1(tag), std::nullopt, std::nullopt, std::nullopt, std::move(attributes),
        std::move(children) };
}

// Builds a document whose text nodes know their place in its plain text.
class DocumentBuilder {
public:
    ReaderNode text(const QString& text)
    {
        // The offset is read before the text is appended. After a first paragraph "ab" and its
        // newline, the next text starts at 3.
        ReaderNode node { QStringLiteral("text"), std::nullopt, text, document.text.size(), {}, {} };
        document.text += text;
        return node;
    }
    DocumentBuilder& paragraph(const QString& content)
    {
        document.children.push_back(element("p", { text(content) }));
        document.text += u'\n';
        return *this;
    }
    // A table of `rows`, each row a list of cell texts.
    DocumentBuilder& table(const std::vector<QStringList>& rows)
    {
        std::vector<ReaderNode> rowNodes;
        for (const QStringList& cells : rows) {
            std::vector<ReaderNode> cellNodes;
            for (const QString& cell : cells) {
                cellNodes.push_back(element("td", { text(cell) }));
                // The space keeps neighbouring cells apart and belongs to no text node. In a new
                // document, cells "A" and "B" start at 0 and 2.
                document.text += u' ';
            }
            rowNodes.push_back(element("tr", std::move(cellNodes)));
        }
        document.children.push_back(element("table", { element("tbody", std::move(rowNodes)) }));
        return *this;
    }
    // Adds no plain text of its own. Text nodes inside must come from text(), called in reading
    // order, or their offsets will not follow the order of the nodes.
    DocumentBuilder& node(ReaderNode node)
    {
        document.children.push_back(std::move(node));
        return *this;
    }
    NativeReaderDocument document;
};

inline FeedItem post(qint64 id = 1)
{
    FeedItem item;
    item.id = id;
    item.slug = QStringLiteral("post-%1").arg(id);
    item.title = QStringLiteral("The harbour");
    item.url = QStringLiteral("https://news.example/%1").arg(id);
    return item;
}

inline ExtractedArticle article(NativeReaderDocument document)
{
    ExtractedArticle article;
    article.html = QStringLiteral("<p>body</p>");
    article.nativeDocument = std::move(document);
    return article;
}

// A reader view in a shown window of `size` that loads no pictures.
struct ShownReader {
    explicit ShownReader(QSize size = { 800, 600 })
        : view(new NativeReaderView(&window))
    {
        // Set before the window is shown, so even a picture requested early gets an empty image.
        view->loadImage = [](QUrl) -> QCoro::Task<QImage> { co_return QImage(); };
        window.resize(size);
        view->setGeometry(QRect(QPoint(), size));
        window.show();
    }
    void resize(QSize size)
    {
        window.resize(size);
        // No layout manages the view, so it has to be resized together with its window.
        view->setGeometry(QRect(QPoint(), size));
    }
    // Declared before the view because it is the view's parent: it must exist when the view is
    // created, and it deletes the view when destroyed.
    QWidget window;
    NativeReaderView* view;
};

} // namespace reader_view_fixture
