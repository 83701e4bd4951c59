// The layout pass of the front page: every frame for the current width in one pass, the rules
// between stories, the document's size and the keyboard order.

#include "UI/FrontPage/FrontPageViewController.h"

#include "State/AppState.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/ProgressSpinner.h"
#include "UI/Foundation/RovingFocus.h"
#include "UI/Foundation/RuledDocumentView.h"
#include "UI/FrontPage/FrontPageGeometry.h"
#include "UI/FrontPage/FrontPageSections.h"
#include "UI/FrontPage/FrontTopChannelCard.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace {
using Style = FrontPageCard::Style;

constexpr double pageTop = 24;
constexpr double blockGap = 48;
constexpr double rowGap = 32;

QRect rounded(const QRectF& frame)
{
    return frame.toRect();
}
} // namespace

double FrontPageViewController::placeCard(qint64 id, Style style, double width, QPointF contentOrigin,
    bool horizontalImage, std::vector<QWidget*>& focus)
{
    const auto found = m_cards.find(id);
    if (found == m_cards.end())
        return 0;
    FrontPageCard* card = found->second;
    // Text below the screen waits for a later turn once this one has used its time; what
    // follows it waits too, as its place depends on it. A later turn lays out one such card
    // whatever the rest of its pass cost: were placing the others to use up the budget on a
    // slow machine, the steps would follow each other for ever without getting anywhere.
    if (!m_stoppedShort && !card->isArranged(width, style, horizontalImage) && contentOrigin.y() > m_visibleBottom) {
        m_stoppedShort = !m_passIsStep || (m_laidOutBelowView && m_passClock.elapsed() >= m_stepBudgetMs);
        m_laidOutBelowView = !m_stoppedShort;
    }
    if (m_stoppedShort)
        return 0;
    card->setRead(m_state.isRead(id));
    const double height = card->arrange(width, style, horizontalImage);
    card->setOrigin(contentOrigin - FrontPageCard::inset);
    m_placed.push_back(card);
    focus.push_back(card);
    return height;
}

double FrontPageViewController::placeTrending(const std::vector<FeedItem>& posts, double y, std::vector<QRectF>& rules,
    std::vector<QWidget*>& focus)
{
    const FrontPageGeometry geometry(m_lastWidth);
    for (size_t start = 0; start < posts.size(); start += size_t(geometry.columns)) {
        const size_t end = std::min(posts.size(), start + size_t(geometry.columns));
        double rowHeight = 0;
        for (size_t index = start; index < end; ++index) {
            const double x = geometry.margin + double(index - start) * (geometry.columnWidth + FrontPageGeometry::gutter);
            rowHeight = std::max(rowHeight, placeCard(posts[index].id, Style::trending, geometry.columnWidth, QPointF(x, y),
                geometry.horizontalImage, focus));
        }
        // Cards of one row press as blocks of equal height, from rule to rule.
        for (size_t index = start; index < end; ++index) {
            if (const auto card = m_cards.find(posts[index].id); card != m_cards.end())
                card->second->extendPressSurface(y - rowGap, y + rowHeight + rowGap + 1);
        }
        y += rowHeight + rowGap;
        for (size_t index = start; index < end; ++index) {
            const double x = geometry.margin + double(index - start) * (geometry.columnWidth + FrontPageGeometry::gutter);
            rules.emplace_back(x, y, geometry.columnWidth, 1);
        }
        y += rowGap;
    }
    return y;
}

void FrontPageViewController::arrangePass(bool step)
{
    const double W = m_scrollArea->viewport()->width();
    // A hidden page is laid out when it is shown, at the width it then has.
    if (W <= 0 || !isVisible())
        return;
    m_lastWidth = W;
    m_passClock.start();
    m_passIsStep = step;
    m_visibleBottom = m_scrollArea->verticalScrollBar()->value() + m_scrollArea->viewport()->height();
    m_placed.clear();
    m_laidOutBelowView = false;
    m_stoppedShort = false;
    const FrontPageGeometry geometry(W);
    const double M = geometry.margin;
    const double C = geometry.contentWidth;
    std::vector<QRectF> rules;
    std::vector<QWidget*> focus;
    m_spinner->setGeometry(rounded(QRectF(W - M - 20, 32, 16, 16)));
    // The status text with its "Try again" after a failure; over posts still shown (a refresh
    // that failed) it sits above them and the page starts below it.
    double top = pageTop;
    m_retryButton->setVisible(m_statusLabel->isVisible() && m_state.itemsError());
    if (m_statusLabel->isVisible()) {
        const double textTop = m_items.empty() ? 48 : pageTop;
        const double textHeight = std::max(m_statusLabel->heightForWidth(int(std::round(C))), 20);
        m_statusLabel->setGeometry(rounded(QRectF(M, textTop, C, textHeight)));
        double bottom = textTop + textHeight;
        if (m_retryButton->isVisible()) {
            m_retryButton->resize(m_retryButton->sizeHint());
            m_retryButton->move(int(std::round(M)), int(std::round(bottom + 8)));
            focus.push_back(m_retryButton);
            bottom += 8 + m_retryButton->height();
        }
        if (!m_items.empty())
            top = bottom + 24;
    }
    double y = top;

    const FrontPageSections sections = openingSections();
    restoreOpeningCovers(sections, geometry);
    if (sections.hero) {
        const double h0 = placeCard(sections.hero->id, Style::hero, geometry.heroWidth, QPointF(M, top),
            false, focus);
        double ty = geometry.leadSideBySide ? top + 4 : top + h0 + blockGap;
        for (size_t index = 0; index < sections.topStories.size(); ++index) {
            const qint64 id = sections.topStories[index].id;
            if (index > 0) {
                rules.emplace_back(geometry.topStoryX, ty, geometry.topStoryWidth, 1);
                ty += 20;
            }
            const double h = placeCard(id, Style::topStory, geometry.topStoryWidth, QPointF(geometry.topStoryX, ty), false, focus);
            if (const auto card = m_cards.find(id); card != m_cards.end())
                card->second->extendPressSurface(index == 0 ? ty - 10 : ty - 20, ty + h + 21);
            ty += h + 20;
        }
        y = std::max(top + h0, ty) + blockGap;
    }

    for (size_t start = 0; start < sections.imageRow.size(); start += size_t(geometry.columns)) {
        const size_t end = std::min(sections.imageRow.size(), start + size_t(geometry.columns));
        double rowHeight = 0;
        for (size_t index = start; index < end; ++index) {
            const double x = M + double(index - start) * (geometry.columnWidth + FrontPageGeometry::gutter);
            rowHeight = std::max(rowHeight, placeCard(sections.imageRow[index].id, Style::imageRow, geometry.columnWidth,
                QPointF(x, y), geometry.horizontalImage, focus));
        }
        y += rowHeight + 24;
    }

    m_trendingLabel->setVisible(!sections.trending.empty());
    if (!sections.trending.empty()) {
        const double top = sections.hero ? y + 40 : y;
        m_trendingLabel->setGeometry(rounded(QRectF(M, top, C, 20)));
        rules.emplace_back(M, top + 32, C, 1);
        y = placeTrending(sections.trending, top + 64, rules, focus);
    }

    // The top channels and the footer come after the cards a pass that stopped short left.
    const bool channels = !m_channelCards.empty() && !m_stoppedShort;
    m_channelsLabel->setVisible(channels);
    for (FrontTopChannelCard* card : m_channelCards)
        card->setVisible(channels);
    if (channels) {
        m_channelsLabel->setGeometry(rounded(QRectF(M, y + 40, C, 20)));
        double rowTop = y + 76;
        const size_t columns = size_t(geometry.channelColumns);
        for (size_t start = 0; start < m_channelCards.size(); start += columns) {
            const size_t end = std::min(m_channelCards.size(), start + columns);
            double rowHeight = 0;
            for (size_t index = start; index < end; ++index)
                rowHeight = std::max(rowHeight, m_channelCards[index]->arrange(geometry.channelWidth));
            for (size_t index = start; index < end; ++index) {
                const double x = M + double(index - start) * (geometry.channelWidth + FrontPageGeometry::channelGap);
                m_channelCards[index]->setGeometry(rounded(QRectF(x, rowTop, geometry.channelWidth, rowHeight)));
                focus.push_back(m_channelCards[index]);
            }
            rowTop += rowHeight + FrontPageGeometry::channelGap;
        }
        y = rowTop + 40;
    }

    for (const std::vector<FeedItem>& page : m_state.frontPageContinuations())
        y = placeTrending(FrontPageSections(page, m_brokenImages, true).trending, y, rules, focus);

    const bool footer = !m_items.empty() && m_state.frontPageValidated() && !m_stoppedShort;
    m_moreLabel->setVisible(footer);
    m_moreButton->hide();
    if (footer) {
        QString text;
        if (m_state.isLoadingMore())
            text = tr("Loading more posts…");
        else if (m_state.loadMoreError())
            text = *m_state.loadMoreError();
        else if (!m_state.hasMore())
            text = tr("You’ve reached the end of your posts.");
        m_moreLabel->setText(text);
        m_moreLabel->setGeometry(rounded(QRectF(M, y + 16, C, 20)));
        if (m_state.hasMore() && !m_state.isLoadingMore()) {
            m_moreButton->setText(m_state.loadMoreError() ? tr("Try again") : tr("Load more posts"));
            m_moreButton->resize(m_moreButton->sizeHint());
            m_moreButton->move(int(std::round((W - m_moreButton->width()) / 2)), int(std::round(y + (m_state.loadMoreError() ? 44 : 12))));
            m_moreButton->show();
            focus.push_back(m_moreButton);
        }
        y += 84;
    }

    for (size_t index = 1; index < focus.size(); ++index)
        QWidget::setTabOrder(focus[index - 1], focus[index]);
    std::vector<QWidget*> cards;
    std::copy_if(focus.begin(), focus.end(), std::back_inserter(cards),
        [this](const QWidget* widget) { return widget != m_retryButton && widget != m_moreButton; });
    m_cardFocus->setWidgets(cards);

    const QSet<FrontPageCard*> placed(m_placed.begin(), m_placed.end());
    for (const auto& [id, card] : m_cards) {
        if (placed.contains(card)) {
            card->applyFrame();
            card->show();
        } else {
            card->hide();
        }
    }

    // Until the pass is whole the page never gets shorter, so the scroll position holds.
    m_contentHeight = m_stoppedShort ? std::max(y + pageTop, double(m_document->height())) : y + pageTop;
    m_document->setRules(std::move(rules));
    m_document->resize(int(std::round(W)), int(std::ceil(std::max(m_contentHeight, double(m_scrollArea->viewport()->height())))));
    // A step already due stays due: were each pass to put it off again, a page asked to arrange
    // itself more often than a step waits would never get to the cards below the screen.
    if (m_stoppedShort && !m_nextStep.isActive())
        m_nextStep.start(step ? 0 : paintWaitMs);
    else if (!m_stoppedShort)
        m_nextStep.stop();

    trackImpressions();
    holdCoversNearView();
    QPointer<FrontPageViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->loadMoreIfNeeded();
    });
}
