// Stop words, word normalisation, content words and vocabulary matching.
#include "search/ask_words.h"

#include <algorithm>

#include "base/text.h"
#include "base/utf8.h"
#include "search/ask_tokens.h"

namespace ask {

// clang-format off
const std::array<std::string_view, 111> STOP_WORDS = {
    "a", "an", "the", "of", "in", "on", "at", "to", "for", "and", "or", "is", "are", "was",
    "were", "be", "been", "by", "with", "from", "as", "that", "this", "these", "those", "it",
    "its", "what", "which", "who", "whom", "find", "compute", "calculate", "determine", "given",
    "give", "using", "use", "how", "does", "do", "if", "when", "where", "there", "then", "than",
    "into", "per", "has", "have", "had", "will", "would", "can", "could", "should", "must", "we",
    "you", "your", "our", "i", "me", "my", "they", "their", "he", "she", "his", "her", "them",
    "so", "such", "each", "any", "all", "some", "about", "after", "before", "over", "under",
    "between", "through", "during", "out", "up", "down", "off", "not", "no", "only", "also",
    "very", "just", "please", "evaluate", "obtain", "get", "whats", "what's", "let", "suppose",
    "assume", "consider", "value", "result", "answer", "until",
};
// clang-format on

namespace {

struct Greek {
    char32_t c;
    std::string_view name;
};
// Two code points share the name mu, the Greek letter and the micro sign, and both small and
// capital delta give delta, so either way of typing them compares equal.
constexpr Greek kGreek[] = {
    {0x03C3, "sigma"}, {0x03BC, "mu"},    {0x00B5, "mu"},    {0x03BB, "lambda"},
    {0x03B1, "alpha"}, {0x03B2, "beta"},  {0x03C1, "rho"},   {0x03B8, "theta"},
    {0x03C9, "omega"}, {0x03B4, "delta"}, {0x0394, "delta"}, {0x03C0, "pi"},
};

constexpr std::size_t kCompareChars = 40;

// The first 40 characters of a word; returns how many there are.
std::size_t first_chars(std::string_view s, std::array<char32_t, kCompareChars>& out) {
    // i counts bytes and n counts characters: utf8::next moves i past a whole character, so a
    // multi-byte letter takes one slot of out.
    std::size_t i = 0, n = 0;
    while (i < s.size() && n < kCompareChars) out[n++] = utf8::next(s, i);
    return n;
}

// v "begins with" the typed word: a longer word that starts with it, or, for
// a vocabulary word s+"y" that the normaliser made from s+"ies", the typed
// s+"i" or s+"ie" (prefixes of the plural that the singular does not share).
bool begins_with(std::string_view v, std::string_view word) {
    if (v.size() > word.size() && v.substr(0, word.size()) == word) return true;
    // Example: sery was stored for series. Typed seri has the stem ser and the rest i, so it
    // matches; typed serie is longer than sery and could not pass the test above. The stem must
    // have at least two characters.
    if (!v.ends_with("y")) return false;
    std::string_view stem = v.substr(0, v.size() - 1);
    if (utf8::count(stem) < 2 || word.substr(0, std::min(word.size(), stem.size())) != stem)
        return false;
    std::string_view rest = word.substr(std::min(word.size(), stem.size()));
    return word.size() > stem.size() && (rest == "i" || rest == "ie");
}

}  // namespace

bool is_stop_word(std::string_view word) {
    for (std::string_view s : STOP_WORDS)
        if (s == word) return true;
    return false;
}

std::string normalize_word(std::string_view word) {
    std::size_t i = 0;
    if (!word.empty()) {
        char32_t c = utf8::next(word, i);
        // The first character ended the word, so it is a lone letter. A Greek letter inside a
        // longer word is left alone.
        if (i == word.size()) {
            for (const Greek& g : kGreek)
                if (g.c == c) return std::string(g.name);  // no later rule changes a name
        }
    }
    // Without this exception the plural rule below would turn times into time.
    if (word == "times") return std::string(word);
    std::size_t n = utf8::count(word);
    if (n < 4) return std::string(word);
    // series becomes sery and flies becomes fly, while ties has only 4 characters and falls
    // through to the next rule, which gives tie.
    if (n > 4 && word.ends_with("ies")) {
        std::string out(word.substr(0, word.size() - 3));
        out += 'y';
        return out;
    }
    // class, radius and axis keep their endings; forces becomes force.
    if (word.ends_with("s") && !word.ends_with("ss") && !word.ends_with("us") &&
        !word.ends_with("is")) {
        return std::string(word.substr(0, word.size() - 1));
    }
    return std::string(word);
}

std::vector<std::string> content_words(std::string_view text) {
    std::vector<std::string> out;
    for (const Token& t : tokenize(text)) {
        if (t.kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(t.lower);
        std::string n = normalize_word(w);
        // Both forms are tested because either can be the one in the table: does is listed but its
        // normal form doe is not, while values is not listed but its normal form value is.
        if (!is_stop_word(w) && !is_stop_word(n)) out.push_back(std::move(n));
        // A word such as mass-energy gives itself first and then mass and energy, so a text can be
        // found by the whole or by a part.
        if (w.find('-') == std::string::npos) continue;
        for (std::string_view part : text::hyphen_pieces(w))
            if (!part.empty() && !is_stop_word(part)) out.push_back(normalize_word(part));
    }
    return out;
}

std::size_t bounded_edit_distance(std::string_view a_text, std::string_view b_text,
                                  std::size_t budget) {
    std::array<char32_t, kCompareChars> a{}, c{};
    std::size_t na = first_chars(a_text, a), nc = first_chars(b_text, c);
    std::size_t diff = na > nc ? na - nc : nc - na;
    // One edit changes the length by at most one, so the length difference is a lower bound on the
    // distance and the table can be skipped.
    if (diff > budget) return budget + 1;
    std::array<std::size_t, kCompareChars + 1> prev{}, row{};
    // prev starts as row 0: reaching the first k characters of c from nothing takes k insertions.
    for (std::size_t k = 0; k <= nc; ++k) prev[k] = k;
    for (std::size_t r = 1; r <= na; ++r) {
        row[0] = r;
        std::size_t smallest = r;
        for (std::size_t k = 1; k <= nc; ++k) {
            std::size_t replace = prev[k - 1] + (a[r - 1] == c[k - 1] ? 0 : 1);
            row[k] = std::min({prev[k] + 1, row[k - 1] + 1, replace});
            smallest = std::min(smallest, row[k]);
        }
        // Costs only grow from row to row, so no later cell can fall below this row's minimum.
        if (smallest > budget) return budget + 1;
        prev = row;
    }
    // An exchange of neighbours counts as two edits: froce against force is 2, which a budget of 1
    // rejects.
    return std::min(prev[nc], budget + 1);
}

std::vector<WordMatch> match_word(std::span<const std::string> vocabulary, std::string_view word,
                                  bool unfinished) {
    std::vector<WordMatch> out;
    std::size_t n = utf8::count(word);
    float prefix = unfinished ? kPrefixWeightUnfinished : kPrefixWeight;
    for (const std::string& v : vocabulary) {
        if (v == word) {
            out.push_back({v, kExactWeight});
            continue;
        }
        // A single character matches only exactly; as a prefix it would hit far too much of the
        // vocabulary.
        if (n <= 1) continue;
        if (begins_with(v, word)) {
            // A rejected two-character prefix still ends the work on v, so it is not tried as a
            // typo.
            if (n > 2 || unfinished) out.push_back({v, prefix});
            continue;
        }
        if (n <= 3) continue;
        std::size_t budget = n < 7 ? 1 : 2;
        // The length filter first, on counts alone (most words stop here).
        std::size_t nv = std::min(utf8::count(v), kCompareChars), nw = std::min(n, kCompareChars);
        if ((nv > nw ? nv - nw : nw - nv) > budget) continue;
        std::size_t d = bounded_edit_distance(word, v, budget);
        // d can be 0 here when two different words longer than 40 characters share their first 40;
        // that counts as one typo.
        if (d <= budget) out.push_back({v, d < 2 ? kOneTypoWeight : kTwoTyposWeight});
    }
    // Sorting comes before the cut, so the records dropped are the weakest ones.
    std::stable_sort(out.begin(), out.end(), [](const WordMatch& x, const WordMatch& y) {
        if (x.weight != y.weight) return x.weight > y.weight;
        return x.word < y.word;
    });
    if (out.size() > kMaxMatchesPerWord) out.resize(kMaxMatchesPerWord);
    return out;
}

}  // namespace ask
