// The node document of the native reader: the plain text of an article and the tree of its
// elements, where every text node knows where its characters lie in that text
// (node.text === text.substr(node.start, node.text.length), counted in UTF-16 units).
// White space collapses as a browser collapses it, and blocks are separated by a line break
// that belongs to no node.
var DocumentTree = (function () {
    var BLOCKS = wordSet("address article aside blockquote caption dd details div dl dt figcaption figure footer "
        + "h1 h2 h3 h4 h5 h6 header hgroup hr li main nav ol p pre section summary table tbody td tfoot th "
        + "thead tr ul");
    var PLAYERS = wordSet("video audio iframe");
    var PREFORMATTED = wordSet("pre listing xmp");
    // Elements nest at most this deep in the document. The host reads every node as an object
    // holding an array, and refuses JSON nested beyond a fixed depth: below this one an element
    // with children (a player aside) gives them to its ancestor at the limit. Such depths are
    // wrappers upon wrappers; their text stays, their own nesting goes.
    var MAX_DEPTH = 100;

    function Builder() {
        this.parts = [];
        this.length = 0;
        this.last = "\n"; // the text's last unit; a new text begins as if after a line break
        this.preformatted = 0;
        this.depth = 0;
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
            return null;
        var node = { tag: "text", text: text, start: this.length };
        this.append(text);
        return node;
    };

    Builder.prototype.element = function (element) {
        var node = this.attributed(element);
        var children = this.content(element);
        if (children.length > 0)
            node.children = children;
        return node;
    };

    // The nodes inside `element`, with the line breaks and white space that its kind asks for.
    Builder.prototype.content = function (element) {
        var tag = element.localName;
        if (tag === "br") {
            this.append("\n");
            return [];
        }
        var block = BLOCKS[tag] === true;
        var preformatted = PREFORMATTED[tag] === true;
        if (block)
            this.lineBreak();
        if (preformatted)
            this.preformatted += 1;
        this.depth += 1;
        var children = this.children(element);
        this.depth -= 1;
        if (preformatted)
            this.preformatted -= 1;
        if (block)
            this.lineBreak();
        return children;
    };

    // An element's node without its children: its name, its attributes and a player's markup.
    Builder.prototype.attributed = function (element) {
        var tag = element.localName;
        var node = { tag: tag };
        // Most elements have none: asking first spares making their attribute list.
        if (element.hasAttributes()) {
            var attributes = element.attributes;
            node.attributes = {};
            for (var i = 0; i < attributes.length; i++)
                node.attributes[attributes[i].name] = attributes[i].value;
        }
        if (PLAYERS[tag])
            node.html = element.outerHTML;
        return node;
    };

    Builder.prototype.children = function (parent) {
        var nodes = [];
        for (var child = parent.firstChild; child; child = child.nextSibling) {
            var node = null;
            if (child.nodeType === 3)
                node = this.textNode(child.data);
            else if (child.nodeType === 1 && this.depth >= MAX_DEPTH && child.firstChild && !PLAYERS[child.localName])
                Array.prototype.push.apply(nodes, this.content(child));
            else if (child.nodeType === 1)
                node = this.element(child);
            if (node)
                nodes.push(node);
        }
        return nodes;
    };

    // The document of everything inside `root`.
    function build(root) {
        var builder = new Builder();
        var children = builder.children(root);
        return { text: builder.parts.join(""), children: children };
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
        var doc = parse(html, null);
        return build(ReaderSanitizer.clean(doc.body, null));
    }

    return { build: build, parse: parse, fromHTML: fromHTML };
})();
