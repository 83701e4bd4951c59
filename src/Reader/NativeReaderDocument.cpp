#include "Reader/NativeReaderDocument.h"

#include "Support/JSONReader.h"

NativeReaderDocument NativeReaderDocument::decode(const JSONObjectReader& json)
{
    return { json.string(QStringLiteral("text")), json.array(QStringLiteral("children"), &ReaderNode::decode) };
}
