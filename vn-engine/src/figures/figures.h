// The answer figures: the one entry that turns a figure request into a JSON
// list of figures, the hub that sets up the work budget and gathers the
// model's own figures, and the figure list of at most four answer figures.
//
// Everything runs on the calling thread (the application's compute worker)
// and reuses the answer that the same thread has just solved. Figure code
// never fails a request: what cannot be drawn is left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"
#include "figures/figures_built.h"

namespace figures {

// The kind of a model figure drawn against time.
inline constexpr std::string_view kTimeKind = "time";

// A figure request as read from its JSON object; a member of the wrong type
// counts as absent.
struct FigureRequest {
    std::string key;                         // "" when absent
    std::vector<engine::NamedInput> inputs;  // the first 64
    std::optional<std::string> target;       // "" is a target too
    std::optional<std::uint64_t> budget;     // digits only, no overflow
    std::optional<double> ms;                // finite and above 0
    bool clock = true;                       // the 250 ms limit applies
};

// The request of a JSON value; a value that is not an object reads as an
// empty request.
FigureRequest read_figure_request(const json::Value& request);

// The answer reused from this thread's last solve, with its work units.
struct CachedAnswer {
    engine::Answer answer;
    std::uint64_t work_units = 0;
};

// The one entry: the figures of a request text as the compact JSON array
// [{"slug","kind","title","svg","caption"}, ...]. Reuses this thread's last
// solved answer when the request's [key, inputs, target] text matches it.
// Never fails: text that is not JSON, an unknown key or an answer that is not
// "SOLVED" give "[]".
std::string figures_for_request(const engine::Engine& engine, std::string_view request_text);
// The same figures as records, each with whether it was drawn with fewer
// solutions; empty where figures_for_request gives "[]".
std::vector<Figure> figures_of_request(const engine::Engine& engine, std::string_view request_text);

// The figures of one request: the model's own figures (at most four, clean
// ones only) followed by the answer figures (at most four); but where the
// first answer figure is the sweep over a time input and no model figure is
// of the kind "time" (drawn against time), that sweep opens the list. Empty
// when the request has no "SOLVED" answer or the answer has no outputs.
std::vector<Figure> build_answer_figures(const engine::Engine& engine, const FigureRequest& request,
                                         std::optional<CachedAnswer> cached);

// Ends a figure's caption (and its SVG's description) with the note that it
// was drawn with fewer solutions, and marks it simplified.
void tell_drawn_with_less(Figure& figure);

// The model figures of an answer through the engine's hook, called with a
// fresh solve context (limit 400): the first four whose drawing holds no NaN
// or infinite attribute value. Empty when the engine has no hook.
std::vector<Figure> model_figures(const engine::Engine& engine, const FigureRequest& request,
                                  const engine::Answer& answer);
// Whether a figure's SVG draws a not-a-number or infinite value: "NaN",
// `inf"` or `="inf` inside a tag. Texts between tags (title, description,
// labels quoting the user's inputs) are not looked at.
bool draws_non_finite(std::string_view svg);

// The figure list as compact JSON text.
std::string figures_json(const std::vector<Figure>& figures);

}  // namespace figures
