#pragma once

#include "Reader/SpeechScript.h"

#include <QStringList>

namespace testing_support {

// A script of these paragraphs, laid out one a line.
inline SpeechScript scriptOf(const QStringList& paragraphs)
{
    SpeechScript script;
    qint64 location = 0;
    for (const QString& text : paragraphs) {
        script.segments.push_back({text, {location, text.size()}});
        location += text.size() + 1;
    }
    return script;
}

} // namespace testing_support
