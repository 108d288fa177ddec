// The question reader: a question typed in words read into a capability, its
// inputs and its asked output, and answered. Documented questions are tried
// first; otherwise the capabilities the question's words score are each read
// (formula readings and value placement), ranked, and one reading is chosen,
// reported as ambiguous, or reported as not read.
//
// Set VN_ASK_DEBUG=1 to trace the ranked readings (at most 8) on stderr; =2
// also prints their records and the tiers that ranked them (ask_rank.h).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask_result.h"
#include "capability/engine.h"
#include "search/ask_index.h"
#include "search/ask_search.h"
#include "search/ask_tokens.h"

namespace ask {

inline constexpr std::size_t kMaxQuestionChars = 2000;
inline constexpr std::size_t kMaxQuestionTokens = 399;
inline constexpr std::size_t kMaxQueryWordGroups = 60;
inline constexpr std::size_t kMaxCandidatesRead = 12;
inline constexpr float kCandidateShare = 0.3f;
inline constexpr std::size_t kMaxAlternatives = 4;
inline constexpr std::size_t kMaxTraced = 8;

// The AskResult of a question asked of the engine's model. Never fails:
// every refusal is an outcome inside the result. A question of more than
// 2000 characters or 400 tokens is refused before anything else is read.
AskResult read_question(const engine::Engine& engine, std::string_view question);

// --- Parts of the reader, for tests -----------------------------------------------------

// The query words of the core tokens: each new word token (lower-cased,
// apostrophes removed, normalised) that is no stop word, as a one-word group
// of weight 1.0; at most 60.
std::vector<std::vector<WordMatch>> query_word_groups(std::span<const Token> core);

// The choice among the ordered readings: one solved, "AMBIGUOUS", "NEEDS_INPUT"
// for the best incomplete one, or "OUT_OF_SCOPE" (with the wording notes and
// the first candidates' keys as alternatives) when there is none.
AskResult choose_reading(const engine::Engine& engine, const SearchIndex& index,
                         std::span<const Reading> readings, const std::vector<std::string>& notes,
                         std::span<const std::string> candidate_keys);

// True when at least half of the content words of the question's core (each
// word normalised, a hyphenated word also by its pieces) are in none of the
// word fields of the capability's search entry: the question is about
// something else. Words the capability declares as cues are its own.
bool mostly_foreign(const SearchIndex& index, std::string_view key, std::span<const Token> core);

// The trace line of a reading (without its line end).
std::string trace_line(const Reading& reading);

}  // namespace ask
