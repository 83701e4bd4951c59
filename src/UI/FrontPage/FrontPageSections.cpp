/*
 * Deals a list of posts out to the front page's sections, keeping their order within each kind. A
 * first pass takes up to six posts with a usable picture for the lead, and a second hands the rest
 * to trending, posts with broken pictures counting as text. A continuation has no lead, so its
 * whole list goes to trending.
 */
#include "UI/FrontPage/FrontPageSections.h"

#include "UI/FrontPage/FrontPageCard.h"

namespace {
constexpr size_t leadPosts = 6;
constexpr size_t topStoryCount = 3;
} // namespace

bool FrontPageSections::hasPicture(const FeedItem& item)
{
    return FrontPageCard::coverURL(item).has_value();
}

FrontPageSections::FrontPageSections(const std::vector<FeedItem>& items, const QSet<qint64>& brokenImages, bool continuation)
{
    const auto isCandidate = [&](const FeedItem& item) { return !brokenImages.contains(item.id) && hasPicture(item); };

    QSet<qint64> used;
    if (!continuation) {
        std::vector<const FeedItem*> lead;
        for (const FeedItem& item : items) {
            if (lead.size() == leadPosts)
                break;
            if (isCandidate(item))
                lead.push_back(&item);
        }
        // Six posts fill the hero, three top stories and two image row cards; with four the image
        // row stays empty.
        for (size_t index = 0; index < lead.size(); ++index) {
            used.insert(lead[index]->id);
            if (index == 0)
                hero = *lead[index];
            else if (index <= topStoryCount)
                topStories.push_back(*lead[index]);
            else
                imageRow.push_back(*lead[index]);
        }
    }

    // Two picture posts, then one text post, for as long as both last.
    std::vector<const FeedItem*> pictures;
    std::vector<const FeedItem*> texts;
    // Lead posts are left out by id, so a repeated entry of one does not return in trending.
    for (const FeedItem& item : items) {
        if (!used.contains(item.id))
            (isCandidate(item) ? pictures : texts).push_back(&item);
    }
    size_t picture = 0;
    size_t text = 0;
    while (picture < pictures.size() || text < texts.size()) {
        for (int step = 0; step < 2 && picture < pictures.size(); ++step)
            trending.push_back(*pictures[picture++]);
        if (text < texts.size())
            trending.push_back(*texts[text++]);
        if (picture == pictures.size()) {
            while (text < texts.size())
                trending.push_back(*texts[text++]);
        }
    }
}
