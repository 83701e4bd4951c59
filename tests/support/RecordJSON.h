#pragma once

#include "Networking/ServiceDate.h"
#include "Support/JSONReader.h"
#include "Support/JSONWriter.h"

#include <QByteArray>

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

} // namespace testing_support
