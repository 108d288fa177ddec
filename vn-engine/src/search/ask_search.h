// The capability search: a typed query (read while it is typed: the last word
// may be unfinished, any word may hold typing errors) to the capabilities of
// the model, best first, as hits with a snippet: records for the program, JSON
// text written from them for tests and outside readers. Also the scoring of
// capabilities against match lists, which the question reader shares. All
// scores are f32; the routines never fail and report nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "capability/engine.h"
#include "search/ask_index.h"
#include "search/ask_words.h"

namespace ask {

// An index entry with its score (always above 0).
struct CapabilityScore {
    std::size_t entry = 0;  // position in SearchIndex::entries
    float score = 0.0f;
};

// The entries that share a weighted word with the match lists (one list per
// typed word or word part): per list, the best field weight x match weight x
// idf of the entry; then four times the idf share of the name words typed
// exactly. Ordered by score, largest first, then key ascending (stable).
std::vector<CapabilityScore> score_capabilities(
    const SearchIndex& index, std::span<const std::vector<WordMatch>> match_lists);

inline constexpr std::size_t kMaxQueryChars = 200;
inline constexpr std::size_t kMaxQueryWords = 12;
inline constexpr std::size_t kMaxSnippetChars = 160;

// One capability that a search found.
struct SearchHit {
    std::string key;
    std::string name;
    CapabilityKind kind = CapabilityKind::Procedure;
    std::string topic;
    double score = 0.0;   // the final score rounded to 3 decimals (halves away from zero)
    std::string snippet;  // a text of the capability that shares a word with the query
};

// At most limit hits for the query, best first; none when nothing fits. The
// query is cut to its first 200 characters; its last word is unfinished
// unless the cut query ends in white space. Builds the engine's index on
// first use (ask::index). Never fails.
std::vector<SearchHit> search_hits(const engine::Engine& engine, std::string_view query,
                                   std::size_t limit);
// search_hits() when the engine's index has been built already; none otherwise
// (nothing is built and nothing waits for a build).
std::optional<std::vector<SearchHit>> try_search_hits(const engine::Engine& engine,
                                                      std::string_view query, std::size_t limit);
// The search over a given index.
std::vector<SearchHit> index_hits(const SearchIndex& index, std::string_view query,
                                  std::size_t limit);

// The JSON text of hits: an array of {"key","name","kind","topic","score","snippet"},
// compact, the score as score_text writes it; "[]" for none.
std::string hits_to_json(const std::vector<SearchHit>& hits);

// The JSON text of the hits of search_hits, try_search_hits and index_hits.
std::string search(const engine::Engine& engine, std::string_view query, std::size_t limit);
std::optional<std::string> try_search(const engine::Engine& engine, std::string_view query,
                                      std::size_t limit);
std::string search_index(const SearchIndex& index, std::string_view query, std::size_t limit);

// The match lists of a query as the search builds them: the query cut to 200
// characters, its first 12 words, each (unless a finished stop word) matched
// against the vocabulary, followed by its hyphen parts of 2 bytes or more.
std::vector<std::vector<WordMatch>> match_query(const SearchIndex& index, std::string_view query);

// A score as a hit writes it: rounded to 3 decimals (halves away from zero),
// the shortest text that reads back, an integral value with ".0".
std::string score_text(float score);

}  // namespace ask
