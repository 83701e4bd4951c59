// Reads article markup, in a document that DOMParser made (never a live one), down to what the
// reader shows, in one walk that leaves the document as it is: no scripts, styles, forms or
// event handlers, only the attributes the reader reads, and addresses of images, media and
// links only when they are absolute http(s) addresses (or mail addresses, for links). Cleaning
// clean markup changes nothing, so markup handed back by the script reads the same when it
// comes back.
var ReaderSanitizer = (function () {
    var DROPPED = wordSet("script style noscript template link meta base title head object embed applet param "
        + "form input button select option optgroup textarea label fieldset legend datalist output "
        + "svg math canvas frame frameset dialog slot portal");
    var KEPT_ATTRIBUTES = wordSet("href src alt title height width colspan rowspan reversed start value datetime "
        + "data-reader-media poster type controls dir lang");
    var ADDRESS_ATTRIBUTES = wordSet("href src poster");
    var VOID = wordSet("area base basefont bgsound br col embed frame hr img input keygen link meta param source track wbr");
    var VIDEO_HOSTS = ["youtube.com", "youtube-nocookie.com", "youtu.be", "vimeo.com", "dailymotion.com"];
    var AUDIO_HOSTS = ["soundcloud.com", "spotify.com", "podcasts.apple.com", "bandcamp.com", "anchor.fm"];

    // The absolute http(s) form of `value` read against `base`; null for anything else. An
    // empty or blank value, or one that only names a place in the page, is no address: read
    // against the base it would be the page itself.
    function webAddress(value, base) {
        if (typeof value !== "string")
            return null;
        var text = value.trim();
        if (text === "" || text.charAt(0) === "#")
            return null;
        var url;
        try {
            url = base ? new URL(text, base) : new URL(text);
        } catch (error) {
            return null;
        }
        return url.protocol === "http:" || url.protocol === "https:" ? url.href : null;
    }

    // A link's target: a web address as above, or a mail address.
    function linkAddress(value, base) {
        var text = typeof value === "string" ? value.trim() : "";
        if (/^mailto:/i.test(text)) {
            try {
                var url = new URL(text);
                return url.pathname !== "" ? url.href : null;
            } catch (error) {
                return null;
            }
        }
        return webAddress(value, base);
    }

    function onHost(host, domains) {
        return domains.some(function (domain) { return host === domain || host.endsWith("." + domain); });
    }

    // "video" or "audio" for an embedded player the reader can show; null for anything else.
    function mediaKind(attributes, src) {
        var marked = attribute(attributes, "data-reader-media");
        if (marked === "video" || marked === "audio")
            return marked;
        var host = new URL(src).hostname.toLowerCase();
        if (onHost(host, VIDEO_HOSTS))
            return "video";
        if (onHost(host, AUDIO_HOSTS))
            return "audio";
        return null;
    }

    function attribute(attributes, name) {
        for (var i = 0; attributes && i < attributes.length; i += 2) {
            if (attributes[i] === name)
                return attributes[i + 1];
        }
        return null;
    }

    function setAttribute(attributes, name, value) {
        for (var i = 0; i < attributes.length; i += 2) {
            if (attributes[i] === name) {
                attributes[i + 1] = value;
                return;
            }
        }
        attributes.push(name, value);
    }

    // The attributes the reader reads, as [name, value, name, value...]; null for none.
    function cleanAttributes(element, base) {
        if (!element.hasAttributes())
            return null;
        var attributes = element.attributes;
        var kept = null;
        for (var i = 0; i < attributes.length; i++) {
            var name = attributes[i].name;
            if (!KEPT_ATTRIBUTES[name])
                continue;
            var value = attributes[i].value;
            if (ADDRESS_ATTRIBUTES[name]) {
                value = name === "href" ? linkAddress(value, base) : webAddress(value, base);
                if (value === null)
                    continue;
            }
            (kept || (kept = [])).push(name, value);
        }
        return kept;
    }

    function containsSource(nodes) {
        return nodes.some(function (node) {
            return typeof node !== "string" && (node.tag === "source" || containsSource(node.children));
        });
    }

    // The clean node of `element`, or null when it goes with its content. Its children are
    // cleaned first, so that a media element sees its cleaned sources.
    function cleanElement(element, base) {
        var tag = element.localName;
        if (DROPPED[tag] || element.namespaceURI !== "http://www.w3.org/1999/xhtml")
            return null;
        var node = { tag: tag, attributes: cleanAttributes(element, base), children: [] };
        // Markup gives these no content: what a script put inside them would not come back.
        if (!VOID[tag])
            cleanChildren(element, base, node.children);
        if (tag === "img" || tag === "source")
            return attribute(node.attributes, "src") !== null ? node : null;
        if (tag === "video" || tag === "audio")
            return attribute(node.attributes, "src") !== null || containsSource(node.children) ? node : null;
        if (tag === "iframe") {
            var src = attribute(node.attributes, "src");
            var kind = src === null ? null : mediaKind(node.attributes, src);
            if (kind === null)
                return null;
            setAttribute(node.attributes, "data-reader-media", kind);
        }
        return node;
    }

    function cleanChildren(parent, base, nodes) {
        for (var child = parent.firstChild; child; child = child.nextSibling) {
            if (child.nodeType === 3) {
                nodes.push(child.data);
            } else if (child.nodeType === 1) {
                var node = cleanElement(child, base);
                if (node)
                    nodes.push(node);
            }
        }
        return nodes;
    }

    // The clean nodes of everything inside `root`, which stays as it is, reading relative
    // addresses against `base` (a string; without one they are dropped). A text is a string; an
    // element is {tag, attributes, children}, its attributes as cleanAttributes gives them.
    function clean(root, base) {
        return cleanChildren(root, base, []);
    }

    return { clean: clean, attribute: attribute, webAddress: webAddress, linkAddress: linkAddress };
})();
