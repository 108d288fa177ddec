// The compute bridge: turns a capability form as the user typed it into an
// engine request text, solves it through the engine's text entry, and reads
// the answer back into the record the screens show.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/json.h"
#include "bridge/data.h"
#include "capability/engine.h"
#include "platform/figure_raster.h"

namespace compute {

// The application's link to a built-in model: its id and its engine.
struct ModelLink {
    std::string_view id;
    const engine::Engine& (*engine)();
};
// The link to this build's model, "differential_equations".
ModelLink builtin_model();

// One result value as the answer view shows it.
struct ResultRow {
    std::string symbol;
    std::string label;  // what it means
    std::string shown;  // as the answer view prints it
    std::string exact;  // the full text
    std::string unit;   // empty when the value has no unit
};

// The display record of one answer.
struct ComputeResult {
    engine::Outcome outcome = engine::Outcome::InternalError;
    std::string message;
    std::vector<ResultRow> rows;  // empty unless solved
    std::string name_line;        // "{name}" or "{name}: {equation}"; empty unless solved
    std::vector<std::string> assumptions;
    std::optional<std::string> explanation;
    double elapsed_ms = 0.0;  // time spent in the engine's text entry
    bool solved = false;
};

// Solves the form on this thread through lib::solve_json and gives the
// display record and the request text that was solved. Never fails: every
// problem arrives as the answer's outcome.
std::pair<ComputeResult, std::string> compute_request(const ModelLink& model,
                                                      const data::CapabilityForm& form);

// The display record of an answer text for this form (everything but the
// elapsed time): outcome, message, and when solved the rows, name line,
// assumptions and, for the built-in model, the explanation from the model
// description's "standard" template, else its "short" one.
ComputeResult result_from_answer(std::string_view answer_text, const data::CapabilityForm& form,
                                 std::string_view model_id);

// The heading shown for an outcome ("Answer", "Not computed", ...).
std::string_view outcome_heading(engine::Outcome outcome);

// What a solved answer of a capability holds besides its numbers, as the
// model declares it before any answer: the summary line (as
// ComputeResult.name_line), the assumptions (without those a formula adds
// for the defaults it takes, which depend on the inputs), and the declared
// outputs whose values are lists, matrices or texts, which run long. Empty
// for a key the model lacks.
struct AnswerOutline {
    std::string name_line;
    std::vector<std::string> assumptions;
    std::vector<std::string> long_outputs;  // their symbols
};
AnswerOutline answer_outline(const ModelLink& model, std::string_view key);

// The request text of a form: {"key", "inputs", "target"}, inputs sent as
// their trimmed value, with the trimmed unit when the field has a unit; blank
// values and the target's own field are not sent.
std::string request_text(const data::CapabilityForm& form);
// An input's typed value for explanations: a boolean on a boolean field, an
// integer, a finite decimal number (optional leading "+" or "-"), else the text.
json::Value typed_value(std::string_view type, std::string_view text);

// An answer figure ready for the screen; pixels are none when its SVG could
// not be rasterised (or is not rasterised yet). The pixels are shared so that
// the image travels without a copy.
struct FigureImage {
    std::string slug;
    std::string title;
    std::string caption;
    std::string svg;
    std::shared_ptr<const figure_raster::FigurePixels> pixels;
    // The document's own size as its root element states it (0 by 0 when it
    // does not), known before the figure is rasterised.
    float width = 0.0F;
    float height = 0.0F;
    // Drawn with fewer solutions than asked because the time limit ran out
    // (the caption ends with a sentence that says so).
    bool simplified = false;
};

// The figures of a request that compute_request has just answered on this
// thread (the very request text it returned), in the engine's order, with
// their texts and sizes but no pixels yet. The answer is reused from this
// thread's last solve. Never fails: problems give fewer figures. With `full`,
// the figures are drawn without the time limit (and with the largest solve
// budget), as the window asks for them once idle.
std::vector<FigureImage> figure_list(const engine::Engine& (*engine)(), std::string_view request,
                                     bool full = false);

// figure_list with every figure rasterised in the theme at the scale (figures
// whose pixels fail keep none).
std::vector<FigureImage> answer_figures(const engine::Engine& (*engine)(), std::string_view request,
                                        bool dark, float scale, bool full = false);

// Whether a figure was drawn with fewer solutions than it asked for because
// the time limit ran out (its `simplified` mark).
bool figure_simplified(const FigureImage& figure);

}  // namespace compute
