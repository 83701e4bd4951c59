/*
 * Builds one highlight's cell from two overlapping buttons and turns their clicks into the two
 * callbacks given at construction. The passage button fills the whole cell and alone decides its
 * size, while the details button is laid over the passage's first line on each resize. Selection
 * comes in from outside and is passed on to both buttons; the cell keeps no copy of it.
 */
#include "UI/Collections/ArticleHighlightCell.h"

#include "UI/Collections/HighlightCollectionCard.h"
#include "UI/Collections/HighlightDetailsButton.h"
#include "UI/Collections/HighlightPassageButton.h"

ArticleHighlightCell::ArticleHighlightCell(const Highlight& highlight, int number, std::function<void()> onReveal,
    std::function<void()> onDetails, QWidget* parent)
    : QWidget(parent)
    , m_onReveal(std::move(onReveal))
    , m_onDetails(std::move(onDetails))
    , m_passage(new HighlightPassageButton(this))
    // Made second, the details button lies above the passage and takes the clicks in its area.
    , m_details(new HighlightDetailsButton(this))
{
    const QString plain = QString::number(number);
    const QString quote = HighlightCollectionCard::displayQuote(highlight);

    // At least two digits, padded with zeros: 3 shows as 03, 12 as 12 and 100 as 100. The tooltips
    // and accessible names use the plain number instead.
    m_passage->setPassage(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')), quote, highlight.note);
    m_passage->setToolTip(tr("Show highlight %1 in the article").arg(plain));
    m_passage->setAccessibleName(tr("Go to highlight %1: %2").arg(plain, quote));
    m_passage->setAccessibleDescription(tr("Scroll to this passage in the article"));
    connect(m_passage, &QAbstractButton::clicked, this, &ArticleHighlightCell::revealHighlight);

    m_details->setToolTip(tr("View highlight %1, edit its note, or delete it").arg(plain));
    m_details->setAccessibleName(tr("Details for highlight %1").arg(plain));
    connect(m_details, &QAbstractButton::clicked, this, &ArticleHighlightCell::showDetails);
    setTabOrder(m_passage, m_details);
}

void ArticleHighlightCell::revealHighlight()
{
    // The cell may be made with an empty callback; calling an empty std::function would throw.
    if (m_onReveal)
        m_onReveal();
}

void ArticleHighlightCell::showDetails()
{
    if (m_onDetails)
        m_onDetails();
}

void ArticleHighlightCell::setHighlightSelected(bool selected)
{
    m_passage->setHighlightSelected(selected);
    m_details->setHighlightSelected(selected);
}

QSize ArticleHighlightCell::sizeHint() const
{
    return m_passage->sizeHint();
}

// The details button adds nothing to the height, as it lies inside the passage's area.
int ArticleHighlightCell::heightForWidth(int width) const
{
    return m_passage->heightForWidth(width);
}

void ArticleHighlightCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_passage->setGeometry(rect());
    // At the end of the content's first line, centred on it.
    const int side = HighlightDetailsButton::side;
    m_details->move(width() - int(HighlightPassageButton::sideInset) - side,
        int(HighlightPassageButton::topInset + (HighlightPassageButton::headerHeight - side) / 2));
}
