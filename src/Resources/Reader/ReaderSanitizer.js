// Decides what of article markup, in a document that DOMParser made (never a live one), the
// reader keeps, element by element as DocumentTree walks it, leaving the document as it is: no
// scripts, styles, forms or event handlers, only the attributes the reader reads, and
// addresses of images, media and links only when they are absolute http(s) addresses (or mail
// addresses, for links). Cleaning clean markup changes nothing, so markup handed back by the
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

    var XHTML = "http://www.w3.org/1999/xhtml";

    // Whether an element with these children keeps a source: one with a web address that no
    // dropped element between holds.
    function keepsSource(element, base) {
        var sources = element.querySelectorAll("source[src]");
        for (var i = 0; i < sources.length; i++) {
            if (webAddress(sources[i].getAttribute("src"), base) === null)
                continue;
            var parent = sources[i].parentElement;
            while (parent !== element && !DROPPED[parent.localName] && parent.namespaceURI === XHTML)
                parent = parent.parentElement;
            if (parent === element)
                return true;
        }
        return false;
    }

    // What of `element` stays: its clean attributes as [name, value, name, value...] (empty for
    // none), or null when it goes with its content.
    function kept(element, base) {
        var tag = element.localName;
        if (DROPPED[tag] || element.namespaceURI !== XHTML)
            return null;
        var attributes = cleanAttributes(element, base) || [];
        if (tag === "img" || tag === "source")
            return attribute(attributes, "src") !== null ? attributes : null;
        if (tag === "video" || tag === "audio")
            return attribute(attributes, "src") !== null || keepsSource(element, base) ? attributes : null;
        if (tag === "iframe") {
            var src = attribute(attributes, "src");
            var kind = src === null ? null : mediaKind(attributes, src);
            if (kind === null)
                return null;
            setAttribute(attributes, "data-reader-media", kind);
        }
        return attributes;
    }

    return { kept: kept, attribute: attribute, webAddress: webAddress, linkAddress: linkAddress };
})();
