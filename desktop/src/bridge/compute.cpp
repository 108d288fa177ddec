// The compute bridge: request text out of a capability form, answer text back
// into a display record with its explanation.
#include "bridge/compute.h"

#include <chrono>
#include <cmath>

#include "base/num.h"
#include "base/text.h"
#include "base/utf8.h"
#include "capability/explain.h"
#include "capability/lib.h"
#include "capability/pack.h"
#include "capability/units.h"
#include "figures/figures.h"
#include "model/lib.h"

namespace compute {
namespace {

// The sent inputs of a form: (symbol, request text, typed value, unit text).
struct SentInput {
    std::string symbol;
    std::string request;
    // Used for the explanation's context; the request carries the text form instead.
    json::Value typed;
    std::string unit;
};

std::vector<SentInput> sent_inputs(const data::CapabilityForm& form) {
    std::vector<SentInput> out;
    for (const data::InputField& f : form.inputs) {
        // The target is the quantity being solved for, so text left in its field must not reach
        // the engine as a given value.
        if (form.target && *form.target == f.symbol) continue;
        std::string value(utf8::trim_white_space(f.value));
        // Tested after trimming, so a field holding just spaces counts as not filled in, and a
        // unit chosen for it is dropped too.
        if (value.empty()) continue;
        std::string unit =
            f.has_unit() ? std::string(utf8::trim_white_space(f.unit)) : std::string();
        std::string request = unit.empty() ? value : value + " " + unit;
        out.push_back({f.symbol, std::move(request), typed_value(f.type, value), std::move(unit)});
    }
    return out;
}

// A row's value as the answer view prints it.
std::string shown_text(const json::Value& v) {
    if (v.is_null()) return "none";
    if (v.is_bool()) return v.as_bool() ? "true" : "false";
    // When format_value gives no text for the value, the JSON text below stands in, so a row has
    // something to show.
    if (auto t = explain::format_value(v)) return *t;
    return json::write(v);
}

// A number is given by its stored text, with no conversion that could round it, and a string
// without quotes. Null comes out as JSON's "null" here, where shown_text prints "none".
std::string exact_text(const json::Value& v) {
    if (v.is_number()) return v.number_text();
    if (v.is_string()) return v.as_string();
    return json::write(v);
}

struct ResultValue {
    std::string name;
    json::Value value;
    std::string unit;
};

// Reads two shapes of answer. A non-empty "values" array wins, with entries such as ["x", 3, "m"]
// for name, value and unit; otherwise the single "value" member gives at most one result.
std::vector<ResultValue> result_values(const json::Value& answer,
                                       const data::CapabilityForm& form) {
    std::vector<ResultValue> out;
    const json::Value* values = answer.find("values");
    if (values != nullptr && values->is_array() && !values->items().empty()) {
        for (const json::Value& e : values->items()) {
            ResultValue r;
            // The parts are checked one by one, so a short entry such as ["x", 3] keeps an empty
            // unit. An entry that is no array still adds a result, with an empty name, so results
            // and entries stay equal in number.
            if (e.is_array()) {
                const auto& items = e.items();
                if (!items.empty() && items[0].is_string()) r.name = items[0].as_string();
                if (items.size() > 1) r.value = items[1];
                if (items.size() > 2 && items[2].is_string()) r.unit = items[2].as_string();
            }
            out.push_back(std::move(r));
        }
        return out;
    }
    const json::Value* value = answer.find("value");
    // A missing or null single value gives no result at all, so a solved answer can have no rows.
    if (value != nullptr && !value->is_null()) {
        ResultValue r;
        const json::Value* target = answer.find("target");
        if (target != nullptr && target->is_string()) {
            r.name = target->as_string();
        } else {
            // The name falls back in steps: the answer's own target, then the form's, then the
            // plain word "value".
            r.name = form.target.value_or("value");
        }
        r.value = *value;
        r.unit = pack::text_member(answer, "unit");
        out.push_back(std::move(r));
    }
    return out;
}

// The form's inputs are searched before the described outputs, so a symbol found in both takes the
// meaning of its input field. `described` may be null, and an unknown symbol gets an empty label.
std::string row_label(std::string_view name, const data::CapabilityForm& form,
                      const data::CapData* described) {
    for (const data::InputField& f : form.inputs)
        if (f.symbol == name) return f.meaning;
    if (described != nullptr) {
        for (const data::Output& o : described->outputs)
            if (o.symbol == name) return o.meaning;
    }
    return std::string();
}

}  // namespace

// Stores the address of the function without calling it; the engine is fetched when a caller
// invokes the link.
ModelLink builtin_model() { return ModelLink{data::kCatalogModelId, &model_lib::bundled_model}; }

// The readings are tried in a fixed order: boolean, integer, decimal, then the text itself. Text
// that fails one reading falls through to the next, so "1" in a boolean field becomes the number
// 1.
json::Value typed_value(std::string_view type, std::string_view text) {
    if (pack::input_type_of(type) == pack::InputType::Boolean) {
        if (utf8::ascii_equal_ignoring_case(text, "true")) return json::Value::boolean(true);
        if (utf8::ascii_equal_ignoring_case(text, "false")) return json::Value::boolean(false);
    }
    bool negative = !text.empty() && text[0] == '-';
    std::string_view body =
        !text.empty() && (text[0] == '-' || text[0] == '+') ? text.substr(1) : text;
    // Integers stay text all the way, so a long one keeps all its digits instead of being rounded
    // through a double.
    if (!body.empty() && body.find_first_not_of("0123456789") == std::string_view::npos) {
        // JSON allows no leading zeros, so they are cut: "-007" becomes "-7" and "+5" becomes "5".
        // With zeros alone nothing is found and a single "0" is kept.
        std::size_t first = body.find_first_not_of('0');
        std::string digits(first == std::string_view::npos ? std::string_view("0")
                                                           : body.substr(first));
        return json::Value::number_text(negative ? "-" + digits : digits);
    }
    // The first character must be a digit or a point, which keeps words such as "nan" or "e5" as
    // text. The character set alone lets "1-2" through, so read_decimal still has to accept the
    // whole.
    if (!body.empty() && (text::is_digit(body[0]) || body[0] == '.') &&
        body.find_first_not_of("0123456789+-.eE") == std::string_view::npos) {
        // The reader takes the sign itself; a "+" is dropped first.
        std::string_view unsigned_text = text[0] == '+' ? text.substr(1) : text;
        auto d = units::read_decimal(unsigned_text);
        // JSON has no infinity, so a value too large for a double is not written as a number and
        // falls to the text below.
        if (d && std::isfinite(*d)) return json::Value::number_text(num::float_repr(*d));
    }
    return json::Value::string(std::string(text));
}

// Inputs go out as strings even when they are numbers, because value and unit share one text.
std::string request_text(const data::CapabilityForm& form) {
    json::Value inputs = json::Value::object();
    for (SentInput& s : sent_inputs(form)) inputs.set(s.symbol, json::Value::string(s.request));
    json::Value request = json::Value::object();
    request.append("key", json::Value::string(form.key));
    request.append("inputs", std::move(inputs));
    // The member is present even without a target, as null, so the request has the same three
    // members for any form.
    request.append("target", form.target ? json::Value::string(*form.target) : json::Value::null());
    return json::write(request);
}

std::pair<ComputeResult, std::string> compute_request(const ModelLink& model,
                                                      const data::CapabilityForm& form) {
    // Built once and returned with the result, because figure_list needs this very text to reuse
    // the answer.
    std::string request = request_text(form);
    using Clock = std::chrono::steady_clock;
    // Fetched before the clock starts, so time spent in getting the engine is not counted as
    // solving time; reading the answer falls after the clock stops.
    const engine::Engine& engine = model.engine();
    Clock::time_point start = Clock::now();
    std::string answer = lib::solve_json(engine, request);
    Clock::time_point end = Clock::now();

    ComputeResult result = result_from_answer(answer, form, model.id);
    result.elapsed_ms =
        end < start ? 0.0 : std::chrono::duration<double>(end - start).count() * 1000.0;
    return {std::move(result), std::move(request)};
}

ComputeResult result_from_answer(std::string_view answer_text, const data::CapabilityForm& form,
                                 std::string_view model_id) {
    ComputeResult result;
    auto parsed = json::parse(answer_text);
    // Text that is no JSON, or JSON that is no object, is replaced by an empty object. The lookups
    // below then find nothing, and the outcome keeps its default, InternalError.
    json::Value answer = parsed.ok() && parsed.value().is_object() ? std::move(parsed).value()
                                                                   : json::Value::object();
    // An answer without a known outcome code counts as an internal error.
    const json::Value* outcome = answer.find("outcome");
    if (outcome != nullptr && outcome->is_string())
        result.outcome =
            engine::outcome_of(outcome->as_string()).value_or(engine::Outcome::InternalError);
    result.solved = result.outcome == engine::Outcome::Solved;
    result.message = pack::text_member(answer, "message");
    // An answer that is not solved leaves with its outcome and message alone; rows, name line,
    // assumptions and explanation stay empty.
    if (!result.solved) return result;

    // Both pointers stay null for a model id without a description. Rows then take labels from the
    // form's inputs alone, and the explanation is left out.
    const data::ModelDescription* description = nullptr;
    const data::CapData* described = nullptr;
    if (auto position = data::description_position(model_id)) {
        description = &data::model_description(*position);
        auto it = description->caps.find(form.key);
        if (it != description->caps.end()) described = &it->second;
    }

    // Filled in the same loop as the rows, so the explanation template works on the values that
    // are shown.
    json::Value context_outputs = json::Value::object();
    for (ResultValue& v : result_values(answer, form)) {
        ResultRow row;
        row.symbol = v.name;
        row.label = row_label(v.name, form, described);
        row.shown = shown_text(v.value);
        row.exact = exact_text(v.value);
        // The unit "1" marks a plain number and is hidden in the row, while the context entry
        // below keeps it as the answer gave it.
        row.unit = v.unit == "1" ? std::string() : v.unit;
        result.rows.push_back(std::move(row));

        json::Value entry = json::Value::object();
        // The value, unit and name are moved out from here on, so the row must already have been
        // built from them.
        entry.append("value", std::move(v.value));
        entry.append("unit", json::Value::string(std::move(v.unit)));
        context_outputs.set(std::move(v.name), std::move(entry));
    }

    std::string name = pack::text_member(answer, "name");
    std::string equation = pack::text_member(answer, "equation");
    // The equation is added when it says something new: an equation that is empty or equal to the
    // name leaves the name alone.
    result.name_line = !equation.empty() && equation != name ? name + ": " + equation : name;

    if (const json::Value* assumptions = answer.find("assumptions");
        assumptions != nullptr && assumptions->is_array()) {
        for (const json::Value& a : assumptions->items())
            if (a.is_string()) result.assumptions.push_back(a.as_string());
    }

    // Everything except the explanation is complete at this point, so a model or capability
    // without templates returns a full record that merely lacks it.
    if (description == nullptr) return result;
    auto it = description->explain.find(form.key);
    if (it == description->explain.end()) return result;
    json::Value context_inputs = json::Value::object();
    for (SentInput& s : sent_inputs(form)) {
        json::Value entry = json::Value::object();
        entry.append("value", std::move(s.typed));
        entry.append("unit", json::Value::string(std::move(s.unit)));
        context_inputs.set(std::move(s.symbol), std::move(entry));
    }
    json::Value context = json::Value::object();
    context.append("inputs", std::move(context_inputs));
    context.append("outputs", std::move(context_outputs));
    // The standard template is tried before the short one. One that is absent, empty or cannot be
    // rendered passes the turn on, and if neither gives a text the explanation stays unset.
    for (const std::optional<std::string>* tmpl : {&it->second.standard, &it->second.short_}) {
        if (!*tmpl || (*tmpl)->empty()) continue;
        if (auto text = explain::render_template(**tmpl, context)) {
            result.explanation = std::move(*text);
            break;
        }
    }
    return result;
}

// Relations are searched before procedures and the first match returns, so a key present in both
// is described by its relation. No engine run is needed, just the pack's declarations.
AnswerOutline answer_outline(const ModelLink& model, std::string_view key) {
    AnswerOutline out;
    const pack::Pack& pack = model.engine().pack;
    // The same rule as for the name line in result_from_answer; the two have to change together,
    // or the outline would no longer match the answer that follows.
    const auto line = [](const std::string& name, const std::string& equation) {
        return !equation.empty() && equation != name ? name + ": " + equation : name;
    };
    for (const pack::Relation& r : pack.relations) {
        if (r.key != key) continue;
        out.name_line = line(r.name, r.equation);
        out.assumptions = r.assumptions;
        // The required situations become one extra assumption after the declared ones: "steady"
        // and "closed" would read "the situation is: steady, closed".
        if (!r.requires_.empty())
            out.assumptions.push_back("the situation is: " + text::join(r.requires_, ", "));
        return out;
    }
    for (const pack::Procedure& p : pack.procedures) {
        if (p.key != key) continue;
        // A procedure has no equation here, so its method takes that place in the line.
        out.name_line = line(p.name, p.method);
        out.assumptions = p.assumptions;
        // Only procedures fill this list; an outline made from a relation leaves it empty.
        for (const pack::OutputSpec& o : p.outputs)
            if (o.kind == "vector" || o.kind == "matrix" || o.kind == "text")
                out.long_outputs.push_back(o.symbol);
        return out;
    }
    return out;
}

std::string_view outcome_heading(engine::Outcome outcome) {
    struct Heading {
        engine::Outcome outcome;
        std::string_view heading;
    };
    using O = engine::Outcome;
    static constexpr Heading kHeadings[] = {
        {O::Solved, "Answer"},
        {O::Ambiguous, "More than one reading"},
        {O::NoSolution, "No admissible answer"},
        {O::OutOfScope, "Outside this model"},
        {O::MissingInput, "A value is missing"},
        {O::InvalidInput, "An input cannot be used"},
        {O::UnrecognizedFormat, "Not understood"},
    };
    // An outcome without an entry in the table, InternalError among them, falls through to "Not
    // computed".
    for (const Heading& h : kHeadings)
        if (h.outcome == outcome) return h.heading;
    return "Not computed";
}

// [SECTION] Answer figures -------------------------------------------------------------

namespace {

// The text as the JSON figure list carries it: each byte that starts no
// well-formed UTF-8 sequence read as U+FFFD.
std::string listed_text(std::string_view s) { return utf8::with_replacements(s); }

}  // namespace

std::vector<FigureImage> figure_list(const engine::Engine& (*engine)(), std::string_view request,
                                     bool full) {
    std::vector<FigureImage> out;
    // The request is a JSON object: members put first leave its key, inputs
    // and target as solved, so the answer is still reused.
    std::string full_request;
    // The opening brace is replaced by one with two members behind it, so {"key":"k"} becomes
    // {"clock":false,"budget":400,"key":"k"}. The comma that ends the inserted text relies on at
    // least one member following, as request_text writes them. Text that does not begin with a
    // brace is passed on unchanged.
    if (full && !request.empty() && request.front() == '{')
        full_request = "{\"clock\":false,\"budget\":400," + std::string(request.substr(1));
    std::vector<figures::Figure> list =
        figures::figures_of_request(engine(), full_request.empty() ? request : full_request);
    for (const figures::Figure& f : list) {
        FigureImage image{listed_text(f.slug), listed_text(f.title), listed_text(f.caption),
                          listed_text(f.svg), nullptr};
        image.simplified = f.simplified;
        // Read from the converted SVG text, the same one that is rasterised later. Without a
        // stated size both sides stay 0.
        if (auto size = figure_raster::stated_size(image.svg)) {
            image.width = size->first;
            image.height = size->second;
        }
        out.push_back(std::move(image));
    }
    return out;
}

std::vector<FigureImage> answer_figures(const engine::Engine& (*engine)(), std::string_view request,
                                        bool dark, float scale, bool full) {
    std::vector<FigureImage> out = figure_list(engine, request, full);
    for (FigureImage& image : out) {
        // A figure that cannot be rasterised stays in the list with null pixels, so the count and
        // order match figure_list and a caller must test the pointer before drawing.
        if (auto pixels = figure_raster::rasterize_figure(image.svg, dark, scale))
            image.pixels = std::make_shared<const figure_raster::FigurePixels>(std::move(*pixels));
    }
    return out;
}

bool figure_simplified(const FigureImage& figure) { return figure.simplified; }

}  // namespace compute
