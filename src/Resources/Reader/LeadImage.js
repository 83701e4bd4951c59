// The picture an article opens with, as DocumentTree finds it while it writes the article out:
// an image (alone, in a link, in a paragraph or in a figure with its caption) before any text.
var LeadImage = (function () {
    // The lead image's keys of a script result, of the `found` lead of content whose relative
    // addresses read against `base`.
    function describe(found, base) {
        var result = { leadImage: ReaderSanitizer.attribute(found.image.attributes, "src") };
        var alt = TextAnchor.clean(ReaderSanitizer.attribute(found.image.attributes, "alt") || "");
        if (alt !== "")
            result.leadImageAlt = alt;
        if (found.caption) {
            var caption = DocumentTree.write(found.caption, base, false, null);
            if (TextAnchor.hasVisible(caption.textContent)) {
                result.leadImageCaption = TextAnchor.clean(caption.textContent);
                result.nativeCaption = caption.document;
            }
        }
        return result;
    }

    return { describe: describe };
})();
