/*
 * Checks that embedded player markup is rebuilt from allowed parts, wrapped in a page that runs no
 * script, examined for plain http addresses and kept from navigating away. Each function is called
 * directly with strings and flags, so no web page is loaded. The tables pair an input with its
 * exact result, and a failing case prints its own input. Only the navigation test carries state
 * from one call to the next: a flag for the first load and a list of opened links.
 */
#include "UI/Reader/Web/ReaderMediaPage.h"
#include "UI/Reader/ReaderPlayerMarkup.h"

#include <gtest/gtest.h>
#include <vector>

// Whole strings are compared, so the order of attributes counts: kept ones stay in the order of
// the input, and an iframe's sandbox follows them. A refused address removes only its attribute,
// leaving an empty element. References are decoded before the scheme is checked: "&#106;" is "j",
// so that address is refused like the plainly written one. 55555 is 0xD903, half of a surrogate
// pair like 0xDFFF, so both vanish and the title becomes "abc".
TEST(ReaderPlayerMarkup, RebuildsPlayersFromTheAllowList)
{
    struct Case {
        const char* markup;
        // A %1 marks where the sandbox attributes belong; only iframes have one.
        const char* rebuilt;
    };
    const QString sandbox = QStringLiteral(
        " sandbox=\"allow-scripts allow-same-origin allow-presentation allow-popups\" referrerpolicy=\"strict-origin-when-cross-origin\"");
    for (const Case& c : {
             Case { R"m(<iframe src="https://player.example/e/1" width="560" allowfullscreen></iframe>)m",
                 R"m(<iframe src="https://player.example/e/1" width="560" allowfullscreen%1></iframe>)m" },
             // Scripts, handlers and styles go; the elements stay.
             Case { R"m(<video controls onplay="steal()" style="x" src="https://cdn.example/v.mp4"><script>steal()</script></video>)m",
                 R"m(<video controls src="https://cdn.example/v.mp4"></video>)m" },
             Case { R"m(<script src="https://evil.example/x.js"></script><img src=x onerror=alert(1)>)m", "" },
             // Addresses: absolute http(s) only, also when written with character references.
             Case { R"m(<iframe src="javascript:alert(1)"></iframe>)m", R"m(<iframe%1></iframe>)m" },
             Case { R"m(<iframe src="&#106;avascript:alert(1)"></iframe>)m", R"m(<iframe%1></iframe>)m" },
             // A reference to half of a surrogate pair is no character.
             Case { R"m(<iframe title="a&#55555;b&#xDFFF;c"></iframe>)m", R"m(<iframe title="abc"%1></iframe>)m" },
             Case { R"m(<video poster="data:image/png;base64,AAAA" src="file:///etc/passwd"></video>)m", "<video></video>" },
             Case { R"m(<audio src="//cdn.example/a.mp3"></audio>)m", "<audio></audio>" },
             Case { R"m(<audio><source src="https://cdn.example/a.mp3" type="audio/mpeg" onerror="x()"></audio>)m",
                 R"m(<audio><source src="https://cdn.example/a.mp3" type="audio/mpeg"></audio>)m" },
             // Values cannot break out of their quotes; a sandbox of the markup's own is replaced.
             Case { R"m(<iframe title='a" onload="x()' sandbox="allow-top-navigation" src="https://p.example/"></iframe>)m",
                 R"m(<iframe title="a&quot; onload=&quot;x()" src="https://p.example/"%1></iframe>)m" },
             Case { R"m(<iframe src=https://p.example/?a=1&b=<x>></iframe>)m", R"m(<iframe src="https://p.example/?a=1&amp;b="%1></iframe>)m" },
             // Unclosed players are closed; stray closing tags dropped.
             Case { R"m(</video><video src="https://cdn.example/v.mp4">)m", R"m(<video src="https://cdn.example/v.mp4"></video>)m" },
         }) {
        // Replacing leaves a string without %1 as it is, whereas QString::arg would warn about a
        // missing placeholder.
        EXPECT_EQ(ReaderPlayerMarkup::sanitized(QString::fromUtf8(c.markup)), QString::fromUtf8(c.rebuilt).replace(QStringLiteral("%1"), sandbox)) << c.markup;
    }
}

TEST(ReaderPlayerMarkup, TheShellRunsNoScriptAndLoadsOnlyFromTheWeb)
{
    const QString page = ReaderPlayerMarkup::page(QStringLiteral("<video src=\"https://cdn.example/v.mp4\"></video><script>x()</script>"), false);
    EXPECT_TRUE(page.contains(QStringLiteral("Content-Security-Policy")));
    // Without a script-src of its own, a policy falls back to default-src for scripts, so 'none'
    // refuses them. The next check makes sure no such exception is added.
    EXPECT_TRUE(page.contains(QStringLiteral("default-src 'none'")));
    EXPECT_FALSE(page.contains(QStringLiteral("script-src")));
    // The whole page is searched, so this covers the script in the input as well as the shell's
    // own markup.
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    EXPECT_TRUE(page.contains(QStringLiteral("<body><video src=\"https://cdn.example/v.mp4\"></video></body>")));
}

// Only an address the player really fetches counts, as the page would read it.
TEST(ReaderPlayerMarkup, FetchesOverHttpOnlyForAddressesThePlayerLoads)
{
    // One http address among several is enough, as with the second audio source or a poster beside
    // an https video. Letter case and references make no difference: "&#104;ttp" reads as "http".
    // In the single-quoted title the inner src is only part of the title's value, so the iframe's
    // real https address decides.
    struct Case {
        const char* markup;
        bool http;
    };
    for (const Case& c : {
             Case { R"m(<video src="https://cdn.example/v.mp4"></video>)m", false },
             Case { R"m(<video src="http://cdn.example/v.mp4"></video>)m", true },
             Case { R"m(<video src="HTTP://cdn.example/v.mp4"></video>)m", true },
             Case { R"m(<video src="&#104;ttp://cdn.example/v.mp4"></video>)m", true },
             Case { R"m(<audio><source src="https://cdn.example/a.ogg"><source src="http://cdn.example/a.mp3"></audio>)m", true },
             Case { R"m(<iframe src="http://player.example/e/1"></iframe>)m", true },
             Case { R"m(<video poster="http://cdn.example/p.jpg" src="https://cdn.example/v.mp4"></video>)m", true },
             // Text that only looks like an address, and addresses that are dropped.
             Case { R"m(<iframe title='x" src="http://a.example/' src="https://p.example/"></iframe>)m", false },
             Case { R"m(<img src="http://cdn.example/i.jpg"><video src="https://cdn.example/v.mp4"></video>)m", false },
             Case { R"m(<video src="//cdn.example/v.mp4"></video>)m", false },
         }) {
        EXPECT_EQ(ReaderPlayerMarkup::fetchesOverHttp(QString::fromUtf8(c.markup)), c.http) << c.markup;
    }
}

TEST(ReaderMediaPage, TheShellNeverNavigatesAndClickedWebLinksGoToTheBrowser)
{
    using Type = QWebEnginePage::NavigationType;
    struct Case {
        const char* url;
        Type type;
        bool mainFrame;
        // Whether the page may load the address itself. When this and opened are both false, as
        // for the mailto link, the request is simply dropped.
        bool allowed;
        bool opened;
    };
    std::vector<QUrl> opened;
    const std::function<void(const QUrl&)> open = [&](const QUrl& url) { opened.push_back(url); };
    // Passed by reference and cleared by the first load. The loop keeps using the same flag, so
    // the later data address is refused although its type and frame match those of the first call.
    bool initial = true;
    // The shell itself loads once.
    EXPECT_TRUE(ReaderMediaPage::allows(QUrl(QStringLiteral("data:text/html,x")), Type::NavigationTypeTyped, true, initial, open));
    EXPECT_FALSE(initial);
    // A clicked web link goes to the browser from either frame. Other navigation may proceed
    // inside a subframe, so an embedded player can move to its next page, while the main frame
    // accepts only about:blank.
    for (const Case& c : {
             Case { "https://news.example/watch", Type::NavigationTypeLinkClicked, false, false, true },
             Case { "http://news.example/watch", Type::NavigationTypeLinkClicked, true, false, true },
             Case { "mailto:desk@news.example", Type::NavigationTypeLinkClicked, false, false, false },
             Case { "https://evil.example/", Type::NavigationTypeOther, true, false, false },
             Case { "data:text/html,<script>x()</script>", Type::NavigationTypeTyped, true, false, false },
             Case { "https://player.example/next", Type::NavigationTypeOther, false, true, false },
             Case { "about:blank", Type::NavigationTypeOther, true, true, false },
         }) {
        // The list is shared by all cases, so it is emptied to count only this case's links.
        opened.clear();
        EXPECT_EQ(ReaderMediaPage::allows(QUrl(QString::fromLatin1(c.url)), c.type, c.mainFrame, initial, open), c.allowed) << c.url;
        EXPECT_EQ(opened.size(), c.opened ? 1u : 0u) << c.url;
    }
}
