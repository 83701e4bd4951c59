// The highlights script of the live page. It runs in the application's own script world, out
// of the page's reach, marks saved passages, turns the selection into a passage with the text
// around it, and reports to the pane over the web channel object "highlights": where a
// selection ended, where the marks lie, and clicks and hovers on them. Passages are found and
// described with TextAnchor, as in the reader, so a passage marked in one view is found in the
// other.
globalThis.quenlarkHighlights = (function () {
    var MARK = "data-quenlark-highlight";
    var pane = null;
    var pending = [];
    var selectedID = null;
    var hoveredID = null;
    var selecting = false;

    new QWebChannel(qt.webChannelTransport, function (channel) {
        pane = channel.objects.highlights;
        pending.forEach(function (message) { pane[message[0]](message[1]); });
        pending = [];
    });

    function post(name, body) {
        if (pane)
            pane[name](body);
        else
            pending.push([name, body]);
    }

    // The page's readable text nodes in document order, with where each starts in their joined
    // text: the text a passage's quote and surroundings are taken from.
    function textNodes() {
        var nodes = [];
        var text = "";
        if (!document.body)
            return { nodes: nodes, text: text };
        var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT, {
            acceptNode: function (node) {
                var parent = node.parentNode;
                var name = parent ? parent.nodeName : "";
                return name === "SCRIPT" || name === "STYLE" || name === "NOSCRIPT" || name === "TEMPLATE"
                    ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT;
            },
        });
        for (var node = walker.nextNode(); node; node = walker.nextNode()) {
            nodes.push({ node: node, start: text.length });
            text += node.data;
        }
        return { nodes: nodes, text: text };
    }

    // The offset in the joined text of a range boundary (container, offset).
    function offsetOf(page, container, offset) {
        if (container.nodeType === Node.TEXT_NODE) {
            for (var i = 0; i < page.nodes.length; i++) {
                if (page.nodes[i].node === container)
                    return page.nodes[i].start + offset;
            }
        }
        var boundary = document.createRange();
        boundary.setStart(container, offset);
        for (var j = 0; j < page.nodes.length; j++) {
            if (boundary.comparePoint(page.nodes[j].node, 0) >= 0)
                return page.nodes[j].start;
        }
        return page.text.length;
    }

    function capture() {
        var selection = document.getSelection();
        if (!selection || selection.rangeCount === 0 || selection.isCollapsed)
            return { error: "empty" };
        var range = selection.getRangeAt(0);
        var page = textNodes();
        var start = offsetOf(page, range.startContainer, range.startOffset);
        var end = offsetOf(page, range.endContainer, range.endOffset);
        var passage = TextAnchor.describe(page.text, start, end);
        return passage || { error: "empty" };
    }

    function selectionLink(origin, slug, selection, view) {
        return TextAnchor.link(origin, slug, selection, view);
    }

    function unmark() {
        var marks = document.querySelectorAll("mark[" + MARK + "]");
        for (var i = 0; i < marks.length; i++) {
            var mark = marks[i];
            var parent = mark.parentNode;
            while (mark.firstChild)
                parent.insertBefore(mark.firstChild, mark);
            parent.removeChild(mark);
            parent.normalize();
        }
    }

    // Wraps the page text from `start` to `end` in marks of highlight `id`.
    function wrap(id, start, end) {
        var page = textNodes();
        var first = null;
        for (var i = 0; i < page.nodes.length; i++) {
            var entry = page.nodes[i];
            var from = Math.max(start, entry.start);
            var to = Math.min(end, entry.start + entry.node.data.length);
            if (from >= to || !entry.node.data.slice(from - entry.start, to - entry.start).trim())
                continue;
            var node = entry.node;
            if (to - entry.start < node.data.length)
                node.splitText(to - entry.start);
            if (from > entry.start)
                node = node.splitText(from - entry.start);
            var mark = document.createElement("mark");
            mark.setAttribute(MARK, String(id));
            node.parentNode.insertBefore(mark, node);
            mark.appendChild(node);
            first = first || mark;
        }
        return first;
    }

    function paint() {
        var marks = document.querySelectorAll("mark[" + MARK + "]");
        for (var i = 0; i < marks.length; i++) {
            var id = Number(marks[i].getAttribute(MARK));
            var strong = id === selectedID || id === hoveredID;
            marks[i].style.backgroundColor = strong ? "rgba(255, 200, 60, 0.75)" : "rgba(255, 226, 122, 0.55)";
            marks[i].style.color = "inherit";
            marks[i].style.cursor = "pointer";
        }
    }

    function mark(items, focusedID, showAnnotations, selected) {
        selectedID = typeof selected === "number" ? selected : null;
        unmark();
        var page = textNodes();
        var prepared = TextAnchor.folded(page.text);
        var found = [];
        (Array.isArray(items) ? items : []).forEach(function (item) {
            if (!item || typeof item.id !== "number")
                return;
            var range = TextAnchor.find(prepared, item.quote, item.prefix, item.suffix);
            if (range)
                found.push({ id: item.id, start: range[0], end: range[1] });
        });
        // From the end of the page backwards, so wrapping never moves a passage still to wrap.
        found.sort(function (a, b) { return b.start - a.start; });
        var focused = null;
        found.forEach(function (passage) {
            var first = wrap(passage.id, passage.start, passage.end);
            if (first && passage.id === focusedID)
                focused = first;
        });
        paint();
        if (focused)
            focused.scrollIntoView({ block: "center" });
        scheduleLayout();
        return focused !== null;
    }

    function setFocus(selected, hovered) {
        selectedID = typeof selected === "number" ? selected : null;
        hoveredID = typeof hovered === "number" ? hovered : null;
        paint();
    }

    // The margin is the pane's; the page only reports where the marks are again.
    function setAnnotationsVisible() {
        scheduleLayout();
    }

    function column() {
        var article = document.querySelector("article") || document.querySelector("main") || document.body;
        return article ? article.getBoundingClientRect().left : 0;
    }

    var layoutScheduled = false;
    function scheduleLayout() {
        if (layoutScheduled)
            return;
        layoutScheduled = true;
        requestAnimationFrame(function () {
            layoutScheduled = false;
            var byID = {};
            var order = [];
            var marks = document.querySelectorAll("mark[" + MARK + "]");
            for (var i = 0; i < marks.length; i++) {
                var id = Number(marks[i].getAttribute(MARK));
                if (!byID[id]) {
                    byID[id] = { id: id, rects: [] };
                    order.push(byID[id]);
                }
                var boxes = marks[i].getClientRects();
                for (var j = 0; j < boxes.length; j++)
                    byID[id].rects.push([boxes[j].left, boxes[j].top, boxes[j].width, boxes[j].height]);
            }
            post("annotationLayout", { items: order, columnLeft: column(), selecting: selecting });
        });
    }

    function markID(target) {
        var mark = target && target.closest ? target.closest("mark[" + MARK + "]") : null;
        return mark ? Number(mark.getAttribute(MARK)) : null;
    }

    document.addEventListener("mousedown", function () { selecting = true; }, true);
    document.addEventListener("mouseup", function (event) {
        selecting = false;
        var selection = document.getSelection();
        if (selection && !selection.isCollapsed && TextAnchor.hasVisible(selection.toString())) {
            post("selectionFinished", { x: event.clientX, y: event.clientY });
            return;
        }
        var id = markID(event.target);
        post("highlightInteraction", id === null ? { action: "clear" } : { action: "select", id: id });
    }, true);
    document.addEventListener("mouseover", function (event) {
        var id = markID(event.target);
        if (id !== null)
            post("highlightInteraction", { action: "hover", id: id });
    }, true);
    document.addEventListener("mouseout", function (event) {
        if (markID(event.target) !== null && markID(event.relatedTarget) === null)
            post("highlightInteraction", { action: "hover" });
    }, true);
    window.addEventListener("scroll", scheduleLayout, true);
    window.addEventListener("resize", scheduleLayout);

    return {
        capture: capture,
        mark: mark,
        setFocus: setFocus,
        setAnnotationsVisible: setAnnotationsVisible,
        selectionLink: selectionLink,
    };
})();
