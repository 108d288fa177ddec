// The asked output: head word, candidates, scores, and the two fallbacks.
#include "ask/ask_output.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ask/ask_inputs.h"
#include "ask/ask_phrase.h"
#include "base/utf8.h"
#include "search/ask_order.h"
#include "search/ask_words.h"

namespace ask {

bool excluded_word(std::string_view w) { return is_stop_word(w) || is_collection_word(w); }

WordSet output_words(const pack::OutputSpec& out, bool pieces) {
    WordSet set = content_word_set(out.meaning);
    if (pieces)
        for (std::string& p : symbol_pieces(out.symbol)) set.insert(std::move(p));
    set.insert(normalize_word(lower_text(out.symbol)));
    return set;
}

namespace {

// Falls back on the words of the whole asked clause.
std::optional<std::string> clause_fallback(const Declarations& declared,
                                           const pack::Procedure& procedure,
                                           std::span<const Token> tokens) {
    auto [start, end] = asked_span(declared, tokens);
    WordSet clause;
    for (std::size_t i = start; i < end && i < tokens.size(); ++i) {
        if (tokens[i].kind != TokenKind::Word) continue;
        std::string n = normalize_word(without_apostrophes(tokens[i].lower));
        if (!excluded_word(n)) clause.insert(std::move(n));
    }
    std::vector<OutputCandidate> counts;
    for (const pack::OutputSpec& out : procedure.outputs) {
        WordSet set = output_words(out, false);
        std::uint64_t count = 0;
        for (const std::string& w : clause) count += set.count(w);
        counts.push_back({count, out.symbol});
    }
    if (counts.empty()) return std::nullopt;
    if (counts.size() > 1) order_output_candidates(counts);
    if (counts[0].count > 0 && (counts.size() == 1 || counts[0].count > counts[1].count))
        return counts[0].name;
    return std::nullopt;
}

// Falls back on the capability's name: its head noun is the head word.
std::optional<std::string> name_fallback(const Declarations& declared,
                                         const pack::Procedure& procedure, std::string_view head) {
    std::optional<std::string> noun = head_noun(declared, procedure.name);
    if (!noun || *noun != head || procedure.outputs.empty()) return std::nullopt;
    if (output_of(procedure, procedure.primary) != nullptr) return procedure.primary;
    if (procedure.outputs.size() == 1) return procedure.outputs[0].symbol;
    return std::nullopt;
}

// The result that an asking phrase of the model's declared lexicon asks for
// ("how long" a time, "how old" an age, "how much ... left" the amount
// remaining): a result the capability declares in one of the asked roles,
// the one named right after the phrase ("what kind of damping"), else its
// primary result when that is one of them. None when no phrase is said or
// the capability declares no result of the roles it asks for.
std::optional<std::string> how_question_output(const Declarations& declared,
                                               const pack::Procedure& procedure,
                                               std::span<const Token> tokens) {
    const CapabilityDecl* decl = declared.capability(procedure.key);
    if (decl == nullptr || decl->results.empty()) return std::nullopt;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const AskingDecl* a = asking_at(declared.asking, tokens, i);
        if (a == nullptr) continue;
        const std::size_t next = i + a->length();
        const std::string named = next < tokens.size() ? normalize_word(tokens[next].lower) : "";
        const std::string* first = nullptr;
        for (const auto& [symbol, roles] : decl->results) {
            const bool asked = std::any_of(roles.begin(), roles.end(),
                                           [&](const auto& r) { return has(a->asks, r); });
            if (!asked) continue;
            if (normalize_word(lower_text(symbol)) == named) return symbol;
            if (first == nullptr || symbol == procedure.primary) first = &symbol;
        }
        if (first != nullptr) return *first;
    }
    return std::nullopt;
}

struct OutputScore {
    std::uint64_t score = 0;
    std::uint64_t extra = 0;
    const std::string* symbol = nullptr;
    bool named = false;  // the asked head word is the meaning's head noun
    bool meant = false;  // the meaning holds the head word (not only the symbol)
};

// The words of the meaning the question does not ask about, and a mark per
// single capital letter of the meaning.
std::uint64_t extra_words(const pack::OutputSpec& out, const WordSet& asked) {
    WordSet extra;
    for (std::string& w : content_words(out.meaning))
        if (asked.count(w) == 0 && !is_collection_word(w)) extra.insert(std::move(w));
    for (const Token& t : tokenize(out.meaning)) {
        if (t.kind != TokenKind::Word) continue;
        std::size_t i = 0;
        char32_t c = utf8::decode(t.text, i);
        if (i == t.text.size() && is_upper(c)) extra.insert("label " + t.text);
    }
    return extra.size();
}

}  // namespace

std::optional<std::string> asked_output(const Declarations& declared,
                                        const pack::Procedure& procedure,
                                        std::span<const Token> tokens) {
    if (auto found = words_asked_output(declared, procedure, tokens)) return found;
    return how_question_output(declared, procedure, tokens);
}

std::optional<std::string> words_asked_output(const Declarations& declared,
                                              const pack::Procedure& procedure,
                                              std::span<const Token> tokens) {
    // Asked words: each head word normalised, then its hyphen pieces.
    std::vector<std::string> asked;
    WordSet plurals;  // asked words written in the plural ("roots")
    for (const std::string& w : asked_words(declared, tokens)) {
        asked.push_back(normalize_word(w));
        if (asked.back() != w) plurals.insert(asked.back());
        if (w.find('-') == std::string::npos) continue;
        for (std::string_view piece : hyphen_pieces(w))
            if (!piece.empty()) asked.push_back(normalize_word(piece));
    }
    std::erase_if(asked, [](const std::string& w) { return excluded_word(w); });
    WordSet asked_set(asked.begin(), asked.end());

    // Head word: the only asked word, else the last of more than one character.
    auto last = std::find_if(asked.rbegin(), asked.rend(), [&](const std::string& w) {
        return asked.size() == 1 || char_count(w) > 1;
    });
    if (last == asked.rend()) return clause_fallback(declared, procedure, tokens);
    const std::string head = *last;

    // Candidates: outputs whose meaning's head words or symbol pieces hold the
    // head word. A head word, not only the last one: "natural frequency
    // sqrt(k/m)" and "terminal velocity m g / c" write a formula after it.
    std::vector<std::pair<const pack::OutputSpec*, bool>> candidates;  // and its head noun named
    for (const pack::OutputSpec& out : procedure.outputs) {
        std::vector<Token> meaning = tokenize(out.meaning);
        std::vector<std::string> words = phrase_words(declared, meaning, 0, meaning.size()).head;
        for (std::string& w : words) w = normalize_word(w);
        if (has(words, head) || has(symbol_pieces(out.symbol), head))
            candidates.emplace_back(&out, !words.empty() && words.back() == head);
    }
    if (candidates.empty())
        for (const pack::OutputSpec& out : procedure.outputs) candidates.emplace_back(&out, false);

    // Scores of the candidates whose words hold the head word.
    std::vector<OutputScore> scores;
    for (const auto& [out, named] : candidates) {
        WordSet words = output_words(*out);
        if (words.count(head) == 0) continue;
        OutputScore s;
        for (const std::string& w : asked) s.score += words.count(w);
        s.extra = extra_words(*out, asked_set);
        s.symbol = &out->symbol;
        s.named = named;
        s.meant = content_word_set(out->meaning).count(head) != 0;
        scores.push_back(s);
    }
    if (scores.empty()) return name_fallback(declared, procedure, head);

    // The single best score; else the single best that adds no unasked word;
    // else the single best whose symbol is the head word ("find y" between y
    // and y_steady); else, for a plural head word that is the head noun of
    // every best whose meaning says it ("the roots" between "first root" r1
    // and "second root" r2, beside roots_type), the first of them, whose
    // answer shows them all.
    std::uint64_t best = 0;
    for (const OutputScore& s : scores) best = std::max(best, s.score);
    auto single = [&](auto test) -> const std::string* {
        const std::string* found = nullptr;
        for (const OutputScore& s : scores) {
            if (s.score != best || !test(s)) continue;
            if (found != nullptr) return nullptr;
            found = s.symbol;
        }
        return found;
    };
    const std::string* one = single([](const OutputScore&) { return true; });
    if (one == nullptr) one = single([](const OutputScore& s) { return s.extra == 0; });
    if (one == nullptr)
        one = single([&](const OutputScore& s) { return lower_text(*s.symbol) == head; });
    auto family = [&](const OutputScore& s) { return s.score != best || s.named || !s.meant; };
    if (one == nullptr && plurals.count(head) != 0 &&
        std::all_of(scores.begin(), scores.end(), family))
        for (const OutputScore& s : scores)
            if (one == nullptr && s.score == best && s.named) one = s.symbol;
    return one == nullptr ? std::nullopt : std::optional(*one);
}

std::size_t asked_roles_given(const Declarations& declared, const CapabilityDecl& decl,
                              std::span<const Token> tokens) {
    std::size_t out = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const AskingDecl* a = asking_at(declared.asking, tokens, i);
        if (a == nullptr) continue;
        out += std::any_of(decl.results.begin(), decl.results.end(), [&](const auto& result) {
            return std::any_of(result.second.begin(), result.second.end(),
                               [&](const std::string& role) { return has(a->asks, role); });
        });
    }
    return out;
}

}  // namespace ask
