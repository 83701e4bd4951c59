// The node document of the native reader: the plain text of an article and the tree of its
// elements, where every text node knows where its characters lie in that text
// (node.text === text.substr(node.start, node.text.length), counted in UTF-16 units).
// White space collapses as a browser collapses it, and blocks are separated by a line break
// that belongs to no node. The document and the markup handed out beside it are written in one
// walk of the clean nodes of ReaderSanitizer; the markup reads back as the same nodes.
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

    // Writes the markup of every node it is given and the document of all but `skipped`.
    function Writer(skipped) {
        this.markup = [];
        this.markupLength = 0;
        this.characters = []; // every text as it stands, as textContent reads it
        this.text = [];
        this.textLength = 0;
        this.last = "\n"; // the text's last unit; a new text begins as if after a line break
        this.preformatted = 0;
        this.depth = 0;
        this.nodes = [];
        this.skipped = skipped;
        this.skipping = 0;
        this.start = -1;
        this.end = -1;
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

    Writer.prototype.textNode = function (data) {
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
    };

    Writer.prototype.children = function (list, raw) {
        for (var i = 0; i < list.length; i++) {
            var child = list[i];
            if (typeof child !== "string") {
                this.element(child);
                continue;
            }
            this.write(raw ? child : escapeText(child));
            this.characters.push(child);
            if (this.skipping === 0)
                this.textNode(child);
        }
    };

    Writer.prototype.element = function (node) {
        var tag = node.tag;
        var skipped = node === this.skipped;
        if (skipped) {
            this.start = this.markupLength;
            this.skipping += 1;
        }
        var inDocument = this.skipping === 0;
        // Past the depth limit an element's own node goes, but for a player's.
        var kept = inDocument && (this.depth < MAX_DEPTH || node.children.length === 0 || PLAYERS[tag] === true);
        var markupFrom = this.markup.length;

        var open = "<" + tag;
        var attributes = node.attributes || [];
        for (var i = 0; i < attributes.length; i += 2)
            open += " " + attributes[i] + "=\"" + escapeValue(attributes[i + 1]) + "\"";
        this.write(open + ">");
        if (kept) {
            var head = "e" + counted(tag) + attributes.length / 2 + ":";
            for (var j = 0; j < attributes.length; j++)
                head += counted(attributes[j]);
            this.nodes.push(head);
        }

        if (tag === "br") {
            if (inDocument)
                this.append("\n");
        } else {
            var block = inDocument && BLOCKS[tag] === true;
            if (block)
                this.lineBreak();
            if (!VOID[tag]) {
                var first = node.children[0];
                if (LEADING_BREAK[tag] && typeof first === "string" && first.charAt(0) === "\n")
                    this.write("\n");
                var preformatted = PREFORMATTED[tag] === true;
                if (preformatted)
                    this.preformatted += 1;
                this.depth += 1;
                this.children(node.children, RAW_TEXT[tag] === true);
                this.depth -= 1;
                if (preformatted)
                    this.preformatted -= 1;
                this.write("</" + tag + ">");
            }
            if (block)
                this.lineBreak();
        }

        if (kept) {
            if (PLAYERS[tag])
                this.nodes.push("h" + counted(this.markup.slice(markupFrom).join("")));
            this.nodes.push(")");
        }
        if (skipped) {
            this.skipping -= 1;
            this.end = this.markupLength;
        }
    };

    // The clean nodes `nodes` written out: their markup `html`, where the markup of the node
    // `skipped` (if given) `start`s and `end`s in it (-1 for none), their `textContent`, and
    // the `document` {text, nodes} of all but `skipped`.
    function write(nodes, skipped) {
        var writer = new Writer(skipped);
        writer.children(nodes, false);
        return {
            html: writer.markup.join(""),
            start: writer.start,
            end: writer.end,
            textContent: writer.characters.join(""),
            document: { text: writer.text.join(""), nodes: writer.nodes.join("") },
        };
    }

    // All the characters of the clean nodes, as a document's textContent reads them.
    function textContent(nodes) {
        var parts = [];
        (function collect(list) {
            for (var i = 0; i < list.length; i++) {
                if (typeof list[i] === "string")
                    parts.push(list[i]);
                else
                    collect(list[i].children);
            }
        })(nodes);
        return parts.join("");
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
        return write(ReaderSanitizer.clean(parse(html, null).body, null)).document;
    }

    return { write: write, textContent: textContent, parse: parse, fromHTML: fromHTML };
})();
