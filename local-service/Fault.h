#pragma once

#include <QByteArray>

// A failure the service plays on a route instead of, or on top of, its normal answer.
struct Fault {
    int status = 0;             // answer with this status and an error body; 0 keeps the real answer
    int delayMs = 0;            // wait this long before answering
    bool malformedBody = false; // replace the body by text that is not valid JSON
    bool cutConnection = false; // close the connection without answering
    int count = 0;              // play it on this many requests, then drop it; 0 plays it until cleared
    QByteArray jsonBody {};     // answer 200 with this JSON instead of the real answer; empty keeps it
    bool standingCursor = false; // a page says there is more, behind the cursor it was asked with
};
