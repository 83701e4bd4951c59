#pragma once

#include "Support/JSONWriter.h"

#include <vector>

// A JSON array of records, each written as an object by its own encoder.
class JSONRecordArray {
public:
    JSONRecordArray() = delete;

    template <class Record>
    static JSONArrayWriter encode(const std::vector<Record>& records)
    {
        JSONArrayWriter array;
        for (const Record& record : records) {
            JSONObjectWriter object;
            record.encode(object);
            array.append(object);
        }
        return array;
    }
};
