/*
 * Walks a tree of reader nodes depth first and writes it through one text buffer into a
 * QTextDocument. The tag of a node selects its handler, and containers hand a changed copy of the
 * style to their children, so a change ends with its element. Blocks ask for a new line just when
 * the buffer is not at a line start, so nested blocks add no empty lines. A list marker is held
 * back as shared state until the item has text to stand beside. renderDocument writes the whole
 * tree and then calls finish, which has to follow the last node.
 */
#include "Reader/NativeReaderRenderer.h"

#include "Reader/NativeReaderDocument.h"
#include "Reader/ReaderAttachmentCell.h"
#include "Reader/ReaderAttachmentHandler.h"
#include "Reader/ReaderListCounter.h"
#include "Reader/ReaderNode.h"
#include "Support/BundledFonts.h"
#include "Support/URLPolicy.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lists, rules, pictures and players are not in this set because render sends them to handlers
// that break lines themselves.
bool isBlockTag(const QString& tag)
{
    static const QStringList blocks = { QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("section"),
        QStringLiteral("article"), QStringLiteral("main"), QStringLiteral("header"), QStringLiteral("footer"),
        QStringLiteral("aside"), QStringLiteral("blockquote"), QStringLiteral("pre"), QStringLiteral("figure"),
        QStringLiteral("figcaption"), QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"),
        QStringLiteral("h4"), QStringLiteral("h5"), QStringLiteral("h6") };
    return blocks.contains(tag);
}

// The units that reader text collapses; other spaces, such as no-break space, are kept.
bool isCollapsibleSpace(char16_t unit)
{
    return unit == 9 || unit == 10 || unit == 12 || unit == 13 || unit == 32;
}

// Looks at direct children alone, and a figcaption without children does not count.
bool hasVisibleCaption(const ReaderNode& figure)
{
    return std::any_of(figure.children.begin(), figure.children.end(), [](const ReaderNode& child) {
        return child.tag == u"figcaption" && !child.children.empty();
    });
}

// The direction of the first letter that has one, searching `node`'s text in order.
std::optional<bool> firstStrongDirection(const ReaderNode& node)
{
    // Digits and punctuation have no strong direction and are passed over. The node's own text
    // comes before its children, and a tree without such a letter gives nothing.
    if (node.text) {
        for (const QChar c : *node.text) {
            const QChar::Direction direction = c.direction();
            if (direction == QChar::DirL)
                return false;
            if (direction == QChar::DirR || direction == QChar::DirAL)
                return true;
        }
    }
    for (const ReaderNode& child : node.children) {
        if (const std::optional<bool> found = firstStrongDirection(child))
            return found;
    }
    return std::nullopt;
}

// `style` with the writing direction `node` asks for with its "dir" attribute; nothing when it
// asks for none (most nodes: the style is then used as it is, without a copy).
std::optional<ReaderTextStyle> directed(const ReaderNode& node, const ReaderTextStyle& style)
{
    const std::optional<QString> dir = node.attribute(QStringLiteral("dir"));
    if (!dir)
        return std::nullopt;
    // A value other than the three below still returns a copy, with the inherited direction kept.
    // For "auto" the whole subtree is searched, and the inherited direction stands if no letter
    // decides.
    ReaderTextStyle result = style;
    const QString value = dir->trimmed().toLower();
    if (value == u"rtl")
        result.rightToLeft = true;
    else if (value == u"ltr")
        result.rightToLeft = false;
    else if (value == u"auto")
        result.rightToLeft = firstStrongDirection(node).value_or(style.rightToLeft);
    return result;
}

// The pointer leads into node's own children, so it holds just as long as they are neither changed
// nor destroyed.
const ReaderNode* firstChildTagged(const ReaderNode& node, QStringView tag)
{
    const auto found = std::find_if(node.children.begin(), node.children.end(),
        [tag](const ReaderNode& child) { return child.tag == tag; });
    return found == node.children.end() ? nullptr : &*found;
}

} // namespace

NativeReaderRenderer::NativeReaderRenderer()
    : NativeReaderRenderer(QGuiApplication::palette())
{
}

// Members are initialised in the order of their declaration, so m_content must be declared before
// m_buffer, and m_palette before m_formats. The formats are made from the member because the
// parameter has been moved from by then.
NativeReaderRenderer::NativeReaderRenderer(QPalette palette)
    : m_content(std::make_unique<QTextDocument>())
    , m_buffer(*m_content, m_sourceMap)
    , m_palette(std::move(palette))
    , m_formats(m_palette)
{
    // With undo on, the document would record each insertion as a step that can be taken back.
    m_content->setUndoRedoEnabled(false);
    m_content->setDocumentMargin(0);
    // No width yet: the text is laid out once a view gives it one, not while it is written.
    m_content->setPageSize(QSizeF(0, 0));
    ReaderAttachmentHandler::install(*m_content);
}

NativeReaderRenderer::~NativeReaderRenderer() = default;

// Qt lets a QObject be moved just from the thread it lives in, so this must be called there.
// Attachments with a table renderer pass the move on, which keeps tables in the same thread as the
// text around them.
void NativeReaderRenderer::moveToThread(QThread* thread)
{
    m_content->moveToThread(thread);
    for (const ReaderAttachment& attachment : m_attachments) {
        if (attachment.tableRenderer)
            attachment.tableRenderer->moveToThread(thread);
    }
}

void NativeReaderRenderer::renderDocument(const NativeReaderDocument& document)
{
    const ReaderTextStyle body = ReaderTextStyle::ofSize(bodySize);
    for (const ReaderNode& node : document.children)
        render(node, body, true);
    finish();
}

void NativeReaderRenderer::finish()
{
    m_buffer.finish();
}

void NativeReaderRenderer::render(const ReaderNode& node, const ReaderTextStyle& inherited, bool mapped)
{
    // Holds the changed style for the whole call, since the reference below may point into it.
    const std::optional<ReaderTextStyle> ownDirection = directed(node, inherited);
    const ReaderTextStyle& style = ownDirection ? *ownDirection : inherited;
    const QString& tag = node.tag;
    // A text node without text, like a tag not named here, ends in renderContainer, so its
    // children are still shown.
    if (tag == u"text" && node.text)
        renderText(node, style, mapped);
    else if (tag == u"br")
        m_buffer.lineBreak(m_formats.of(style));
    else if (tag == u"img")
        renderImage(node, style);
    else if (tag == u"video" || tag == u"audio" || tag == u"iframe")
        renderPlayer(node, style);
    else if (tag == u"hr")
        renderRule(style);
    else if (tag == u"table")
        renderTableNode(node, style, mapped);
    else if (tag == u"ol" || tag == u"ul")
        renderList(node, style, mapped);
    else
        renderContainer(node, style, mapped);
}

void NativeReaderRenderer::renderText(const ReaderNode& node, const ReaderTextStyle& style, bool mapped)
{
    const QString& text = *node.text;
    // A start so close to the limit that its last unit has no offset maps nothing.
    const bool hasOffsets = mapped && node.start
        && *node.start <= std::numeric_limits<qint64>::max() - 1 - text.size();
    // Collapsing carries over from one node to the next: "a " followed by " b" in another node
    // gives "a b", because the space already in the buffer swallows the second. At a line start,
    // leading spaces are dropped too.
    bool afterSpace = m_buffer.atLineStart();
    if (!afterSpace) {
        const QChar last = m_content->characterAt(int(m_buffer.position()) - 1);
        afterSpace = last.isSpace() || last == QChar::ParagraphSeparator;
    }
    QString kept;
    kept.reserve(text.size());
    // Grows in step with kept, one entry for each unit, so that a run can be cut from both with
    // the same bounds.
    ReaderTextBuffer::Offsets offsets;
    offsets.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t unit = text.at(i).unicode();
        const bool space = isCollapsibleSpace(unit);
        if (!style.pre && space) {
            if (afterSpace)
                continue;
            unit = u' ';
        }
        afterSpace = space;
        // A surrogate without its partner becomes one replacement character. That is one unit for
        // one, so the offsets stay right, and the loop over scripts below can rely on whole pairs.
        if (QChar::isHighSurrogate(unit) ? !(i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                                         : QChar::isLowSurrogate(unit) && !(i > 0 && text.at(i - 1).isHighSurrogate()))
            unit = QChar::ReplacementCharacter;
        kept.append(QChar(unit));
        offsets.push_back(hasOffsets ? std::optional<qint64>(*node.start + i) : std::nullopt);
    }
    // Text that collapses to nothing returns before the marker is touched, so the white space
    // between an item's tags does not bring out the marker by itself.
    if (kept.isEmpty())
        return;
    flushListMarker();
    m_pendingListMarker = false;
    // Runs in a script the bundled faces lack are drawn by that script's face, their spaces and
    // punctuation too: from the bundled face those would stand narrow and upright between the
    // other face's letters, and in slanted text vanish under them. Neutral characters go with
    // the run they stand in.
    ReaderTextStyle run = style;
    std::optional<QChar::Script> runScript;
    qsizetype start = 0;
    const auto appendRun = [&](qsizetype end) {
        // Text without a single letter of a definite script, such as "12", goes out as common
        // script.
        run.script = runScript.value_or(QChar::Script_Common);
        if (start == 0 && end == kept.size()) {
            m_buffer.append(kept, m_formats.of(run), &offsets);
        } else {
            const ReaderTextBuffer::Offsets part(offsets.begin() + start, offsets.begin() + end);
            m_buffer.append(kept.mid(start, end - start), m_formats.of(run), &part);
        }
        start = end;
    };
    for (qsizetype at = 0, next = 0; at < kept.size(); at = next) {
        // Lone surrogates were replaced above: a high one always starts a pair.
        const bool pair = kept.at(at).isHighSurrogate();
        next = at + (pair ? 2 : 1);
        const QChar::Script script = QChar::script(pair ? QChar::surrogateToUcs4(kept.at(at), kept.at(at + 1)) : kept.at(at).unicode());
        // Neutral characters do not end a run. They stay with the letters before them, and those
        // at the very start join the first run, as runScript is still empty then.
        if (script == QChar::Script_Common || script == QChar::Script_Inherited)
            continue;
        const QChar::Script face = BundledFonts::faceScript(script);
        if (runScript && *runScript != face)
            appendRun(at);
        runScript = face;
    }
    // Writes the last run, or the whole text when the face did not change. It has at least one
    // unit, since kept is not empty and each earlier run ended before the letter that began the
    // next.
    appendRun(kept.size());
}

void NativeReaderRenderer::renderContainer(const ReaderNode& node, ReaderTextStyle style, bool mapped)
{
    const QString& tag = node.tag;
    const bool block = isBlockTag(tag);
    // While a marker waits, the block does not break the line. flushListMarker does so if needed,
    // right before the marker, and the marker then shares its line with the block's first text.
    if (block && !m_pendingListMarker)
        newline(style);
    if (tag == u"th" || tag == u"strong" || tag == u"b") {
        style.bold = true;
    } else if (tag == u"em" || tag == u"i") {
        style.italic = true;
    } else if (tag == u"u") {
        style.underline = true;
    } else if (tag == u"s") {
        style.strike = true;
    } else if (tag == u"sup" || tag == u"sub") {
        // Sizes multiply when these are nested, so 16 becomes 12 and then 9, while the baseline is
        // replaced and does not add up.
        style.size *= 0.75;
        style.baseline = tag == u"sup" ? 5 : -3;
    } else if (tag == u"a") {
        // A refused address leaves the words in place without a link, and it also ends the link of
        // an enclosing element.
        style.link = safeURL(node.attribute(QStringLiteral("href")));
    } else if (tag == u"code" || tag == u"tt" || tag == u"kbd" || tag == u"samp") {
        // Inside pre the size is fixed, so code within pre stays at 12.6 and is not reduced to
        // 11.34.
        style.size = style.pre ? 12.6 : style.size * 0.9;
        style.mono = true;
    } else if (tag == u"pre") {
        style.pre = true;
        style.mono = true;
        style.size = 12.6;
        // A fresh number for each block tells two neighbouring code blocks apart even when their
        // styles are equal. Quotes draw from the same counter.
        style.codeID = ++m_decorationID;
    } else if (tag == u"blockquote") {
        style.quote = true;
        style.italic = true;
        style.quoteID = ++m_decorationID;
    } else if (tag == u"figure") {
        // Passed down for renderImage, which leaves less space under a picture when a caption
        // follows.
        style.figureHasCaption = hasVisibleCaption(node);
    } else if (tag == u"figcaption") {
        style.caption = true;
        style.italic = true;
        style.size = 14;
    } else if (tag.size() == 2 && tag.at(0) == u'h' && tag.at(1) >= u'1' && tag.at(1) <= u'6') {
        // The digit picks the entry: "h3" gives index 2 and so 17.5. The range test above keeps
        // the index between 0 and 5.
        static constexpr qreal headingSizes[] = { 26.25, 21, 17.5, 16.1, 16.1, 16.1 };
        style.heading = true;
        style.size = headingSizes[tag.at(1).unicode() - u'1'];
    }

    // Noted before the children are written, so that the margin changes below can tell an empty
    // element from a filled one and leave the paragraph before an empty one alone.
    const qint64 start = m_buffer.nextWritePosition();
    for (const ReaderNode& child : node.children)
        render(child, style, mapped);
    if (block)
        newline(style);

    // A caption's last paragraph holds the space below the whole caption.
    if (tag == u"figcaption" && m_buffer.position() > start) {
        QTextBlockFormat last = m_buffer.lastParagraph();
        last.setBottomMargin(ReaderTextFormat::captionSpacingAfter(style));
        m_buffer.setLastParagraph(last);
    }
    // A code block stands off from the text around it by more than its own lines do.
    if (tag == u"pre" && m_buffer.position() > start) {
        QTextBlockFormat first = m_buffer.paragraphAt(start);
        first.setTopMargin(first.topMargin() + 14);
        m_buffer.setParagraphAt(start, first);
        // Read after the first paragraph has been stored. In a block of one line both are the same
        // paragraph, and a copy taken earlier would undo the added top margin.
        QTextBlockFormat last = m_buffer.lastParagraph();
        ReaderTextStyle text = style;
        // The spacing is asked for as if outside pre, because the end of the block borders on
        // ordinary text and not on another line of code.
        text.pre = false;
        last.setBottomMargin(ReaderTextFormat::paragraphSpacingAfter(text) + 14);
        m_buffer.setLastParagraph(last);
    }
}

void NativeReaderRenderer::renderList(const ReaderNode& node, const ReaderTextStyle& style, bool mapped)
{
    // An item that opens with a list shows its own marker on a line of its own.
    flushListMarker();
    newline(style);
    ReaderTextStyle listStyle = style;
    listStyle.depth += 1;
    // Gathered ahead because the counter is given the number of items before it makes the first
    // marker.
    std::vector<const ReaderNode*> items;
    for (const ReaderNode& child : node.children) {
        if (child.tag == u"li")
            items.push_back(&child);
    }
    ReaderListCounter counter(node, qint64(items.size()), listStyle.depth);
    const qint64 start = m_buffer.nextWritePosition();
    for (const ReaderNode& child : node.children) {
        // Anything else placed straight in a list (a nested list, a stray run of text) is
        // shown where it stands, at the items' indent, without a marker of its own.
        if (child.tag != u"li") {
            render(child, listStyle, mapped);
            newline(listStyle);
            continue;
        }
        const ReaderNode& item = child;
        // An item's own "dir" sets the side for its marker as well as for its text.
        const ReaderTextStyle itemStyle = directed(item, listStyle).value_or(listStyle);
        const QString marker = counter.nextMarker(item);
        ReaderTextFormat format = m_formats.of(itemStyle);
        const qreal width = QFontMetricsF(format.character.font()).horizontalAdvance(marker);
        const qreal head = ReaderTextFormat::headIndent(format.paragraph);
        // The marker ends at least 6 short of the head indent, and a wide one starts further out.
        // With a head indent of 40 and a usual first line at 24, a marker 8 wide starts at 24 and
        // one 20 wide at 14. The tab stop then brings the text to the head indent, level with the
        // lines that wrap.
        ReaderTextFormat::setFirstLineIndent(format.paragraph,
            std::min(head - width - 6, ReaderTextFormat::firstLineIndent(format.paragraph)));
        ReaderTextFormat::setTabAtHeadIndent(format.paragraph);
        // Written with the item's first text, so that an item opening with a picture or a
        // player leaves no line holding only its marker.
        m_listMarker = PendingMarker { marker + u'\t', format };
        // There is room for one waiting marker. A nested list writes the outer item's marker
        // before its own items set theirs, so none is overwritten.
        m_pendingListMarker = true;
        const qint64 itemStart = m_buffer.nextWritePosition();
        for (const ReaderNode& itemChild : item.children)
            render(itemChild, itemStyle, mapped);
        // An empty item still counts in the list.
        if (m_buffer.nextWritePosition() == itemStart)
            flushListMarker();
        // A marker still unwritten is dropped here, or it would turn up in front of text after the
        // item.
        m_listMarker.reset();
        m_pendingListMarker = false;
        newline(itemStyle);
    }
    // Applies to the outermost list that wrote something, since inner lists end among the items of
    // another. A margin of 10 is raised to 14, and one of 20 is kept.
    if (listStyle.depth == 1 && m_buffer.position() > start) {
        QTextBlockFormat last = m_buffer.lastParagraph();
        last.setBottomMargin(std::max<qreal>(14, last.bottomMargin()));
        m_buffer.setLastParagraph(last);
    }
}

void NativeReaderRenderer::renderImage(const ReaderNode& node, const ReaderTextStyle& style)
{
    newline(style);
    const QString alt = node.attribute(QStringLiteral("alt")).value_or(QString());
    const qreal inset = ReaderTextFormat::columnInset;
    // The last value is 10.5 when a caption follows and 24.5 when none does.
    const QTextBlockFormat paragraph = ReaderTextFormat::paragraphOf(inset, inset, -inset, 0, 21,
        10.5 + (style.figureHasCaption ? 0 : 14));
    auto cell = std::make_shared<ReaderAttachmentCell>();
    cell->alt = alt;
    ReaderAttachment record;
    // A picture whose address is refused is still placed, with its alternative text and no
    // address, unlike a player, which is then left out.
    record.url = webURL(node.attribute(QStringLiteral("src")));
    placeAttachment(cell, paragraph, std::move(record));
}

void NativeReaderRenderer::renderPlayer(const ReaderNode& node, const ReaderTextStyle& style)
{
    newline(style);
    std::optional<QString> source = node.attribute(QStringLiteral("src"));
    // The child is consulted when the element has no "src" at all. One that is present but refused
    // is not replaced, and of several source children the first decides.
    if (!source) {
        if (const ReaderNode* child = firstChildTagged(node, u"source"))
            source = child->attribute(QStringLiteral("src"));
    }
    const std::optional<QUrl> url = webURL(source);
    if (!url)
        return;
    AttachmentRequest request;
    // Goes by the attribute and not the tag, so an iframe marked as audio can set its own height,
    // while the audio flag below follows the tag.
    if (node.attribute(QStringLiteral("data-reader-media")) == QStringLiteral("audio")) {
        bool ok = false;
        const double height = node.attribute(QStringLiteral("height")).value_or(QString()).toDouble(&ok);
        // A missing height reads as empty text and fails the conversion. The words "inf" and "nan"
        // do convert, hence the second test.
        if (ok && std::isfinite(height))
            request.playerHeight = height;
    }
    const bool audio = node.tag == u"audio";
    request.url = url;
    request.alt = node.attribute(QStringLiteral("title"))
                      .value_or(audio ? QStringLiteral("Audio player") : QStringLiteral("Video player"));
    request.media = true;
    request.audio = audio;
    request.playerHTML = node.html;
    attachment(request);
}

void NativeReaderRenderer::renderRule(const ReaderTextStyle& style)
{
    newline(style);
    // The rule makes up what the paragraph before it lacks of 35: after a margin of 14 it adds 21,
    // and after 50 nothing. At the very start there is no paragraph to ask, and it takes the full
    // 35.
    const qreal above = m_buffer.position() > 0 ? m_buffer.lastParagraph().bottomMargin() : 0;
    const qreal inset = ReaderTextFormat::columnInset;
    const QTextBlockFormat paragraph = ReaderTextFormat::paragraphOf(inset, inset, -inset, 0,
        std::max<qreal>(35 - above, 0), 35);
    auto cell = std::make_shared<ReaderAttachmentCell>();
    cell->isRule = true;
    placeAttachment(cell, paragraph, {});
}

void NativeReaderRenderer::flushListMarker()
{
    if (!m_listMarker)
        return;
    // The member is emptied before anything is written, so a second call finds no marker. The
    // separate m_pendingListMarker flag is left to the callers.
    const PendingMarker marker = *std::exchange(m_listMarker, std::nullopt);
    // The line is already in use when, for instance, the item opened with a line break's worth of
    // other content, and the marker then needs a line of its own to start.
    if (!m_buffer.atLineStart())
        m_buffer.lineBreak(marker.format);
    append(marker.text, marker.format);
}

void NativeReaderRenderer::append(const QString& text, const ReaderTextFormat& format)
{
    m_buffer.append(text, format);
}

// Calling this twice in a row breaks the line once, so handlers can ask for a new line without
// knowing what came before.
void NativeReaderRenderer::newline(const ReaderTextStyle& style)
{
    if (!m_buffer.atLineStart())
        m_buffer.lineBreak(m_formats.of(style));
}

std::optional<QUrl> NativeReaderRenderer::safeURL(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text);
    // Mail links need an address in the path: "mailto:" alone, or with nothing but a subject, does
    // not pass here and is judged as a web address.
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0 && !url.path().isEmpty())
        return url;
    return webURL(text);
}

// Pictures and players come straight here, without the exception that links have for mail
// addresses.
std::optional<QUrl> NativeReaderRenderer::webURL(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QUrl url(*text);
    return URLPolicy::isWebAddress(url) ? std::optional<QUrl>(url) : std::nullopt;
}
