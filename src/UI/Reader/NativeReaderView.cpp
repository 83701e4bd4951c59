/*
 * Shows one article as a text document in a text view and lays real widgets (players, pictures,
 * tables, buttons) over the characters that reserve their space. present() clears the previous
 * article, sets colours, margins and cell sizes, and then hands the text to the view, whose layout
 * callback runs positionAttachmentViews() to put the widgets in place. clear() raises
 * m_generation, and work that finishes later compares it to learn whether its article is still
 * shown. Highlights and selections pass between rendered and source ranges through the source map
 * of the main text or of a table.
 */
#include "UI/Reader/NativeReaderView.h"

#include "Platform/NotificationCenter.h"
#include "Platform/ReduceMotion.h"
#include "Reader/ExtractedArticle.h"
#include "Reader/NativeReaderRenderer.h"
#include "Reader/ReaderAttachmentCell.h"
#include "Reader/ReaderSelectionError.h"
#include "Reader/ReaderTextFormat.h"
#include "Support/DetachedTask.h"
#include "Support/ImageLoader.h"
#include "Support/RunInBackground.h"
#include "Support/NotificationNames.h"
#include "Support/Theme.h"
#include "UI/Foundation/ArticleImageView.h"
#include "UI/Foundation/LoadingSkeletonView.h"
#include "UI/Foundation/ScrollToTop.h"
#include "UI/Reader/MediaPlayerView.h"
#include "UI/Reader/PinnedVideoController.h"
#include "UI/Reader/PinnedVideoOverlay.h"
#include "UI/Reader/ReaderMediaPlayer.h"
#include "UI/Reader/ReaderPlayerQueue.h"
#include "UI/Reader/ReaderWebModule.h"
#include "UI/Reader/ReaderTableView.h"
#include "UI/Reader/ReaderHighlightAnnotations.h"
#include "UI/Reader/ReaderTextView.h"
#include "UI/Reader/ReaderVideoPlaceholderView.h"
#include "UI/Reader/VideoActionButton.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QWheelEvent>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr qreal columnWidth = 658;
constexpr int contentTop = 42;

// Finds the view by the attachment's range, which is its identity in these lists. Null means that
// no view has been made for it, or that it has been taken out of the list.
template <class View>
View* viewAt(const std::vector<std::pair<ReaderAttachment, View*>>& list, const TextRange& range)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.first.range == range; });
    return it == list.end() ? nullptr : it->second;
}

// Whether the text's layout has reached the character at `position`.
bool isLaidOut(const QTextDocument& text, qint64 position)
{
    const QTextLayout* layout = text.findBlock(int(position)).layout();
    return layout && layout->lineCount() > 0;
}

// The text of `article` built on a worker thread for the application's palette, then handed to
// `home`, the thread that shows it.
QCoro::Task<std::shared_ptr<NativeReaderRenderer>> builtInBackground(FeedItem item,
    std::shared_ptr<const ExtractedArticle> article, std::optional<QString> fallbackImage, bool includeLeadImage,
    QThread* home)
{
    // The image loader lives on this thread: the lead picture it may hold is looked up here.
    const std::optional<QUrl> lead = NativeReaderRenderer::leadImageAddress(item, *article, fallbackImage);
    const QImage cachedLead = lead ? ImageLoader::shared().cachedImage(*lead) : QImage();
    // Named: the compiler destroys a temporary inside a wait twice.
    auto build = [item, article, fallbackImage, includeLeadImage, lead, cachedLead, home,
                     palette = QGuiApplication::palette()] {
        auto built = std::make_shared<NativeReaderRenderer>(palette);
        // The worker must not touch the image loader, so this lookup answers from the one picture
        // fetched above and gives a null image for any other address.
        built->build(item, *article, fallbackImage, includeLeadImage,
            [lead, cachedLead](const QUrl& url) { return url == lead ? cachedLead : QImage(); });
        // Qt lets an object be moved only from the thread it lives on, so the worker hands the
        // result over itself, as its last step.
        built->moveToThread(home);
        return built;
    };
    QFuture<std::shared_ptr<NativeReaderRenderer>> building = runInBackground(*QThreadPool::globalInstance(), std::move(build));
    std::shared_ptr<NativeReaderRenderer> renderer = co_await building;
    // The future's results let go of their copy now, not when the watcher of the wait goes: the
    // view frees a text no longer shown on another thread only when it holds the last copy.
    building.takeResult();
    co_return renderer;
}

// A short article in the forms most articles take: a title, a heading, and a paragraph with
// emphasis and a strong word.
std::shared_ptr<const ExtractedArticle> sampleArticle()
{
    QString text;
    // Appends the words to the shared text and returns a record of where they start and how long
    // they are: the heading, added first, gives t0:19; and the paragraph's records start from 19.
    const auto words = [&text](const QString& added) {
        const qsizetype start = text.size();
        text += added;
        return QStringLiteral("t%1:%2;").arg(start).arg(added.size());
    };
    // Wraps the records of the children in an element whose tag is preceded by its length: the
    // heading comes out as e2:h20:t0:19;) with the tag h2, its text record and the closing
    // bracket.
    const auto element = [](const QString& tag, const QString& children) {
        return QStringLiteral("e%1:%2").arg(tag.size()).arg(tag) + QStringLiteral("0:") + children + QLatin1Char(')');
    };
    QString nodes = element(QStringLiteral("h2"), words(QStringLiteral("The harbour at dawn")));
    nodes += element(QStringLiteral("p"),
        words(QStringLiteral("Boats come in with the tide, ")) + element(QStringLiteral("em"), words(QStringLiteral("slowly")))
            + words(QStringLiteral(" and ")) + element(QStringLiteral("strong"), words(QStringLiteral("all at once")))
            + words(QStringLiteral(", 1 to 9.")));
    auto article = std::make_shared<ExtractedArticle>();
    article->byline = QStringLiteral("A Writer");
    article->nativeDocument = NativeReaderDocument::fromNodes(text, nodes);
    article->html = QStringLiteral("<h2>The harbour at dawn</h2><p>Boats come in with the tide.</p>");
    return article;
}

// About as much text as the layout does again in a few milliseconds: text whose colours are
// right already costs only a look.
constexpr int recolorBudget = 50000;

// Ranges that only touch do not overlap: one ending at 5 and one starting at 5 compare 5 < 5,
// which is false. By the same test an empty range overlaps nothing.
bool overlaps(const TextRange& a, const TextRange& b)
{
    return std::max(a.location, b.location) < std::min(a.end(), b.end());
}

} // namespace

NativeReaderView::NativeReaderView(QWidget* parent)
    : QWidget(parent)
    , loadImage(sharedReaderImageLoad())
    , m_textView(new ReaderTextView(this))
    , m_placeholder(new QLabel(this))
    , m_skeleton(new LoadingSkeletonView(LoadingSkeletonView::Style::article, this))
    , m_waitingPlayers(new ReaderPlayerQueue(this))
    , m_recolorTimer(new QTimer(this))
{
    openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->viewport()->setBackgroundRole(QPalette::Base);
    m_textView->viewport()->setAutoFillBackground(true);

    m_textView->setAccessibleName(tr("Article"));
    // The callbacks hold a QPointer and test it, so a call that comes after this view is gone does
    // nothing.
    QPointer<NativeReaderView> self(this);
    m_textView->onFocus = [self] {
        if (self)
            self->focusSelection(self->m_textView);
    };
    // This callback keeps the widgets on their characters: whenever the text view reports a
    // layout, all frames are computed again.
    m_textView->onLayout = [self] {
        if (self)
            self->positionAttachmentViews();
    };
    // An empty rectangle tells the queue that the layout has not reached the player's character
    // yet. Otherwise the place is in viewport coordinates, the same ones setSight() is given.
    m_waitingPlayers->placeOf = [this](const ReaderAttachment& attachment) {
        const QRectF frame = m_textView->attachmentRect(attachment.range.location);
        return frame.isNull() ? QRect() : m_textView->toViewport(frame).toAlignedRect();
    };
    // addPlayer() leaves the new player hidden, so the views are placed again at once to give it a
    // frame and show it.
    m_waitingPlayers->make = [this](const ReaderAttachment& attachment) {
        addPlayer(attachment);
        positionAttachmentViews();
    };
    connect(m_textView, &QTextBrowser::anchorClicked, this, &NativeReaderView::openLink);
    connect(m_textView, &QTextEdit::selectionChanged, this, [this] { textSelectionChanged(m_textView); });
    // A change of the pinned video can change cell sizes; going through resizeAttachments() lays
    // out just the lines whose cells differ.
    NotificationCenter::shared().observe(NotificationName::pinnedVideoChanged, this, [this](QObject*) { resizeAttachments(); });

    m_placeholder->setWordWrap(true);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->setTextFormat(Qt::PlainText);
    m_placeholder->setFont(Theme::ui(Theme::controlFontSize));
    m_placeholder->hide();
    m_skeleton->hide();
    // Single shot with no delay: each start gives one more step of recolorParts() after the events
    // already waiting, and recolorParts() starts it again while work is left.
    m_recolorTimer->setSingleShot(true);
    m_recolorTimer->setInterval(0);
    connect(m_recolorTimer, &QTimer::timeout, this, &NativeReaderView::recolorParts);
    applyColors();
}

NativeReaderView::~NativeReaderView()
{
    // The same teardown as between two articles, run while the child widgets still exist: the base
    // class would delete them only after this body, without stopping players or detaching the text
    // first.
    clear();
}

QAbstractScrollArea* NativeReaderView::scrollView() const
{
    return m_textView;
}

// Shows one of the three faces and hides the other two; the argument is compared by pointer with
// the text view, the message label and the skeleton.
void NativeReaderView::showFace(QWidget* face)
{
    m_textView->setVisible(face == m_textView);
    m_placeholder->setVisible(face == m_placeholder);
    m_skeleton->setVisible(face == m_skeleton);
}

void NativeReaderView::showLoading()
{
    clear();
    showFace(m_skeleton);
}

void NativeReaderView::showMessage(const QString& text)
{
    clear();
    m_placeholder->setText(text);
    showFace(m_placeholder);
    // The label's height depends on its new text, so the geometry is worked out again without a
    // real resize. The handler ignores its argument, which is why null will do.
    resizeEvent(nullptr);
}

void NativeReaderView::resizeEvent(QResizeEvent*)
{
    // A change of height alone leaves the layout width as it is, so the text is not laid out again
    // and only the geometry below is updated.
    if (const int width = layoutWidth(); width != m_textView->lineWrapColumnOrWidth()) {
        // Margins and cells for a new width are set before the text is laid out at it.
        prepareWidth(width);
        m_textView->setLayoutWidth(width);
    }
    m_textView->setGeometry(rect());
    m_skeleton->setGeometry(rect());
    // The message keeps 32 points free at each side and grows to 380 at most: a view 400 wide
    // gives 336, one 600 wide gives 380, and a very narrow one still gives 1.
    const int labelWidth = std::max(1, std::min(width() - 64, 380));
    const int labelHeight = m_placeholder->heightForWidth(labelWidth);
    m_placeholder->setGeometry((width() - labelWidth) / 2, (height() - labelHeight) / 2, labelWidth, labelHeight);
}

void NativeReaderView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

// Runs at construction, on a palette change and from present(). It sets the colours of the widgets
// directly, but those stored in the article's text have to be rewritten, which recolorParts() does
// in steps from the list built here.
void NativeReaderView::applyColors()
{
    // This view's palette is the new one already; its children learn of it only after it.
    const QPalette colors = palette();
    QPalette text;
    text.setColor(QPalette::Base, Theme::appBackground().resolve(colors));
    // A social post's links are blue and not underlined; an article's are the text's colour.
    text.setColor(QPalette::Link, m_socialPost ? QColor(0x0a, 0x84, 0xff) : Theme::gray(12).resolve(colors));
    m_textView->setPalette(text);
    QPalette message;
    message.setColor(QPalette::WindowText, Theme::gray(11).resolve(colors));
    m_placeholder->setPalette(message);
    m_textView->viewport()->update();
    // An unfinished recolouring is started over even when setPalette() returns false, because its
    // list may belong to an earlier article or palette.
    if (!m_renderer || (!m_renderer->setPalette(colors) && !m_recoloring))
        return;
    // What is in view first; then every text from its start, passing over what is done.
    QTextDocument& content = m_renderer->content();
    // The character at the top of the visible area. present() calls this before the text is shown,
    // when there is no such place, and then the start is used; max() also turns the -1 of a failed
    // hit test into 0.
    const int top = m_textView->document() == &content
        ? std::max(0, content.documentLayout()->hitTest(m_textView->visibleTextRect().topLeft(), Qt::FuzzyHit))
        : 0;
    // The main text is listed twice: from the visible top to its end, and then from 0 for what
    // lies above. With the top at character 8000, the second pass recolours 0 to 8000 and finds
    // the rest done.
    Recoloring recoloring { m_generation, colors, { { &content, top }, { &content, 0 } } };
    for (QTextDocument* table : m_renderer->tableTexts())
        recoloring.parts.push_back({ table, 0 });
    m_recoloring = std::move(recoloring);
    recolorParts();
}

void NativeReaderView::recolorParts()
{
    // A long text is coloured a part per turn of the event loop: the layout does each part
    // again at once, and the window never waits for all of it.
    int budget = recolorBudget;
    // One budget is shared by all parts of a turn, so what a short table leaves over goes to the
    // next text. A list made for an earlier article fails the generation test and is dropped
    // below.
    while (m_recoloring && m_recoloring->generation == m_generation && !m_recoloring->parts.empty() && budget > 0) {
        auto& [text, from] = m_recoloring->parts.front();
        if (!text) {
            m_recoloring->parts.erase(m_recoloring->parts.begin());
            continue;
        }
        const ReaderTextFormat::Recolored step = ReaderTextFormat::recolor(*text, m_recoloring->palette, from, budget);
        budget -= step.colored;
        // This writes through the reference into the stored part, so the next call resumes there.
        // It must come before the erase below, after which the reference no longer points at this
        // part.
        from = step.end;
        if (step.end >= text->characterCount())
            m_recoloring->parts.erase(m_recoloring->parts.begin());
    }
    // Work left for the same article waits for the next turn. In the other cases the list is
    // reset, which also tells applyColors() that nothing is pending.
    if (m_recoloring && m_recoloring->generation == m_generation && !m_recoloring->parts.empty())
        m_recolorTimer->start();
    else
        m_recoloring.reset();
}

// Watches the players and their child widgets, on which passWheelToArticle() installs it, so that
// the article still scrolls while the pointer is over a player.
bool NativeReaderView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        // A web player makes the widget that takes its input when its page loads.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            passWheelToArticle(child);
    } else if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        // Mostly vertical turns go to the article: a delta of (10, 120) is passed on, while (120,
        // 10), equal amounts and turns with Shift held stay with the player.
        if (std::abs(delta.y()) > std::abs(delta.x()) && !(wheel->modifiers() & Qt::ShiftModifier)) {
            QWidget* target = m_textView->viewport();
            // The event is built anew because its local position has to be in the coordinates of
            // the article's viewport; everything else is taken over from the original.
            QWheelEvent passed(target->mapFromGlobal(wheel->globalPosition()), wheel->globalPosition(), wheel->pixelDelta(),
                wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(target, &passed);
            // Reporting the event as handled keeps it from the player, which would otherwise react
            // to the same turn as the article.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Covers the player and the descendants it has now; those added later arrive through ChildAdded in
// eventFilter(). Calling it again for a restored player is fine, as Qt keeps one registration per
// filter object.
void NativeReaderView::passWheelToArticle(QWidget* player)
{
    player->installEventFilter(this);
    for (QWidget* child : player->findChildren<QWidget*>())
        child->installEventFilter(this);
}

// Centres the text column by the margins of the document's root frame, and makes room for the
// author header above the text. Both header and margins follow from the width alone, so this runs
// again for each new width.
void NativeReaderView::applyMargins(QTextDocument& text, int width)
{
    // A width of 900 gives (900 - 658) / 2 = 121 on each side; a width of 600 would give -29 and
    // gets the minimum of 16, so the text is then narrower than the column.
    const qreal margin = std::max((width - columnWidth) * 0.5, qreal(16));
    qreal top = contentTop;
    m_authorFrame = QRectF();
    if (m_authorView && arrangeAuthorHeader) {
        const qreal headerWidth = std::max(width - 2 * (margin + 35), qreal(1));
        const qreal headerHeight = arrangeAuthorHeader(m_authorView, headerWidth);
        // Kept in the coordinates of the text; positionAttachmentViews() turns it into viewport
        // coordinates. With a margin of 121 the header starts at 154 and is 588 wide, and a height
        // of 60 moves the text's top from 42 to 126.
        m_authorFrame = QRectF(margin + 33, contentTop, headerWidth, headerHeight);
        top = contentTop + headerHeight + 24;
    }
    QTextFrameFormat frame = text.rootFrame()->frameFormat();
    // Setting a frame format makes the document lay out again, so equal margins are left alone.
    // The bottom margin is compared with top because both get the same value.
    if (frame.leftMargin() == margin && frame.rightMargin() == margin && frame.topMargin() == top && frame.bottomMargin() == top)
        return;
    frame.setLeftMargin(margin);
    frame.setRightMargin(margin);
    frame.setTopMargin(top);
    frame.setBottomMargin(top);
    text.rootFrame()->setFrameFormat(frame);
}

int NativeReaderView::layoutWidth() const
{
    // As wide as the viewport beside a shown scroll bar, whether it shows or not: a long text
    // that makes the bar appear is not laid out a second time for the narrower viewport.
    const QScrollBar* bar = m_textView->verticalScrollBar();
    const bool barTakesSpace = m_textView->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
        && !bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar);
    const int barWidth = barTakesSpace ? bar->sizeHint().width() : 0;
    return std::max(width() - barWidth, 1);
}

void NativeReaderView::prepareWidth(int width)
{
    if (width <= 0 || !m_renderer)
        return;
    // The margins come first because sizeAttachmentCells() reads the left margin back from the
    // document through textColumn().
    applyMargins(m_renderer->content(), width);
    // The new width lays every line out again: no cell needs its own invalidation.
    sizeAttachmentCells(width);
}
// Works out the space each attachment takes for a layout of this width and stores it in the
// attachment's cell. The result lists the positions of the cells whose size changed, so that a
// caller can lay out those lines alone; tables not reached yet are left out of it.
std::vector<qint64> NativeReaderView::sizeAttachmentCells(qreal bounds)
{
    std::vector<qint64> changed;
    if (!m_renderer)
        return changed;
    // At a width of 900 the margins of 121 leave a column of 658: full-width attachments get all
    // of it and the others 588. The lower limits keep sizes positive in a tiny view.
    const qreal column = textColumn(bounds);
    const qreal narrow = std::max(column - 70, qreal(30));
    const qreal wide = std::max(column, qreal(30));
    for (const ReaderAttachment& attachment : m_renderer->attachments()) {
        ReaderAttachmentCell& cell = *attachment.cell;
        // An icon's size does not depend on the width, so its cell stays as it is.
        if (cell.isIcon)
            continue;
        const QSizeF before = cell.cellSize();
        if (cell.isTable) {
            ReaderTableView* table = viewAt(m_tables, attachment.range);
            if (!table)
                continue;
            if (!isLaidOut(m_renderer->content(), attachment.range.location)) {
                // Laying a table out costs as much as a screen of text: a table below the first
                // screen is laid out when the text's layout gets to it, not before the first frame.
                cell.sizeWhenReached = [table = QPointer(table), column](ReaderAttachmentCell& cell) {
                    if (table)
                        cell.displaySize = table->sizeToFit(column);
                };
                continue;
            }
            // The layout has been here, so the deferred measurement is dropped and the table is
            // measured now.
            cell.sizeWhenReached = {};
            cell.displaySize = table->sizeToFit(column);
            if (cell.cellSize() != before)
                changed.push_back(attachment.range.location);
            continue;
        }
        qreal w = attachment.fullWidth ? wide : narrow;
        cell.layoutWidth.reset();
        if (m_renderer->isVideoOnly() && attachment.media && !attachment.audio) {
            // A video alone grows past the column by up to half again, centred on it.
            cell.layoutWidth = w;
            w = std::min(1.5 * w, std::max(bounds - 32, qreal(30)));
        }
        const QImage& image = cell.loadedImage;
        // A picture is not enlarged beyond its own width; a 300 wide one stays at 300 in a 658
        // column.
        if (!image.isNull())
            w = std::min(w, qreal(image.width()));
        // The height for anything without a better one, such as a picture still loading: 588 wide
        // gives 330.75. The order of the cases below matters, since a height given for the player
        // wins over the audio height and the picture's shape.
        qreal h = w * 9 / 16;
        if (cell.isRule)
            h = 1;
        else if (attachment.playerHeight)
            h = *attachment.playerHeight;
        else if (attachment.audio)
            h = 54;
        else if (!image.isNull() && image.width() > 0) {
            h = w * image.height() / image.width();
            // A full-width picture takes at most half the view's height, but may take 180 in a low
            // view. A picture of 1000 by 1500 shown 658 wide would be 987 high; in a view 800 high
            // it gets 400, and its width stays 658.
            if (attachment.fullWidth)
                h = std::min(h, std::max(height() * 0.5, qreal(180)));
        }
        cell.displaySize = { w, h };
        if (cell.cellSize() != before)
            changed.push_back(attachment.range.location);
    }
    return changed;
}

// The width between the margins now set on the document, so applyMargins() must have run for these
// bounds. It needs a renderer, and does not go below 100.
qreal NativeReaderView::textColumn(qreal bounds) const
{
    const qreal inset = m_renderer->content().rootFrame()->frameFormat().leftMargin();
    return std::max(bounds - 2 * inset, qreal(100));
}

// Used when something inside the article changes size while the width stays: a picture arrived, a
// table's content changed or the pinned video changed.
void NativeReaderView::resizeAttachments()
{
    if (!m_renderer)
        return;
    // Only the lines of the cells that changed are laid out again.
    for (const qint64 position : sizeAttachmentCells(layoutWidth()))
        m_textView->relayOut(position);
}

// Gives each widget the frame its character has in the layout and hides those without one. It can
// be called at any time once a renderer is set, and callers that add or restore a view rely on it
// to show that view.
void NativeReaderView::positionAttachmentViews()
{
    if (!m_renderer)
        return;
    if (m_authorView && !m_authorFrame.isNull())
        m_authorView->setGeometry(m_textView->toViewport(m_authorFrame).toRect());
    // Remembers which views got a frame in this pass; the pin buttons below are placed from it.
    std::vector<std::pair<TextRange, QWidget*>> placed;
    const auto place = [&](const ReaderAttachment& attachment, QWidget* view) {
        QRectF frame = m_textView->attachmentRect(attachment.range.location);
        // A view whose character the layout has not reached yet waits for it, hidden.
        if (frame.isNull()) {
            view->hide();
            return;
        }
        // A widened video is wider than its slot and is shifted to share the slot's centre: (588 -
        // 868) / 2 = -140, so it starts 140 to the left of the text's place for it.
        if (attachment.cell->layoutWidth) {
            const qreal width = attachment.cell->displaySize.width();
            frame.translate((*attachment.cell->layoutWidth - width) / 2, 0);
            frame.setWidth(width);
        }
        view->setGeometry(m_textView->toViewport(frame).toAlignedRect());
        view->show();
        placed.emplace_back(attachment.range, view);
    };
    for (const auto& [attachment, view] : m_players)
        place(attachment, view);
    for (const auto& [attachment, view] : m_embeddedPlayers)
        place(attachment, view);
    for (const auto& [attachment, view] : m_images)
        place(attachment, view);
    QWidget* viewport = m_textView->viewport();
    // Pictures within a screen of the visible part, up, down or sideways, start loading, and
    // players there are made.
    const QRect nearSight = viewport->rect().adjusted(-viewport->width(), -viewport->height(), viewport->width(), viewport->height());
    // The queue's make callback appends to m_players or m_embeddedPlayers, so the queue hears of
    // the new sight after the loops over those lists have ended.
    m_waitingPlayers->setSight(viewport->rect(), nearSight);
    for (const auto& [attachment, view] : m_tables) {
        place(attachment, view);
        if (view->isHidden())
            continue;
        // A table works in its own coordinates: placed at (20, -300) in the viewport, it gets a
        // shown area starting at (-20, 300), the part of it in view.
        view->setShownArea(viewport->rect().translated(-view->pos()));
        view->loadWithin(nearSight.translated(-view->pos()));
    }
    for (const auto& [attachment, view] : m_pinnedPlaceholders)
        place(attachment, view);

    const QRectF visible = viewport->rect();
    // Buttons stand above the scrolling text and show only while wholly in view.
    const auto showButton = [&](QWidget* button, const QRectF& inViewport) {
        // The buttons are children of this view and not of the viewport, so the frame is mapped
        // into this view. The viewport does not clip them either, which is why a button partly out
        // of view is hidden rather than cut.
        button->setGeometry(QRectF(viewport->mapTo(this, inViewport.topLeft().toPoint()), inViewport.size()).toRect());
        button->setVisible(visible.contains(inViewport));
        button->raise();
    };
    for (const auto& [attachment, button] : m_pinButtons) {
        const auto it = std::find_if(placed.begin(), placed.end(), [&](const auto& entry) { return entry.first == attachment.range; });
        // A square of 28 in the top right corner, 8 from both edges. QRect::right() is one less
        // than the real edge, hence the + 1: a player from 0 to 600 puts the button at 564 to 592.
        if (it != placed.end())
            showButton(button, QRectF(it->second->geometry().right() + 1 - 36, it->second->geometry().top() + 8, 28, 28));
        else
            button->hide();
    }
    // Runs after the placeholders were placed above, because the button follows the placeholder's
    // frame and is hidden along with it.
    for (const auto& [attachment, placeholder] : m_pinnedPlaceholders) {
        QPushButton* button = placeholder->button();
        if (placeholder->isHidden()) {
            button->hide();
            continue;
        }
        const qreal width = std::max(button->sizeHint().width(), 80);
        const QRectF box = placeholder->geometry();
        showButton(button, QRectF(box.center().x() - width / 2, box.center().y() + 6, width, 24));
    }
}

// Takes the view back to holding no article. showLoading(), showMessage(), present() and the
// destructor all begin here, and a second call finds the lists empty and the pointers null. The
// owner of the article's text goes near the end, after the widgets that belong to places in that
// text.
void NativeReaderView::clear()
{
    m_skeleton->hide();
    // From here on, image loads, builds and restore callbacks started for the old article find
    // another number and leave the view alone.
    ++m_generation;
    m_currentItem.reset();
    for (const auto& [attachment, button] : m_pinButtons)
        delete button;
    m_pinButtons.clear();
    for (const auto& [attachment, placeholder] : m_pinnedPlaceholders)
        delete placeholder;
    m_pinnedPlaceholders.clear();
    delete std::exchange(m_authorView, nullptr);
    m_waitingPlayers->clear();
    // discard() hides a native player and has it delete itself, perhaps later when its media has
    // stopped loading, so it is not deleted here. The web players below are deleted right after
    // their discard().
    for (const auto& [attachment, player] : m_players)
        player->discard();
    m_players.clear();
    for (const auto& [attachment, player] : m_embeddedPlayers) {
        player->discard();
        delete player;
    }
    m_embeddedPlayers.clear();
    for (const auto& [attachment, image] : m_images)
        delete image;
    m_images.clear();
    for (const auto& [attachment, table] : m_tables) {
        table->dispose();
        delete table;
    }
    m_tables.clear();
    m_selectedTable = nullptr;
    m_sourceHighlights.clear();
    m_markedRanges.clear();
    m_textView->annotations().update({}, std::nullopt);
    m_highlightState.reset();
    m_textView->updateLinkInteraction(std::nullopt, false);
    m_textView->highlightRanges.clear();
    m_textView->setSpokenRange(std::nullopt);
    // The view lets go of the article's text before the renderer that owns it goes.
    m_textView->showText(nullptr);
    // Exchanging leaves m_renderer null first, so that methods which test it return early; the
    // disposal object then takes over this reference to the renderer.
    m_disposal.dispose(std::exchange(m_renderer, nullptr));
    m_documentText.reset();
    m_textView->viewport()->update();
}

// Builds the text on the calling thread and shows it before returning; open() reaches the same
// present() with a text built on a worker.
void NativeReaderView::show(const FeedItem& item, const ExtractedArticle& article,
    const std::optional<QString>& fallbackImage, bool includeLeadImage)
{
    auto renderer = std::make_shared<NativeReaderRenderer>();
    renderer->build(item, article, fallbackImage, includeLeadImage);
    present(item, article, std::move(renderer));
}

// Shows the skeleton while a worker builds the text. The result is true when the article was
// presented, and false when the view was destroyed or showed something else meanwhile. Item and
// article are held by value because the caller's own may be gone when the wait ends.
QCoro::Task<bool> NativeReaderView::open(FeedItem item, std::shared_ptr<const ExtractedArticle> article,
    std::optional<QString> fallbackImage, bool includeLeadImage)
{
    showLoading();
    QPointer<NativeReaderView> self(this);
    // Read after showLoading(), whose clear() raises the number; read earlier, it would not match
    // and the finished text would be thrown away.
    const int generation = m_generation;
    // Named: the compiler destroys a temporary inside a wait twice.
    QCoro::Task<std::shared_ptr<NativeReaderRenderer>> building
        = builtInBackground(item, article, fallbackImage, includeLeadImage, thread());
    std::shared_ptr<NativeReaderRenderer> renderer = co_await std::move(building);
    // After the wait this view may no longer exist, so self is tested before any member is
    // touched.
    if (!self)
        co_return false;
    if (self->m_generation != generation) {
        self->m_disposal.dispose(std::move(renderer));
        co_return false;
    }
    self->present(item, *article, std::move(renderer));
    co_return true;
}

// Sends a small sample article through building, layout and painting into an image that is not
// shown, so that this work has run once before a real article needs it. It changes nothing in the
// view itself.
QCoro::Task<void> NativeReaderView::warmUpText()
{
    QPointer<NativeReaderView> self(this);
    FeedItem item;
    item.title = QStringLiteral("A story");
    item.feedTitle = QStringLiteral("A feed");
    item.publishedAt = QDateTime::currentDateTimeUtc();
    // Named: the compiler destroys a temporary inside a wait twice.
    QCoro::Task<std::shared_ptr<NativeReaderRenderer>> building
        = builtInBackground(item, sampleArticle(), std::nullopt, false, thread());
    const std::shared_ptr<NativeReaderRenderer> renderer = co_await std::move(building);
    if (!self)
        co_return;
    QTextDocument& text = renderer->content();
    // Setting the width makes the text lay itself out. The view may not have a real size yet,
    // hence at least 320.
    text.setTextWidth(std::max(self->layoutWidth(), 320));
    // Painting one screen is enough, so a longer text is cut at 480.
    QImage page(QSizeF(text.textWidth(), std::min(text.size().height(), 480.0)).toSize(),
        QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::transparent);
    QPainter painter(&page);
    text.drawContents(&painter, QRectF(QPointF(), page.size()));
}

// The common end of show() and open(). The order holds it together: old article out, renderer in,
// colours, tables and players, margins and cell sizes, and only then the text into the view,
// followed by the pictures.
void NativeReaderView::present(const FeedItem& item, const ExtractedArticle& article,
    std::shared_ptr<NativeReaderRenderer> renderer)
{
    clear();
    m_currentItem = item;
    showFace(m_textView);
    if (article.xPost && makeAuthorHeader) {
        m_authorView = makeAuthorHeader(item, article);
        if (m_authorView) {
            m_authorView->setParent(m_textView->viewport());
            m_authorView->show();
        }
    }
    if (article.nativeDocument)
        m_documentText = article.nativeDocument->text;
    m_renderer = std::move(renderer);
    // Set before applyColors(), which picks the link colour by it.
    m_socialPost = article.xPost.has_value();
    // A text built on a worker has the colours of the appearance it was started in.
    applyColors();

    std::vector<ReaderAttachment> pictures;
    // Sorts the attachments by how they come to life: tables get their view now, since their
    // measured size feeds the layout; players wait in the queue until they come near the visible
    // part, unless their video is pinned; pictures are collected and loaded last.
    for (const ReaderAttachment& attachment : m_renderer->attachments()) {
        if (attachment.tableRenderer)
            addTable(attachment);
        else if (attachment.playerHTML || (attachment.media && attachment.url)) {
            if (!placePinnedVideo(attachment))
                m_waitingPlayers->add(attachment);
        } else if (attachment.url)
            pictures.push_back(attachment);
    }
    // Margins and cells are set before the text has a layout, which then is made once; the
    // text view lays out what it shows at once and the rest on later turns, to the end.
    const int width = layoutWidth();
    applyMargins(m_renderer->content(), width);
    sizeAttachmentCells(width);
    m_textView->setLayoutWidth(width);
    scrollToTop(*m_textView);
    m_textView->showText(&m_renderer->content());
    m_textView->setSelectedRange({ 0, 0 });
    // Gives frames to what the first layout reached and tells the player queue what is in sight.
    positionAttachmentViews();
    // Pictures the loader holds already arrive at once, into the text laid out above.
    for (const ReaderAttachment& attachment : pictures)
        detach(loadAttachmentImage(attachment));
}

// Makes the view of a table and ties its inner text to the article's: focus, selection, links and
// highlight events of the table are handled as if they came from the main text.
void NativeReaderView::addTable(const ReaderAttachment& attachment)
{
    auto* table = new ReaderTableView(attachment.tableRenderer, loadImage, m_textView->viewport());
    // Shown once the layout gives it its place.
    table->hide();
    ReaderTextView* tableText = table->textView();
    QPointer<NativeReaderView> self(this);
    QPointer<ReaderTableView> weakTable(table);
    tableText->onFocus = [self, weakTable] {
        if (self && weakTable)
            self->focusSelection(weakTable->textView());
    };
    table->onPlayerMade = [self](QWidget* player) {
        if (self)
            self->passWheelToArticle(player);
    };
    // A table whose content grows or shrinks needs another cell size, and the text around it has
    // to move along.
    table->onContentSizeChanged = [self] {
        if (self)
            self->resizeAttachments();
    };
    // An item without an address gives an empty QUrl, which has no scheme, so openLink() ignores
    // it.
    table->onOpenInBrowser = [self] {
        if (self && self->m_currentItem)
            self->openLink(QUrl(self->m_currentItem->url.value_or(QString())));
    };
    // The handler belongs to the main text view and expects a point in its coordinates, so the
    // point is mapped out of the table. The handler is looked up at the time of the call, here and
    // below, so one set after the table was made is used too.
    tableText->onSelectionFinished = [self, weakTable](QPointF point) {
        if (self && weakTable && self->m_textView->onSelectionFinished)
            self->m_textView->onSelectionFinished(weakTable->textView()->mapTo(self->m_textView, point.toPoint()));
    };
    tableText->onRevealHighlight = [self](qint64 id) {
        if (self && self->m_textView->onRevealHighlight)
            self->m_textView->onRevealHighlight(id);
    };
    tableText->onReadHighlightNote = [self](qint64 id) {
        if (self && self->m_textView->onReadHighlightNote)
            self->m_textView->onReadHighlightNote(id);
    };
    tableText->onHighlightSelected = [self](std::optional<qint64> id) {
        if (self && self->m_textView->onHighlightSelected)
            self->m_textView->onHighlightSelected(id);
    };
    connect(tableText, &QTextBrowser::anchorClicked, this, &NativeReaderView::openLink);
    connect(tableText, &QTextEdit::selectionChanged, this, [this, tableText] { textSelectionChanged(tableText); });
    m_tables.emplace_back(attachment, table);
    markTable(*table);
}

// Rebuilds the table's marks from the state that mark() stored. The table's own source map
// translates the locations: one location may give several ranges, or none when it lies outside
// this table.
void NativeReaderView::markTable(ReaderTableView& table) const
{
    ReaderTextView* tableText = table.textView();
    tableText->highlightRanges.clear();
    if (m_highlightState) {
        for (const ArticleExtractor::LocatedHighlight& location : m_highlightState->locations) {
            const std::vector<TextRange> rendered = table.renderer().sourceMap().renderedRanges(location.range);
            tableText->highlightRanges.insert(tableText->highlightRanges.end(), rendered.begin(), rendered.end());
        }
    }
    tableText->viewport()->update();
}

// Handles a video that the pinned panel already holds. True means that the attachment is taken
// care of and must not get a second player; false leaves it to the queue.
bool NativeReaderView::placePinnedVideo(const ReaderAttachment& attachment)
{
    if (!attachment.url || !pinnedVideo || !m_currentItem || !pinnedVideo->isPinned(*m_currentItem, *attachment.url))
        return false;
    // While the controller is restoring, the player itself comes back into the text; otherwise it
    // stays in the panel and a placeholder fills its slot.
    if (pinnedVideo->restoring())
        restorePlayer(pinnedVideo->detach(), attachment);
    else
        showPinnedPlaceholder(attachment);
    return true;
}

// Makes the player for an attachment: a web player when there is player HTML, even if a media
// address exists too, and otherwise a native one, which needs the address. It stays hidden until
// positionAttachmentViews() finds its place.
void NativeReaderView::addPlayer(const ReaderAttachment& attachment)
{
    if (attachment.playerHTML) {
        auto* player = ReaderWebModule::shared().createMediaPlayer(
            *attachment.playerHTML, attachment.cell->alt, openURL, m_textView->viewport());
        player->hide();
        passWheelToArticle(player);
        m_embeddedPlayers.emplace_back(attachment, player);
        // Audio and web players with a height of their own get no pin button.
        if (!attachment.audio && !attachment.playerHeight)
            addPinButton(attachment);
        return;
    }
    auto* player = new MediaPlayerView(*attachment.url, attachment.audio, attachment.cell->alt, m_textView->viewport());
    player->hide();
    passWheelToArticle(player);
    m_players.emplace_back(attachment, player);
    if (!attachment.audio)
        addPinButton(attachment);
}

// Takes the attachment by value, because the coroutine outlives the list that present() started it
// from.
QCoro::Task<void> NativeReaderView::loadAttachmentImage(ReaderAttachment attachment)
{
    QPointer<NativeReaderView> self(this);
    const int generation = m_generation;
    const QImage image = co_await loadImage(*attachment.url);
    // The order matters: the view must still exist before its generation can be read. A picture
    // for an earlier article is dropped here, before its cell is touched.
    if (!self || self->m_generation != generation)
        co_return;
    ReaderAttachmentCell& cell = *attachment.cell;
    // The size asked of a full-width picture: 399 by 600 is too narrow and its paragraph is
    // hidden, as it is when the load fails. Other pictures are shown at any size.
    const bool bigEnough = !image.isNull() && image.width() >= 400 && image.height() >= 200;
    if (attachment.fullWidth && !cell.isIcon && !bigEnough) {
        self->dropLeadImage(attachment);
        co_return;
    }
    // Stored before resizeAttachments() below, which takes the picture's width and proportions
    // from the cell.
    cell.loadedImage = image;
    if (!image.isNull() && !cell.isIcon) {
        auto* view = new ArticleImageView(self->m_textView->viewport());
        view->setCornerRadius(7);
        cell.rendersImageInView = true;
        view->hide();
        self->m_images.emplace_back(attachment, view);
        view->setImage(image);
    } else if (!image.isNull()) {
        // The text draws an icon itself, at a size that does not change: its line is drawn again.
        self->m_textView->relayOut(attachment.range.location);
    }
    self->resizeAttachments();
    // A picture whose slot already had its size changes no line: nothing lays out again, so its
    // view is placed here rather than on the next layout change.
    self->positionAttachmentViews();
}

void NativeReaderView::dropLeadImage(const ReaderAttachment& attachment)
{
    // Only the picture's own paragraph goes: the rest of the text, its players and its marks
    // keep their places in it.
    QTextBlock block = m_renderer->content().findBlock(int(attachment.range.location));
    // An invisible block takes no space in the layout but keeps its characters, so later positions
    // do not shift as they would after a deletion.
    block.setVisible(false);
    m_textView->relayOut(attachment.range.location);
}

// All links end here, from the text and from tables. Web and mail addresses are passed on, with
// the scheme compared in lower case; others, such as file: or a relative link without a scheme, do
// nothing.
void NativeReaderView::openLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if ((scheme == u"http" || scheme == u"https" || scheme == u"mailto") && openURL)
        openURL(url);
}

// Keeps one selection among the main text and the tables: the others are emptied, and
// m_selectedTable records the table that has it, or null for the main text.
void NativeReaderView::focusSelection(ReaderTextView* view)
{
    for (const auto& [attachment, table] : m_tables) {
        // Emptying a selection emits selectionChanged and so calls textSelectionChanged(), which
        // ignores empty selections; without that test the two would hand the focus back and forth.
        if (table->textView() != view && table->textView()->selectedRange().length > 0)
            table->textView()->setSelectedRange({ 0, 0 });
    }
    if (view != m_textView && m_textView->selectedRange().length > 0)
        m_textView->setSelectedRange({ 0, 0 });
    const auto it = std::find_if(m_tables.begin(), m_tables.end(), [&](const auto& entry) { return entry.second->textView() == view; });
    m_selectedTable = it == m_tables.end() ? nullptr : it->second;
}

void NativeReaderView::textSelectionChanged(ReaderTextView* view)
{
    if (view->selectedRange().length > 0)
        focusSelection(view);
}

// Translates the current selection into a range of the article's source text, or throws the reason
// why it cannot become a highlight. The map comes from the text that holds the selection, as
// positions in a table's text mean nothing in the main one.
TextRange NativeReaderView::selectedSourceRange() const
{
    const NativeReaderRenderer* renderer = m_selectedTable ? &m_selectedTable->renderer() : m_renderer.get();
    const ReaderTextView* view = m_selectedTable ? m_selectedTable->textView() : m_textView;
    const std::optional<TextRange> source = renderer ? renderer->sourceMap().sourceRange(view->selectedRange()) : std::nullopt;
    if (!source)
        throw ReaderSelectionError(ReaderSelectionError::Kind::empty);
    // Compared in source coordinates with the locations last given to mark(), so a passage is
    // recognised whether it was marked in the main text or in a table.
    if (std::any_of(m_sourceHighlights.begin(), m_sourceHighlights.end(), [&](const TextRange& saved) { return overlaps(saved, *source); }))
        throw ReaderSelectionError(ReaderSelectionError::Kind::overlap);
    // A length of 5000 is still accepted; 5001 is too long.
    if (source->length > 5000)
        throw ReaderSelectionError(ReaderSelectionError::Kind::tooLong);
    return *source;
}

// A snapshot of the selections in the main text and then in each table, in their order. Two equal
// snapshots of the same article mean that the selected ranges are the same.
std::vector<TextRange> NativeReaderView::selectionIdentity() const
{
    std::vector<TextRange> identity { m_textView->selectedRange() };
    for (const auto& [attachment, table] : m_tables)
        identity.push_back(table->textView()->selectedRange());
    return identity;
}

void NativeReaderView::clearSelection()
{
    if (m_selectedTable)
        m_selectedTable->textView()->setSelectedRange({ 0, 0 });
    m_selectedTable = nullptr;
    m_textView->setSelectedRange({ 0, 0 });
}

// Marks the located highlights in the main text and the tables, and scrolls to the focused one.
// True when there is nothing to focus or the focus was found; false without an article, when the
// focused id is not rendered, or when its table has no view.
bool NativeReaderView::mark(const std::vector<ArticleExtractor::LocatedHighlight>& locations,
    std::optional<qint64> focusedID, const std::vector<Highlight>& highlights)
{
    if (!m_renderer)
        return false;
    m_highlightState = HighlightState { locations, focusedID, highlights };
    m_markedRanges.clear();
    m_sourceHighlights.clear();
    std::optional<TextRange> focused;
    std::map<qint64, std::vector<TextRange>> renderedByID;
    for (const ArticleExtractor::LocatedHighlight& location : locations) {
        m_sourceHighlights.push_back(location.range);
        const std::vector<TextRange> rendered = m_renderer->sourceMap().renderedRanges(location.range);
        m_markedRanges.insert(m_markedRanges.end(), rendered.begin(), rendered.end());
        // A highlight can have several locations, and each several rendered ranges; all are
        // gathered under its id, while the focus takes the first one only.
        std::vector<TextRange>& ofHighlight = renderedByID[location.id];
        ofHighlight.insert(ofHighlight.end(), rendered.begin(), rendered.end());
        if (focusedID == location.id && !focused && !rendered.empty())
            focused = rendered.front();
    }
    for (const auto& [attachment, table] : m_tables)
        markTable(*table);
    // A focus outside the text is looked for in every table, whether or not it has its view yet.
    std::optional<std::pair<ReaderAttachment, TextRange>> tableFocus;
    for (const ReaderAttachment& attachment : m_renderer->attachments()) {
        if (focused || !focusedID || tableFocus || !attachment.tableRenderer)
            continue;
        for (const ArticleExtractor::LocatedHighlight& location : locations) {
            const std::vector<TextRange> rendered = location.id == focusedID
                ? attachment.tableRenderer->sourceMap().renderedRanges(location.range)
                : std::vector<TextRange> {};
            if (!rendered.empty()) {
                tableFocus = std::make_pair(attachment, rendered.front());
                break;
            }
        }
    }
    m_textView->highlightRanges = m_markedRanges;
    m_textView->viewport()->update();
    updateAnnotations(std::move(renderedByID), focusedID, highlights);

    if (focused) {
        // The layout must reach the passage before it can be scrolled to.
        m_textView->ensureLaidOut(focused->end());
        const std::vector<QRectF> rects = m_textView->textRects({ *focused });
        if (!rects.empty()) {
            // The passage sits in the middle of what is visible.
            m_textView->scrollToTextY(std::max(rects.front().center().y() - m_textView->viewport()->height() / 2.0, qreal(0)));
        }
    } else if (tableFocus) {
        const auto& [attachment, range] = *tableFocus;
        ReaderTableView* table = viewAt(m_tables, attachment.range);
        if (!table)
            return false;
        m_textView->ensureLaidOut(attachment.range.end());
        const QRectF space = m_textView->attachmentRect(attachment.range.location);
        // A table already wholly visible does not make the article jump; otherwise it is brought
        // to 50 below the top.
        if (!m_textView->visibleTextRect().contains(space))
            m_textView->scrollToTextY(std::max(space.top() - 50, qreal(0)));
        // The table must have its frame before its own text is asked for rectangles and scrolled
        // to the passage.
        positionAttachmentViews();
        const std::vector<QRectF> rects = table->textView()->textRects({ range });
        if (!rects.empty())
            table->ensureVisible(int(rects.front().center().x()), int(rects.front().center().y()));
    }
    if (!focusedID || focused)
        return true;
    return tableFocus.has_value();
}

// Builds the annotations for the highlights that the main text shows. Those found only in tables,
// or nowhere, are skipped and use up no number: if the second of three is skipped, the third is
// numbered 2.
void NativeReaderView::updateAnnotations(std::map<qint64, std::vector<TextRange>> renderedByID,
    std::optional<qint64> focusedID, const std::vector<Highlight>& highlights)
{
    // Numbered in the order given, which is the order of the text.
    std::vector<ReaderHighlightAnnotation> items;
    for (const Highlight& highlight : highlights) {
        const auto rendered = renderedByID.find(highlight.id);
        if (rendered == renderedByID.end() || rendered->second.empty())
            continue;
        items.push_back({ highlight, int(items.size()) + 1, std::move(rendered->second) });
    }
    // Passages the layout has not reached get their tabs when it does.
    m_textView->annotations().update(std::move(items), focusedID);
}

void NativeReaderView::hoverHighlight(std::optional<qint64> id)
{
    m_textView->annotations().hoverHighlight(id);
}

// The selection is dropped before positionControls(), which is called last so that the controls
// follow the new state; the two methods below keep the same order.
void NativeReaderView::dismissHighlightAnnotations()
{
    ReaderHighlightAnnotations& annotations = m_textView->annotations();
    annotations.selectedID.reset();
    annotations.dismissHover();
    annotations.positionControls();
}

void NativeReaderView::selectHighlight(std::optional<qint64> id)
{
    ReaderHighlightAnnotations& annotations = m_textView->annotations();
    annotations.selectedID = id;
    annotations.positionControls();
}

void NativeReaderView::setShowAllAnnotations(bool show)
{
    ReaderHighlightAnnotations& annotations = m_textView->annotations();
    annotations.showAllAnnotations = show;
    annotations.positionControls();
}

// Marks the words being spoken and, when following, scrolls them into view. Nothing is scrolled
// without a range, while the words are comfortably visible, or after the person has scrolled away
// from the previous ones.
void NativeReaderView::showSpokenRange(std::optional<TextRange> range, bool follow)
{
    // Read first, because the next call replaces it; where the last words stood decides below
    // whether to follow.
    const std::optional<TextRange> previous = m_textView->spokenRange();
    m_textView->setSpokenRange(range);
    if (!range || !follow)
        return;
    m_textView->ensureLaidOut(range->end());
    const std::vector<QRectF> target = m_textView->textRects({ *range });
    if (target.empty())
        return;
    const QRectF visible = m_textView->visibleTextRect();
    // The lowest 72 points do not count as comfortable, so scrolling starts before the words reach
    // the bottom edge: of 600 visible, 528 count.
    const QRectF comfortable(visible.x(), visible.y(), visible.width(), std::max(visible.height() - 72, qreal(1)));
    if (previous) {
        const std::vector<QRectF> last = m_textView->textRects({ *previous });
        // The reader scrolled away from the words: following waits until they are back in view.
        if (!last.empty() && !last.front().intersects(comfortable))
            return;
    }
    if (comfortable.contains(target.front()))
        return;
    // The text may just have been laid out further, and the bar's maximum must include it, or the
    // target below would be cut short.
    m_textView->updateScrollRange();
    QScrollBar* bar = m_textView->verticalScrollBar();
    // Puts the words three tenths down the comfortable area: a top at 2000 with a height of 528
    // gives 2000 - 158.4, so 1841, kept within the bar's range.
    const int y = int(std::min(std::max(qreal(0), target.front().top() - 0.3 * comfortable.height()), qreal(bar->maximum())));
    if (ReduceMotion::shared().isEnabled()) {
        bar->setValue(y);
        return;
    }
    // Without a start value the animation begins at the bar's current position. The bar owns it,
    // and it deletes itself when it ends.
    auto* glide = new QPropertyAnimation(bar, "value", bar);
    glide->setDuration(350);
    glide->setEndValue(y);
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

// Pauses players in the text, in tables and on web pages. A pinned video goes on, because
// pinVideo() has taken it out of these lists.
void NativeReaderView::stopMedia()
{
    for (const auto& [attachment, player] : m_players)
        player->pause();
    for (const auto& [attachment, table] : m_tables)
        table->stopMedia();
    for (const auto& [attachment, player] : m_embeddedPlayers)
        player->pauseMedia();
}

void NativeReaderView::addPinButton(const ReaderAttachment& attachment)
{
    if (!pinnedVideo)
        return;
    QPointer<NativeReaderView> self(this);
    // The button remembers the range and not the player, and pinVideo() looks the player up by it
    // when pressed.
    const TextRange range = attachment.range;
    auto* button = new VideoActionButton(AppIcon::pin, tr("Pin video"), [self, range] {
        if (self)
            self->pinVideo(range);
    }, this);
    button->setAutoFillBackground(true);
    button->setBackgroundRole(QPalette::Button);
    button->hide();
    m_pinButtons.emplace_back(attachment, button);
}

// Moves a player from the text into the pinned panel and leaves a placeholder in its slot. It does
// nothing without a controller, an article, an address or a player already made for this range.
void NativeReaderView::pinVideo(TextRange range)
{
    if (!pinnedVideo || !m_currentItem || !m_renderer)
        return;
    const auto& attachments = m_renderer->attachments();
    const auto found = std::find_if(attachments.begin(), attachments.end(), [&](const ReaderAttachment& a) { return a.range == range; });
    if (found == attachments.end() || !found->url)
        return;
    const ReaderAttachment attachment = *found;
    // Taking the player out of its list gives it up here: clear() and stopMedia() work through the
    // lists and no longer reach it.
    QWidget* player = nullptr;
    if (const auto it = std::find_if(m_players.begin(), m_players.end(), [&](const auto& e) { return e.first.range == range; });
        it != m_players.end()) {
        player = it->second;
        m_players.erase(it);
    } else if (const auto web = std::find_if(m_embeddedPlayers.begin(), m_embeddedPlayers.end(),
                   [&](const auto& e) { return e.first.range == range; });
        web != m_embeddedPlayers.end()) {
        player = web->second;
        m_embeddedPlayers.erase(web);
    }
    if (!player)
        return;
    // Over the pinned panel the wheel is the panel's own.
    player->removeEventFilter(this);
    for (QWidget* child : player->findChildren<QWidget*>())
        child->removeEventFilter(this);
    std::erase_if(m_pinButtons, [&](const auto& entry) {
        if (entry.first.range != range)
            return false;
        delete entry.second;
        return true;
    });
    // Closes what was pinned before, ahead of the assignments, so that closing does not act on the
    // new player.
    pinnedVideo->close();
    pinnedVideo->player = player;
    pinnedVideo->itemKey = PinnedVideoController::key(*m_currentItem);
    pinnedVideo->url = attachment.url;
    armPinnedVideo(attachment);
    // The item and the handler are copied into the callback, so the way back to the post works
    // after this view shows another article or is gone.
    const FeedItem item = *m_currentItem;
    const std::function<void(const FeedItem&)> back = onReturnToPost;
    pinnedVideo->navigate = [item, back] {
        if (back)
            back(item);
    };
    pinnedVideo->show(m_currentItem->title);
    showPinnedPlaceholder(attachment);
    positionAttachmentViews();
}

// Gives the controller its ways back into this view: how to put the player into its slot, and
// whether this view is on screen. The controller must be set.
void NativeReaderView::armPinnedVideo(const ReaderAttachment& attachment)
{
    QPointer<NativeReaderView> self(this);
    pinnedVideo->restoreInline = playerRestoration(attachment);
    pinnedVideo->sourceIsVisible = [self] { return self && self->isVisible(); };
}

// The returned function answers whether it took the player. It refuses once the view is gone or
// another article was shown, since the slot it was made for no longer exists then.
std::function<bool(QWidget*)> NativeReaderView::playerRestoration(const ReaderAttachment& attachment)
{
    QPointer<NativeReaderView> self(this);
    const int generation = m_generation;
    return [self, generation, attachment](QWidget* player) {
        if (!self || self->m_generation != generation)
            return false;
        self->restorePlayer(player, attachment);
        self->positionAttachmentViews();
        return true;
    };
}

void NativeReaderView::showPinnedPlaceholder(const ReaderAttachment& attachment)
{
    QPointer<NativeReaderView> self(this);
    auto* placeholder = new ReaderVideoPlaceholderView([self](QPushButton* sender) {
        if (self)
            self->restorePinnedVideo(sender);
    }, m_textView->viewport());
    // Moved from the placeholder to this view, like the pin buttons, because showButton() places
    // it in this view's coordinates above the text.
    placeholder->button()->setParent(this);
    placeholder->hide();
    placeholder->button()->hide();
    m_pinnedPlaceholders.emplace_back(attachment, placeholder);
    // When an article with a pinned video is opened again, the callbacks set earlier carry an old
    // generation and would refuse the player; arming again replaces them with ones for this
    // article.
    if (m_currentItem && attachment.url && pinnedVideo && pinnedVideo->isPinned(*m_currentItem, *attachment.url))
        armPinnedVideo(attachment);
    positionAttachmentViews();
}

// Puts a player back into the text: its placeholder goes, and the player becomes a child of the
// viewport again and gets back its wheel handling and pin button. The caller has to run
// positionAttachmentViews() afterwards, since the player is left hidden.
void NativeReaderView::restorePlayer(QWidget* player, const ReaderAttachment& attachment)
{
    std::erase_if(m_pinnedPlaceholders, [&](const auto& entry) {
        if (entry.first.range != attachment.range)
            return false;
        delete entry.second;
        return true;
    });
    player->setParent(m_textView->viewport());
    player->hide();
    passWheelToArticle(player);
    // The widget's real type decides which list owns it from now on, and with it how clear() will
    // end it.
    if (auto* web = qobject_cast<ReaderMediaPlayer*>(player))
        m_embeddedPlayers.emplace_back(attachment, web);
    else if (auto* native = qobject_cast<MediaPlayerView*>(player))
        m_players.emplace_back(attachment, native);
    addPinButton(attachment);
}

void NativeReaderView::restorePinnedVideo(QWidget* sender)
{
    // Acts only for a button of one of this view's own placeholders; any other sender leaves the
    // pinned video where it is.
    const bool mine = std::any_of(m_pinnedPlaceholders.begin(), m_pinnedPlaceholders.end(),
        [&](const auto& entry) { return entry.second->button() == sender; });
    if (mine && pinnedVideo)
        pinnedVideo->restore();
}
