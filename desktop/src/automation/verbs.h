// The verb table: one row per verb word of the step forms, holding how the
// word reads in a step line, how a JSON object step naming it reads, and how
// the steps it stands for are written back. The text reader
// (action::parse_action_text), the JSON reader (action::parse_action_json)
// and the writer (action::action_to_text, all three in step_forms.h) read
// this one table, so a new verb is one row here (and, for an action, one case
// of the reducer). Every
// kind of step has its row except the kinds that carry worker results
// (action::WorkerKinds): only the frame makes those, so no script, control
// line or command can send one.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "automation/step.h"
#include "base/json.h"
#include "base/result.h"

namespace verbs {

// What a line's verb reads: the word (lower-cased), the rest as written, the
// rest lower-cased, and the whole trimmed line for the unknown-action message.
struct Line {
    std::string word;
    std::string rest;
    std::string rest_lower;
    std::string whole;
};
// What an object step's verb reads: the object, its "seconds" (read before
// the row for the rows that take them) and its "action" name (lower case),
// which the messages of the row name.
struct JsonStep {
    const json::Value& obj;
    std::optional<float> seconds;
    std::string_view name;
};

using ReadKind = vn::Result<step::Kind, std::string>;

struct Verb {
    std::string_view name;  // the word of a line, the "action" name of an object
    // Reads the rest of a line; null: the name is no line's word.
    ReadKind (*read_text)(const Line&) = nullptr;
    // Reads an object; null: the object is read as the line of its name and
    // its "text" or "args".
    ReadKind (*read_json)(const JsonStep&) = nullptr;
    // The text form of a step this verb writes; none for a step of another
    // verb. Null: the verb writes no step (another word of the same steps
    // does).
    std::optional<std::string> (*write)(const step::Kind&) = nullptr;
    bool json_seconds = false;  // the object's "seconds" (or "secs") is read first
};

// Every row, in the table's order. Each step kind but the worker kinds is
// written by exactly one row.
std::span<const Verb> table();
// The row of the word or name (lower case); null when no row has it.
const Verb* find(std::string_view name);
// The text form of the step, written by its verb's row; empty for a worker kind.
std::string write(const step::Kind& kind);
// "unknown action \"{}\" (docs/DESKTOP_AUTOMATION.md lists them)" with the
// whole line.
ReadKind unknown(const Line& line);
// The step kind of one line, read by the row of its first word: "empty
// action", unknown(), or the message of the row's reader.
ReadKind read_line(std::string_view line);

}  // namespace verbs
