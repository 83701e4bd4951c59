#pragma once

class Router;

// Publisher pages that put a page reader's rules to the test, open to anyone under
// /demo-pages: pages in Windows-1252 (declared by the header), Shift_JIS (declared by a
// <meta> tag), UTF-16 with a byte order mark, undeclared bytes that are not UTF-8; a plain
// article, redirects to it (one of them setting a cookie, one naming its own fragment) and to
// a file address; and a page over 8 MiB.
class PublisherPageRoutes {
public:
    void addTo(Router& router);
};
