#include "Support/URLPolicy.h"

#include <QUrl>
#include <gtest/gtest.h>

TEST(URLPolicy, EndpointsAreHttpsOrHttpOnAnExactLoopbackHost)
{
    const struct {
        const char* text;
        const char* accepted; // nullptr: refused
    } cases[] = {
        {"  https://api.example.com \n", "https://api.example.com"},
        {"https://api.example.com/", "https://api.example.com/"},
        {"https://api.example.com:8443", "https://api.example.com:8443"},
        {"http://localhost:18081", "http://localhost:18081"},
        {"http://127.0.0.1:9000", "http://127.0.0.1:9000"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {"http://[::1]", "http://[::1]"},
        {"https://api.example.com/v1", nullptr},
        {"http://api.example.com", nullptr},
        {"http://192.168.1.2", nullptr},
        {"http://127.0.0.2", nullptr},
        {"http://LOCALHOST:18081", nullptr},
        {"HTTPS://api.example.com", nullptr},
        {"ftp://api.example.com", nullptr},
        {"api.example.com", nullptr},
        {"https://user@api.example.com", nullptr},
        {"https://user:secret@api.example.com", nullptr},
        {"https://@api.example.com", nullptr},
        {"https://api.example.com?", nullptr},
        {"https://api.example.com?a=1", nullptr},
        {"https://api.example.com#", nullptr},
        {"https://api.example.com/#top", nullptr},
        {"https://", nullptr},
        {"", nullptr},
        {"https://exa mple.com", nullptr},
    };
    for (const auto& c : cases) {
        const auto url = URLPolicy::validatedEndpoint(QString::fromLatin1(c.text));
        if (c.accepted) {
            ASSERT_TRUE(url.has_value()) << c.text;
            EXPECT_EQ(*url, QUrl(QString::fromLatin1(c.accepted))) << c.text;
            EXPECT_EQ(url->toString(), QString::fromLatin1(c.accepted)) << c.text;
        } else {
            EXPECT_FALSE(url.has_value()) << c.text;
        }
    }
}
