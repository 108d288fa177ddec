// The program's glue to the engine's capability search and question reader:
// search results as the program's own records (names and topics from the
// built-in catalog), a one-entry cache for the search box that asks again on
// every frame, a call that never waits while the search index is still being
// built, the warm-up thread that builds the index at start-up, and a question
// typed in words read into a capability with its values (or a message with
// capabilities to try).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "capability/engine.h"

namespace ask {
struct AskResult;
struct SearchHit;
struct SearchIndex;
}  // namespace ask
namespace json {
class Value;
}

namespace search {

// The model every record here belongs to.
inline constexpr std::string_view kModelId = "differential_equations";

// One capability as a search result, an alternative, or the capability a
// question was read into.
struct SearchResult {
    std::string key;
    std::string name;           // the catalog's name, else the given one, else the key
    std::string topic;          // the catalog topic holding the key, else the given one
    std::string model_display;  // the catalog's display name of the model, else its id
    std::string model;          // the model id
    float score = 0.0f;         // the search score; 0 when the search gave none
};

// The limits the program's callers ask for.
inline constexpr std::size_t kPanelLimit = 60;
inline constexpr std::size_t kOpenLimit = 12;
inline constexpr std::size_t kFallbackLimit = 6;

// A record for a capability: name and topic from the first catalog row of
// that model with the key (else the given name, or the key when it is empty,
// and the given topic); the model's display name from the catalog (else the
// model id). Never fails.
SearchResult make_search_result(std::string_view model_id, std::string_view key,
                                std::string_view name, float score, std::string_view topic);

// At most limit results for the query, best first (score, then model id, then
// key). Leading white space is dropped, trailing white space kept (a query
// that does not end in it has an unfinished last word); an empty or blank
// query gives no results and leaves the cache alone. The last completed search
// is kept and a repeated (query, limit) is answered from it. Builds the model
// and its search index on first use; never fails.
std::vector<SearchResult> search_capabilities(std::string_view query, std::size_t limit);

// search_capabilities without waiting: none while the model's search index
// is not built yet (the caller shows its searching state and asks again on a
// later frame; the warm-up thread is started if nobody started it). An empty
// query and a cached answer are given at once.
std::optional<std::vector<SearchResult>> try_search_capabilities(std::string_view query,
                                                                 std::size_t limit);

// True once the model's search index exists; never waits.
bool index_ready();

// Where warm-up messages go (the program's log); may be null.
using LogFn = void (*)(std::string_view);

// Starts the warm-up thread (64 MiB stack, unnamed, detached) once per
// process: it first calls before (for example to wait for the window's first
// frame), then builds the model, runs one search for "energy" with the limit
// 1, logs every documented question of the pack that could not be read
// (once), then calls on_ready (for example to ask the window for a repaint).
// True when the thread runs or ran already; false when it could not be
// started (a later call tries again).
bool start_warm_up(LogFn log = nullptr, std::function<void()> on_ready = {},
                   std::function<void()> before = {});

// The warm-up thread's body (runs on the calling thread).
void warm_up(LogFn log);

// True once no warm-up thread is running (at once when none was started); false when
// one is still running after `limit`. The window waits for it at close, because the
// model it builds is taken down at exit.
bool wait_for_warm_up(std::chrono::milliseconds limit);

// --- Questions ---------------------------------------------------------------------------------

// One input value read from a question: the input's symbol, the value as text
// and its unit text (empty when none).
struct ReadValue {
    std::string name;
    std::string text;
    std::string unit;
};

// A question read into a capability.
struct QuestionReading {
    SearchResult capability;  // its score: the capability's score in a search for the question
    std::vector<ReadValue> inputs;           // in the order of the reader's input object
    std::vector<SearchResult> alternatives;  // at most 6, never `capability`, no repeats, score 0
    std::optional<engine::Outcome> outcome;  // the reader's outcome, none when absent
    std::string message;                     // the reader's message, empty when absent
    std::vector<std::string> needs;          // what the reading still needs
    std::vector<std::string> notes;     // what the reader left aside ("the unit kg is not used...")
    std::optional<std::string> target;  // the quantity to solve for, when the request names one
    bool answered = false;              // an answer is present and the outcome is not "AMBIGUOUS"
};

// A question no capability was read into: a message and at most 6
// capabilities to try. `outcome` keeps the reader's outcome code (empty when
// the reader was not asked), for the self-test and for tests.
struct NotRead {
    std::string message;
    std::vector<SearchResult> alternatives;
    std::optional<engine::Outcome> outcome;
};

// What ask_question gives: a reading, or not read.
struct AskReply {
    enum class Kind : std::uint8_t { Read, NotRead };
    std::variant<QuestionReading, NotRead> v;
    Kind kind() const { return static_cast<Kind>(v.index()); }
};

// The application's names of these records: the capability a question was
// read as, and what the Ask worker sends back.
using ReadingChoice = SearchResult;
using QuestionOutcome = AskReply;

inline constexpr std::size_t kQuestionSearchLimit = 20;
inline constexpr std::size_t kMaxReadingAlternatives = 6;

// Reads a question with the engine's question reader (white space trimmed;
// an empty question gives NotRead "Type a question, e.g. one of the worked
// examples." without asking the engine). A question read into a capability
// gives Read; any other gives NotRead with the reader's alternatives, else
// the 6 best search results, and the reader's message only for "AMBIGUOUS"
// (else "No model reads this question. Try other words, use a worked
// example's wording, or search on the left."). Builds the model on first
// use; never fails.
AskReply ask_question(std::string_view question);

// A typed value split into a leading number and the unit after white space:
// "120 ohm" gives 120 and ohm; "120ohm", "1e m" and ". kg" stay whole with no
// unit (white space at either end is dropped first).
std::pair<std::string, std::string> split_number_unit(std::string_view text);

// The text and unit of one input value of a reading: a text split into a
// leading number and a unit after white space (else the whole text, no
// unit); an integer its digits; a float its shortest text that reads back,
// an integral one with ".0" (empty when not finite); a JSON value (a list,
// a boolean) as input_text_from_json gives it. Never fails.
std::pair<std::string, std::string> input_text(const engine::InputValue& value);

// The text and unit of an input value held as JSON: null is empty; a boolean
// "true"/"false"; a number its digits as held; a text split into a leading
// number and a unit after white space (else the whole text, no unit); an
// array of scalars its elements joined by ", "; anything else its compact
// JSON. Never fails.
std::pair<std::string, std::string> input_text_from_json(const json::Value& value);

// The keywords of a capability of the built-in model ("radiocarbon dating");
// none for a key it does not have. Builds the model on first use.
std::vector<std::string> capability_keywords(std::string_view key);

// The words the built-in model's reading declarations give an input of a
// capability: its role's cue phrases and the names of the role's quantities
// ("room temperature", "ambient", "temperature" for an ambient temperature),
// lower-cased, in declared order; none for a key or symbol the model does not
// declare. Builds the model on first use.
std::vector<std::string> input_role_words(std::string_view key, std::string_view symbol);

// --- Parts of the above, for tests ---------------------------------------------------------------

// Steps of a search after the engine answered: its hits as records (a score
// that is no finite number counts as 0), ordered and cut to limit.
std::vector<SearchResult> results_from_hits(const std::vector<ask::SearchHit>& hits,
                                            std::size_t limit);

// The log lines for the pack forms an index left out: "documented question {n}
// of the model was not read: {reason}" with n counted from 1.
std::vector<std::string> unread_form_lines(const ask::SearchIndex& index);

// ask_question's steps after the reader answered: the reply for the reader's
// result of the trimmed question; `search_hits` is the engine's search for
// the question that gives a reading its score.
AskReply reply_from_result(const ask::AskResult& result, std::string_view question,
                           const std::vector<ask::SearchHit>& search_hits);

// How many engine searches search_capabilities and try_search_capabilities
// have run in this process (answers from the cache are not counted).
std::uint64_t engine_searches();

}  // namespace search
