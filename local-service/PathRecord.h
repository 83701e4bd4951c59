#pragma once

#include "RequestError.h"
#include "ServiceRequest.h"

// Finds the record that a path names by its id.
class PathRecord {
public:
    // The entry of `records` (a map by id) whose id is the path's segment at `index`; throws
    // RequestError (404, `missing`) when the segment is no id of the map.
    template <class Map>
    static auto& in(Map& records, const ServiceRequest& request, qsizetype index, const QString& missing)
    {
        const auto id = request.pathInteger(index);
        const auto found = id ? records.find(*id) : records.end();
        if (found == records.end())
            throw RequestError::notFound(missing);
        return found->second;
    }
};
