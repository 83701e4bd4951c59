/*
 * Pins how HTML becomes plain text and how that text is cut to a short excerpt, mostly through
 * tables of input and expected output. Plain text drops tags, decodes character references and
 * collapses whitespace; an excerpt then works on sentences. One test converts from several threads
 * at once, so the conversion must not depend on unguarded shared state.
 */
#include "Support/HTMLText.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(HTMLText, PlainTextRemovesMarkupAndCollapsesWhitespace)
{
    struct Case {
        QString html;
        QString expected;
    };
    // Block tags and line breaks separate words, while inline tags such as b join them. Script,
    // style and embedded elements vanish with their contents, leaving a space between the texts
    // around them. The tag name must match in full, so scripts is an ordinary tag, and a script
    // that is never closed loses only its tag.
    for (const Case& c : {
             Case { QString(), QString() },
             Case { QStringLiteral("<p>Hello</p><p>World</p>"), QStringLiteral("Hello World") },
             Case { QStringLiteral("<script>var a = '<p>';</script>Text"), QStringLiteral("Text") },
             Case { QStringLiteral("<STYLE type=\"text/css\">p { color: red }</STYLE>x"), QStringLiteral("x") },
             Case { QStringLiteral("<script>a</script>b<script>c</script>d"), QStringLiteral("b d") },
             Case { QStringLiteral("<scripts>kept</scripts>"), QStringLiteral("kept") },
             Case { QStringLiteral("<iframe src=x>inner</iframe><noscript>n</noscript><object>o</object>ok"), QStringLiteral("ok") },
             Case { QStringLiteral("A<br>B"), QStringLiteral("A B") },
             Case { QStringLiteral("A<b>B</b>"), QStringLiteral("AB") },
             Case { QStringLiteral("A<pre>B</pre>"), QStringLiteral("A B") },
             Case { QStringLiteral("<h2>Title</h2><blockquote>Quote</blockquote><li>one</li>"), QStringLiteral("Title Quote one") },
             Case { QStringLiteral("  <p> </p>\n\t<div></div>  "), QString() },
             Case { QStringLiteral("one\n\n two\t\tthree"), QStringLiteral("one two three") },
             Case { QStringLiteral("<script>never closed"), QStringLiteral("never closed") },
         }) {
        EXPECT_EQ(HTMLText::plainText(c.html), c.expected) << c.html.toStdString();
    }
}

TEST(HTMLText, ThePreviewScriptDecodesCharacterReferences)
{
    struct Case {
        QString html;
        QString expected;
    };
    // Names need their exact case and the semicolon, otherwise the text stays as written. Numbers
    // 146 and 150 are read as Windows-1252 punctuation; zero, a surrogate and 1114112, one past
    // the last code point, become U+FFFD. Decoding runs once, so a doubly escaped sign keeps one
    // level. Non-breaking spaces collapse and are trimmed like ordinary ones.
    for (const Case& c : {
             Case { QStringLiteral("Tom &amp; Jerry"), QStringLiteral("Tom & Jerry") },
             Case { QStringLiteral("It&#8217;s &lt;b&gt; &quot;q&quot;"), QStringLiteral("It’s <b> \"q\"") },
             Case { QStringLiteral("caf&eacute; &Eacute;t&eacute; &szlig; &yuml;"), QStringLiteral("café Été ß ÿ") },
             Case { QStringLiteral("&#x1F600; &#X41;"), QStringLiteral("😀 A") },
             Case { QStringLiteral("a&nbsp;&nbsp;b&hellip;"), QStringLiteral("a b…") },
             Case { QStringLiteral("&#146;&#150;"), QStringLiteral("’–") },
             Case { QStringLiteral("&#0; &#xD800; &#1114112;"), QStringLiteral("\uFFFD \uFFFD \uFFFD") },
             Case { QStringLiteral("&unknown; &amp &AMP; & x"), QStringLiteral("&unknown; &amp &AMP; & x") },
             Case { QStringLiteral("&amp;lt;"), QStringLiteral("&lt;") },
             Case { QStringLiteral("&nbsp;"), QString() },
         }) {
        EXPECT_EQ(HTMLText::plainText(c.html), c.expected) << c.html.toStdString();
    }
}

TEST(HTMLText, ConvertsFromSeveralThreadsAtOnce)
{
    std::atomic<int> wrong = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 50; ++i) {
                // Numbers differ between threads (thread 2 uses 200 to 249), so a result mixed up
                // with another thread's is noticed.
                const QString n = QString::number(t * 100 + i);
                if (HTMLText::plainText(QStringLiteral("<p>") + n + QStringLiteral(" &amp; x</p>")) != n + QStringLiteral(" & x"))
                    ++wrong;
            }
        });
    }
    // Joining comes before the count is read, and before the vector is destroyed, which would end
    // the process if a thread were still joinable.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

TEST(HTMLText, ExcerptKeepsAtMostTwoSentences)
{
    struct Case {
        QString html;
        QString expected;
    };
    const QString sentence(400, QLatin1Char('a'));
    // Text is split at full stops, question and exclamation marks, and the first two sentences are
    // joined again with full stops, which is why 3.14 comes apart. The limit of 300 does not
    // shorten sentences: two of 400 letters come back whole, 803 characters in all. It applies
    // when the text holds nothing but marks: 400 dots are cut to 300 and an ellipsis, while
    // exactly 300 stay as they are.
    for (const Case& c : {
             Case { QString(), QString() },
             Case { QStringLiteral("<p>First one. Second one! Third?</p>"), QStringLiteral("First one. Second one.") },
             Case { QStringLiteral("Why? Because"), QStringLiteral("Why. Because.") },
             Case { QStringLiteral("Just one sentence"), QStringLiteral("Just one sentence.") },
             Case { QStringLiteral("Pi is 3.14 today"), QStringLiteral("Pi is 3. 14 today.") },
             Case { QStringLiteral("..."), QStringLiteral("...") },
             Case { QStringLiteral("? !"), QStringLiteral("? !") },
             Case { QString(400, QLatin1Char('.')), QString(300, QLatin1Char('.')) + QChar(0x2026) },
             Case { QString(300, QLatin1Char('.')), QString(300, QLatin1Char('.')) },
             Case { sentence + QStringLiteral(". ") + sentence, sentence + QStringLiteral(". ") + sentence + QLatin1Char('.') },
         }) {
        EXPECT_EQ(HTMLText::excerpt(c.html, 300), c.expected) << c.html.left(40).toStdString();
    }
    // The cut counts user-perceived characters: a flag is one.
    const QString flags = QStringLiteral("🇫🇷!🇫🇷!🇫🇷");
    EXPECT_EQ(HTMLText::excerpt(QStringLiteral("!?!"), 2), QStringLiteral("!?") + QChar(0x2026));
    // With text between the marks the sentence rule applies again, so the third flag is dropped.
    EXPECT_EQ(HTMLText::excerpt(flags, 300), QStringLiteral("🇫🇷. 🇫🇷."));
}

} // namespace
