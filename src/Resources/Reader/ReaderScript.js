// The reader script's one global object. The host calls each function with JSON values and
// reads the JSON text it returns: {"value": result} on success, {"error": message} when the
// call threw, since the host's evaluation cannot report an exception by itself.
globalThis.quenlarkReader = (function () {
    function run(mode, body, pageURL, rssContent, metadata, boilerplate) {
        if (mode === "extract") {
            var parsed = {};
            return withPreparation(PageExtraction.extract(String(body), String(pageURL), rssContent, boilerplate, parsed),
                parsed);
        }
        if (mode === "prepare" || mode === "bookmark")
            return ArticlePreparation.prepare(body, String(pageURL), metadata);
        throw new Error("Unknown reader mode: " + mode);
    }

    // The reader prepares an extracted article next. Prepared here, in the same run, it costs no
    // second document and no second handing over of the markup, and starts from the article as
    // the extraction wrote it out; the host applies the post's own title, author and
    // date, which are all a preparation takes from its metadata. Its markup is the extraction's
    // but for the range "cut". A preparation that fails is left to the host's own run of
    // "prepare", which then reports it.
    function withPreparation(result, parsed) {
        try {
            result.prepared = ArticlePreparation.prepared(parsed.written, parsed.base);
        } catch (error) {
            delete result.prepared;
        }
        return result;
    }

    function capture(html, start, end) {
        var document = DocumentTree.fromHTML(typeof html === "string" ? html : "");
        return TextAnchor.describe(document.text, start, end);
    }

    function locate(text, items) {
        var prepared = TextAnchor.folded(typeof text === "string" ? text : "");
        var located = [];
        (Array.isArray(items) ? items : []).forEach(function (item) {
            if (!item || typeof item !== "object")
                return;
            var range = TextAnchor.find(prepared, item.quote, item.prefix, item.suffix);
            if (range)
                located.push({ id: item.id, range: range });
        });
        return located;
    }

    function selectionLink(origin, slug, selection, view) {
        return TextAnchor.link(origin, slug, selection, view);
    }

    var functions = { run: run, capture: capture, locate: locate, selectionLink: selectionLink };

    // The host's entry point: `name` is one of the four functions, `args` its arguments.
    function call(name, args) {
        try {
            if (!Object.prototype.hasOwnProperty.call(functions, name))
                throw new Error("Unknown reader function: " + name);
            var value = functions[name].apply(null, Array.isArray(args) ? args : []);
            return JSON.stringify({ value: value === undefined ? null : value });
        } catch (error) {
            return JSON.stringify({ error: String(error && error.stack || error) });
        }
    }

    return { run: run, capture: capture, locate: locate, selectionLink: selectionLink, call: call };
})();
