// A set of names for quick membership tests: wordSet("p div")["p"] === true.
function wordSet(words) {
    var result = Object.create(null);
    words.split(" ").forEach(function (word) { result[word] = true; });
    return result;
}
