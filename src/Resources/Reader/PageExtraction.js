// Finds the article in a whole publisher page: the site's known boilerplate goes first, the
// page-extraction library picks the article, and the feed's own copy of the post stands in
// when the page yields clearly less than the feed already had.
var PageExtraction = (function () {
    // The page's article must hold at least this share of the feed body's text to be preferred.
    var FEED_BODY_SHARE = 0.6;
    var SOCIAL_HOSTS = ["x.com", "twitter.com"];

    function meta(doc, names) {
        for (var i = 0; i < names.length; i++) {
            var element = doc.querySelector("meta[property=\"" + names[i] + "\"], meta[name=\"" + names[i] + "\"]");
            var content = element && TextAnchor.clean(element.getAttribute("content") || "");
            if (content)
                return content;
        }
        return "";
    }

    // Removes every outermost element whose text is one of the service's boilerplate blocks.
    function removeBoilerplate(body, boilerplate) {
        var blocks = boilerplate && Array.isArray(boilerplate.blocks) ? boilerplate.blocks : [];
        var texts = Object.create(null);
        var longest = 0;
        blocks.forEach(function (block) {
            var text = block && typeof block.text === "string" ? TextAnchor.clean(block.text) : "";
            if (text !== "") {
                texts[text] = true;
                longest = Math.max(longest, text.length);
            }
        });
        if (longest === 0)
            return;
        var elements = body.querySelectorAll("*");
        for (var i = 0; i < elements.length; i++) {
            var element = elements[i];
            var raw = element.textContent;
            // Far longer text cannot clean down to a block; skip the cost of cleaning it.
            if (raw.length > 4 * longest + 64 || !element.isConnected)
                continue;
            if (texts[TextAnchor.clean(raw)])
                element.remove();
        }
    }

    // The author data of a post on a social network's page; null for any other page.
    function socialPost(doc, pageURL) {
        var url;
        try {
            url = new URL(pageURL);
        } catch (error) {
            return null;
        }
        var host = url.hostname.toLowerCase().replace(/^(www|mobile)\./, "");
        var path = url.pathname.match(/^\/([A-Za-z0-9_]{1,15})\/status\/\d+/);
        if (SOCIAL_HOSTS.indexOf(host) < 0 || !path)
            return null;
        var title = meta(doc, ["og:title", "twitter:title"]);
        var name = title.replace(/\s+on (X|Twitter)\b[\s\S]*$/, "").replace(/\s*\(@[^)]*\)\s*$/, "");
        if (name === "")
            return null;
        var time = doc.querySelector("time[datetime]");
        return {
            name: name,
            handle: path[1],
            avatar: ReaderSanitizer.webAddress(meta(doc, ["og:image", "twitter:image"]), pageURL) || "",
            verified: false,
            publishedAt: time ? time.getAttribute("datetime") : "",
            publishedLabel: time ? TextAnchor.clean(time.textContent) : "",
            views: "",
        };
    }

    // The attributes that carry the page's writing direction and language over to the
    // article's markup, where the library found them, as ReaderSanitizer gives attributes.
    function textDirection(dir, lang) {
        var attributes = [];
        var direction = typeof dir === "string" ? dir.trim().toLowerCase() : "";
        if (direction === "rtl" || direction === "ltr" || direction === "auto")
            attributes.push("dir", direction);
        var language = typeof lang === "string" ? lang.trim() : "";
        if (/^[A-Za-z]{1,8}(-[A-Za-z0-9]{1,8})*$/.test(language))
            attributes.push("lang", language);
        return attributes;
    }

    // What the library takes for an author line: its marks, and text short enough to be one.
    var BYLINE_MARKS = ["byline", "author", "dateline", "writtenby"];
    // Elements whose class, id, rel or item property holds one of the marks, in any case.
    var BYLINE_SELECTOR = ["class", "id", "rel", "itemprop"].map(function (name) {
        return BYLINE_MARKS.map(function (mark) { return "[" + name + "*=\"" + mark + "\" i]"; }).join(", ");
    }).join(", ");
    var BYLINE_ATTRIBUTE = "data-quenlark-byline";
    var BYLINE_LONGEST = 100;

    // Marks the page's author lines before the library reads it. The library takes the author
    // from the page's metadata when it names one and then leaves such a line in the article,
    // where it would stand again under the reader's own author line.
    function markBylines(body) {
        // The engine picks them out: the page's other elements cost no script.
        var elements = body.querySelectorAll(BYLINE_SELECTOR);
        for (var i = 0; i < elements.length; i++) {
            var element = elements[i];
            var raw = element.textContent;
            // Far longer text cannot clean down to a line; skip the cost of cleaning it.
            if (raw.length > 4 * BYLINE_LONGEST)
                continue;
            var text = TextAnchor.clean(raw);
            if (text !== "" && text.length < BYLINE_LONGEST)
                element.setAttribute(BYLINE_ATTRIBUTE, "");
        }
    }

    // Removes the first marked line of the article that names `byline`, the author the result
    // already carries.
    function removeByline(content, byline) {
        var name = byline.toLowerCase();
        if (name === "")
            return;
        var marked = content.querySelectorAll("[" + BYLINE_ATTRIBUTE + "]");
        for (var i = 0; i < marked.length; i++) {
            if (TextAnchor.clean(marked[i].textContent).toLowerCase().indexOf(name) >= 0) {
                marked[i].remove();
                return;
            }
        }
    }

    function textIn(written) {
        return TextAnchor.clean(written.textContent);
    }

    // The result of mode "extract". `parsed` (if given) receives what a preparation of the
    // result's markup in the same run starts from instead of parsing that markup again: the
    // article as DocumentTree.write wrote it out (`written`) and the address its relative
    // addresses read against (`base`).
    function extract(body, pageURL, rssContent, boilerplate, parsed) {
        var doc = DocumentTree.parse(body, pageURL);
        var result = {
            title: meta(doc, ["og:title", "twitter:title"]) || TextAnchor.clean(doc.title || ""),
            publishedAt: meta(doc, ["article:published_time", "og:published_time", "date"]),
        };
        var xPost = socialPost(doc, pageURL);
        var description = meta(doc, ["og:description", "twitter:description", "description"]);
        var picture = ReaderSanitizer.webAddress(meta(doc, ["og:image", "twitter:image"]), pageURL);
        var time = doc.querySelector("time[datetime]");
        if (!result.publishedAt && time)
            result.publishedAt = time.getAttribute("datetime");
        removeBoilerplate(doc.body, boilerplate);
        markBylines(doc.body);

        var article = new Readability(doc, { serializer: function (element) { return element; } }).parse();
        var direction = article ? textDirection(article.dir, article.lang) : [];
        var wrapper = direction.length > 0 ? direction : null;
        // The article written out once from the library's result, cleaned as it goes, and
        // again only when other markup takes its place.
        var base = pageURL;
        var written = DocumentTree.write(doc.createElement("div"), base, true, null);
        if (article && article.content) {
            if (article.byline)
                removeByline(article.content, TextAnchor.clean(article.byline));
            written = DocumentTree.write(article.content, base, true, wrapper);
            if (article.title)
                result.title = TextAnchor.clean(article.title);
            if (article.byline)
                result.byline = TextAnchor.clean(article.byline);
            if (article.publishedTime)
                result.publishedAt = article.publishedTime;
        }
        var feedBody = typeof rssContent === "string" ? rssContent : "";
        if (feedBody !== "") {
            var feedDoc = DocumentTree.parse(feedBody, pageURL);
            var feedText = TextAnchor.clean(feedDoc.body.textContent);
            if (feedText.length > 0 && textIn(written).length < FEED_BODY_SHARE * feedText.length)
                written = DocumentTree.write(feedDoc.body, base, true, wrapper);
        }
        if (xPost) {
            result.xPost = xPost;
            // Such pages build the post with their own scripts; their description holds its text.
            if (description !== "" && textIn(written).length < description.length) {
                var html = "<p>" + description.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;") + "</p>";
                base = null;
                written = DocumentTree.write(DocumentTree.parse(html, null).body, base, true, wrapper);
            }
        }

        if (written.lead) {
            var described = LeadImage.describe(written.lead, base);
            delete described.nativeCaption;
            Object.assign(result, described);
        } else if (picture && written.html !== "") {
            // A picture only the page's metadata names; never the whole of an article.
            result.leadImage = picture;
        }
        if (!result.publishedAt)
            delete result.publishedAt;
        result.html = written.html;
        result.textLength = textIn(written).length;
        if (parsed) {
            parsed.written = written;
            parsed.base = base;
        }
        return result;
    }

    return { extract: extract };
})();
