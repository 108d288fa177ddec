// The application's records of the reading of a typed question: what the
// question glue (module `search`) returns to the window, the automation and
// the command reader. Search results are search::SearchResult (bridge/search.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/search.h"

namespace search {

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
