// What actions point at: models, capabilities, inputs, choices, figures,
// readings and search results named in words or by number, found in the
// catalog and in the application state. The reducer (state/app_apply.h)
// resolves every action's target through these; none of them changes the
// state.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "state/action.h"
#include "state/app_state.h"

namespace app {

// The words trimmed, lower-cased (full Unicode), every "-" and blank made "_".
std::string normalize_words(std::string_view words);
// The built-in model id when the words name it (by id or display name);
// "no model \"{}\" in this app" otherwise.
vn::Result<std::string, std::string> find_model(std::string_view words);
// The key of the capability the words name in the model's catalog: by key
// first (the whole catalog), then by name. Errors: "this model has no index",
// "no capability \"{}\" in {}" with the model's display name.
vn::Result<std::string, std::string> find_capability(std::string_view model,
                                                     std::string_view words);
// The keys of the model's catalog nearest the words, at most `count`, best
// first: the fewest edits that turn the normalised words into a part of the
// key, then into the whole key, then the key's order. Empty for a model
// without an index.
std::vector<std::string> closest_capability_keys(std::string_view model, std::string_view words,
                                                 std::size_t count);
// What "--open" names: the built-in model, optionally followed by "/" and a
// capability key. Nothing when the model and key are found (or the key is
// empty); else the problem: "no model \"{}\" in this app (it has {})" with
// the built-in model id, or "no capability \"{}\" in {}; the closest keys
// are {}" with the model's display name and closest_capability_keys (3),
// joined by ", ".
std::optional<std::string> open_option_problem(std::string_view open);
// The titles of the open capability's figures. Errors: "no capability is
// open", "there is no figure on screen".
vn::Result<std::vector<std::string>, std::string> figure_titles(const View& view);
// The index a target names among the titles: by number from 1, or by title
// (equal ignoring case first, then containing every word). Errors: "there is
// no number {}: {} on screen", "nothing titled \"{}\" on screen".
vn::Result<std::size_t, std::string> pick_on_screen(const action::ItemRef& target,
                                                    const std::vector<std::string>& titles);
// The input whose symbol equals the text exactly; else the one input whose
// symbol equals it ignoring ASCII case, when only one does (with inputs "T"
// and "t", "t" names t and "T" names T; with "T1" and "t1", "T1" is T1).
// find_input_except passes over the input whose symbol is `excluded`: a text
// that names it, exactly or as its only case-blind match, names no input.
std::optional<std::size_t> find_input(const std::vector<data::InputField>& inputs,
                                      std::string_view text);
// The same rule over symbols: the one equal to the text, else the only one
// equal to it ignoring ASCII case.
std::optional<std::size_t> find_symbol(const std::vector<std::string>& symbols,
                                       std::string_view text);
std::optional<std::size_t> find_input_except(const std::vector<data::InputField>& inputs,
                                             const std::optional<std::string>& excluded,
                                             std::string_view text);
// The first text equal to the given one ignoring ASCII case.
std::optional<std::size_t> find_choice(const std::vector<std::string>& texts,
                                       std::string_view text);
// "there are {} search results, not {}", or "there are no search results
// (search first)".
std::string search_results_error(std::size_t count, std::uint64_t asked);

// The reading of the last question when its banner shows on the open
// capability (the capability is the reading's choice or an alternative).
const search::QuestionReading* reading_of_open_capability(const AppState& state);
// True when a navigation row shown in the last frame opens model/key.
bool nav_shows_path(const AppState& state, std::string_view model, std::string_view key);
// The next or previous index among n figures (n at least 1), wrapping.
std::size_t step_figure_index(bool next, std::size_t n, std::size_t i);
// Every input back to the texts it was opened with, and the target too.
void reset_inputs(OpenCapability& cap);

// Whether the reading banner belongs over this capability: the reading was
// opened for it and it is the reading's first choice or an alternative.
// `first_choice` tells which.
bool reading_banner_shown(const AppState& state, const OpenCapability& cap, bool& first_choice);

// The readings of a question other than the open capability: its chosen
// capability, then its alternatives, without those whose model and key are
// the given ones.
std::vector<const search::SearchResult*> other_readings(const search::QuestionReading& reading,
                                                        std::string_view model,
                                                        std::string_view key);

}  // namespace app
