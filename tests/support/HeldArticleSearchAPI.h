#pragma once

#include "support/FakeArticleSearchAPI.h"
#include "support/State/HeldAnswers.h"

namespace testing_support {

// The article search role whose every answer the test gives later, in any order.
class HeldArticleSearchAPI : public FakeArticleSearchAPI {
public:
    HeldArticleSearchAPI()
    {
        channelsCall.answer = channelAnswers.answerer();
        feedsCall.answer = feedAnswers.answerer();
        frontPageCall.answer = frontAnswers.answerer();
        searchArticlesCall.answer = searchAnswers.answerer();
        bookmarkCall.answer = bookmarkAnswers.answerer();
    }

    // Whatever is still waiting fails as cancelled.
    void cancelPending()
    {
        channelAnswers.cancelPending();
        feedAnswers.cancelPending();
        frontAnswers.cancelPending();
        searchAnswers.cancelPending();
        bookmarkAnswers.cancelPending();
    }

    HeldAnswers<std::vector<Channel>> channelAnswers;
    HeldAnswers<std::vector<Feed>> feedAnswers;
    HeldAnswers<FeedItemsPage> frontAnswers;
    HeldAnswers<ArticleSearchPage> searchAnswers;
    HeldAnswers<Bookmark> bookmarkAnswers;
};

} // namespace testing_support
