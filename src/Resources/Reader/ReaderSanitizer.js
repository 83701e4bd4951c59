// Cleans article markup in place, in a document that DOMParser made (never a live one), down
// to what the reader shows: no scripts, styles, forms or event handlers, only the attributes
// the reader reads, and addresses of images, media and links only when they are absolute
// http(s) addresses (or mail addresses, for links). Cleaning clean markup changes nothing, so markup handed back by the
// script reads the same when it comes back.
var ReaderSanitizer = (function () {
    var DROPPED = wordSet("script style noscript template link meta base title head object embed applet param "
        + "form input button select option optgroup textarea label fieldset legend datalist output "
        + "svg math canvas frame frameset dialog slot portal");
    var KEPT_ATTRIBUTES = wordSet("href src alt title height width colspan rowspan reversed start value datetime "
        + "data-reader-media poster type controls dir lang");
    var ADDRESS_ATTRIBUTES = wordSet("href src poster");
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
    function mediaKind(element, src) {
        var marked = element.getAttribute("data-reader-media");
        if (marked === "video" || marked === "audio")
            return marked;
        var host = new URL(src).hostname.toLowerCase();
        if (onHost(host, VIDEO_HOSTS))
            return "video";
        if (onHost(host, AUDIO_HOSTS))
            return "audio";
        return null;
    }

    function cleanAttributes(element, base) {
        if (!element.hasAttributes())
            return;
        var names = [];
        for (var i = 0; i < element.attributes.length; i++)
            names.push(element.attributes[i].name);
        names.forEach(function (name) {
            if (!KEPT_ATTRIBUTES[name]) {
                element.removeAttribute(name);
                return;
            }
            if (!ADDRESS_ATTRIBUTES[name])
                return;
            var value = element.getAttribute(name);
            var address = name === "href" ? linkAddress(value, base) : webAddress(value, base);
            if (address === null)
                element.removeAttribute(name);
            else
                element.setAttribute(name, address);
        });
    }

    // False when the element goes, with its content.
    function keep(element) {
        var tag = element.localName;
        if (DROPPED[tag] || element.namespaceURI !== "http://www.w3.org/1999/xhtml")
            return false;
        if (tag === "img")
            return element.hasAttribute("src");
        if (tag === "iframe") {
            if (!element.hasAttribute("src"))
                return false;
            var kind = mediaKind(element, element.getAttribute("src"));
            if (kind === null)
                return false;
            element.setAttribute("data-reader-media", kind);
            return true;
        }
        if (tag === "source")
            return element.hasAttribute("src");
        if (tag === "video" || tag === "audio")
            return element.hasAttribute("src") || element.querySelector("source[src]") !== null;
        return true;
    }

    // Cleans everything inside `root`, reading relative addresses against `base` (a string;
    // without one they are dropped).
    function clean(root, base) {
        var comments = [];
        var walker = root.ownerDocument.createTreeWalker(root, 0x80 /* comments */);
        while (walker.nextNode())
            comments.push(walker.currentNode);
        comments.forEach(function (comment) { comment.remove(); });

        // Children before their parents, so that a media element sees its cleaned sources.
        var elements = Array.prototype.slice.call(root.querySelectorAll("*")).reverse();
        elements.forEach(function (element) {
            cleanAttributes(element, base);
            if (!keep(element))
                element.remove();
        });
        return root;
    }

    return { clean: clean, webAddress: webAddress, linkAddress: linkAddress };
})();
