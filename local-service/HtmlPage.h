#pragma once

#include "ServiceReply.h"

class QString;

// The pages the sign-in server shows in the browser.
class HtmlPage {
public:
    // `title` is plain text; `content` is HTML the caller built from escaped text.
    static ServiceReply reply(int status, const QString& title, const QString& content);
};
