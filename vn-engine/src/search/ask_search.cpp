// Scoring and the capability search.
#include "search/ask_search.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "base/json.h"
#include "base/num.h"
#include "base/text.h"
#include "base/utf8.h"
#include "search/ask_tokens.h"

namespace ask {

namespace {

// What a name that leads with the typed words adds: more than the name words
// and a phrase inside the name add together for a name that merely holds
// the words somewhere.
constexpr float kLeadingName = 8.0f;

void order_scores(const SearchIndex& index, std::vector<CapabilityScore>& scores) {
    std::stable_sort(scores.begin(), scores.end(),
                     [&](const CapabilityScore& a, const CapabilityScore& b) {
                         if (a.score != b.score) return a.score > b.score;
                         return index.entries[a.entry].key < index.entries[b.entry].key;
                     });
}

// The last character of a text (U+FFFD when its last bytes are no character).
char32_t last_char(std::string_view s) {
    std::size_t k = s.size() - 1;
    while (k > 0 && s.size() - k < 4 && utf8::is_cont(static_cast<unsigned char>(s[k]))) --k;
    std::size_t i = k;
    char32_t c = utf8::decode(s, i);
    return i == s.size() ? c : U'\uFFFD';
}

// Whether a capability's name leads with the typed words: the content words
// of its name's head (before a ":" or "(", where its qualifiers start) begin
// with them, in order; an unfinished last word is a beginning of its word.
// "heat equation" leads "Heat equation on a rod with ends at zero: Fourier
// series value" and not "Crank-Nicolson steps for the heat equation".
bool name_leads_with(std::string_view name, const std::vector<std::string>& typed,
                     bool unfinished) {
    if (typed.empty()) return false;
    const std::size_t cut = name.find_first_of(":(");
    const std::vector<std::string> head = content_words(name.substr(0, cut));
    if (head.size() < typed.size()) return false;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const bool last = i + 1 == typed.size();
        if (head[i] == typed[i]) continue;
        if (!(last && unfinished && head[i].starts_with(typed[i]))) return false;
    }
    return true;
}

// A score as a hit holds it: rounded to 3 decimals, halves away from zero.
double rounded_score(float score) {
    return std::round(static_cast<double>(score) * 1000.0) / 1000.0;
}

}  // namespace

std::vector<CapabilityScore> score_capabilities(
    const SearchIndex& index, std::span<const std::vector<WordMatch>> match_lists) {
    std::size_t n = index.entries.size();
    if (n == 0 || match_lists.empty()) return {};
    // Each typed word counts once per entry, through its best pairing of a
    // matched word with a field; a posting carries the entry's largest field
    // weight for the word, which gives that best product (f32 rounding keeps
    // the order of products).
    std::vector<float> total(n, 0.0f), best(n, 0.0f);
    for (const std::vector<WordMatch>& list : match_lists) {
        std::fill(best.begin(), best.end(), 0.0f);
        for (const WordMatch& m : list) {
            auto id = index.word_ids.find(m.word);
            if (id == index.word_ids.end()) continue;
            float idf = index.idf_of(m.word);
            for (const Posting& p : index.postings[id->second]) {
                float product = p.weight * m.weight * idf;
                best[p.entry] = std::max(best[p.entry], product);
            }
        }
        for (std::size_t e = 0; e < n; ++e) total[e] += best[e];
    }
    std::vector<CapabilityScore> out;
    for (std::size_t e = 0; e < n; ++e)
        if (total[e] > 0.0f) out.push_back({e, total[e]});
    order_scores(index, out);

    std::unordered_set<std::string_view> exact;
    for (const std::vector<WordMatch>& list : match_lists)
        for (const WordMatch& m : list)
            if (m.weight >= kExactWeight) exact.insert(m.word);
    for (CapabilityScore& s : out) {
        const NameWords& nw = index.name_words[s.entry];
        if (!(nw.weight > 0.0f)) continue;
        float typed = 0.0f;
        for (const std::string& w : nw.words)
            if (exact.count(w) != 0) typed += index.idf_of(w);
        s.score += typed * 4.0f / nw.weight;
    }
    order_scores(index, out);
    return out;
}

std::vector<std::vector<WordMatch>> match_query(const SearchIndex& index, std::string_view query) {
    std::string_view cut = query.substr(0, utf8::byte_of_char(query, kMaxQueryChars));
    bool unfinished = cut.empty() || !utf8::is_white_space(last_char(cut));
    std::vector<std::string> words;
    for (const Token& t : tokenize(cut)) {
        if (t.kind != TokenKind::Word) continue;
        words.push_back(without_apostrophes(t.lower));
        if (words.size() == kMaxQueryWords) break;
    }
    std::vector<std::vector<WordMatch>> lists;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        bool last = i + 1 == words.size() && unfinished;
        if (is_stop_word(w) && !last) continue;  // the raw word, not its normal form
        lists.push_back(match_word(index.vocabulary, normalize_word(w), last));
        if (w.find('-') == std::string::npos) continue;
        for (std::string_view part : text::hyphen_pieces(w))
            if (part.size() >= 2)
                lists.push_back(match_word(index.vocabulary, normalize_word(part), false));
    }
    return lists;
}

std::vector<SearchHit> index_hits(const SearchIndex& index, std::string_view query,
                                  std::size_t limit) {
    std::string_view cut = query.substr(0, utf8::byte_of_char(query, kMaxQueryChars));
    std::vector<std::vector<WordMatch>> lists = match_query(index, query);

    std::string phrase = lower_text(utf8::trim_white_space(cut));
    std::string phrase_key = phrase;
    std::replace(phrase_key.begin(), phrase_key.end(), ' ', '_');
    bool phrase_long = utf8::count(phrase) >= 3;

    // The typed words in order, as a name's words are compared; an
    // unfinished last word is compared as typed (not normalised).
    const bool unfinished = cut.empty() || !utf8::is_white_space(last_char(cut));
    std::vector<std::string> typed = content_words(cut);
    if (unfinished && !typed.empty()) {
        const std::vector<Token> tokens = tokenize(cut);
        for (auto t = tokens.rbegin(); t != tokens.rend(); ++t) {
            if (t->kind != TokenKind::Word) continue;
            if (normalize_word(t->lower) == typed.back()) typed.back() = t->lower;
            break;
        }
    }

    std::vector<CapabilityScore> found = score_capabilities(index, lists);
    std::unordered_map<std::string_view, float> best_weight;
    for (const std::vector<WordMatch>& list : lists)
        for (const WordMatch& m : list) {
            float& b = best_weight[m.word];
            b = std::max(b, m.weight);
        }
    for (CapabilityScore& s : found) {
        const IndexEntry& e = index.entries[s.entry];
        const NameWords& nw = index.name_words[s.entry];
        if (!nw.words.empty()) {
            float sum = 0.0f;
            for (const std::string& w : nw.words) {
                auto it = best_weight.find(w);
                if (it != best_weight.end()) sum += it->second;
            }
            s.score += sum * 3.0f / static_cast<float>(nw.words.size());
        }
        // A query (of 3 characters or more) of the words a capability's name
        // starts with finds it first. One word is too weak a sign: "rk4" leads
        // "RK4 for a system" but names the classical method as much.
        if (phrase_long && typed.size() >= 2 && name_leads_with(e.name, typed, unfinished))
            s.score += kLeadingName;
        if (phrase.empty()) continue;
        if (e.key_lower == phrase_key) {
            s.score += 10.0f;
        } else if (phrase_long && e.name_lower.find(phrase) != std::string::npos) {
            s.score += 3.0f;
        }
    }
    order_scores(index, found);

    std::vector<SearchHit> out;
    const std::size_t hits = std::min(limit, found.size());
    out.reserve(hits);
    for (std::size_t h = 0; h < hits; ++h) {
        const IndexEntry& e = index.entries[found[h].entry];
        const std::string* snippet = &e.default_snippet;
        for (std::size_t k = 0; k < e.snippet_texts.size() && k < e.snippet_words.size(); ++k) {
            if (std::any_of(e.snippet_words[k].begin(), e.snippet_words[k].end(),
                            [&](const std::string& w) { return best_weight.count(w) != 0; })) {
                snippet = &e.snippet_texts[k];
                break;
            }
        }
        std::string shown = *snippet;
        if (utf8::count(shown) > kMaxSnippetChars) {
            shown.resize(utf8::byte_of_char(shown, kMaxSnippetChars));
            shown += "\u2026";
        }
        out.push_back(
            {e.key, e.name, e.kind, e.topic, rounded_score(found[h].score), std::move(shown)});
    }
    return out;
}

std::vector<SearchHit> search_hits(const engine::Engine& engine, std::string_view query,
                                   std::size_t limit) {
    return index_hits(*index(engine), query, limit);
}

std::optional<std::vector<SearchHit>> try_search_hits(const engine::Engine& engine,
                                                      std::string_view query, std::size_t limit) {
    auto ix = cached_index(engine);
    if (!ix) return std::nullopt;
    return index_hits(*ix, query, limit);
}

std::string score_text(float score) { return num::float_repr(rounded_score(score)); }

std::string hits_to_json(const std::vector<SearchHit>& hits) {
    std::string out = "[";
    for (const SearchHit& h : hits) {
        if (out.size() > 1) out += ',';
        out += "{\"key\":" + json::quote(h.key);
        out += ",\"name\":" + json::quote(h.name);
        out += ",\"kind\":" + json::quote(capability_kind_name(h.kind));
        out += ",\"topic\":" + json::quote(h.topic);
        out += ",\"score\":" + num::float_repr(h.score);
        out += ",\"snippet\":" + json::quote(h.snippet) + "}";
    }
    out += "]";
    return out;
}

std::string search(const engine::Engine& engine, std::string_view query, std::size_t limit) {
    return hits_to_json(search_hits(engine, query, limit));
}

std::optional<std::string> try_search(const engine::Engine& engine, std::string_view query,
                                      std::size_t limit) {
    auto hits = try_search_hits(engine, query, limit);
    if (!hits) return std::nullopt;
    return hits_to_json(*hits);
}

std::string search_index(const SearchIndex& index, std::string_view query, std::size_t limit) {
    return hits_to_json(index_hits(index, query, limit));
}

}  // namespace ask
