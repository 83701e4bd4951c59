#pragma once

#include "Reader/NativeReaderDocument.h"
#include "Reader/NativeReaderRenderer.h"
#include "Support/JSONReader.h"

#include <QTextDocument>
#include <QTextCursor>
#include <QTextBlock>
#include <memory>

namespace reader_fixture {

inline NativeReaderDocument document(const QByteArray& json)
{
    return NativeReaderDocument::decode(JSONObjectReader::fromBytes(json));
}

// A document of the given top-level nodes (JSON) with an empty text.
inline NativeReaderDocument nodes(const QByteArray& children)
{
    return document(R"({"text": "", "children": [)" + children + "]}");
}

inline std::unique_ptr<NativeReaderRenderer> rendered(const NativeReaderDocument& doc)
{
    auto renderer = std::make_unique<NativeReaderRenderer>();
    renderer->renderDocument(doc);
    return renderer;
}

// Every UTF-16 unit of the document as it stands: paragraph ends as "\n", table structure
// and attachments as the characters Qt keeps for them.
inline QString rawText(const QTextDocument& content)
{
    QString text;
    for (int i = 0; i < content.characterCount() - 1; ++i) {
        const QChar c = content.characterAt(i);
        text.append(c == QChar::ParagraphSeparator ? QChar(u'\n') : c);
    }
    return text;
}

inline QTextCharFormat charFormatAt(const QTextDocument& content, int position)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&content));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

inline QTextBlockFormat blockFormatAt(const QTextDocument& content, int position)
{
    return content.findBlock(position).blockFormat();
}

} // namespace reader_fixture
