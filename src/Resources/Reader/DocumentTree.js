// The node document of the native reader: the plain text of an article and the tree of its
// elements, where every text node knows where its characters lie in that text
// (node.text === text.substr(node.start, node.text.length), counted in UTF-16 units).
// White space collapses as a browser collapses it, and blocks are separated by a line break
// that belongs to no node. Both are made from the clean nodes of ReaderSanitizer, and so is the
// markup handed out beside them, which reads back as the same nodes.
//
// The tree travels to the host as one string, `nodes`, beside the text, which it does not
// repeat. Each node is written in document order, a string as its length, ":" and its units:
//   text node:  "t" start ":" length ";"   (its characters are text.substr(start, length))
//   element:    "e" tag count ":" (name value){count} ["h" markup] children ")"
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

    function counted(text) {
        return text.length + ":" + text;
    }

    function Builder(skipped) {
        this.parts = [];
        this.length = 0;
        this.last = "\n"; // the text's last unit; a new text begins as if after a line break
        this.preformatted = 0;
        this.depth = 0;
        this.nodes = [];
        this.skipped = skipped;
    }

    Builder.prototype.append = function (text) {
        this.parts.push(text);
        this.length += text.length;
        this.last = text.charAt(text.length - 1);
    };

    Builder.prototype.lineBreak = function () {
        if (this.length > 0 && this.last !== "\n")
            this.append("\n");
    };

    Builder.prototype.textNode = function (data) {
        var text = data;
        if (this.preformatted === 0) {
            text = text.replace(/[ \t\n\r\f]+/g, " ");
            if (text.charAt(0) === " " && (this.last === " " || this.last === "\n"))
                text = text.slice(1);
        }
        if (text === "")
            return;
        this.nodes.push("t", this.length, ":", text.length, ";");
        this.append(text);
    };

    Builder.prototype.element = function (node) {
        var attributes = node.attributes || [];
        this.nodes.push("e", counted(node.tag), attributes.length / 2, ":");
        for (var i = 0; i < attributes.length; i++)
            this.nodes.push(counted(attributes[i]));
        if (PLAYERS[node.tag])
            this.nodes.push("h", counted(markup([node]).html));
        this.content(node);
        this.nodes.push(")");
    };

    // The nodes inside `node`, with the line breaks and white space that its kind asks for.
    Builder.prototype.content = function (node) {
        var tag = node.tag;
        if (tag === "br") {
            this.append("\n");
            return;
        }
        var block = BLOCKS[tag] === true;
        var preformatted = PREFORMATTED[tag] === true;
        if (block)
            this.lineBreak();
        if (preformatted)
            this.preformatted += 1;
        this.depth += 1;
        this.children(node.children);
        this.depth -= 1;
        if (preformatted)
            this.preformatted -= 1;
        if (block)
            this.lineBreak();
    };

    Builder.prototype.children = function (nodes) {
        for (var i = 0; i < nodes.length; i++) {
            var child = nodes[i];
            if (child === this.skipped)
                continue;
            if (typeof child === "string")
                this.textNode(child);
            else if (this.depth >= MAX_DEPTH && child.children.length > 0 && !PLAYERS[child.tag])
                this.content(child);
            else
                this.element(child);
        }
    };

    // The document of the clean nodes `nodes`, without the node `skipped` (if given), as
    // {text, nodes}.
    function build(nodes, skipped) {
        var builder = new Builder(skipped);
        builder.children(nodes);
        return { text: builder.parts.join(""), nodes: builder.nodes.join("") };
    }

    var ESCAPES = { "&": "&amp;", "<": "&lt;", ">": "&gt;", "\"": "&quot;", "\u00A0": "&nbsp;" };
    var TEXT_ESCAPED = /[&<>\u00A0]/g;
    var VALUE_ESCAPED = /[&"\u00A0]/g;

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

    function Writer(marked) {
        this.parts = [];
        this.length = 0;
        this.marked = marked;
        this.start = -1;
        this.end = -1;
    }

    Writer.prototype.write = function (text) {
        this.parts.push(text);
        this.length += text.length;
    };

    Writer.prototype.nodes = function (nodes, raw) {
        for (var i = 0; i < nodes.length; i++) {
            var node = nodes[i];
            if (typeof node === "string") {
                this.write(raw ? node : escapeText(node));
                continue;
            }
            if (node === this.marked)
                this.start = this.length;
            var tag = node.tag;
            var open = "<" + tag;
            var attributes = node.attributes || [];
            for (var j = 0; j < attributes.length; j += 2)
                open += " " + attributes[j] + "=\"" + escapeValue(attributes[j + 1]) + "\"";
            this.write(open + ">");
            if (!VOID[tag]) {
                var first = node.children[0];
                if (LEADING_BREAK[tag] && typeof first === "string" && first.charAt(0) === "\n")
                    this.write("\n");
                this.nodes(node.children, RAW_TEXT[tag] === true);
                this.write("</" + tag + ">");
            }
            if (node === this.marked)
                this.end = this.length;
        }
    };

    // The markup of the clean nodes `nodes` as {html, start, end}: where the markup of the node
    // `marked` (if given) starts and ends in it, or -1 for both.
    function markup(nodes, marked) {
        var writer = new Writer(marked);
        writer.nodes(nodes, false);
        return { html: writer.parts.join(""), start: writer.start, end: writer.end };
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
        return build(ReaderSanitizer.clean(parse(html, null).body, null));
    }

    return { build: build, markup: markup, textContent: textContent, parse: parse, fromHTML: fromHTML };
})();
