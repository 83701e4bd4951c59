#pragma once

#include "Networking/FeedItem.h"
#include "UI/Articles/ArticleRefreshAnimation.h"
#include "UI/FrontPage/FrontPageCard.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTimer>
#include <QUuid>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

class AntialiasedLabel;
class AppState;
class FrontTopChannelCard;
class LoadingSkeletonView;
class ProgressSpinner;
class RovingFocus;
class RuledDocumentView;
class QPushButton;
class QScrollArea;
struct FrontPageGeometry;
struct FrontPageSections;

// The front page: the state's posts as a magazine page of painted cards (a lead post, top
// stories, an image row, "Trending" and the pages loaded after it), up to three of the user's
// top channels, and a footer that loads more. One card per post lives as long as the state's
// items session; an impression is sent once per post the user really saw; the next page loads
// when the end comes near. The page is laid out by hand in one pass for its width.
class FrontPageViewController : public QWidget {
    Q_OBJECT
public:
    // A card counts as seen when at least this share of its height is visible, in percent.
    static constexpr int impressionPercent = 35;
    // The next page loads when no more than this much of the page is left below the view.
    static constexpr double loadMoreDistance = 600;

    // `state` absent: the application's state.
    explicit FrontPageViewController(AppState* state = nullptr, QWidget* parent = nullptr);
    ~FrontPageViewController() override;

    // Puts the keyboard focus on the card last opened, else the lead post, else the first
    // trending post.
    void focusContent();

    // Whether a card whose frame is `frame` counts as seen within `visible`.
    static bool isSeen(const QRectF& visible, const QRectF& frame);

    // The layout pass for the current width; cards are only moved and resized. Cards whose
    // text is not laid out yet for their place are laid out at once when they are on screen
    // or above it; those below it wait for later turns of the event loop, each of which lays
    // out what fits in its step budget (6 ms), and at least one of them however long the rest
    // of the pass took, so that a slow machine still gets to the end. Until then the pass
    // stops short of them and keeps them hidden. The first of those turns waits for the page to
    // be painted (at most `paintWaitMs`), so that painting what the pass laid out and laying
    // out more never fall in one turn.
    void arrange() { arrangePass(false); }
    static constexpr int paintWaitMs = 50;
    // Tests stand for a slow machine with a budget used up before a step reaches a card.
    void setStepBudgetMs(qint64 budgetMs) { m_stepBudgetMs = budgetMs; }
    // A pass stopped short and goes on at a later turn.
    bool isArranging() const { return m_nextStep.isActive(); }

    QScrollArea* scrollArea() const { return m_scrollArea; }
    RuledDocumentView* document() const { return m_document; }
    const std::map<qint64, FrontPageCard*>& cards() const { return m_cards; }
    const std::vector<FrontTopChannelCard*>& channelCards() const { return m_channelCards; }
    AntialiasedLabel* trendingLabel() const { return m_trendingLabel; }
    AntialiasedLabel* channelsLabel() const { return m_channelsLabel; }
    AntialiasedLabel* statusLabel() const { return m_statusLabel; }
    AntialiasedLabel* moreLabel() const { return m_moreLabel; }
    QPushButton* moreButton() const { return m_moreButton; }
    // "Try again" under the status text of a failed load or refresh.
    QPushButton* retryButton() const { return m_retryButton; }
    LoadingSkeletonView* skeleton() const { return m_skeleton; }
    ProgressSpinner* spinner() const { return m_spinner; }
    const QSet<qint64>& seenImpressions() const { return m_seenImpressions; }
    const QSet<qint64>& brokenImages() const { return m_brokenImages; }
    const ArticleRefreshAnimation& fades() const { return m_fades; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool isShown() const;
    // The pass; a later turn's step also lays out text below the screen.
    void arrangePass(bool step);
    // No article open over the page, and the page on screen.
    bool isInView() const;
    void itemsChanged();
    void loadingChanged();
    void selectionChanged();
    void newPostsLoaded();
    void applyFades();
    void didScroll();
    void trackImpressions();
    // Cards within a screen's height of the view keep their covers decoded; the others let
    // them go until they come near again.
    void holdCoversNearView();
    void loadMoreIfNeeded();
    void loadMore();
    FrontPageSections openingSections() const;
    // Makes the opening covers the lead article images.
    void prioritizeOpeningCovers(const FrontPageSections& sections) const;
    // Brings the opening covers that new cards take from disk into memory at their boxes' size,
    // read side by side, for the cards to show at once when the pass lays them out.
    void restoreOpeningCovers(const FrontPageSections& sections, const FrontPageGeometry& geometry) const;
    void removeCardsOfVanishedPosts();
    void addMissingCards(const FrontPageSections& sections);
    void updateChannelCards();
    void applyColors();

    // One pass of arrange(): places a run of posts as trending rows from `y`, returns the new y.
    double placeTrending(const std::vector<FeedItem>& posts, double y, std::vector<QRectF>& rules,
        std::vector<QWidget*>& focus);
    // Prepares and lays out one card; its content's height, 0 without a card or once the pass
    // stopped short.
    double placeCard(qint64 id, FrontPageCard::Style style, double width, QPointF contentOrigin, bool horizontalImage,
        std::vector<QWidget*>& focus);

    AppState& m_state;
    QScrollArea* m_scrollArea;
    RuledDocumentView* m_document;
    AntialiasedLabel* m_trendingLabel;
    AntialiasedLabel* m_statusLabel;
    LoadingSkeletonView* m_skeleton;
    ProgressSpinner* m_spinner;
    AntialiasedLabel* m_channelsLabel;
    AntialiasedLabel* m_moreLabel;
    QPushButton* m_moreButton;
    QPushButton* m_retryButton;
    RovingFocus* m_cardFocus;
    std::vector<FrontTopChannelCard*> m_channelCards;
    std::optional<QUuid> m_displayedSessionID;
    std::map<qint64, FrontPageCard*> m_cards;
    std::vector<FeedItem> m_items;
    QSet<qint64> m_brokenImages;
    QSet<qint64> m_seenImpressions;
    double m_lastWidth = 0;
    double m_contentHeight = 0;
    std::optional<qint64> m_lastOpenedID;
    ArticleRefreshAnimation m_fades;
    // The pass under way: its start, whether it is a later turn's step, the bottom of what is
    // on screen, the cards it placed, whether it laid out one below the screen and whether it
    // stopped short; and the turn it goes on at, with the budget of such a turn.
    QElapsedTimer m_passClock;
    bool m_passIsStep = false;
    double m_visibleBottom = 0;
    std::vector<FrontPageCard*> m_placed;
    bool m_laidOutBelowView = false;
    bool m_stoppedShort = false;
    QTimer m_nextStep;
    qint64 m_stepBudgetMs = 6;
};
