// What the answer figures know of one answer: its outputs, which of them a
// figure plots, the one-line summary that captions and in-figure titles use,
// its first categorical output and a description of every declared input;
// and the small readers of output values (numbers, short texts, complex
// numbers, lists) that every builder shares.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capability/engine.h"
#include "figures/figures_budget.h"
#include "figures/figures_text.h"

namespace figures {

// One declared input as the figures see it.
struct InputInfo {
    bool min_given = false;
    double min = 0.0;
    bool max_given = false;
    double max = 0.0;
    std::optional<pack::InputSpec> spec;  // none for a formula capability's symbol
    std::string symbol;
    std::string meaning;
    pack::InputType type = pack::InputType::Number;  // Number for a formula's symbol
    std::string unit;                                // the kind's unit; empty for the kind "number"
    std::vector<std::string> choices;                // "true", "false" for a boolean
    bool from_zero = false;                          // a time, or a meaning that says "(>= 0)"
};

// Whether an input's meaning gives a domain that starts at 0: a time ("time",
// "elapsed time") or a meaning ending in "(>= 0)".
bool domain_from_zero(std::string_view meaning);

// Whether an input is a time: its meaning is "time" or "elapsed time", alone
// or followed by a note ("time (>= 0)", "time, s").
bool is_time_input(std::string_view meaning);

// The input's meaning, or its symbol when the meaning is empty.
std::string input_label(const InputInfo& info);

// The answer of a figure request as every figure reads it.
struct AnswerFacts {
    std::string primary;                // the primary output's name, may be empty
    std::vector<AnswerOutput> outputs;  // in the answer's order
    std::vector<OutputRef> plotted;     // what figures plot against an input
    std::string summary;                // at most 64 characters
    std::vector<InputInfo> inputs;      // in declaration order
    std::optional<std::string> categorical;
    std::vector<engine::NamedInput> request_inputs;  // the request's, unchanged
};

// The facts of a solved answer; none when the answer has no outputs.
std::optional<AnswerFacts> answer_facts(const engine::Engine& engine, std::string_view key,
                                        const engine::Answer& answer,
                                        const std::vector<engine::NamedInput>& inputs);

// The first InputInfo with this symbol, or null.
const InputInfo* find_input_info(const std::vector<InputInfo>& inputs, std::string_view symbol);

// The steps of answer_facts, each usable alone.
std::vector<OutputRef> plotted_outputs(const std::vector<AnswerOutput>& outputs,
                                       std::string_view primary);
std::optional<std::string> categorical_output(const std::vector<AnswerOutput>& outputs);
std::string summary_line(const std::vector<AnswerOutput>& outputs, std::string_view primary,
                         const std::vector<OutputRef>& plotted);
std::vector<InputInfo> input_infos(const engine::Engine& engine, std::string_view key);

// --- Readers of output values ----------------------------------------------------------

// A JSON number whose text reads as a finite double; none otherwise.
std::optional<double> finite_number(const json::Value& v);
// The doubles of a run of JSON values, every one a finite number (an empty
// run gives an empty list); none at the first other value.
std::optional<std::vector<double>> finite_number_list(std::span<const json::Value> items);
// The numbers of a JSON list of 1 to 400 finite numbers; none otherwise.
std::optional<std::vector<double>> number_list_value(const json::Value& v);
// "yes" for true, "no" for false, a string of 1 to 48 characters itself;
// none for anything else.
std::optional<std::string> short_value_text(const json::Value& v);
// (re, im) of an object whose "re" and "im" are finite numbers, or (x, 0) of
// a finite number; none otherwise.
std::optional<std::pair<double, double>> complex_value(const json::Value& v);
// "{name} = {value}{ unit}" of a number, a complex number, a list of numbers
// (the first four, then ", ...") or a short text; none for other values.
std::optional<std::string> output_value_text(const AnswerOutput& output);
// The unit written after a number: " {unit}", or "" for an empty unit or "1".
std::string unit_suffix(std::string_view unit);

}  // namespace figures
