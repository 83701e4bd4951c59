// The node document of the native reader: the plain text of an article and the tree of its
// elements, where every text node knows where its characters lie in that text
// (node.text === text.substr(node.start, node.text.length), counted in UTF-16 units).
// White space collapses as a browser collapses it, and blocks are separated by a line break
// that belongs to no node. One walk of an element's content cleans it (ReaderSanitizer),
// writes its markup and writes its document; the markup reads back as the same document.
//
// The article's lead image (an image alone, in a link, in a paragraph or in a figure with its
// caption, before any text) is found in the same walk and left out of the document, not of the
// markup, which says where its block lies.
//
// The tree travels to the host as one string, `nodes`, beside the text, which it does not
// repeat. Each node is written in document order, a string as its length, ":" and its units:
//   text node:  "t" start ":" length ";"   (its characters are text.substr(start, length))
//   element:    "e" tag count ":" (name value){count} children ["h" markup] ")"
// where tag, name, value and markup are strings; "h" gives a player its own markup.
var DocumentTree = (function () {
    var BLOCKS = wordSet("address article aside blockquote caption dd details div dl dt figcaption figure footer "
        + "h1 h2 h3 h4 h5 h6 header hgroup hr li main nav ol p pre section summary table tbody td tfoot th "
        + "thead tr ul");
    var PLAYERS = wordSet("video audio iframe");
    var PREFORMATTED = wordSet("pre listing xmp");
    // Elements that markup writes without content or end tag.
    var VOID = wordSet("area base basefont bgsound br col embed frame hr img input keygen link meta param source track wbr");
    // Elements whose text markup writes as it stands.
    var RAW_TEXT = wordSet("xmp iframe noembed noframes plaintext");
    // Elements whose first line break the markup parser drops.
    var LEADING_BREAK = wordSet("pre listing textarea");
    // Elements nest at most this deep in the document, which the host reads recursively: below
    // this one an element with children (a player aside) gives them to its ancestor at the
    // limit. Such depths are wrappers upon wrappers; their text stays, their own nesting goes.
    var MAX_DEPTH = 100;
    // What makes an article show something besides its text.
    var SHOWN = wordSet("img video audio iframe table hr");
    // What a block may not hold besides its lead image.
    var EMBEDS = wordSet("video audio iframe table");
    // The least size a lead picture shows at; a picture that declares less is none.
    var LEAD_MIN_WIDTH = 400;
    var LEAD_MIN_HEIGHT = 200;
    // Blocks the lead image may lie in, behind other such blocks that show nothing.
    var WRAPPERS = wordSet("div section article header main");

    var ESCAPES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "\u00A0": "&nbsp;" };
    var TEXT_ESCAPED = /[&<>\u00A0]/g;
    var VALUE_ESCAPED = /[&"\u00A0]/g;
    var COLLAPSED = /[ \t\n\r\f]+/g;
    // What collapsing changes: any white space but a single space.
    var UNCOLLAPSED = /[\t\n\r\f]| {2}/;

    function escapeCharacter(character) {
        return ESCAPES[character];
    }

    // Most text has nothing to escape: it is looked through once and kept as it is.
    function escapeText(text) {
        TEXT_ESCAPED.lastIndex = 0;
        return TEXT_ESCAPED.test(text) ? text.replace(TEXT_ESCAPED, escapeCharacter) : text;
    }

    function escapeValue(text) {
        VALUE_ESCAPED.lastIndex = 0;
        return VALUE_ESCAPED.test(text) ? text.replace(VALUE_ESCAPED, escapeCharacter) : text;
    }

    function counted(text) {
        return text.length + ":" + text;
    }

    function Writer(base) {
        this.base = base;
        this.markup = [];
        this.markupLength = 0;
        this.characters = []; // every text as it stands, as textContent reads it
        this.text = [];
        this.textLength = 0;
        this.last = "\n"; // the text's last unit; a new text begins as if after a line break
        this.preformatted = 0;
        this.depth = 0;
        this.nodes = [];
        this.shown = 0; // whether the document shows anything: visible text or a shown element
        // The elements being looked through for the lead image, innermost last, and how many of
        // them are not settled yet: of those the walk notes what it meets.
        this.candidates = [];
        this.unsettled = 0;
    }

    Writer.prototype.write = function (markup) {
        this.markup.push(markup);
        this.markupLength += markup.length;
    };

    Writer.prototype.append = function (text) {
        this.text.push(text);
        this.textLength += text.length;
        this.last = text.charAt(text.length - 1);
    };

    Writer.prototype.lineBreak = function () {
        if (this.textLength > 0 && this.last !== "\n")
            this.append("\n");
    };

    // Where the document stands, to go back to when what follows turns out to be the lead.
    Writer.prototype.mark = function () {
        return { text: this.text.length, textLength: this.textLength, last: this.last, nodes: this.nodes.length,
            shown: this.shown };
    };

    Writer.prototype.rewind = function (mark) {
        this.text.length = mark.text;
        this.textLength = mark.textLength;
        this.last = mark.last;
        this.nodes.length = mark.nodes;
        this.shown = mark.shown;
    };

    Writer.prototype.textNode = function (data, raw, search) {
        this.write(raw ? data : escapeText(data));
        this.characters.push(data);
        var visible = (this.unsettled > 0 || search) && TextAnchor.hasVisible(data);
        if (visible) {
            for (var i = 0; i < this.candidates.length; i++) {
                var candidate = this.candidates[i];
                if (candidate.settled)
                    continue;
                candidate.text = true;
                // Text beside the caption, or straight in the block.
                if (this.depth === candidate.depth || candidate.child !== candidate.caption)
                    candidate.outside = true;
                this.settle(candidate);
            }
            // Text before any image: the article has no lead image.
            if (search && search.open)
                search.open = false;
        }
        var text = data;
        if (this.preformatted === 0) {
            if (UNCOLLAPSED.test(text))
                text = text.replace(COLLAPSED, " ");
            if (text.charAt(0) === " " && (this.last === " " || this.last === "\n"))
                text = text.slice(1);
        }
        if (text === "")
            return;
        this.nodes.push("t" + this.textLength + ":" + text.length + ";");
        this.append(text);
        if (this.shown === 0 && TextAnchor.hasVisible(text))
            this.shown = 1;
    };

    Writer.prototype.children = function (parent, raw, search) {
        for (var child = parent.firstChild; child; child = child.nextSibling) {
            var type = child.nodeType;
            if (type === 3) {
                this.textNode(child.data, raw, search);
            } else if (type === 1) {
                var attributes = ReaderSanitizer.kept(child, this.base);
                if (attributes !== null)
                    this.element(child.localName, attributes, child, search);
            }
        }
    };

    // What the lead image's search learns of an element inside the blocks it looks through.
    Writer.prototype.noteElement = function (tag, attributes, element) {
        for (var i = 0; i < this.candidates.length; i++) {
            var candidate = this.candidates[i];
            if (candidate.settled)
                continue;
            if (this.depth === candidate.depth)
                candidate.child = element;
            if (tag === "figcaption" && candidate.caption === null)
                candidate.caption = element;
            if (tag === "img") {
                candidate.images += 1;
                candidate.image = candidate.image || { element: element, attributes: attributes };
                candidate.content = true;
            } else if (EMBEDS[tag]) {
                candidate.embeds = true;
                candidate.content = true;
            }
            this.settle(candidate);
        }
    };

    // A candidate that can no longer be the lead image's block, and has text or content that
    // ends the search if nothing inside it is the lead, needs no more noting.
    Writer.prototype.settle = function (candidate) {
        if ((candidate.outside || candidate.images > 1 || candidate.embeds) && (candidate.text || candidate.content)) {
            candidate.settled = true;
            this.unsettled -= 1;
        }
    };

    // The element `tag` with its clean `attributes` and the content of `element`; `search`, the
    // lead image's search in the list it stands in, if any.
    Writer.prototype.element = function (tag, attributes, element, search) {
        if (this.unsettled > 0)
            this.noteElement(tag, attributes, element);
        var candidate = null;
        if (search && search.open) {
            candidate = { mark: this.mark(), markupStart: this.markupLength, depth: this.depth + 1, images: 0,
                image: tag === "img" ? { element: element, attributes: attributes } : null, caption: null,
                child: null, text: false, outside: false, embeds: false, content: false, settled: false,
                inner: WRAPPERS[tag] ? { open: true, lead: null } : null };
            this.candidates.push(candidate);
            this.unsettled += 1;
        }
        if (SHOWN[tag])
            this.shown += 1;
        var markupFrom = this.markup.length;
        var open = "<" + tag;
        for (var i = 0; i < attributes.length; i += 2)
            open += " " + attributes[i] + "=\"" + escapeValue(attributes[i + 1]) + "\"";
        this.write(open + ">");
        var contentFrom = this.markupLength;
        var contentTo = contentFrom;
        // The element's own node, written once its content is known.
        var at = this.nodes.length;
        this.nodes.push("");

        if (tag === "br") {
            this.append("\n");
        } else {
            var block = BLOCKS[tag] === true;
            if (block)
                this.lineBreak();
            // Markup gives these no content: what a script put inside them would not come back.
            if (!VOID[tag]) {
                var first = element.firstChild;
                if (LEADING_BREAK[tag] && first && first.nodeType === 3 && first.data.charAt(0) === "\n")
                    this.write("\n");
                var preformatted = PREFORMATTED[tag] === true;
                if (preformatted)
                    this.preformatted += 1;
                this.depth += 1;
                this.children(element, RAW_TEXT[tag] === true, candidate && candidate.inner);
                this.depth -= 1;
                if (preformatted)
                    this.preformatted -= 1;
                contentTo = this.markupLength;
                this.write("</" + tag + ">");
            }
            if (block)
                this.lineBreak();
        }

        // Past the depth limit an element's own node goes, unless its markup reads back without
        // content, or it is a player.
        if (this.depth < MAX_DEPTH || contentTo === contentFrom || PLAYERS[tag] === true) {
            var head = "e" + counted(tag) + attributes.length / 2 + ":";
            for (var j = 0; j < attributes.length; j++)
                head += counted(attributes[j]);
            this.nodes[at] = head;
            if (PLAYERS[tag])
                this.nodes.push("h" + counted(this.markup.slice(markupFrom).join("")));
            this.nodes.push(")");
        }
        if (candidate)
            this.decide(candidate, element, search);
    };

    // A number of pixels as a width or height attribute gives it ("48", "48px"); null for
    // anything else, such as a share of the width.
    function declaredPixels(value) {
        var match = /^\s*(\d+(?:\.\d+)?)\s*(?:px)?\s*$/i.exec(value || "");
        return match ? parseFloat(match[1]) : null;
    }

    // Whether a picture declares a size under the least a lead picture shows at.
    function declaredTooSmallToLead(attributes) {
        var width = declaredPixels(ReaderSanitizer.attribute(attributes, "width"));
        var height = declaredPixels(ReaderSanitizer.attribute(attributes, "height"));
        return (width !== null && width < LEAD_MIN_WIDTH) || (height !== null && height < LEAD_MIN_HEIGHT);
    }

    // Once the element is written: whether it is the lead image's block, holds it, or ends the
    // search with something else the article starts with.
    Writer.prototype.decide = function (candidate, element, search) {
        this.candidates.pop();
        if (!candidate.settled)
            this.unsettled -= 1;
        var sole = candidate.images === 1 && !candidate.outside && !candidate.embeds;
        var leads = element.localName === "img" || sole;
        if (leads && declaredTooSmallToLead(candidate.image.attributes)) {
            // An author's avatar or an icon: the article starts with it, in its body.
            search.open = false;
        } else if (leads) {
            search.open = false;
            search.lead = { block: element, image: candidate.image, caption: candidate.caption,
                start: candidate.markupStart, end: this.markupLength };
            this.rewind(candidate.mark);
        } else if (candidate.inner && candidate.inner.lead) {
            search.open = false;
            search.lead = candidate.inner.lead;
        } else if (candidate.text || candidate.content) {
            search.open = false;
        }
    };

    // Writes out the content of `root`, reading relative addresses against `base` (a string;
    // without one they are dropped), inside a div of the attributes `wrapper` when given and
    // the content writes any markup. `findsLead`: the lead image is looked for and left out of
    // the document. Gives the content's markup `html`, its `textContent`, its `document`
    // {text, nodes}, whether that document `shows` anything, and its `lead`, if any:
    // {block, image: {element, attributes}, caption, start, end}, where its block's markup
    // starts and ends in `html`.
    function write(root, base, findsLead, wrapper) {
        var writer = new Writer(base);
        var search = findsLead ? { open: true, lead: null } : null;
        if (wrapper)
            writer.element("div", wrapper, root, search);
        else
            writer.children(root, false, search);
        var html = writer.markup.join("");
        // The wrapper of nothing is nothing.
        if (wrapper && html === writer.markup[0] + "</div>")
            return write(root, base, findsLead, null);
        return {
            html: html,
            textContent: writer.characters.join(""),
            document: { text: writer.text.join(""), nodes: writer.nodes.join("") },
            shows: writer.shown > 0,
            lead: search ? search.lead : null,
        };
    }

    function parse(html, base) {
        var doc = new DOMParser().parseFromString(html, "text/html");
        if (base) {
            var element = doc.createElement("base");
            element.setAttribute("href", base);
            doc.head.insertBefore(element, doc.head.firstChild);
        }
        return doc;
    }

    // The document of markup the script handed out before: parsed, cleaned and built the same
    // way every time, so that a range in its text means the same passage on every call.
    function fromHTML(html) {
        return write(parse(html, null).body, null, false, null).document;
    }

    return { write: write, parse: parse, fromHTML: fromHTML };
})();
