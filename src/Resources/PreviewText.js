// The last step of turning article HTML into preview text: the caller has already removed
// the tags; here character references become the characters they stand for. One text in,
// one text out. The host calls QuenlarkPreviewText.format(text).

var QuenlarkPreviewText = (function () {
    // HTML's Latin-1 names, for the code points 160 to 255 in order.
    var latin1 = ("nbsp iexcl cent pound curren yen brvbar sect uml copy ordf laquo not shy reg macr " +
        "deg plusmn sup2 sup3 acute micro para middot cedil sup1 ordm raquo frac14 frac12 frac34 iquest " +
        "Agrave Aacute Acirc Atilde Auml Aring AElig Ccedil Egrave Eacute Ecirc Euml Igrave Iacute Icirc Iuml " +
        "ETH Ntilde Ograve Oacute Ocirc Otilde Ouml times Oslash Ugrave Uacute Ucirc Uuml Yacute THORN szlig " +
        "agrave aacute acirc atilde auml aring aelig ccedil egrave eacute ecirc euml igrave iacute icirc iuml " +
        "eth ntilde ograve oacute ocirc otilde ouml divide oslash ugrave uacute ucirc uuml yacute thorn yuml").split(" ");

    var named = {
        amp: 38, lt: 60, gt: 62, quot: 34, apos: 39,
        OElig: 338, oelig: 339, Scaron: 352, scaron: 353, Yuml: 376, fnof: 402, circ: 710, tilde: 732,
        ensp: 8194, emsp: 8195, thinsp: 8201, zwnj: 8204, zwj: 8205, lrm: 8206, rlm: 8207,
        ndash: 8211, mdash: 8212, lsquo: 8216, rsquo: 8217, sbquo: 8218, ldquo: 8220, rdquo: 8221,
        bdquo: 8222, dagger: 8224, Dagger: 8225, bull: 8226, hellip: 8230, permil: 8240, prime: 8242,
        Prime: 8243, lsaquo: 8249, rsaquo: 8250, euro: 8364, trade: 8482, larr: 8592, uarr: 8593,
        rarr: 8594, darr: 8595, harr: 8596, minus: 8722
    };
    for (var i = 0; i < latin1.length; i++)
        named[latin1[i]] = 160 + i;

    // Numeric references in 128...159 name Windows-1252 characters, as browsers read them.
    var windows1252 = {
        128: 8364, 130: 8218, 131: 402, 132: 8222, 133: 8230, 134: 8224, 135: 8225, 136: 710,
        137: 8240, 138: 352, 139: 8249, 140: 338, 142: 381, 145: 8216, 146: 8217, 147: 8220,
        148: 8221, 149: 8226, 150: 8211, 151: 8212, 152: 732, 153: 8482, 154: 353, 155: 8250,
        156: 339, 158: 382, 159: 376
    };

    function character(code) {
        if (code > 0xFFFF) {
            code -= 0x10000;
            return String.fromCharCode(0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF));
        }
        return String.fromCharCode(code);
    }

    function numeric(code) {
        if (windows1252.hasOwnProperty(code))
            return character(windows1252[code]);
        if (!(code > 0 && code <= 0x10FFFF) || (code >= 0xD800 && code <= 0xDFFF))
            return "\uFFFD";
        return character(code);
    }

    function decode(text) {
        return text.replace(/&(?:#([0-9]{1,8})|#[xX]([0-9A-Fa-f]{1,8})|([A-Za-z][A-Za-z0-9]{1,31}));/g,
            function (match, decimal, hex, name) {
                if (decimal !== undefined && decimal !== "")
                    return numeric(parseInt(decimal, 10));
                if (hex !== undefined && hex !== "")
                    return numeric(parseInt(hex, 16));
                return named.hasOwnProperty(name) ? character(named[name]) : match;
            });
    }

    return {
        format: function (text) {
            return decode(String(text));
        }
    };
})();
