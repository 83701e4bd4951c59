#include "Support/ServiceAddress.h"

#include <gtest/gtest.h>

TEST(ServiceAddress, ResolvesAgainstThePageItBelongsTo)
{
    struct Case {
        QString address;
        QString base;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        { QString(), QStringLiteral("https://a.example/post/1"), std::nullopt },
        { QStringLiteral("/favicon.ico"), QStringLiteral("https://a.example/post/1"), QStringLiteral("https://a.example/favicon.ico") },
        { QStringLiteral("img/x.png"), QStringLiteral("https://a.example/post/1"), QStringLiteral("https://a.example/post/img/x.png") },
        { QStringLiteral("//cdn.example/x.png"), QStringLiteral("https://a.example/"), QStringLiteral("https://cdn.example/x.png") },
        { QStringLiteral("https://b.example/x.png"), QStringLiteral("https://a.example/"), QStringLiteral("https://b.example/x.png") },
        { QStringLiteral("https://b.example/x.png"), QString(), QStringLiteral("https://b.example/x.png") },
        { QStringLiteral("img/x.png"), QStringLiteral("http://[broken"), QStringLiteral("img/x.png") },
        { QStringLiteral("http://[broken"), QString(), std::nullopt },
    };
    for (const Case& c : cases) {
        const auto resolved = ServiceAddress::resolve(c.address, c.base);
        ASSERT_EQ(resolved.has_value(), c.expected.has_value()) << c.address.toStdString();
        if (resolved) {
            EXPECT_EQ(resolved->toString(), *c.expected) << c.address.toStdString();
        }
    }
}
