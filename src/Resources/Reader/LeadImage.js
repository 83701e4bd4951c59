// The picture an article opens with: an image (alone, in a link, in a paragraph or in a
// figure with its caption) before any text. Addresses are already clean (ReaderSanitizer).
var LeadImage = (function () {
    function hasText(node) {
        return TextAnchor.hasVisible(node.textContent || "");
    }

    // The image of an element that holds nothing else but its caption; null otherwise.
    function soleImage(element) {
        if (element.localName === "img")
            return element;
        var images = element.querySelectorAll("img");
        if (images.length !== 1)
            return null;
        var caption = element.querySelector("figcaption");
        var textOutside = Array.prototype.some.call(element.childNodes, function (child) {
            return child !== caption && hasText(child);
        });
        return textOutside || element.querySelector("video, audio, iframe, table") ? null : images[0];
    }

    var WRAPPERS = wordSet("div section article header main");

    // {block, image, caption} when the first thing in `root` is a lone image; null when the
    // article starts with text, with several images or with nothing.
    function find(root) {
        for (var child = root.firstChild; child; child = child.nextSibling) {
            if (child.nodeType === 3 && TextAnchor.hasVisible(child.data))
                return null;
            if (child.nodeType !== 1)
                continue;
            var image = soleImage(child);
            if (image)
                return { block: child, image: image, caption: child.querySelector("figcaption") };
            var found = WRAPPERS[child.localName] ? find(child) : null;
            if (found || hasText(child) || child.querySelector("img, video, audio, iframe, table"))
                return found;
        }
        return null;
    }

    // The lead image's keys of a script result.
    function describe(found) {
        var result = { leadImage: found.image.getAttribute("src") };
        var alt = TextAnchor.clean(found.image.getAttribute("alt") || "");
        if (alt !== "")
            result.leadImageAlt = alt;
        if (found.caption && hasText(found.caption)) {
            result.leadImageCaption = TextAnchor.clean(found.caption.textContent);
            result.nativeCaption = DocumentTree.build(found.caption);
        }
        return result;
    }

    return { find: find, describe: describe };
})();
