/*
 * The constructor builds both forms in one pass: each add method appends a block's nodes and plain
 * text to m_document and the matching markup to m_html. A text node records where its text begins
 * in the document's running text, so blocks, and the pieces inside them, have to be added in
 * reading order. The finished results are then read through two const accessors.
 */
#pragma once

// A long article for the reader's benchmarks: 100,000 characters of paragraphs with emphasis,
// links and headings, a list, 20 images and a 50-row table, as the reader script's node
// document and as the HTML it was made from.

#include "Reader/NativeReaderDocument.h"
#include "Reader/ReaderNode.h"

#include <QString>

namespace reader_bench {

// A lower bound in UTF-16 units: the length is tested only between paragraphs, so the text can run
// past it.
constexpr int targetCharacters = 100000;
constexpr int imageCount = 20;
// Includes the header row, which leaves 49 rows of data.
constexpr int tableRows = 50;

// The article twice: as the reader script's node document and as the HTML it was made from.
class Article {
public:
    Article()
    {
        int paragraph = 0;
        // Only plain text counts towards the target, not markup or pictures. At roughly 310
        // characters a paragraph the loop makes about 300 turns, well past 40 and 60; a much
        // smaller target would leave out the list or the table.
        while (m_document.text.size() < targetCharacters) {
            if (paragraph % 12 == 0)
                addHeading(paragraph);
            addParagraph(paragraph);
            // Pictures follow paragraphs 4, 13, 22 and so on, the twentieth after paragraph 175.
            if (paragraph % 9 == 4 && m_images < imageCount)
                addImage();
            if (paragraph == 40)
                addList();
            if (paragraph == 60)
                addTable();
            ++paragraph;
        }
        // Adds the remaining pictures when the text target is met before paragraph 175, so the
        // count holds for shorter articles too.
        while (m_images < imageCount)
            addImage();
    }

    // Both accessors return references into this object, so the Article must outlive their use.
    const NativeReaderDocument& document() const { return m_document; }
    const QString& html() const { return m_html; }

private:
    ReaderNode textNode(const QString& text)
    {
        // The position is the text's length before the append below; swapping the two steps would
        // make it point at the end of the node's text.
        ReaderNode node { QStringLiteral("text"), std::nullopt, text, m_document.text.size(), {}, {} };
        m_document.text += text;
        return node;
    }

    static ReaderNode element(const char* tag, std::vector<ReaderNode> children = {}, QHash<QString, QString> attributes = {})
    {
        return ReaderNode { QString::fromLatin1(tag), std::nullopt, std::nullopt, std::nullopt, std::move(attributes),
            std::move(children) };
    }

    void addHeading(int index)
    {
        const QString title = QStringLiteral("Part %1: the harbour and its ferries").arg(index / 12 + 1);
        m_document.children.push_back(element("h2", { textNode(title) }));
        // The separator belongs to no node but shifts later positions: the first title fills 0 to
        // 34, the newline is at 35 and the next paragraph starts at 36.
        m_document.text += u'\n';
        m_html += QStringLiteral("<h2>%1</h2>").arg(title);
    }

    void addParagraph(int index)
    {
        const QString opening = QStringLiteral("The council met on Tuesday (%1) and, after a long debate about the harbour, ").arg(index);
        const QString emphasis = QStringLiteral("agreed at last");
        const QString middle = QStringLiteral(" to fund the new ferry line \u2014 \u201Cat last\u201D, said the mayor. ");
        const QString linked = QStringLiteral("The full minutes");
        const QString closing = QStringLiteral(" are public. Caf\u00E9 owners near the quay expect more visitors this summer, "
                                               "and the ferry company plans a second boat for the busy weekends of July. ");
        const QString href = QStringLiteral("https://news.example.com/minutes/%1").arg(index);
        std::vector<ReaderNode> children;
        children.push_back(textNode(opening));
        children.push_back(element("em", { textNode(emphasis) }));
        children.push_back(textNode(middle));
        children.push_back(element("a", { textNode(linked) }, { { QStringLiteral("href"), href } }));
        children.push_back(textNode(closing));
        m_document.children.push_back(element("p", std::move(children)));
        m_document.text += u'\n';
        // One arg() call with all six strings substitutes them in a single pass, so a percent sign
        // in an inserted text is not taken for a placeholder.
        m_html += QStringLiteral("<p>%1<em>%2</em>%3<a href=\"%4\">%5</a>%6</p>")
                      .arg(opening, emphasis, middle, href, linked, closing);
    }

    void addImage()
    {
        // The counter also numbers the address, so every picture has its own, from 0 to 19.
        const QString src = QStringLiteral("https://cdn.example.com/images/%1.jpg").arg(m_images++);
        m_document.children.push_back(element("img", {}, { { QStringLiteral("src"), src }, { QStringLiteral("alt"), QStringLiteral("The quay") } }));
        m_html += QStringLiteral("<p><img src=\"%1\" alt=\"The quay\" width=\"100\" height=\"60\"></p>").arg(src);
    }

    void addList()
    {
        std::vector<ReaderNode> items;
        m_html += QStringLiteral("<ol>");
        for (int i = 0; i < 8; ++i) {
            const QString text = QStringLiteral("Stop %1 of the new line, by the old fish market").arg(i + 1);
            items.push_back(element("li", { textNode(text) }));
            m_document.text += u'\n';
            m_html += QStringLiteral("<li>%1</li>").arg(text);
        }
        m_html += QStringLiteral("</ol>");
        m_document.children.push_back(element("ol", std::move(items)));
    }

    void addTable()
    {
        std::vector<ReaderNode> rows;
        m_html += QStringLiteral("<table width=\"100%\" style=\"border-collapse: collapse\">");
        for (int r = 0; r < tableRows; ++r) {
            std::vector<ReaderNode> cells;
            m_html += QStringLiteral("<tr>");
            for (int c = 0; c < 3; ++c) {
                // Row 1 reads "7:0 departs", "7:15 departs", "7:30 departs".
                const QString text = r == 0 ? QStringLiteral("Column %1").arg(c + 1) : QStringLiteral("%1:%2 departs").arg(r + 6).arg(c * 15);
                const char* tag = r == 0 ? "th" : "td";
                cells.push_back(element(tag, { textNode(text) }));
                m_document.text += u' ';
                m_html += QStringLiteral("<%1>%2</%1>").arg(QString::fromLatin1(tag), text);
            }
            rows.push_back(element("tr", std::move(cells)));
            m_html += QStringLiteral("</tr>");
        }
        m_html += QStringLiteral("</table>");
        // The node tree names the tbody explicitly, while the markup omits it because an HTML
        // parser inserts it.
        m_document.children.push_back(element("table", { element("tbody", std::move(rows)) }));
    }

    NativeReaderDocument m_document;
    QString m_html;
    int m_images = 0;
};

} // namespace reader_bench
