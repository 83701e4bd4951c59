// Turns article markup (a feed body, an extracted article or a saved bookmark) into what the
// native reader renders: clean markup without its lead image, the node document of that
// markup, and the lead image with its alt text and caption beside it.
var ArticlePreparation = (function () {
    function escapeText(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    }

    var SHOWN = wordSet("img video audio iframe table hr");

    // Whether the clean nodes, but for `skipped`, hold visible text or something that shows.
    function shows(nodes, skipped) {
        return nodes.some(function (node) {
            if (node === skipped)
                return false;
            if (typeof node === "string")
                return TextAnchor.hasVisible(node);
            return SHOWN[node.tag] === true || shows(node.children, skipped);
        });
    }

    // The preparation of clean nodes that DocumentTree.write wrote out as `written`, leaving
    // out the lead image's block `lead` (if any): the result of mode "prepare" but for its
    // markup, and in its place `cut`, the range of the written markup that it leaves out.
    function prepared(nodes, lead, written) {
        var result = {};
        if (lead)
            Object.assign(result, LeadImage.describe(lead));
        // Markup with nothing to show is no article at all.
        if (shows(nodes, lead ? lead.block : null)) {
            result.cut = lead ? [written.start, written.end] : [0, 0];
            result.nativeDocument = written.document;
        } else {
            result.cut = [0, written.html.length];
            result.nativeDocument = { text: "", nodes: "" };
        }
        result.textLength = TextAnchor.clean(result.nativeDocument.text).length;
        return result;
    }

    // The result of modes "prepare" and "bookmark".
    function prepare(body, pageURL, metadata) {
        metadata = metadata && typeof metadata === "object" ? metadata : {};
        var markup = typeof body === "string" ? body : "";
        if (!TextAnchor.hasVisible(markup) && typeof metadata.excerpt === "string" && metadata.excerpt !== "")
            markup = "<p>" + escapeText(metadata.excerpt) + "</p>";
        var nodes = ReaderSanitizer.clean(DocumentTree.parse(markup, pageURL).body, pageURL);
        var lead = LeadImage.find(nodes);
        var written = DocumentTree.write(nodes, lead ? lead.block : null);
        var result = prepared(nodes, lead, written);
        result.html = written.html.slice(0, result.cut[0]) + written.html.slice(result.cut[1]);
        delete result.cut;
        ["title", "byline", "publishedAt"].forEach(function (key) {
            if (typeof metadata[key] === "string" && metadata[key] !== "")
                result[key] = metadata[key];
        });
        return result;
    }

    return { prepare: prepare, prepared: prepared };
})();
