// Feeds arbitrary bytes as the reader script's result through the reader pipeline as the
// reader view runs it: the article and its node tree are read from the result, the tree is
// rendered into reader text and laid out at a column width. A refused result is the expected
// outcome of most inputs; anything else is a fault.
#include "QuietGuiApplication.h"
#include "Reader/ExtractedArticle.h"
#include "Reader/ExtractionError.h"
#include "Reader/NativeReaderRenderer.h"
#include "Support/JSONDecodeError.h"
#include "Support/JSONValue.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

namespace {

void render(const NativeReaderDocument& document, qreal width)
{
    NativeReaderRenderer renderer;
    renderer.renderDocument(document);
    renderer.content().setTextWidth(width);
    (void)renderer.content().documentLayout()->documentSize();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Text layout needs fonts.
    startQuietGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte: whether the post has media of its own, and a narrow or a wide column.
    const bool hasMedia = data[0] & 1;
    const qreal width = data[0] & 2 ? 260 : 680;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    try {
        const ExtractedArticle article = ExtractedArticle::fromScriptResult(JSONValue::parse(bytes), hasMedia);
        if (article.nativeDocument)
            render(*article.nativeDocument, width);
        if (article.nativeCaption)
            render(*article.nativeCaption, width);
    } catch (const JSONDecodeError&) {
    } catch (const ExtractionError&) {
    }
    return 0;
}
