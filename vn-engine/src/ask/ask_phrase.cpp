// Word classes, the asked clause and noun phrases.
#include "ask/ask_phrase.h"

#include "ask/ask_grammar.h"
#include "base/utf8.h"
#include "search/ask_words.h"

namespace ask {

namespace {

// clang-format off
constexpr std::string_view kCollectionWords[] = {
    "set", "data", "list", "item", "value", "given", "score", "point", "these", "those",
    "above", "below", "entry", "group", "sample", "number", "series", "result", "figure",
    "record", "dataset", "reading", "following", "collection", "observation", "measurement",
};
// clang-format on

bool is_word(const Token& t) { return t.kind == TokenKind::Word; }

}  // namespace

bool is_collection_word(std::string_view word) { return has(kCollectionWords, word); }
bool is_asking_verb(const Declarations& declared, std::string_view word) {
    return declared.is(WordClass::AskingVerb, word);
}

// A colon does not end a sentence here, so a label such as "Given: ..." stays in one clause and
// asked_span has to treat colons in its own step.
bool is_sentence_end(const Token& token) { return is_mark(token, ".?!;"); }

std::size_t char_count(std::string_view text) { return utf8::count(text); }

std::pair<std::size_t, std::size_t> asked_span(const Declarations& declared,
                                               std::span<const Token> tokens) {
    // Without this return the code below would give {0, 1} for no tokens, a span past the end.
    if (tokens.empty()) return {0, 0};
    // The verb loop runs on without a break, so a later asking verb replaces an earlier one. In
    // "Set x. Find y?" the tokens are numbered 0 to 5 and the result is {3, 5}: "Find" itself is
    // inside the span, the "?" is not.
    std::size_t start = 0;
    bool verb = false;
    for (std::size_t i = 0; i < tokens.size(); ++i)
        if (is_word(tokens[i]) && is_asking_verb(declared, tokens[i].lower)) start = i, verb = true;
    // Without an asking verb, a sentence that ends in "?" is the asked one
    // ("... pulled 0.1 m from equilibrium and released. Where is it after
    // 2 s?").
    for (std::size_t i = tokens.size(); !verb && i-- > 0;)
        if (tokens[i].text == "?") {
            start = i;
            while (start > 0 && !is_sentence_end(tokens[start - 1])) --start;
            break;
        }
    // And "Logistic growth with K = 300: population at t = 15" labels the
    // problem before the colon and names what it asks after it: the asked
    // clause starts after the last colon that a word follows.
    if (!verb)
        for (std::size_t i = start; i + 1 < tokens.size(); ++i)
            if (is_mark(tokens[i], ":") && is_word(tokens[i + 1])) start = i + 1;
    // The token at `start` is taken without a test, so the span holds at least one token even when
    // that token is itself a sentence end.
    std::size_t end = start + 1;
    while (end < tokens.size() && !is_sentence_end(tokens[end])) ++end;
    return {start, end};
}

PhraseWords phrase_words(const Declarations& declared, std::span<const Token> tokens,
                         std::size_t from, std::size_t to) {
    PhraseWords out;
    std::size_t end = std::min(to, tokens.size());
    // `i` outlives the loop: it stays on the token that stopped the head words, which the linking
    // test below looks at.
    std::size_t i = from;
    for (; i < end && out.head.size() < kMaxHeadWords; ++i) {
        const Token& t = tokens[i];
        if (!is_word(t)) {
            // Numbers, "'" and "%" before the head words are passed over.
            if (!out.head.empty() || !(t.kind == TokenKind::Number || is_mark(t, "'%"))) break;
            continue;
        }
        std::string w = without_apostrophes(t.lower);
        // Fillers are dropped only before the first head word; later ones are kept as part of the
        // phrase.
        if (out.head.empty() && declared.is(WordClass::LeadFiller, w)) continue;
        // A boundary word can't end a phrase that has not begun, so one in first place becomes a
        // head word.
        if (!out.head.empty() && declared.is(WordClass::Boundary, w)) break;
        out.head.push_back(std::move(w));
    }
    // A linking word gets here only if it stopped the head loop, as a boundary word or as the word
    // after the eighth head word; otherwise it was taken as a head word.
    if (i < end && is_word(tokens[i]) && declared.is(WordClass::Linking, tokens[i].lower))
        for (++i; i < end && out.qualifiers.size() < kMaxQualifierWords && is_word(tokens[i]);
             ++i) {
            std::string w = without_apostrophes(tokens[i].lower);
            // A skipped filler does not count towards the limit of qualifier words.
            if (declared.is(WordClass::QualFiller, w)) continue;
            if (declared.is(WordClass::Boundary, w)) break;
            out.qualifiers.push_back(std::move(w));
        }
    return out;
}

std::vector<std::string> asked_words(const Declarations& declared, std::span<const Token> tokens) {
    if (tokens.empty()) return {};
    auto [start, end] = asked_span(declared, tokens);
    const Token& first = tokens[start];
    if (is_word(first) && is_asking_verb(declared, first.lower))
        return phrase_words(declared, tokens, start + 1, end).head;
    // An empty result is no failure: words_asked_output then compares all words of the asked
    // clause with the outputs.
    if (!is_word(first) || declared.is(WordClass::Opener, first.lower)) return {};
    return phrase_words(declared, tokens, start, end).head;
}

std::optional<std::string> head_noun(const Declarations& declared, std::string_view text) {
    std::vector<Token> tokens = tokenize(text);
    PhraseWords p = phrase_words(declared, tokens, 0, tokens.size());
    // Qualifiers are left out, so words after a linking word that ended the head can't become the
    // noun.
    return p.head.empty() ? std::nullopt : std::optional(normalize_word(p.head.back()));
}

bool is_label_word(std::string_view word) {
    // The word is tested as given, so callers normalise it first. Length is in characters, not
    // bytes: "Δt" has three bytes but two characters and fails.
    return char_count(word) >= 3 && !is_stop_word(word) && !is_collection_word(word);
}

void add_content_word(WordSet& set, std::string_view word) {
    // Normalising comes before the tests because the word lists are matched exactly. Unlike
    // is_label_word, this sets no minimum length.
    std::string n = normalize_word(word);
    if (!is_stop_word(n) && !is_collection_word(n)) set.insert(std::move(n));
}

std::optional<std::string> next_new_content_word(std::span<const std::string> words,
                                                 std::size_t& cursor, const WordSet& set) {
    while (cursor < words.size()) {
        // The cursor moves before the test, so the next call resumes after a returned word. The
        // word is not added to the set here; a duplicate later in the list is returned again
        // unless the caller adds it.
        const std::string& w = words[cursor++];
        if (is_label_word(w) && set.find(std::string_view(w)) == set.end()) return w;
    }
    return std::nullopt;
}

std::optional<std::size_t> entry_of(const SearchIndex& index, std::string_view key) {
    for (std::size_t k = 0; k < index.entries.size(); ++k)
        if (index.entries[k].key == key) return k;
    return std::nullopt;
}

const std::vector<Phrase>* choice_names_of(const Declarations& declared, std::string_view value) {
    const std::string lower = lower_text(value);
    // Only the value is lower-cased, so declared names must already be in lower case to match. The
    // pointer refers into `declared` and is valid only while that list stays unchanged.
    for (const auto& [named, names] : declared.choice_names)
        if (named == lower) return &names;
    return nullptr;
}

}  // namespace ask
