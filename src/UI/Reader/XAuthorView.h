#pragma once

#include "UI/Foundation/TextBlock.h"

#include <QRectF>
#include <QWidget>
#include <optional>

class AntialiasedLabel;
class ArticleImageView;
class FeedIconView;
struct BookmarkXAuthor;

// The header above a social post: the author's round avatar (two initials until a picture
// arrives) with the site's icon as a badge on its lower right edge, the display name in the
// headline face, a verified badge after it, and the handle below. Loads its two pictures
// itself and lays itself out for the width its owner gives; it takes no input.
class XAuthorView : public QWidget {
    Q_OBJECT
public:
    XAuthorView(const BookmarkXAuthor& author, const std::optional<QString>& faviconURL,
        const std::optional<QString>& baseURL, bool isRead, QWidget* parent = nullptr);

    // Lays the header out `width` wide, sizes the view (its origin stays) and answers the height.
    qreal arrange(qreal width);
    // The look of a pressed card: the badge ring takes the card's pressed fill.
    void setPressed(bool pressed);
    bool isPressed() const { return m_pressed; }

    // The name as drawn and where.
    const TextBlock& nameBlock() const { return m_name; }
    QRectF nameFrame() const { return m_nameFrame; }
    AntialiasedLabel* handleLabel() const { return m_handle; }
    AntialiasedLabel* initialsLabel() const { return m_initials; }
    ArticleImageView* avatarView() const { return m_avatar; }
    FeedIconView* faviconView() const { return m_favicon; }
    QWidget* badgeRing() const { return m_badgeMask; }
    FeedIconView* verifiedBadge() const { return m_verified; }
    bool hasAvatarImage() const { return m_hasAvatar; }
    bool hasFaviconImage() const { return m_hasFavicon; }

    static constexpr qreal avatarSize = 42;
    static constexpr qreal textLeft = 52.5;
    static constexpr qreal badgeSize = 17.5;
    static constexpr qreal nameLineHeight = 24.5;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadAvatar(QUrl url);
    void loadFavicon(QUrl url);
    void applyColors();

    QString m_nameText;
    QFont m_nameFont;
    bool m_isRead;
    TextBlock m_name;
    QRectF m_nameFrame;
    AntialiasedLabel* m_handle;
    QString m_handleText;
    FeedIconView* m_verified;
    ArticleImageView* m_avatar;
    AntialiasedLabel* m_initials;
    FeedIconView* m_favicon;
    QWidget* m_badgeMask;
    bool m_pressed = false;
    bool m_hasAvatar = false;
    bool m_hasFavicon = false;
};
