// The application's records of search results and of the reading of a typed
// question: what the search and question glue (module `search`) returns to
// the window, the automation and the command reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace search {

// One capability as a search result, as an alternative reading, or as the
// capability a question was read into.
struct SearchResult {
    std::string key;
    std::string name;           // the catalog row's name
    std::string topic;          // the catalog topic holding the key (may be empty)
    std::string model_display;  // the model's display name
    std::string_view model;     // the model id, a static text
    float score = 0.0f;
    bool operator==(const SearchResult&) const = default;
};

// One input value read from a question.
struct ReadValue {
    std::string name;  // the input's symbol
    std::string text;  // the value as text
    std::string unit;  // empty when none
    bool operator==(const ReadValue&) const = default;
};

// A question read into a capability.
struct QuestionReading {
    SearchResult capability;                 // the chosen reading
    std::vector<ReadValue> inputs;           // values placed on its inputs
    std::vector<SearchResult> alternatives;  // at most 6, none equal to `capability`
    std::string outcome;                     // the reader's outcome code
    std::string message;
    std::vector<std::string> needs;  // what the reading still needs
    std::optional<std::string> target;
    bool answered = false;  // an answer came and the outcome is not "AMBIGUOUS"
};

// What reading a question gives: a reading, or a message with capabilities
// to try instead.
struct Read {
    QuestionReading reading;
};
struct NotRead {
    std::string message;
    std::vector<SearchResult> alternatives;  // at most 6, best first
};
using AskReply = std::variant<Read, NotRead>;

}  // namespace search
