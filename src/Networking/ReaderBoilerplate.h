#pragma once

#include <QString>
#include <vector>

class JSONObjectReader;
class JSONObjectWriter;

// Text the service knows as boilerplate of an article's publisher, handed unchanged to the
// reader script. No blocks stands for no reader context.
struct ReaderBoilerplate {
    struct Block {
        QString text;
        QString shape;
        QString side;

        static Block decode(const JSONObjectReader& json);
        void encode(JSONObjectWriter& json) const;
    };

    std::vector<Block> blocks;

    static ReaderBoilerplate decode(const JSONObjectReader& json);
    void encode(JSONObjectWriter& json) const;
};
