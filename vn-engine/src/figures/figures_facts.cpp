// The answer facts: plotted outputs, categorical output, summary line, input
// descriptions, and the readers of output values.
#include "figures/figures_facts.h"

#include <algorithm>
#include <cmath>

#include "base/num.h"
#include "base/utf8.h"
#include "figures/figkit.h"

namespace figures {
namespace {

// Longest list number_list_value accepts. A list of 401 numbers is refused as a whole, not
// shortened, so it gets neither a text nor a place among the plotted outputs.
constexpr std::size_t kMaxListItems = 400;

// The unit "1" counts as no unit. Besides the suffix in texts, this decides in plotted_outputs
// whether other outputs may share the axis with the lead.
bool is_unit_shown(std::string_view unit) { return !unit.empty() && unit != "1"; }

// The number of characters of two texts together.
std::size_t chars(std::string_view a, std::string_view b = {}) {
    // Lengths are counted in characters rather than bytes, so a non-ASCII letter does not use up
    // more of the summary line's limits than an ASCII one.
    return utf8::count(a) + utf8::count(b);
}

}  // namespace

std::string input_label(const InputInfo& info) {
    return info.meaning.empty() ? info.symbol : info.meaning;
}

// The pointer returned points into `inputs`, so it is good only while that vector lives and is not
// changed.
const InputInfo* find_input_info(const std::vector<InputInfo>& inputs, std::string_view symbol) {
    for (const InputInfo& i : inputs)
        if (i.symbol == symbol) return &i;
    return nullptr;
}

// [SECTION] Readers of output values ---------------------------------------------------

std::optional<double> finite_number(const json::Value& v) {
    // The type is tested first so that a string of digits stays a text. The finite test afterwards
    // turns away a number too large for a double.
    if (!v.is_number()) return std::nullopt;
    std::optional<double> d = v.to_f64();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return d;
}

std::optional<std::vector<double>> finite_number_list(std::span<const json::Value> items) {
    std::vector<double> out;
    out.reserve(items.size());
    for (const json::Value& v : items) {
        std::optional<double> d = finite_number(v);
        if (!d) return std::nullopt;
        out.push_back(*d);
    }
    return out;
}

std::optional<std::vector<double>> number_list_value(const json::Value& v) {
    // An empty list is refused here although finite_number_list accepts one, so a caller that gets
    // a list may read its first entry.
    if (!v.is_array() || v.items().empty() || v.items().size() > kMaxListItems) return std::nullopt;
    return finite_number_list(v.items());
}

std::optional<std::string> short_value_text(const json::Value& v) {
    if (v.is_bool()) return std::string(v.as_bool() ? "yes" : "no");
    if (v.is_string()) {
        std::size_t n = utf8::count(v.as_string());
        if (n >= 1 && n <= 48) return v.as_string();
    }
    return std::nullopt;
}

std::optional<std::pair<double, double>> complex_value(const json::Value& v) {
    if (v.is_object()) {
        const json::Value* re = v.find("re");
        const json::Value* im = v.find("im");
        if (re == nullptr || im == nullptr) return std::nullopt;
        std::optional<double> r = finite_number(*re);
        std::optional<double> i = finite_number(*im);
        if (!r || !i) return std::nullopt;
        return std::pair{*r, *i};
    }
    // A plain number also passes as a complex value, with imaginary part 0. Callers that treat
    // real numbers differently must therefore try finite_number first, as output_value_text does.
    if (std::optional<double> d = finite_number(v)) return std::pair{*d, 0.0};
    return std::nullopt;
}

std::string unit_suffix(std::string_view unit) {
    return is_unit_shown(unit) ? " " + std::string(unit) : std::string();
}

std::optional<std::string> output_value_text(const AnswerOutput& o) {
    std::string suffix = unit_suffix(o.unit);
    // The order of the tests matters: a real number must be caught here, or complex_value would
    // take it and it would lose its unit, since the complex text is written without the suffix.
    if (std::optional<double> d = finite_number(o.value))
        return o.name + " = " + figkit::number_text(*d) + suffix;
    if (std::optional<std::pair<double, double>> c = complex_value(o.value))
        return o.name + " = " + complex_text(c->first, c->second);
    if (std::optional<std::vector<double>> xs = number_list_value(o.value)) {
        std::string joined;
        for (std::size_t i = 0; i < std::min<std::size_t>(xs->size(), 4); ++i) {
            if (i > 0) joined += ", ";
            joined += figkit::number_text((*xs)[i]);
        }
        // A list of exactly four is shown whole. With five entries 1 to 5 the text becomes "[1, 2,
        // 3, 4, ...]", followed by the unit.
        return o.name + " = [" + joined + (xs->size() >= 5 ? ", ..." : "") + "]" + suffix;
    }
    if (std::optional<std::string> t = short_value_text(o.value)) return o.name + " = " + *t;
    return std::nullopt;
}

// [SECTION] Facts ----------------------------------------------------------------------

std::vector<OutputRef> plotted_outputs(const std::vector<AnswerOutput>& outputs,
                                       std::string_view primary) {
    std::vector<const AnswerOutput*> numeric;
    for (const AnswerOutput& o : outputs)
        if (finite_number(o.value)) numeric.push_back(&o);
    std::vector<OutputRef> plotted;
    if (!numeric.empty()) {
        // The first numeric output leads unless a numeric one bears the primary name. A primary
        // output that is a text or a list therefore does not stop a number from being plotted.
        const AnswerOutput* lead = numeric.front();
        for (const AnswerOutput* o : numeric) {
            if (o->name == primary) {
                lead = o;
                break;
            }
        }
        plotted.push_back({lead->name, std::nullopt});
        // Without a shown unit nothing says that two outputs measure comparable things, so the
        // lead is plotted alone.
        if (!is_unit_shown(lead->unit)) return plotted;
        double a = std::fabs(*finite_number(lead->value));
        for (const AnswerOutput* o : numeric) {
            if (plotted.size() >= 3) break;
            if (o->name == lead->name || o->unit != lead->unit) continue;
            double b = std::fabs(*finite_number(o->value));
            // Companions must be within a factor of 30 of the lead, or they would look flat on a
            // common axis. With a lead of 2, an output of 50 (ratio 25) joins and one of 70 (ratio
            // 35) does not. A zero on either side rules the pair out and also keeps the division
            // valid. Companions are compared with the lead only, not with one another.
            if (a > 0.0 && b > 0.0 && std::max(a / b, b / a) <= 30.0)
                plotted.push_back({o->name, std::nullopt});
        }
        return plotted;
    }
    // No number: the first short list of numbers, primary outputs first.
    std::vector<const AnswerOutput*> order;
    for (const AnswerOutput& o : outputs)
        if (o.name == primary) order.push_back(&o);
    for (const AnswerOutput& o : outputs)
        if (o.name != primary) order.push_back(&o);
    for (const AnswerOutput* o : order) {
        std::optional<std::vector<double>> xs = number_list_value(o->value);
        // A list of seven or more is passed over and the search goes on. A list of five or six is
        // taken, but only its entries 0 to 3 are plotted, and no second list is added.
        if (!xs || xs->size() > 6) continue;
        for (std::size_t i = 0; i < std::min<std::size_t>(xs->size(), 4); ++i)
            plotted.push_back({o->name, i});
        break;
    }
    return plotted;
}

std::optional<std::string> categorical_output(const std::vector<AnswerOutput>& outputs) {
    for (const AnswerOutput& o : outputs) {
        // Names ending in "_exact" or containing "form" anywhere, so "uniform" as well, are not
        // taken as categories even when their value is a short text.
        if (std::string_view(o.name).ends_with("_exact") ||
            o.name.find("form") != std::string::npos)
            continue;
        if (short_value_text(o.value)) return o.name;
    }
    return std::nullopt;
}

std::string summary_line(const std::vector<AnswerOutput>& outputs, std::string_view primary,
                         const std::vector<OutputRef>& plotted) {
    if (outputs.empty()) return {};
    const AnswerOutput* main = nullptr;
    for (const AnswerOutput& o : outputs) {
        // A primary output whose value has no text, such as a long list, is not accepted as the
        // main one. The choice then falls to the first plotted output if it is a whole output
        // rather than a list entry, and last to the first output.
        if (o.name == primary && output_value_text(o)) {
            main = &o;
            break;
        }
    }
    if (main == nullptr && !plotted.empty() && !plotted.front().index)
        main = find_output(outputs, plotted.front().name);
    if (main == nullptr) main = &outputs.front();
    std::string text = output_value_text(*main).value_or("");

    // Joins the first other output that has a text when both fit.
    auto join_short = [&] {
        // Two texts of 55 characters together plus the three of the separator make 58, so a joined
        // line stays below the cut at 64. Only the first other output with a text is considered;
        // if it is too long, no later one is tried.
        if (chars(text) > 34) return;
        for (const AnswerOutput& o : outputs) {
            if (o.name == main->name) continue;
            std::optional<std::string> t = output_value_text(o);
            if (!t) continue;
            if (chars(text, *t) <= 55) text += ";  " + *t;
            return;
        }
    };
    if (finite_number(main->value)) {
        join_short();
    } else {
        const AnswerOutput* number = nullptr;
        for (const AnswerOutput& o : outputs) {
            if (o.name != main->name && finite_number(o.value)) {
                number = &o;
                break;
            }
        }
        if (number != nullptr) {
            std::string t = output_value_text(*number).value_or("");
            // Up to 60 characters plus the separator make 63 and fit. Beyond that the number goes
            // first, so that the cut at the end falls on the main text and not on the number.
            text = chars(text, t) < 61 ? text + ";  " + t : t + ";  " + text;
        } else {
            join_short();
        }
    }
    return figkit::truncate(text, 64);
}

bool domain_from_zero(std::string_view meaning) {
    // Here the time names must match in full: "time, s" is a time for is_time_input, yet it does
    // not give a domain from 0.
    return meaning.ends_with("(>= 0)") || meaning == "time" || meaning == "elapsed time";
}

bool is_time_input(std::string_view meaning) {
    for (std::string_view word : {std::string_view("time"), std::string_view("elapsed time")}) {
        if (!meaning.starts_with(word)) continue;
        const std::string_view rest = meaning.substr(word.size());
        // The rest after the word decides: "time (>= 0)" and "time, s" are times, "time constant"
        // is not. The empty test must come first because front() needs a character.
        if (rest.empty() || rest.starts_with(" (") || rest.front() == ',') return true;
    }
    return false;
}

// A key is looked up among the procedures first and then among the relations; a key found in
// neither gives an empty list.
std::vector<InputInfo> input_infos(const engine::Engine& engine, std::string_view key) {
    std::vector<InputInfo> out;
    if (const pack::Procedure* proc = engine::find_procedure(engine.pack.procedures, key)) {
        for (const pack::InputSpec& spec : proc->inputs) {
            InputInfo info;
            if (spec.min) {
                info.min_given = true;
                info.min = spec.min->value;
            }
            if (spec.max) {
                info.max_given = true;
                info.max = spec.max->value;
            }
            info.spec = spec;
            info.symbol = spec.symbol;
            info.meaning = spec.meaning;
            info.from_zero = domain_from_zero(spec.meaning);
            info.type = spec.input_type();
            info.unit = engine::output_unit(engine, spec.kind);
            if (info.type == pack::InputType::Boolean) {
                info.choices = {"true", "false"};
            } else {
                info.choices = spec.choices;
            }
            out.push_back(std::move(info));
        }
        return out;
    }
    if (const pack::Relation* rel = engine::find_procedure(engine.pack.relations, key)) {
        for (const pack::SymbolSpec& s : rel->symbols) {
            InputInfo info;
            // Only the fact of a lower bound is recorded and `min` keeps its default 0, so
            // "positive" and "nonnegative" look the same to the figures. `spec` stays empty for
            // these symbols.
            if (s.sign == "nonnegative" || s.sign == "positive") info.min_given = true;
            info.symbol = s.name;
            info.meaning = s.desc;
            info.type = pack::InputType::Number;
            auto kind = engine.pack.kinds.find(s.kind);
            if (kind != engine.pack.kinds.end()) info.unit = kind->second.unit;
            out.push_back(std::move(info));
        }
    }
    return out;
}

std::optional<AnswerFacts> answer_facts(const engine::Engine& engine, std::string_view key,
                                        const engine::Answer& answer,
                                        const std::vector<engine::NamedInput>& inputs) {
    AnswerFacts f;
    f.outputs = answer_outputs(engine, key, answer);
    if (f.outputs.empty()) return std::nullopt;
    if (const pack::Procedure* proc = engine::find_procedure(engine.pack.procedures, key)) {
        f.primary = proc->primary;
    } else {
        f.primary = answer.solved_for.value_or("");
    }
    // The order of these steps is fixed: the plotted outputs need the primary name, and the
    // summary needs both when the primary output has no text.
    f.plotted = plotted_outputs(f.outputs, f.primary);
    f.categorical = categorical_output(f.outputs);
    f.summary = summary_line(f.outputs, f.primary, f.plotted);
    f.inputs = input_infos(engine, key);
    f.request_inputs = engine::clone_inputs(inputs);
    return f;
}

}  // namespace figures
