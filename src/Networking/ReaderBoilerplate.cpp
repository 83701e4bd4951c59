/*
 * Converts boilerplate blocks between JSON and memory, the outer record handing each array element
 * to Block. Both directions use the same keys, so they must change together.
 */
#include "Networking/ReaderBoilerplate.h"

#include "Support/JSONReader.h"
#include "Support/JSONRecordArray.h"

ReaderBoilerplate::Block ReaderBoilerplate::Block::decode(const JSONObjectReader& json)
{
    // Filled by position: all three fields are strings, so a swapped order would still compile.
    return { json.string(QStringLiteral("text")), json.string(QStringLiteral("shape")),
        json.string(QStringLiteral("side")) };
}

void ReaderBoilerplate::Block::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("text"), text);
    json.add(QStringLiteral("shape"), shape);
    json.add(QStringLiteral("side"), side);
}

ReaderBoilerplate ReaderBoilerplate::decode(const JSONObjectReader& json)
{
    return { json.array(QStringLiteral("blocks"), &Block::decode) };
}

void ReaderBoilerplate::encode(JSONObjectWriter& json) const
{
    json.add(QStringLiteral("blocks"), JSONRecordArray::encode(blocks));
}
