#include "UI/Reader/XAuthorView.h"

#include "Networking/Bookmark.h"
#include "Support/AppIcon.h"
#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"
#include "Support/Theme.h"
#include "UI/Foundation/AntialiasedLabel.h"
#include "UI/Foundation/ArticleImageView.h"
#include "UI/Foundation/FeedIconView.h"
#include "UI/Foundation/ThemeColors.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QTextBoundaryFinder>
#include <cmath>

namespace {

constexpr qreal authorBadgeGap = 22.75;
constexpr qreal authorRingInset = 1.75;
// The system's blue, as the verified mark is everywhere.
const QColor verifiedBlue(0, 122, 255);

// The first two characters as a person counts them, so an emoji or an accented letter stays whole.
QString authorInitials(const QString& name)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    qsizetype end = 0;
    for (int count = 0; count < 2; ++count) {
        const qsizetype next = finder.toNextBoundary();
        // The finder answers -1 past the end, so a one-letter name gives one initial and an empty
        // name gives none.
        if (next < 0)
            break;
        end = next;
    }
    return name.left(end).toUpper();
}

QRect authorFrame(qreal x, qreal y, qreal width, qreal height)
{
    return QRectF(x, y, width, height).toRect();
}


} // namespace

XAuthorView::XAuthorView(const BookmarkXAuthor& author, const std::optional<QString>& faviconURL,
    const std::optional<QString>& baseURL, bool isRead, QWidget* parent)
    : QWidget(parent)
    , m_nameText(author.name)
    , m_nameFont(AntialiasedLabel::smoothed(Theme::font(QStringLiteral("DieGrotesk-B-Bold"), 18.2)))
    , m_isRead(isRead)
    , m_handleText(QLatin1Char('@') + author.handle)
{
    // Mouse events pass through to the parent, so a card holding this header gets the press
    // itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(0, 0);

    // The order in which the children are made is their stacking order: the initials lie over the
    // avatar, the mask over the avatar's edge, and the site's icon over the mask.
    m_avatar = new ArticleImageView(this);
    m_avatar->setCornerRadius(avatarSize / 2);
    m_avatar->setAutoFillBackground(true);

    m_initials = new AntialiasedLabel(authorInitials(author.name), this);
    m_initials->setFont(Theme::ui(14, QFont::Medium));
    m_initials->setAlignment(Qt::AlignCenter);
    ThemeColors::set(m_initials, QPalette::WindowText, Theme::gray(11));

    m_badgeMask = new QWidget(this);
    m_badgeMask->setAutoFillBackground(true);

    m_favicon = new FeedIconView(this);
    m_favicon->setTemplateImage(AppIcons::image(AppIcon::globe, std::nullopt, 14));

    m_handle = new AntialiasedLabel(m_handleText, this);
    m_handle->setFont(Theme::ui(14));
    ThemeColors::set(m_handle, QPalette::WindowText, Theme::gray(11));

    m_verified = new FeedIconView(this);
    m_verified->setUsesCircularCrop(false);
    m_verified->setTintColor(DynamicColor::fixed(verifiedBlue));
    m_verified->setTemplateImage(AppIcons::image(AppIcon::badgeCheck, std::nullopt, badgeSize));
    m_verified->setVisible(author.verified);

    // Also sets the first colours, so it has to come after the mask and the avatar are made.
    setPressed(false);

    const QString base = baseURL.value_or(QString());
    if (const auto url = ImageLoader::resolve(author.avatar, base))
        loadAvatar(*url);
    if (const auto url = ImageLoader::resolve(faviconURL.value_or(QString()), base))
        loadFavicon(*url);
}

void XAuthorView::loadAvatar(QUrl url)
{
    QPointer<XAuthorView> self(this);
    // The lambda captures nothing and takes what it needs as arguments. Arguments are kept in the
    // coroutine's frame, whereas captures would be gone with the lambda object at the first
    // suspension.
    detach([](QPointer<XAuthorView> self, QUrl url) -> QCoro::Task<void> {
        const QImage image = co_await ImageLoader::shared().image(url, false);
        // The view may have been deleted during the wait, and a picture that could not be had is
        // null; in that case the initials stay.
        if (!self || image.isNull())
            co_return;
        self->m_avatar->setImage(image);
        self->m_initials->hide();
        self->m_hasAvatar = true;
    }(self, std::move(url)));
}

void XAuthorView::loadFavicon(QUrl url)
{
    QPointer<XAuthorView> self(this);
    detach([](QPointer<XAuthorView> self, QUrl url) -> QCoro::Task<void> {
        const QImage image = co_await ImageLoader::shared().image(url, false);
        // As for the avatar: without a picture the globe stays.
        if (!self || image.isNull())
            co_return;
        self->m_favicon->setImage(image);
        self->m_hasFavicon = true;
    }(self, std::move(url)));
}

qreal XAuthorView::arrange(qreal width)
{
    const qreal column = width - textLeft;
    // isHidden() tells whether the badge itself was turned off; isVisible() would also be false
    // while the parent is not shown yet. At a width of 300 the column is 247.5, and 224.75 with
    // the badge.
    const qreal nameWidth = m_verified->isHidden() ? column : column - authorBadgeGap;
    // Keeps the widths positive when the view is narrower than the text's left inset.
    const qreal nameFrameWidth = std::max(nameWidth, 1.0);
    const qreal columnFrameWidth = std::max(column, 1.0);

    m_name.setText(m_nameText, m_nameFont, nameFrameWidth, {.lineHeight = nameLineHeight});
    const qreal nameHeight = std::ceil(m_name.height());
    const QFontMetricsF nameMetrics(m_nameFont);
    // Where TextBlock puts a baseline within one of its lines.
    const qreal nameBaseline = (nameLineHeight - nameMetrics.height()) / 2 + nameMetrics.ascent();

    const QFontMetricsF handleMetrics(m_handle->font());
    const qreal handleHeight = std::ceil(m_handle->sizeHint().height());
    const qreal handleBaseline = (handleHeight - handleMetrics.height()) / 2 + handleMetrics.ascent();
    const qreal nameLastBaselineFromBottom = m_name.lineCount() > 0 ? nameLineHeight - nameBaseline : 0;
    // Puts the top of the handle's capitals 9 below the name's last baseline. The first two terms
    // give that baseline, and the last two take off the space between the label's top and its
    // capitals.
    const qreal handleTop = nameHeight - nameLastBaselineFromBottom + 9 + handleMetrics.capHeight() - handleBaseline;

    const qreal textHeight = std::max(nameHeight, handleTop + handleHeight);
    const qreal height = std::max(textHeight, avatarSize);
    // The shorter of text and avatar is centred on the taller. Text 60 high gives offset 0 and an
    // avatar top of 9; text 30 high gives height 42, offset 6 and an avatar top of 0.
    const qreal offset = (height - textHeight) / 2;

    m_nameFrame = QRectF(textLeft, offset, nameFrameWidth, nameHeight);
    m_handle->setText(handleMetrics.elidedText(m_handleText, Qt::ElideRight, columnFrameWidth));
    m_handle->setGeometry(authorFrame(textLeft, handleTop + offset, columnFrameWidth, handleHeight));

    const qreal avatarTop = (height - avatarSize) / 2;
    m_avatar->setGeometry(authorFrame(2, avatarTop, avatarSize, avatarSize));
    m_initials->setGeometry(authorFrame(2, avatarTop + 8, avatarSize, std::ceil(m_initials->sizeHint().height())));
    // Reaches 1.75 past the avatar's right and bottom edges: 28.25 + 17.5 is 45.75, and the avatar
    // ends at 44.
    const QRectF ring(28.25, avatarTop + 26.25, badgeSize, badgeSize);
    m_badgeMask->setGeometry(ring.toRect());
    // Uses the size just set, so it must follow setGeometry().
    m_badgeMask->setMask(QRegion(QRect(QPoint(0, 0), m_badgeMask->size()), QRegion::Ellipse));
    // Leaves a ring of 1.75 around the icon, which is then 14 wide, the size its globe was made
    // for.
    const QRectF icon = ring.adjusted(authorRingInset, authorRingInset, -authorRingInset, -authorRingInset);
    m_favicon->setGeometry(icon.toRect());

    const qreal oneLineWidth = std::ceil(nameMetrics.horizontalAdvance(m_nameText));
    // A name too long for one line is counted as nameWidth, so the badge stops at the column's end
    // instead of running on with the text.
    const qreal badgeX = 59.75 + std::min(oneLineWidth, nameWidth);
    // Measured from the first baseline, so the badge is centred on the first line's capitals even
    // when the name wraps.
    const qreal badgeY = offset + nameBaseline - nameMetrics.capHeight() / 2 - badgeSize / 2;
    m_verified->setGeometry(authorFrame(badgeX, badgeY, badgeSize, badgeSize));

    resize(int(std::round(width)), int(std::ceil(height)));
    // An unchanged size causes no repaint by itself, though the name may have been laid out anew.
    update();
    return height;
}

void XAuthorView::setPressed(bool pressed)
{
    m_pressed = pressed;
    applyColors();
}

void XAuthorView::applyColors()
{
    // The disc takes the colour of what lies behind the header, so that it looks like a gap cut
    // around the icon. It must therefore follow the card's pressed fill.
    ThemeColors::set(m_badgeMask, QPalette::Window, m_pressed ? Theme::articleInteractionBackground() : Theme::appBackground());
    ThemeColors::set(m_avatar, QPalette::Window, Theme::appBackground());
}

void XAuthorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The gray is resolved at each paint, so a change of palette shows without a new layout.
    m_name.paint(painter, m_nameFrame, Theme::gray(m_isRead ? 10 : 12).resolve(palette()));
}
