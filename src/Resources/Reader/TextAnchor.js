// How a selected passage becomes a quote with the text around it, how that quote is found
// again in a text, and how a link names it. Both readers (the native one and the web page)
// use this one module, so a passage marked in one view is found in the other.
// Positions are JavaScript string indices: UTF-16 code units.
var TextAnchor = (function () {
    // Units of text kept on each side of a quote to tell its occurrences apart.
    var CONTEXT = 32;

    function isSpace(c) {
        return c === " " || c === "\n" || c === "\t" || c === "\r" || c === "\f" || c === "\u00A0"
            || c === "\u2028" || c === "\u2029" || c === "\u202F" || c === "\u3000" || (c >= "\u2000" && c <= "\u200A");
    }

    // Characters that never show and that pages scatter differently.
    function isInvisible(c) {
        return c === "\u00AD" || c === "\u200B" || c === "\u200C" || c === "\u200D" || c === "\uFEFF";
    }

    // Runs of white space and the invisible characters, as isSpace and isInvisible read them.
    var SPACES = /[ \n\t\r\f\u00A0\u2028\u2029\u202F\u3000\u2000-\u200A]+/g;
    var INVISIBLES = /[\u00AD\u200B\u200C\u200D\uFEFF]/g;
    var VISIBLE = /[^ \n\t\r\f\u00A0\u2028\u2029\u202F\u3000\u2000-\u200A\u00AD\u200B\u200C\u200D\uFEFF]/;

    // The text as a person reads it: invisible characters dropped, every run of white space one
    // space, no space at either end.
    function clean(text) {
        var out = text.replace(INVISIBLES, "").replace(SPACES, " ");
        var from = out.charAt(0) === " " ? 1 : 0;
        var to = out.length > from && out.charAt(out.length - 1) === " " ? out.length - 1 : out.length;
        return out.slice(from, to);
    }

    // Whether the text holds a character that shows.
    function hasVisible(text) {
        return VISIBLE.test(text);
    }

    // The form in which texts are compared: clean, with typographic quotes and dashes as their
    // plain forms. `map[i]` is the index in `text` of the unit the i-th folded unit came from.
    function folded(text) {
        var out = [];
        var map = [];
        var pendingSpace = -1;
        for (var i = 0; i < text.length; i++) {
            var c = text.charAt(i);
            if (isInvisible(c))
                continue;
            if (isSpace(c)) {
                if (out.length > 0 && pendingSpace < 0)
                    pendingSpace = i;
                continue;
            }
            if (pendingSpace >= 0) {
                out.push(" ");
                map.push(pendingSpace);
                pendingSpace = -1;
            }
            if (c === "\u2018" || c === "\u2019" || c === "\u201A" || c === "\u2032")
                c = "'";
            else if (c === "\u201C" || c === "\u201D" || c === "\u201E" || c === "\u2033")
                c = "\"";
            else if (c === "\u2013" || c === "\u2014" || c === "\u2212")
                c = "-";
            out.push(c);
            map.push(i);
        }
        return { text: out.join(""), map: map };
    }

    function isLowSurrogate(text, index) {
        var code = text.charCodeAt(index);
        return code >= 0xDC00 && code <= 0xDFFF;
    }

    // The last `count` units of `text`, never starting inside a surrogate pair.
    function tail(text, count) {
        var from = Math.max(0, text.length - count);
        if (from > 0 && isLowSurrogate(text, from))
            from += 1;
        return text.slice(from);
    }

    // The first `count` units of `text`, never ending inside a surrogate pair.
    function head(text, count) {
        var to = Math.min(text.length, count);
        if (to < text.length && isLowSurrogate(text, to))
            to -= 1;
        return text.slice(0, to);
    }

    // The selection of `text` from `start` to `end` (end exclusive) as {quote, prefix, suffix};
    // null when it holds nothing visible.
    function describe(text, start, end) {
        start = Math.max(0, Math.min(text.length, Math.floor(start)));
        end = Math.max(start, Math.min(text.length, Math.floor(end)));
        var quote = clean(text.slice(start, end));
        if (quote === "")
            return null;
        return {
            quote: quote,
            prefix: tail(clean(text.slice(Math.max(0, start - 4 * CONTEXT), start)), CONTEXT),
            suffix: head(clean(text.slice(end, end + 4 * CONTEXT)), CONTEXT),
        };
    }

    function commonSuffixLength(a, b) {
        var n = 0;
        while (n < a.length && n < b.length && a.charAt(a.length - 1 - n) === b.charAt(b.length - 1 - n))
            n += 1;
        return n;
    }

    function commonPrefixLength(a, b) {
        var n = 0;
        while (n < a.length && n < b.length && a.charAt(n) === b.charAt(n))
            n += 1;
        return n;
    }

    // Where a quote lies in a text that `folded` has prepared (reuse it for many quotes): the
    // occurrence whose surroundings agree best with the prefix and suffix, the first on a tie.
    // Returns [start, end] in units of the original text, or null.
    function find(foldedText, quote, prefix, suffix) {
        var needle = folded(quote || "").text;
        if (needle === "")
            return null;
        var before = folded(prefix || "").text;
        var after = folded(suffix || "").text;
        var haystack = foldedText.text;
        var best = -1;
        var bestScore = -1;
        for (var at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) {
            var preceding = haystack.slice(Math.max(0, at - before.length - 1), at).replace(/ $/, "");
            var following = haystack.slice(at + needle.length, at + needle.length + after.length + 1).replace(/^ /, "");
            var score = commonSuffixLength(preceding, before) + commonPrefixLength(following, after);
            if (score > bestScore) {
                best = at;
                bestScore = score;
            }
        }
        if (best < 0)
            return null;
        return [foldedText.map[best], foldedText.map[best + needle.length - 1] + 1];
    }

    // A text fragment's parts escape the characters that separate its parts.
    function fragmentPart(text) {
        return encodeURIComponent(text).replace(/-/g, "%2D");
    }

    // The address of a selected passage: the post's page on the service's web site, with the
    // passage named as a text fragment and the view it was selected in.
    function link(origin, slug, selection, view) {
        if (typeof origin !== "string" || origin === "" || typeof slug !== "string" || slug === ""
            || !selection || typeof selection.quote !== "string" || selection.quote === "")
            return null;
        var directive = fragmentPart(selection.quote);
        var prefix = typeof selection.prefix === "string" ? clean(selection.prefix) : "";
        var suffix = typeof selection.suffix === "string" ? clean(selection.suffix) : "";
        if (prefix !== "")
            directive = fragmentPart(prefix.split(" ").slice(-3).join(" ")) + "-," + directive;
        if (suffix !== "")
            directive += ",-" + fragmentPart(suffix.split(" ").slice(0, 3).join(" "));
        var query = typeof view === "string" && view !== "" ? "?view=" + encodeURIComponent(view) : "";
        return origin.replace(/\/+$/, "") + "/front/p/" + encodeURIComponent(slug) + query + "#:~:text=" + directive;
    }

    return { clean: clean, hasVisible: hasVisible, folded: folded, describe: describe, find: find, link: link, CONTEXT: CONTEXT };
})();
