#pragma once

#include "UI/Reader/ReaderWebModule.h"

#include <functional>
#include <utility>

namespace testing_support {

// Stands in for the web module while it lives: the reader's script pages come from `makePage`,
// everything else from the module it replaces.
class ScriptPageWebModule final : public ReaderWebModule {
public:
    explicit ScriptPageWebModule(std::function<ReaderScriptPage*(QObject*)> makePage)
        : m_module(ReaderWebModule::shared())
        , m_makePage(std::move(makePage))
    {
        WebModule::provide(*this);
    }
    ~ScriptPageWebModule() override { WebModule::provide(m_module); }

    ReaderScriptPage* createReaderScriptPage(QObject* parent) override { return m_makePage(parent); }
    ReaderWebView* createWebView(QWidget* parent) override { return m_module.createWebView(parent); }
    ReaderMediaPlayer* createMediaPlayer(const QString& html, const QString& label,
        std::function<void(const QUrl&)> openURL, QWidget* parent) override
    {
        return m_module.createMediaPlayer(html, label, std::move(openURL), parent);
    }
    void forgetPageData() override { m_module.forgetPageData(); }

private:
    ReaderWebModule& m_module;
    std::function<ReaderScriptPage*(QObject*)> m_makePage;
};

} // namespace testing_support
