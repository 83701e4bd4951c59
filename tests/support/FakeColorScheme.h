#pragma once

#include "Platform/ColorSchemeSource.h"

namespace testing_support {

// A desktop whose light or dark preference the test gives, at any time; unknown until then.
class FakeColorScheme final : public ColorSchemeSource {
public:
    std::optional<Scheme> scheme() const override { return current; }
    void switchTo(std::optional<Scheme> scheme)
    {
        current = scheme;
        Q_EMIT schemeChanged();
    }
    std::optional<Scheme> current;
};

} // namespace testing_support
