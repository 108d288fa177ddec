// The figure request entry, the hub of the answer figures, the model's own
// figures and the answer-figure list.
#include "figures/figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "capability/lib.h"
#include "figures/figkit.h"
#include "figures/figures_budget.h"
#include "figures/figures_dispatch.h"
#include "figures/figures_facts.h"
#include "figures/figures_probe.h"
#include "figures/figures_sweep.h"

namespace figures {
namespace {

constexpr std::size_t kMaxInputs = 64;

// The first kMaxInputs members or elements of a request's "inputs".
std::vector<engine::NamedInput> first_inputs(const json::Value* inputs) {
    if (inputs == nullptr) return {};
    if (inputs->is_object() && inputs->members().size() > kMaxInputs) {
        json::Value cut = json::Value::object(std::vector<json::Member>(
            inputs->members().begin(), inputs->members().begin() + kMaxInputs));
        return lib::named_inputs(&cut);
    }
    if (inputs->is_array() && inputs->items().size() > kMaxInputs) {
        json::Value cut = json::Value::array(std::vector<json::Value>(
            inputs->items().begin(), inputs->items().begin() + kMaxInputs));
        return lib::named_inputs(&cut);
    }
    return lib::named_inputs(inputs);
}

// A JSON number whose text is an unsigned 64-bit decimal integer.
std::optional<std::uint64_t> read_count(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    const std::string& text = v.number_text();
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

// [SECTION] Request and entry ----------------------------------------------------------

FigureRequest read_figure_request(const json::Value& request) {
    FigureRequest r;
    if (!request.is_object()) return r;
    if (const json::Value* key = request.find("key"); key != nullptr && key->is_string())
        r.key = key->as_string();
    r.inputs = first_inputs(request.find("inputs"));
    if (const json::Value* t = request.find("target"); t != nullptr && t->is_string())
        r.target = t->as_string();
    if (const json::Value* b = request.find("budget")) r.budget = read_count(*b);
    if (const json::Value* ms = request.find("ms"); ms != nullptr && ms->is_number()) {
        std::optional<double> d = ms->to_f64();
        if (d && std::isfinite(*d) && *d > 0.0) r.ms = d;
    }
    if (const json::Value* c = request.find("clock"); c != nullptr && c->is_bool())
        r.clock = c->as_bool();
    return r;
}

std::string figures_for_request(const engine::Engine& engine, std::string_view request_text) {
    return figures_json(figures_of_request(engine, request_text));
}

std::vector<Figure> figures_of_request(const engine::Engine& engine,
                                       std::string_view request_text) {
    auto parsed = json::parse(request_text);
    if (!parsed.ok()) return {};
    const json::Value& req = parsed.value();
    FigureRequest request = read_figure_request(req);
    std::optional<CachedAnswer> cached;
    if (const lib::LastSolve* last = lib::last_solve_for(req))
        cached = CachedAnswer{engine::clone_answer(last->answer), last->operations};
    return build_answer_figures(engine, request, std::move(cached));
}

std::string figures_json(const std::vector<Figure>& figures) {
    json::Value list = json::Value::array();
    for (const Figure& f : figures) {
        list.push_back(json::Value::object({{"slug", json::Value::string(f.slug)},
                                            {"kind", json::Value::string(f.kind)},
                                            {"title", json::Value::string(f.title)},
                                            {"svg", json::Value::string(f.svg)},
                                            {"caption", json::Value::string(f.caption)}}));
    }
    return json::write(list);
}

// [SECTION] Hub ------------------------------------------------------------------------

std::vector<Figure> build_answer_figures(const engine::Engine& engine, const FigureRequest& request,
                                         std::optional<CachedAnswer> cached) {
    if (cached && cached->answer.outcome != engine::Outcome::Solved) cached.reset();
    std::optional<std::uint64_t> cached_units;
    if (cached) cached_units = cached->work_units;
    FigureBudget budget = make_budget(engine, request.key, request.target, request.budget,
                                      request.ms, request.clock, cached_units);

    // The user's answer: the one just solved on this thread, else one solve.
    std::optional<engine::Answer> answer;
    if (cached) {
        answer = std::move(cached->answer);
    } else {
        answer = solve_within_budget(budget, request.inputs);
    }
    if (!answer) return {};
    std::optional<AnswerFacts> facts = answer_facts(engine, request.key, *answer, request.inputs);
    if (!facts) return {};

    std::vector<Figure> result = model_figures(engine, request, *answer);
    // The answer figures' 250 ms count from here, after the model's figures.
    budget.start = MonoClock::now();

    std::string prefix = request.key;
    std::replace(prefix.begin(), prefix.end(), '_', '-');
    std::string note = figkit::inputs_note(request.inputs);
    std::vector<SweepPlan> plans = probe_params(budget, *facts, sweep_params(*facts, budget));
    const bool complex_drawn = std::any_of(result.begin(), result.end(),
                                           [](const Figure& f) { return f.kind == "complex"; });
    bool over_time = false;
    std::vector<Figure> answers = dispatch_answer_figures(
        budget, *facts, std::move(plans), result.size(), prefix, note, complex_drawn, &over_time);
    // Figures over time come first: where the capability has a time input
    // and no figure of the model's own is drawn against time, its sweep over
    // time opens the list, before the model's figures.
    const bool model_over_time = std::any_of(result.begin(), result.end(),
                                             [](const Figure& f) { return f.kind == kTimeKind; });
    std::size_t at = 0;
    if (over_time && !model_over_time) {
        result.insert(result.begin(), std::move(answers.front()));
        at = 1;
    }
    for (std::size_t i = at; i < answers.size(); ++i) result.push_back(std::move(answers[i]));
    // The clock may cut the work before a figure is drawn after the cut (a
    // figure it would have drawn is left out): the last figure then says so,
    // so that the window still asks for the list again in full.
    const bool told =
        std::any_of(result.begin(), result.end(), [](const Figure& f) { return f.simplified; });
    if (budget.time_limited && !told && !result.empty()) tell_drawn_with_less(result.back());
    return result;
}

void tell_drawn_with_less(Figure& figure) {
    figure.caption += kSimplifiedNote;
    figure.simplified = true;
    // The note is plain text, the same in the SVG's description.
    const std::size_t end = figure.svg.find("</desc>");
    if (end != std::string::npos) figure.svg.insert(end, kSimplifiedNote);
}

// [SECTION] Model figures --------------------------------------------------------------

std::vector<Figure> model_figures(const engine::Engine& engine, const FigureRequest& request,
                                  const engine::Answer& answer) {
    std::vector<Figure> kept;
    if (!engine.native_figures) return kept;
    engine::SolveContext context;
    context.engine = &engine;
    context.key = request.key;
    context.inputs = &request.inputs;
    context.answer = &answer;
    if (request.target) context.target = *request.target;
    context.solves = 0;
    context.limit = 400;
    std::vector<Figure> drawn = engine.native_figures(context);
    for (Figure& f : drawn) {
        if (kept.size() == kMaxFigures) break;
        if (!draws_non_finite(f.svg)) kept.push_back(std::move(f));
    }
    return kept;
}

bool draws_non_finite(std::string_view svg) {
    std::size_t i = 0;
    while (i < svg.size()) {
        std::size_t open = svg.find('<', i);
        if (open == std::string_view::npos) break;
        std::size_t close = svg.find('>', open);
        std::string_view tag =
            svg.substr(open, close == std::string_view::npos ? close : close - open);
        if (contains(tag, "NaN") || contains(tag, "inf\"") || contains(tag, "=\"inf")) return true;
        if (close == std::string_view::npos) break;
        i = close + 1;
    }
    return false;
}

}  // namespace figures
