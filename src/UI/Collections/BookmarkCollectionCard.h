#pragma once

#include "Networking/Bookmark.h"
#include "UI/Collections/CardText.h"
#include "UI/Collections/CollectionCard.h"

class XAuthorView;

// One saved page in the bookmarks collection: favicon and publisher, headline (or, for a social
// post, its author's header), the date it was saved, a short summary and its cover picture. A click opens it in the bookmark reader; the
// context menu opens the page itself in the browser.
class BookmarkCollectionCard : public CollectionCard {
    Q_OBJECT
public:
    explicit BookmarkCollectionCard(Bookmark bookmark, QWidget* parent = nullptr);

    const Bookmark& bookmark() const { return m_bookmark; }
    bool hasImage() const { return m_hasImage; }
    bool isRead() const { return m_bookmark.isRead.value_or(false); }
    const CardText& headline() const { return m_headline; }
    const CardText& summary() const { return m_summary; }
    QRectF coverFrame() const { return m_hasImage ? m_coverFrame : QRectF(); }
    const CardText& dateText() const { return m_date; }
    // The header of a saved social post, in place of the favicon, publisher and headline.
    XAuthorView* authorView() const { return m_authorView; }

    qreal arrange(qreal width) override;
    bool holdsPictures() const override { return !m_cover.isNull() || !m_favicon.isNull(); }

    // Opens the saved page in the browser, only when its address is http or https.
    void openOriginal();

    std::function<void()> onOpen;
    // Opens an address in the browser; QDesktopServices unless a test sets its own.
    std::function<void(const QUrl&)> openURL;

protected:
    void loadPictures() override;
    void dropPictures() override;
    void paintContent(QPainter& painter) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::optional<QUrl> coverURL() const;

    Bookmark m_bookmark;
    bool m_hasImage;
    bool m_coverAnswered = false;
    QImage m_cover;
    QImage m_favicon;
    QRectF m_coverFrame;
    QRectF m_faviconFrame;
    CardText m_publisher;
    CardText m_headline;
    CardText m_date;
    CardText m_summary;
    XAuthorView* m_authorView = nullptr;
    qreal m_arrangedWidth = -1;
    bool m_arrangedHasImage = false;
};
