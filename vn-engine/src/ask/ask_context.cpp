// Word lists, context words and scores, and assignment by margin.
#include "ask/ask_context.h"

#include <cmath>
#include <unordered_set>

#include "ask/ask_grammar.h"
#include "search/ask_words.h"

namespace ask {

// Tokens that are not words leave no trace in the result, so positions in the list do not match
// positions in `tokens`. A hyphenated token adds one entry per non-empty piece.
std::vector<std::string> token_words(std::span<const Token> tokens) {
    std::vector<std::string> out;
    for (const Token& t : tokens) {
        if (t.kind != TokenKind::Word) continue;
        for (std::string_view piece : hyphen_pieces(t.lower))
            if (!piece.empty()) out.push_back(without_apostrophes(piece));
    }
    return out;
}

std::vector<std::string> text_words(std::string_view text) {
    std::string lowered = lower_text(text);
    // The replacement has to come before tokenizing, so that "heat-flow_rate" reaches the
    // tokenizer as three separate words.
    for (char& ch : lowered)
        if (ch == '-' || ch == '_') ch = ' ';
    return token_words(tokenize(lowered));
}

namespace {

// A walk stops at a number, a list, one of ".?!;," or the word "and".
bool stops_walk(const Token& t) {
    if (t.kind == TokenKind::Word) return t.lower == "and";
    return t.kind != TokenKind::Punct || is_mark(t, ".?!;,");
}

}  // namespace

std::vector<ContextWord> context_words(std::span<const Token> tokens, std::size_t start,
                                       std::size_t extra) {
    std::vector<ContextWord> out;
    // A word of one side: the weight `near` for the first `nearest` words
    // taken, then `far`; false where the walk stops.
    std::size_t taken = 0;
    // `taken` counts word tokens, not stored words: a stop word uses up a place without being
    // stored, and the pieces of a hyphenated token share one place and one weight. Before a value,
    // "pressure of" gives "of" and "pressure" the two 1.0 places even if "of" is dropped as a stop
    // word.
    auto take = [&](const Token& t, std::size_t nearest, float near, float far) {
        if (stops_walk(t)) return false;
        if (t.kind != TokenKind::Word) return true;
        const float weight = taken++ < nearest ? near : far;
        for (std::string_view piece : hyphen_pieces(t.lower))
            if (std::string n = normalize_word(without_apostrophes(piece)); !is_stop_word(n))
                out.push_back({std::move(n), weight});
        return true;
    };
    for (std::size_t i = start; i > 0 && i - 1 < tokens.size() && taken < 6; --i)
        if (!take(tokens[i - 1], 2, 1.0f, 0.8f)) break;
    // The lambda holds `taken` by reference, so without this reset the words before the value
    // would use up the places of the words after it.
    taken = 0;
    for (std::size_t i = start + extra + 1; i < tokens.size() && taken < 3; ++i)
        if (!take(tokens[i], 1, 1.5f, 0.5f)) break;
    return out;
}

float context_score(std::span<const ContextWord> context, const WordSet& set,
                    const WordWeights& weights) {
    float sum = 0.0f;
    // The first entry of a repeated word counts. With lists from context_words that is the one
    // before the value: a word at 1.0 before and 1.5 after adds 1.0. The views point into
    // `context`, which outlives the set.
    std::unordered_set<std::string_view> counted;
    for (const ContextWord& c : context) {
        if (!counted.insert(c.word).second) continue;
        if (set.find(std::string_view(c.word)) == set.end()) continue;
        float factor = 1.0f;
        // NaN needs its own test because std::max(NaN, 0.5f) returns NaN, which would spoil the
        // whole sum. A weight of 0.2 is raised to 0.5, so a context word at 1.5 adds 0.75.
        if (auto it = weights.find(std::string_view(c.word)); it != weights.end())
            factor = std::isnan(it->second) ? 0.5f : std::max(it->second, 0.5f);
        sum += c.weight * factor;
    }
    return sum;
}

Assignment assign_by_margin(const ScoreRows& rows, float margin) {
    Assignment out;
    const std::size_t n = rows.size();
    const std::size_t m = n == 0 ? 0 : rows[0].size();
    std::vector<bool> row_free(n, true), row_blocked(n, false);
    std::vector<bool> col_free(m, true), col_blocked(m, false);
    // The column count comes from the first row; a shorter row reads as 0 in the cells it lacks.
    auto cell = [&](std::size_t r, std::size_t c) {
        return c < rows[r].size() ? rows[r][c] : 0.0f;
    };
    auto open = [&](std::size_t r, std::size_t c) {
        return row_free[r] && !row_blocked[r] && col_free[c] && !col_blocked[c];
    };
    // With no rows or no columns the first round finds nothing.
    for (std::size_t round = 0; round < n + m; ++round) {
        // A round that does not break closes one row or one column, which is why n + m rounds are
        // enough.
        std::size_t br = 0, bc = 0;
        float best = 0.0f;
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t c = 0; c < m; ++c)
                if (open(r, c) && cell(r, c) > best) {  // NaN never compares greater
                    best = cell(r, c);
                    br = r;
                    bc = c;
                }
        if (best <= 0.0f) break;  // no open cell scores above 0
        // Rivals are sought in all cells, closed ones too. With rows {3, 2} and {0, 1} and margin
        // 1.2, (0, 0) is paired since 3 >= 2.4; then 1 at (1, 1) meets the rival 2 of the paired
        // row, and column 1 is blocked.
        float row_rival = 0.0f, col_rival = 0.0f;
        for (std::size_t c = 0; c < m; ++c)
            if (c != bc && cell(br, c) > row_rival) row_rival = cell(br, c);
        for (std::size_t r = 0; r < n; ++r)
            if (r != br && cell(r, bc) > col_rival) col_rival = cell(r, bc);
        if (best < margin * row_rival) {
            row_blocked[br] = true;
        } else if (best < margin * col_rival) {
            col_blocked[bc] = true;
        } else {
            row_free[br] = false;
            col_free[bc] = false;
            out.pairs.emplace_back(br, bc);
        }
    }
    // A blocked row or column is still free, so it is listed here as left over.
    for (std::size_t r = 0; r < n; ++r)
        if (row_free[r]) out.rows_left.push_back(r);
    for (std::size_t c = 0; c < m; ++c)
        if (col_free[c]) out.columns_left.push_back(c);
    return out;
}

}  // namespace ask
