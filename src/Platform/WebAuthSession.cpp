/*
 * Keeps one factory for the whole process, through which make() builds each session.
 */
#include "Platform/WebAuthSession.h"

namespace {
WebAuthSession::Factory& installedFactory()
{
    static WebAuthSession::Factory factory;
    return factory;
}
} // namespace

void WebAuthSession::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

std::unique_ptr<WebAuthSession> WebAuthSession::make()
{
    const Factory& factory = installedFactory();
    // Without a factory the result is null, which callers must expect.
    return factory ? factory() : nullptr;
}
