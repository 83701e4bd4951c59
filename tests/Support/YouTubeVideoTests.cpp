#include "Support/YouTubeVideo.h"

#include <gtest/gtest.h>

namespace {

TEST(YouTubeVideo, RecognisesVideoAddresses)
{
    const QString embed = QStringLiteral("https://www.youtube-nocookie.com/embed/abc_DEF-12");
    struct Case {
        const char* url;
        bool recognised;
    };
    for (const Case& c : {
             Case { "https://www.youtube.com/watch?v=abc_DEF-12&t=30", true },
             Case { "https://youtube.com/watch?v=abc_DEF-12", true },
             Case { "https://m.youtube.com/watch?feature=share&v=abc_DEF-12#x", true },
             Case { "http://WWW.YouTube.com/watch?v=abc_DEF-12", true },
             Case { "HTTPS://www.youtube.com/watch?v=abc_DEF-12", true },
             Case { "https://youtube-nocookie.com/watch?v=abc_DEF-12", true },
             Case { "https://www.youtube-nocookie.com/embed/abc_DEF-12?start=3", true },
             Case { "https://youtu.be/abc_DEF-12?t=4", true },
             Case { "https://youtu.be/abc_DEF-12/", true },
             Case { "https://www.youtube.com/embed/abc_DEF-12", true },
             Case { "https://www.youtube.com/shorts/abc_DEF-12/", true },
             Case { "https://www.youtube.com/live/abc_DEF-12", true },
             Case { "https://www.youtube.com/watch?v=abc%5FDEF-12", true },
             Case { "https://youtu.be/abc/def", false },
             Case { "https://youtu.be/", false },
             Case { "https://www.youtu.be/abc_DEF-12", false },
             Case { "https://m.youtube-nocookie.com/embed/abc_DEF-12", false },
             Case { "https://music.youtube.com/watch?v=abc_DEF-12", false },
             Case { "https://www.youtube.com/v/abc_DEF-12", false },
             Case { "https://www.youtube.com/embed/abc_DEF-12/extra", false },
             Case { "https://www.youtube.com/Embed/abc_DEF-12", false },
             Case { "https://www.youtube.com/watch?V=abc_DEF-12", false },
             Case { "https://www.youtube.com/watch?v=abc.def", false },
             Case { "https://www.youtube.com/watch?v=", false },
             Case { "https://www.youtube.com/watch?v", false },
             Case { "https://www.youtube.com/watch/?v=abc_DEF-12", false },
             Case { "https://www.youtube.com/watch", false },
             Case { "https://user:pw@www.youtube.com/watch?v=abc_DEF-12", false },
             Case { "https://user@youtu.be/abc_DEF-12", false },
             Case { "ftp://www.youtube.com/watch?v=abc_DEF-12", false },
             Case { "javascript://www.youtube.com/watch?v=abc_DEF-12", false },
             Case { "https://evil.example/watch?v=abc_DEF-12", false },
             Case { "https://youtube.com.evil.example/embed/abc_DEF-12", false },
         }) {
        const auto result = YouTubeVideo::embedURL(QUrl(QString::fromLatin1(c.url)));
        EXPECT_EQ(result.has_value(), c.recognised) << c.url;
        if (result && c.recognised) {
            EXPECT_EQ(result->toString(QUrl::FullyEncoded), embed) << c.url;
        }
    }
}

} // namespace
