// The words of a question and how they tie stated values to quantities: the
// word list of tokens or of a free text, the weighted words around a stated
// value, their score against a word set, and the greedy one-to-one
// assignment of stated values to inputs that refuses close calls.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ask/ask_phrase.h"
#include "search/ask_index.h"
#include "search/ask_tokens.h"

namespace ask {

// Word weights as the search index keeps them (its idf map).
using WordWeights = std::unordered_map<std::string, float, TextHash, std::equal_to<>>;

// A word near a stated value with its weight.
struct ContextWord {
    std::string word;
    float weight = 0.0f;
};

// The word tokens' lower-cased texts split at "-" (empty pieces dropped),
// apostrophes removed, in order.
std::vector<std::string> token_words(std::span<const Token> tokens);

// The words of a text: lower-cased, "-" and "_" read as blanks, tokenized,
// then token_words.
std::vector<std::string> text_words(std::string_view text);

// The context of the item whose first token is at `start` and which takes
// `extra` further tokens: up to 6 words before it (weights 1.0, 1.0, then
// 0.8), nearest first, then up to 3 words after it (1.5, then 0.5); a walk
// stops at a number, a list, one of ".?!;," or the word "and". Words are
// normalised; stop words yield nothing.
std::vector<ContextWord> context_words(std::span<const Token> tokens, std::size_t start,
                                       std::size_t extra);

// The sum over the distinct context words in the set of weight x factor, the
// factor being the word's weight in `weights` raised to at least 0.5 (1.0 for
// a word without one); 0 for an empty context or set. f32.
float context_score(std::span<const ContextWord> context, const WordSet& set,
                    const WordWeights& weights);

// Score rows: row r, column c scores giving stated item r to input c.
using ScoreRows = std::vector<std::vector<float>>;

struct Assignment {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (row, column) as made
    std::vector<std::size_t> rows_left;                      // ascending
    std::vector<std::size_t> columns_left;                   // ascending
};

// Pairs rows with columns, best cell first (first of equal scores), while
// the best is at least margin x its row's and its column's best other score
// (over all other cells); a row or column that fails is blocked. At most
// rows + columns rounds.
Assignment assign_by_margin(const ScoreRows& rows, float margin);

}  // namespace ask
