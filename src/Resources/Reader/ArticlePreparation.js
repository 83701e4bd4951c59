// Turns article markup (a feed body, an extracted article or a saved bookmark) into what the
// native reader renders: clean markup without its lead image, the node document of that
// markup, and the lead image with its alt text and caption beside it.
var ArticlePreparation = (function () {
    function escapeText(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    }

    // The preparation of content that DocumentTree.write wrote out as `written`, its relative
    // addresses read against `base`: the result of mode "prepare" but for its markup, and in
    // its place `cut`, the range of the written markup that it leaves out.
    function prepared(written, base) {
        var result = {};
        var lead = written.lead;
        if (lead)
            Object.assign(result, LeadImage.describe(lead, base));
        // Markup with nothing to show is no article at all.
        if (written.shows) {
            result.cut = lead ? [lead.start, lead.end] : [0, 0];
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
        var written = DocumentTree.write(DocumentTree.parse(markup, pageURL).body, pageURL, true, null);
        var result = prepared(written, pageURL);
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
