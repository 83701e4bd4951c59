#pragma once

#include "Networking/Channel.h"

#include <QString>
#include <vector>

class JSONObjectReader;

// A public channel found by the channel search, with its feed count and the feeds' icons.
struct ChannelSearchResult {
    // Decoded from the result's own object, whose top level carries the channel's keys.
    Channel channel;
    qint64 feedCount = 0;
    std::vector<QString> feedFavicons;

    static ChannelSearchResult decode(const JSONObjectReader& json);
};
