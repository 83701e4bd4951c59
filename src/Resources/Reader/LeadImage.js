// The picture an article opens with: an image (alone, in a link, in a paragraph or in a
// figure with its caption) before any text. Works on clean nodes (ReaderSanitizer), whose
// addresses are already clean.
var LeadImage = (function () {
    // Whether the node holds a character that shows; looks no further than the first.
    function hasText(node) {
        if (typeof node === "string")
            return TextAnchor.hasVisible(node);
        return node.children.some(hasText);
    }

    // The first `limit` elements below `node` whose tag is in `tags`, in document order.
    function descendants(node, tags, limit) {
        var found = [];
        (function collect(list) {
            for (var i = 0; i < list.length && found.length < limit; i++) {
                var child = list[i];
                if (typeof child === "string")
                    continue;
                if (tags[child.tag])
                    found.push(child);
                collect(child.children);
            }
        })(node.children);
        return found;
    }

    var IMAGE = wordSet("img");
    var CAPTION = wordSet("figcaption");
    var EMBEDS = wordSet("video audio iframe table");
    var CONTENT = wordSet("img video audio iframe table");

    // The image of an element that holds nothing else but its caption; null otherwise.
    function soleImage(element) {
        if (element.tag === "img")
            return element;
        // One image is all there may be: a second is enough to know.
        var images = descendants(element, IMAGE, 2);
        if (images.length !== 1)
            return null;
        var caption = descendants(element, CAPTION, 1)[0];
        var textOutside = element.children.some(function (child) {
            return child !== caption && hasText(child);
        });
        return textOutside || descendants(element, EMBEDS, 1).length > 0 ? null : images[0];
    }

    var WRAPPERS = wordSet("div section article header main");

    // {block, image, caption} when the first thing in the clean nodes `nodes` is a lone image;
    // null when the article starts with text, with several images or with nothing.
    function find(nodes) {
        for (var i = 0; i < nodes.length; i++) {
            var child = nodes[i];
            if (typeof child === "string") {
                if (TextAnchor.hasVisible(child))
                    return null;
                continue;
            }
            var image = soleImage(child);
            if (image)
                return { block: child, image: image, caption: descendants(child, CAPTION, 1)[0] || null };
            var found = WRAPPERS[child.tag] ? find(child.children) : null;
            if (found || hasText(child) || descendants(child, CONTENT, 1).length > 0)
                return found;
        }
        return null;
    }

    // The lead image's keys of a script result.
    function describe(found) {
        var result = { leadImage: ReaderSanitizer.attribute(found.image.attributes, "src") };
        var alt = TextAnchor.clean(ReaderSanitizer.attribute(found.image.attributes, "alt") || "");
        if (alt !== "")
            result.leadImageAlt = alt;
        if (found.caption && hasText(found.caption)) {
            result.leadImageCaption = TextAnchor.clean(DocumentTree.textContent(found.caption.children));
            result.nativeCaption = DocumentTree.write(found.caption.children).document;
        }
        return result;
    }

    return { find: find, describe: describe };
})();
