// Turns article markup (a feed body, an extracted article or a saved bookmark) into what the
// native reader renders: clean markup without its lead image, the node document of that
// markup, and the lead image with its alt text and caption beside it.
var ArticlePreparation = (function () {
    function escapeText(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
    }

    // The result of modes "prepare" and "bookmark". `isClean`: the markup is what the sanitizer
    // handed out in this same run, which cleaning again would not change. `parsed`: that markup's
    // document and lead image as the same run found them, if it kept them ({doc, lead}).
    function prepare(body, pageURL, metadata, isClean, parsed) {
        metadata = metadata && typeof metadata === "object" ? metadata : {};
        var markup = typeof body === "string" ? body : "";
        if (!TextAnchor.hasVisible(markup) && typeof metadata.excerpt === "string" && metadata.excerpt !== "")
            markup = "<p>" + escapeText(metadata.excerpt) + "</p>";
        var reused = isClean && parsed && parsed.doc && markup === body;
        var doc = reused ? parsed.doc : DocumentTree.parse(markup, pageURL);
        if (!isClean)
            ReaderSanitizer.clean(doc.body, pageURL);

        var result = {};
        var lead = reused ? parsed.lead : LeadImage.find(doc.body);
        if (lead) {
            Object.assign(result, LeadImage.describe(lead));
            lead.block.remove();
        }
        // Markup with nothing to show is no article at all.
        var visible = TextAnchor.hasVisible(doc.body.textContent)
            || doc.body.querySelector("img, video, audio, iframe, table, hr") !== null;
        result.html = visible ? doc.body.innerHTML : "";
        // Built from the returned markup itself, as a later capture rebuilds it.
        result.nativeDocument = DocumentTree.fromHTML(result.html);
        result.textLength = TextAnchor.clean(result.nativeDocument.text).length;
        ["title", "byline", "publishedAt"].forEach(function (key) {
            if (typeof metadata[key] === "string" && metadata[key] !== "")
                result[key] = metadata[key];
        });
        return result;
    }

    return { prepare: prepare };
})();
