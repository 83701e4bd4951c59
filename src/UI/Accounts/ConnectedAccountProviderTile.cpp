/*
 * Draws one provider as a clickable tile whose look follows from a single value, m_availability.
 * The constructor and setAvailability both end in applyState, which derives caption, colours,
 * enabled state, accessible name and cursor from it. Artwork and labels are child widgets that let
 * the mouse through, so the button receives the clicks, and paintEvent draws only the background
 * and the focus ring.
 */
#include "UI/Accounts/ConnectedAccountProviderTile.h"

#include "Support/DynamicColor.h"
#include "Support/Theme.h"
#include "UI/Accounts/AccountColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {
constexpr int tileHeight = 52;
constexpr int tileIconSide = 28;
constexpr qreal tileCornerRadius = 8;

const DynamicColor& tileFill()
{
    // Both colours are white and differ in opacity alone: 0.85 of 255 rounds to 217, and 0.06 of
    // 255 to 15.
    static const DynamicColor fill(QStringLiteral("connectedAccountTileFill"), QColor(255, 255, 255, qRound(0.85 * 255)),
        QColor(255, 255, 255, qRound(0.06 * 255)));
    return fill;
}

} // namespace

// The provider's artwork. A QLabel in the disabled tile would draw its disabled pixmap, and a
// connected tile, which is disabled only because a click has nothing left to do, would look
// unavailable; this draws the artwork faded only when the provider is unavailable.
class ConnectedAccountProviderTile::Artwork final : public QWidget {
public:
    explicit Artwork(QIcon icon)
        : m_icon(std::move(icon))
    {
        // Without this the artwork would be the widget under the pointer, rather than the button
        // around it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(tileIconSide, tileIconSide);
    }

    void setFaded(bool faded)
    {
        m_faded = faded;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Asking for the device pixel ratio keeps the artwork sharp on high-density screens.
        QPixmap artwork = m_icon.pixmap(size(), devicePixelRatioF());
        if (m_faded) {
            QStyleOption option;
            option.initFrom(this);
            // The style makes the faded version from the finished pixmap, so fading does not
            // depend on the widget's enabled state.
            artwork = style()->generatedIconPixmap(QIcon::Disabled, artwork, &option);
        }
        QPainter(this).drawPixmap(rect(), artwork);
    }

private:
    QIcon m_icon;
    bool m_faded = false;
};

namespace {
QLabel* transparentLabel()
{
    auto* label = new QLabel;
    // Plain text keeps a provider name or caption containing markup from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
} // namespace

// A new tile starts as unavailable with a loading caption, and so cannot be clicked until
// setAvailability supplies another state.
ConnectedAccountProviderTile::ConnectedAccountProviderTile(ConnectedAccountProvider provider, QWidget* parent)
    : QAbstractButton(parent)
    , m_provider(provider)
    , m_availability(Unavailable { tr("Loading…") })
    , m_icon(new Artwork(provider.icon(tileIconSide).image))
    , m_name(transparentLabel())
    , m_caption(transparentLabel())
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(tileHeight);
    m_name->setText(provider.displayName());
    QFont nameFont = m_name->font();
    nameFont.setWeight(QFont::Medium);
    m_name->setFont(nameFont);
    QFont captionFont = m_caption->font();
    // Scales with the application font: a 13-point font gives an 11-point caption.
    captionFont.setPointSizeF(captionFont.pointSizeF() * 11.0 / 13.0);
    m_caption->setFont(captionFont);
    // A long name or caption is cut at the tile's edge rather than widening it.
    m_name->setMinimumWidth(0);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addWidget(m_name);
    texts->addWidget(m_caption);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    // Needs the artwork and both labels, so it runs once they exist.
    applyState();
}

void ConnectedAccountProviderTile::setAvailability(Availability availability)
{
    m_availability = std::move(availability);
    applyState();
}

QString ConnectedAccountProviderTile::nameText() const
{
    return m_name->text();
}

QString ConnectedAccountProviderTile::captionText() const
{
    return m_caption->text();
}

// The tests must cover every alternative of the variant: the last branch takes whatever the first
// three leave and presents it as an unfinished setup. Only that state and Connect enable the tile.
void ConnectedAccountProviderTile::applyState()
{
    QString caption;
    DynamicColor captionColour = Theme::secondaryLabel();
    bool enabled = false;
    const auto* unavailable = std::get_if<Unavailable>(&m_availability);
    if (unavailable) {
        caption = unavailable->text;
        captionColour = Theme::tertiaryLabel();
    } else if (std::holds_alternative<Connect>(m_availability)) {
        caption = tr("Connect");
        enabled = true;
    } else if (std::holds_alternative<Connected>(m_availability)) {
        caption = tr("Connected");
        captionColour = AccountColors::green();
    } else {
        caption = tr("Finish Setup");
        captionColour = AccountColors::orange();
        enabled = true;
    }
    m_caption->setText(caption);
    AccountColors::paint(*m_caption, captionColour);
    // isEnabled also takes a disabled parent into account, so the checks below can be false even
    // when enabled is true here.
    setEnabled(enabled);
    // A connected tile cannot be clicked, yet its name reads as fully there.
    const bool fullName = isEnabled() || std::holds_alternative<Connected>(m_availability);
    AccountColors::paint(*m_name, fullName ? Theme::label() : Theme::secondaryLabel());
    // The pointer converts to true exactly when the state is Unavailable, so a connected tile,
    // though disabled, keeps its full artwork.
    m_icon->setFaded(unavailable);
    // Spoken as an action or a state: "Connect" comes before the provider's name, while ",
    // connected" follows it.
    setAccessibleName(std::holds_alternative<Connected>(m_availability)
            ? m_provider.displayName() + tr(", connected")
            : caption + u' ' + m_provider.displayName());
    if (isEnabled())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

QSize ConnectedAccountProviderTile::sizeHint() const
{
    return { 250, tileHeight };
}

void ConnectedAccountProviderTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), tileCornerRadius, tileCornerRadius);
    painter.fillPath(shape, tileFill().resolve(palette()));
    if (hasFocus()) {
        // The focus ring follows the rounded fill.
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The inset is half the pen's width of 2, so the ring is not clipped at the edge; the
        // radius shrinks by the same 1, from 8 to 7, to stay parallel to the fill.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), tileCornerRadius - 1, tileCornerRadius - 1);
    }
}
