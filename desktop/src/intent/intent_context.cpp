// The command reader's picture of the screen: the snapshot reader, the
// updates after each clause, the capability context and the figure titles.
#include "intent/intent_context.h"

#include <algorithm>
#include <exception>

#include "base/json.h"
#include "bridge/compute.h"
#include "bridge/search.h"
#include "figures/figures.h"
#include "platform/threads.h"
#include "search/ask_index.h"
#include "search/ask_numbers.h"

namespace intent {

namespace {

using SV = std::string_view;

// Reads a whole number that is zero or more. The test runs on the number's own text, so "-1",
// "2.0" and "1e3" all give nullopt rather than a rounded or wrapped count.
std::optional<std::uint64_t> count_of(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    const std::string& t = v.number_text();
    // The largest 19-digit number, 9999999999999999999, is below the 64-bit limit of
    // 18446744073709551615, so `stoull` below cannot throw for overflow. A 20-digit number is
    // turned down even where it would fit.
    if (t.empty() || t.size() > 19 || t.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoull(t);
}

// Keeps "no text" apart from "empty text", which `json_value_text` does not: null becomes nullopt
// here but "" there. The optional fields of the context rely on this.
std::optional<std::string> string_of(const json::Value& v) {
    if (!v.is_string()) return std::nullopt;
    return v.as_string();
}

// The text of member key of each element of an array.
std::vector<std::string> member_texts(const json::Value& array, SV key) {
    // Adds one entry per element and skips none, so entry i always belongs to element i of the
    // array.
    std::vector<std::string> out;
    if (!array.is_array()) return out;
    for (const json::Value& item : array.items()) out.push_back(json_value_text(item.get(key)));
    return out;
}

// Builds an input from the snapshot alone. Role words, quantities and choice names are left for
// `add_declarations`, which needs the capability key.
ScreenInput input_of(const json::Value& field) {
    ScreenInput in;
    in.symbol = json_value_text(field.get("symbol"));
    in.meaning = json_value_text(field.get("meaning"));
    in.value = json_value_text(field.get("value"));
    in.type = json_value_text(field.get("type"));
    std::string unit = json_value_text(field.get("unit"));
    std::string unit_default = json_value_text(field.get("unit_default"));
    // An empty unit falls back to the default one: unit "" with default "m" gives "m" and takes a
    // unit. Only when both are empty does the input count as having no unit.
    in.unit = unit.empty() ? unit_default : unit;
    in.takes_unit = !unit_default.empty() || !in.unit.empty();
    const json::Value& choices = field.get("choices");
    if (choices.is_array())
        for (const json::Value& c : choices.items()) in.choices.push_back(json_value_text(c));
    return in;
}

// Everything but the theme and the version goes back to its empty value.
void clear_screen(ScreenContext& context, std::string view) {
    // Builds the new state apart and assigns it in one go, so a field added to `ScreenContext`
    // later is reset too unless it is carried over here. The version is moved out of the old
    // state, so that must come before the assignment.
    ScreenContext fresh;
    fresh.dark = context.dark;
    fresh.version = std::move(context.version);
    fresh.view = std::move(view);
    fresh.screen_changed = true;
    context = std::move(fresh);
}

// Runs the whole computation for the form, then asks the engine for the figures of that request.
// An unsolved request gives nullopt, which makes the caller keep its titles; a list that does not
// parse gives an empty vector, which replaces them.
std::optional<std::vector<std::string>> engine_figure_titles(const data::CapabilityForm& form) {
    compute::ModelLink link = compute::builtin_model();
    auto [result, request] = compute::compute_request(link, form);
    if (!result.solved) return std::nullopt;
    std::string list = figures::figures_for_request(link.engine(), request);
    std::vector<std::string> titles;
    auto parsed = json::parse(list);
    if (parsed.ok() && parsed.value().is_array())
        for (const json::Value& f : parsed.value().items())
            titles.push_back(json_value_text(f.get("title")));
    return titles;
}

// The input's role and polynomial order as the built-in model's reading
// declarations give them, with its role words, and for a choice input the
// names the model declares for choice values.
void add_declarations(std::string_view key, ScreenInput& in) {
    // Set before the early returns below, so an input the model does not declare still gets its
    // role words.
    in.role_words = search::input_role_words(key, in.symbol);
    // This pointer must live to the end of the function, because `d`, `cap` and `decl` all refer
    // into the index it holds.
    std::shared_ptr<const ask::SearchIndex> ix = ask::index(compute::builtin_model().engine());
    const ask::Declarations& d = ix->declared;
    // A declared value's own text names it too ("backward euler" where the
    // methods are euler, heun, midpoint and rk4 names none of them).
    if (in.input_type() == pack::InputType::Choice)
        for (const auto& [value, names] : d.choice_names) {
            // The loop goes over every choice value the model declares, not just the ones in
            // `in.choices`, so a name here may belong to a value this input does not offer.
            in.choice_names.push_back(ChoiceName{value, value});
            for (const ask::Phrase& name : names) {
                std::string words;
                // Joins the words of a phrase with single spaces and puts none in front of the
                // first.
                for (const std::string& w : name) words += (words.empty() ? "" : " ") + w;
                in.choice_names.push_back(ChoiceName{value, std::move(words)});
            }
        }
    auto cap = d.capabilities.find(std::string(key));
    if (cap == d.capabilities.end()) return;
    const ask::InputDecl* decl = cap->second.input(in.symbol);
    if (decl == nullptr) return;
    in.coefficient_order = decl->order;
    in.fraction = ask::is_fraction_input(d, *decl);
    // The role holds positions in `d.quantities`; one past the end is skipped instead of read.
    for (std::size_t q : d.role_of(*decl).quantities) {
        if (q >= d.quantities.size()) continue;
        const ask::QuantityDecl& quantity = d.quantities[q];
        InputQuantity out{quantity.name, quantity.dim, {}};
        // Only the unit words are copied. The conversion factors stay in the index.
        for (const auto& [word, factor] : quantity.units) out.unit_words.push_back(word);
        in.quantities.push_back(std::move(out));
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// JSON texts
// ---------------------------------------------------------------------------

std::string json_value_text(const json::Value& value) {
    // Null gives "" and a string comes back without quotes. Anything else is written as JSON, so
    // true gives "true" and an array gives its JSON text.
    if (value.is_null()) return "";
    if (value.is_string()) return value.as_string();
    return json::write(value);
}

// Elements that are not strings are dropped, so the result can be shorter than the array and its
// positions need not match.
std::vector<std::string> string_items(const json::Value& array) {
    std::vector<std::string> out;
    if (!array.is_array()) return out;
    for (const json::Value& item : array.items())
        if (item.is_string()) out.push_back(item.as_string());
    return out;
}

// Keeps every result, even one with empty texts, because `Choose` picks by position and a dropped
// entry would shift the ones after it.
std::vector<SearchEntry> search_result_entries(const json::Value& results) {
    std::vector<SearchEntry> out;
    if (!results.is_array()) return out;
    for (const json::Value& r : results.items())
        out.push_back(SearchEntry{json_value_text(r.get("name")), json_value_text(r.get("open"))});
    return out;
}

// ---------------------------------------------------------------------------
// The snapshot
// ---------------------------------------------------------------------------

ScreenContext context_from_snapshot(const json::Value& s) {
    ScreenContext c;
    c.view = json_value_text(s.get("view"));
    const json::Value& theme = s.get("window").get("theme");
    // Only the exact text "light" gives a light theme; a missing or different value counts as
    // dark.
    c.dark = !(theme.is_string() && theme.as_string() == "light");
    c.model = string_of(s.get("model").get("id"));
    c.open_path = string_of(s.get("capability").get("open"));
    c.capability_name = json_value_text(s.get("capability").get("name"));
    c.find_shown = s.get("inputs").get("find").is_object();
    const json::Value& fields = s.get("inputs").get("fields");
    if (fields.is_array())
        for (const json::Value& f : fields.items()) c.inputs.push_back(input_of(f));
    // Declarations exist only for the built-in catalog model, and the open path must start with
    // that model's id and a slash before a key can be cut from it.
    if (c.open_path && c.model && *c.model == data::kCatalogModelId &&
        c.open_path->starts_with(*c.model + "/")) {
        // The extra 1 skips the slash: with model "m" and path "m/k", the cut starts at 2 and
        // leaves "k".
        const std::string key = c.open_path->substr(c.model->size() + 1);
        for (ScreenInput& in : c.inputs) add_declarations(key, in);
    }
    const json::Value& answer = s.get("answer");
    c.answer_state = json_value_text(answer.get("state"));
    c.answer_message = json_value_text(answer.get("message"));
    const json::Value& values = answer.get("values");
    if (values.is_array())
        for (const json::Value& v : values.items())
            c.answer_values.push_back(
                ScreenValue{json_value_text(v.get("symbol")), json_value_text(v.get("meaning")),
                            json_value_text(v.get("value")), json_value_text(v.get("unit"))});
    const json::Value& figures = s.get("figures");
    c.figure_titles = member_texts(figures.get("items"), "title");
    const json::Value& shown = figures.get("shown");
    c.one_at_a_time = shown.is_string() && shown.as_string() == "one at a time";
    c.current_figure = count_of(figures.get("current"));
    // The window writes the enlarged figure at the top level of its snapshot.
    c.enlarged_figure = count_of(s.get("enlarged").get("index"));
    c.about_shown = s.get("about").is_object();
    c.search_text = json_value_text(s.get("search").get("text"));
    c.search_results = search_result_entries(s.get("search").get("results"));
    c.other_readings = member_texts(s.get("reading").get("other_readings"), "name");
    c.closest = member_texts(s.get("not_read").get("closest"), "name");
    // Either a reading or a failed reading counts as a banner.
    c.banner_shown = s.get("reading").is_object() || s.get("not_read").is_object();
    c.explanation = string_of(s.get("explanation").get("text"));
    const json::Value& rects = s.get("rects");
    // Only the region names are kept, not their positions. They must be filled before the home
    // page test below, which leaves the view as it is when there are none.
    if (rects.is_object())
        for (const json::Member& m : rects.members()) c.rects.push_back(m.key);
    // The window writes "model" as the view of its home page and of a model
    // page alike; a model page draws its capability entries ("capability:{key}"
    // regions), the home page none. Telling them apart lets "back" and
    // scrolling act on the page that is on screen.
    if (c.view == "model" && !c.rects.empty() &&
        std::none_of(c.rects.begin(), c.rects.end(),
                     [](const std::string& r) { return r.starts_with("capability:"); }))
        c.view = "home";
    c.version = json_value_text(s.get("app").get("version"));
    c.path = member_texts(s.get("path"), "name");
    return c;
}

// ---------------------------------------------------------------------------
// The capability context
// ---------------------------------------------------------------------------

std::optional<std::pair<std::string, std::string>> split_model_path(SV path) {
    // Splits at the first slash only, so "a/b/c" gives "a" and "b/c". Both parts are copies and
    // stay valid when the path they came from is overwritten.
    std::size_t slash = path.find('/');
    if (slash == SV::npos) return std::nullopt;
    return std::pair<std::string, std::string>{std::string(path.substr(0, slash)),
                                               std::string(path.substr(slash + 1))};
}

// Returns a copy of the record, or nullopt for another model or an unknown key.
std::optional<data::CapData> find_capability_record(SV model_id, SV key) {
    if (model_id != data::kCatalogModelId) return std::nullopt;
    auto position = data::description_position(model_id);
    if (!position) return std::nullopt;
    const data::ModelDescription& description = data::model_description(*position);
    auto it = description.caps.find(std::string(key));
    if (it == description.caps.end()) return std::nullopt;
    return it->second;
}

// Puts the context in the state of a freshly opened capability, with the form's own values.
// `model_id` and `key` must not view into `c`, whose strings are overwritten while both are still
// in use; the callers here pass separate strings.
void load_capability_context(ScreenContext& c, SV model_id, SV key) {
    c.view = "capability";
    c.model = std::string(model_id);
    c.open_path = std::string(model_id) + "/" + std::string(key);
    c.capability_name.clear();
    c.find_shown = false;
    c.inputs.clear();
    c.answer_state.clear();
    c.answer_values.clear();
    c.answer_message.clear();
    c.figure_titles.clear();
    c.current_figure.reset();
    c.enlarged_figure.reset();
    c.explanation.reset();
    c.banner_shown = false;
    // The titles need a full computation, so they are only marked as due here and worked out when
    // `open_capability_figure_titles` is called.
    c.figures_pending = true;
    c.screen_changed = true;
    // For another model the view and path are already set, but the name and inputs stay empty.
    if (model_id != data::kCatalogModelId) return;
    auto form = data::find_capability(key);
    if (!form) return;
    c.find_shown = form->is_formula;
    if (auto record = find_capability_record(model_id, key)) c.capability_name = record->name;
    for (const data::InputField& f : form->inputs) {
        // A form's target is left out of the inputs, so a later `Set` on that symbol finds no
        // input to change.
        if (form->target && f.symbol == *form->target) continue;
        ScreenInput in;
        in.symbol = f.symbol;
        in.meaning = f.meaning;
        in.value = f.value;
        in.takes_unit = f.has_unit();
        in.unit = in.takes_unit ? f.unit : std::string();
        in.type = f.type;
        in.choices = f.choices;
        add_declarations(key, in);
        c.inputs.push_back(std::move(in));
    }
}

// Uses the real engine; the variant below takes the source of the titles as a parameter.
std::optional<std::string> open_capability_figure_titles(ScreenContext& context) {
    return open_capability_figure_titles_with(context, engine_figure_titles);
}

// Returns text only when the computation panicked. Nullopt covers success as well as having
// nothing to do, so it does not prove that there are titles.
std::optional<std::string> open_capability_figure_titles_with(ScreenContext& c,
                                                              const FigureTitlesFn& titles) {
    if (!c.figures_pending) return std::nullopt;
    // Cleared before the work starts, so a failed attempt is not repeated by each later call. A
    // `Set` or a newly loaded capability marks the titles as due again.
    c.figures_pending = false;
    if (!c.open_path) return std::nullopt;
    auto parts = split_model_path(*c.open_path);
    if (!parts || parts->first != data::kCatalogModelId) return std::nullopt;
    auto form = data::find_capability(parts->second);
    if (!form) return std::nullopt;
    for (const ScreenInput& in : c.inputs)
        for (data::InputField& f : form->inputs)
            if (f.symbol == in.symbol) {
                // The form starts with its own values; copying the screen's values over them makes
                // the figures match what earlier clauses have set.
                f.value = in.value;
                if (in.takes_unit) f.unit = in.unit;
                break;
            }
    // The computation runs here on the user-interface thread: a panic inside
    // it must end this sentence, not the program.
    auto found = threads::catch_panic([&] { return titles(*form); });
    if (!found.ok()) return "the figures could not be computed: " + found.error();
    // An unsolved request carries no titles, and the earlier ones then stay in place.
    if (found.value()) c.figure_titles = std::move(*found.value());
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Updates after a clause
// ---------------------------------------------------------------------------

void update_context(ScreenContext& c, const step::Step& a) {
    namespace k = action::kind;
    // Changes only the context, so that the next clause of a sentence is read against the screen
    // this step would leave. Kinds without a branch here leave it untouched.
    if (step::is<k::Home>(a.kind)) {
        clear_screen(c, "home");
    } else if (const auto* open = step::find<k::Open>(a.kind)) {
        if (open->capability) {
            load_capability_context(c, open->model, *open->capability);
        } else {
            // The model is set after the clearing, which would otherwise wipe it.
            clear_screen(c, "model");
            c.model = open->model;
        }
    } else if (const auto* search = step::find<k::Search>(a.kind)) {
        // Runs the search at once, with the panel's limit, so that a following "open the second
        // one" has results to pick from.
        c.search_text = search->text;
        c.search_results.clear();
        for (const search::SearchResult& r :
             search::search_capabilities(search->text, search::kPanelLimit))
            c.search_results.push_back(SearchEntry{r.name, r.model + "/" + r.key});
    } else if (const auto* choose = step::find<k::Choose>(a.kind)) {
        // The index counts from 1: index 2 reads element 1. Zero or a number past the end opens
        // nothing, though the search is still cleared below.
        if (choose->index >= 1 && choose->index <= c.search_results.size()) {
            if (auto parts = split_model_path(c.search_results[choose->index - 1].open))
                load_capability_context(c, parts->first, parts->second);
        }
        c.search_text.clear();
        c.search_results.clear();
    } else if (const auto* set = step::find<k::Set>(a.kind)) {
        // Only the first input with the symbol changes. An unknown symbol changes none, but is
        // still noted as the last one set and still drops the answer.
        for (ScreenInput& in : c.inputs)
            if (in.symbol == set->input) {
                in.value = set->value;
                // A step without a unit keeps the unit already shown.
                if (set->unit) in.unit = *set->unit;
                break;
            }
        c.last_set = set->input;
        c.answer_state.clear();
        c.answer_values.clear();
        c.figures_pending = true;
    } else if (step::is<k::Reset>(a.kind)) {
        // Loading the open capability again brings back the form's own values. Without an open
        // path nothing happens.
        if (c.open_path)
            if (auto parts = split_model_path(*c.open_path))
                load_capability_context(c, parts->first, parts->second);
    } else if (const auto* enlarge = step::find<k::Enlarge>(a.kind)) {
        // Only a target given by number is recorded; any other kind leaves the enlarged figure as
        // it was.
        if (const auto* n = std::get_if<action::ByNumber>(&enlarge->target))
            c.enlarged_figure = n->number;
    } else if (step::is<k::CloseReading>(a.kind)) {
        c.banner_shown = false;
    } else if (step::is<k::Close>(a.kind)) {
        // One `Close` clears both the enlarged figure and the About box.
        c.enlarged_figure.reset();
        c.about_shown = false;
    } else if (step::is<k::About>(a.kind)) {
        c.about_shown = true;
    } else if (const auto* theme = step::find<k::Theme>(a.kind)) {
        // The present theme is passed in because the new one can depend on it, as with a toggle.
        c.dark = action::dark_after(theme->theme, c.dark);
    }
}

}  // namespace intent
