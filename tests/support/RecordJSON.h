#pragma once

#include "Networking/ServiceDate.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

#include <QByteArray>
#include <vector>

namespace testing_support {

// `text` read as the service's JSON object, with the service's dates.
inline JSONObjectReader serviceJSON(const QByteArray& text)
{
    return JSONObjectReader::fromBytes(text, &ServiceDate::decode);
}

// `record` decoded from the service's JSON `text`.
template <class Record>
Record decodeService(const QByteArray& text)
{
    return Record::decode(serviceJSON(text));
}

// The compact JSON a record's encoder writes.
template <class Record>
QByteArray encoded(const Record& record)
{
    JSONObjectWriter writer;
    record.encode(writer);
    return writer.toJson();
}

// The service's answer of the last page of a cursor-paged collection holding `records`.
template <class Record>
QByteArray lastCursorPage(const std::vector<Record>& records)
{
    QByteArray items;
    for (const Record& record : records)
        items += (items.isEmpty() ? "" : ",") + encoded(record);
    return R"({"items":[)" + items + R"(],"next_cursor":0})";
}

} // namespace testing_support
