#pragma once

// A failure the service plays on a route instead of, or on top of, its normal answer.
struct Fault {
    int status = 0;             // answer with this status and an error body; 0 keeps the real answer
    int delayMs = 0;            // wait this long before answering
    bool malformedBody = false; // replace the body by text that is not valid JSON
    bool cutConnection = false; // close the connection without answering
    int count = 0;              // play it on this many requests, then drop it; 0 plays it until cleared
    bool standingCursor = false; // a page says there is more, behind the cursor it was asked with
};
