#include "Networking/APIClient.h"
#include "State/AppState.h"
#include "State/ArticleSearchState.h"
#include "UI/Search/ArticleSearchViewController.h"
#include "UI/Search/SearchRowsModel.h"
#include "support/Await.h"
#include "support/SignedInLocalService.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::SignedInLocalService;

// Entered in the sheet, a query holding "+" and "&" reaches the service as it was typed, and
// the demo highlight whose note holds it comes back with the words marked.
TEST(SearchAgainstLocalService, PlusAndAmpersandReachTheServiceUnchanged)
{
    SignedInLocalService local;
    ASSERT_TRUE(local.isReady());
    AppState::Collaborators collaborators;
    collaborators.api = &local.client();
    collaborators.navigationAPI = &local.client();
    collaborators.postsAPI = &local.client();
    collaborators.savedSearchAPI = &local.client();
    collaborators.hasSession = [] { return true; };
    AppState app(std::move(collaborators));
    auto searchState = std::make_unique<ArticleSearchState>(local.client(),
        [](CancellationToken) -> QCoro::Task<void> { co_return; });
    ArticleSearchViewController sheet(app, std::move(searchState));
    sheet.announce = [](const QString&) {};
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));

    const QString typed = QStringLiteral("C++ & Rust");
    const auto lastQuery = [&] {
        const auto request = local.service().lastRequest(QStringLiteral("GET"), QStringLiteral("/api/v1/search"));
        return request ? request->queryValue(QStringLiteral("q")) : QString();
    };
    // Pasted in one edit: the sheet here searches at every edit without waiting, and the
    // searches of the text typed so far, one per keystroke, would race to the service.
    QApplication::clipboard()->setText(typed);
    QTest::keyClick(sheet.searchField(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(sheet.searchField()->text(), typed);
    testing_support::waitUntil([&] { return !sheet.state().isLoading() && !lastQuery().isEmpty(); });
    EXPECT_EQ(lastQuery(), typed);

    ASSERT_EQ(sheet.rows().contentCount(), 1) << sheet.statusMessage().value_or(QString()).toStdString();
    const ArticleSearchResult& found = sheet.rows().result(0);
    ASSERT_TRUE(found.highlight);
    EXPECT_EQ(found.highlight->id, 605);
    EXPECT_EQ(found.noteSnippet,
        QStringLiteral("Compare with last year’s council report and our <mark>C++</mark> <mark>&</mark> <mark>Rust</mark> build notes."));
    sheet.stop();
}

} // namespace
