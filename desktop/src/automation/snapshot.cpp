// The state snapshot of the window and of the open capability.
//
// Index: value forms; rows; the open capability's members; the snapshot.
#include "automation/snapshot.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "automation/automation_actions.h"
#include "base/text.h"
#include "base/utf8.h"
#include "bridge/compute.h"
#include "bridge/data.h"
#include "platform/renderer_names.h"
#include "state/app_actions.h"
#include "state/app_apply.h"
#include "ui/app_screens.h"

namespace automation {
namespace {

using json::Value;

// ---------------------------------------------------------------------------
// Value forms
// ---------------------------------------------------------------------------

Value text(std::string_view s) { return Value::string(std::string(s)); }

// A 32-bit float in its shortest round-trip form, a whole value keeping ".0";
// null when not finite.
Value measure(float v) {
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(v)) return Value();
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return Value();
    std::string t(buf, end);
    // The ".0" goes before an exponent, not after it: 800 becomes "800.0" and 1e+20 becomes
    // "1.0e+20", while 1.5 already has its point and stays as it is.
    if (t.find('.') == std::string::npos) {
        std::size_t e = t.find('e');
        if (e == std::string::npos)
            t += ".0";
        else
            t.insert(e, ".0");
    }
    return Value::number_text(std::move(t));
}

// Rounded to the nearest whole number, halves away from zero, kept a float.
float rounded(float v) { return std::round(v); }

// A key of the IEEE 754 total order of floats (negative zero before zero).
std::int64_t total_order_key(float f) {
    auto bits = std::bit_cast<std::uint32_t>(f);
    // Positive floats get the top bit set and so land above all negative ones; negative floats
    // have every bit flipped, so a larger magnitude gives a smaller key. For example, -0.0 gives
    // 0x7fffffff and +0.0 gives 0x80000000, one apart and in that order.
    std::uint32_t key = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);
    return static_cast<std::int64_t>(key);
}

// ---------------------------------------------------------------------------
// The open capability's members
// ---------------------------------------------------------------------------

std::string_view model_id_of(const app::OpenCapability& cap) { return cap.model.id; }

// Identity and layout of the open capability. The layout is the one recorded with the last drawn
// screen, so "layout" and "tab" describe what is on screen, not what the next frame will choose.
Value capability_member(const app::OpenCapability& cap, const app::AppState& state) {
    const std::string& layout = state.last_screen_record.layout;
    // Stays null for a layout without tabs. The two layouts that have them keep their choice in
    // separate fields, narrow_tab and side_tab, so the layout text decides which one is read.
    Value tab;
    if (layout == "narrow") {
        tab = text(cap.narrow_tab == app::NarrowTab::Figures       ? "figures"
                   : cap.narrow_tab == app::NarrowTab::Explanation ? "explanation"
                                                                   : "inputs");
    } else if (layout == "wide, figures and explanation as tabs") {
        tab = text(cap.side_tab == app::SideTab::Explanation ? "explanation" : "figures");
    }
    Value o = Value::object();
    o.append("id", text(cap.key));
    o.append("name", text(cap.title));
    o.append("topic", text(cap.topic));
    o.append("open", text(std::string(model_id_of(cap)) + "/" + cap.key));
    o.append("purpose", text(cap.capdata ? cap.capdata->purpose : std::string()));
    // The worked example counts as such until the first edit; answer_member reports the same flag.
    o.append("worked_example", Value::boolean(!cap.edited));
    o.append("layout", text(layout));
    o.append("tab", std::move(tab));
    return o;
}

// How the asked question was read, set against the capability now open. Null when the open
// capability has no reading.
Value reading_member(const app::OpenCapability& cap, const app::AppState& state) {
    const search::QuestionReading* r = reading_of_open_capability(state);
    if (!r) return Value();
    // False when the reading points to one capability and another is open. The values, message and
    // notes belong to the capability that was read, so they are then left empty and "your_choice"
    // is true.
    const bool matches = r->capability.model == model_id_of(cap) && r->capability.key == cap.key;
    // A reading without an outcome counts as unsure, just like an ambiguous one or one that lacks
    // input.
    const bool unsure = !r->outcome || *r->outcome == engine::Outcome::Ambiguous ||
                        *r->outcome == engine::Outcome::NeedsInput;
    Value values = Value::array();
    if (matches)
        for (const search::ReadValue& v : r->inputs) {
            Value row = Value::object();
            row.append("symbol", text(v.name));
            row.append("value", text(app::trim_point_zero(v.text)));
            row.append("unit", text(v.unit));
            values.push_back(std::move(row));
        }
    // The answer on screen shows the message already when it is a refusal
    // with the same text.
    const bool shown = cap.result && !cap.result->solved &&
                       text::trim(cap.result->message) == text::trim(r->message);
    Value message;
    // The message is given only if the reading is for this capability, was not answered, and its
    // text is not already visible as the refusal; otherwise the member is null.
    if (matches && !r->answered && !r->message.empty() && !shown) message = text(r->message);
    Value others = Value::array();
    std::size_t i = 0;
    for (const search::SearchResult* other : app::other_readings(*r, model_id_of(cap), cap.key))
        others.push_back(result_row(*other, i++));

    Value o = Value::object();
    o.append("question", text(state.asked_question));
    // "closest match" needs all three: same capability, an unsure outcome and no answer. An open
    // capability other than the one read is therefore reported as "read as", and "your_choice"
    // tells the two cases apart.
    o.append("status", text(matches && unsure && !r->answered ? "closest match" : "read as"));
    o.append("capability", text(cap.title));
    o.append("your_choice", Value::boolean(!matches));
    o.append("values", std::move(values));
    o.append("message", std::move(message));
    Value notes = Value::array();
    if (matches)
        for (const std::string& n : r->notes) notes.push_back(text(n));
    o.append("notes", std::move(notes));
    o.append("other_readings", std::move(others));
    return o;
}

// The answer in one of three shapes: without a result only "state" and "title"; with a solved
// result the values, method and assumptions; with a refusal the message. A reader must look at
// "state" and "title" before expecting the other members.
Value answer_member(const app::OpenCapability& cap) {
    Value o = Value::object();
    if (!cap.result) {
        o.append("state", text("computing"));
        o.append("title", text("Computing"));
        return o;
    }
    const compute::ComputeResult& r = *cap.result;
    // A result can be present while a computation runs. The state then says "computing", but the
    // title, outcome and rows below still come from the result held, so "state" has to be checked
    // before the values are taken as current.
    o.append("state", text(cap.computing ? "computing" : r.solved ? "answer" : "refused"));
    o.append("title",
             text(r.solved ? std::string_view("Answer") : compute::outcome_heading(r.outcome)));
    o.append("outcome", text(engine::outcome_text(r.outcome)));
    o.append("worked_example", Value::boolean(!cap.edited));
    if (r.solved) {
        Value values = Value::array();
        for (const compute::ResultRow& row : r.rows) {
            Value v = Value::object();
            v.append("symbol", text(row.symbol));
            v.append("meaning", text(row.label));
            v.append("value", text(row.shown));
            v.append("unit", text(row.unit));
            // "value" carries the row's shown text and "digits" its exact text; both are strings,
            // so no number is reformatted here.
            v.append("digits", text(row.exact));
            values.push_back(std::move(v));
        }
        o.append("values", std::move(values));
        o.append("method", text(r.name_line));
        Value assumptions = Value::array();
        for (const std::string& a : r.assumptions) assumptions.push_back(text(a));
        o.append("assumptions", std::move(assumptions));
    } else {
        o.append("message", text(r.message));
    }
    return o;
}

Value inputs_member(const app::OpenCapability& cap) {
    // Remains null for a capability that is not a formula, as there is no symbol to solve for.
    Value find;
    if (cap.form.is_formula) {
        std::string symbol = cap.form.target.value_or(std::string());
        std::string meaning;
        // The meaning of the solved-for symbol is looked up among all inputs, because
        // input_field_row leaves that very field out of "fields". Without a match the meaning is
        // empty.
        for (const data::InputField& f : cap.form.inputs)
            if (f.symbol == symbol) {
                meaning = f.meaning;
                break;
            }
        find = Value::object();
        find.append("symbol", text(symbol));
        find.append("meaning", text(meaning));
    }
    Value fields = Value::array();
    // The cursor starts at the first input and is moved on by each call, so the loop ends when
    // input_field_row returns none.
    InputRows rows{&cap, 0};
    while (auto row = input_field_row(rows)) fields.push_back(std::move(*row));
    Value o = Value::object();
    o.append("find", std::move(find));
    o.append("fields", std::move(fields));
    return o;
}

Value figures_member(const app::OpenCapability& cap, const app::AppState& state) {
    const std::size_t n = cap.figures.size();
    const bool one = state.last_screen_record.figures_one_at_a_time;
    Value items = Value::array();
    for (std::size_t i = 0; i < n; ++i) {
        const compute::FigureImage& f = cap.figures[i].figure;
        Value item = Value::object();
        // Positions are given from 1 here, in "current" and in "enlarged", while the state counts
        // from 0.
        item.append("index", Value::number(i + 1));
        item.append("title", text(f.title));
        item.append("kind", text(f.slug));
        item.append("caption", text(f.caption));
        items.push_back(std::move(item));
    }
    Value o = Value::object();
    o.append("count", Value::number(n));
    o.append("shown", text(n == 0 ? "none" : one ? "one at a time" : "all"));
    // Set only when figures are shown one at a time and there is at least one: a selected_figure
    // of 2 gives 3. In every other case it is null.
    o.append("current", one && n > 0 ? Value::number(cap.selected_figure + 1) : Value());
    o.append("items", std::move(items));
    return o;
}

Value explanation_member(const app::OpenCapability& cap) {
    Value o = Value::object();
    // The explanation belongs to a solved answer; with no result, a refusal or no explanation the
    // member is null rather than an empty string.
    o.append("text", cap.result && cap.result->solved && cap.result->explanation
                         ? text(*cap.result->explanation)
                         : Value());
    Value formula;
    if (cap.capdata) {
        std::string line = formula_line(*cap.capdata);
        // An equation that comes out blank after trimming is reported as null, the same as missing
        // capability data.
        if (!line.empty()) formula = text(line);
    }
    o.append("formula", std::move(formula));
    o.append("purpose", text(cap.capdata ? cap.capdata->purpose : std::string()));
    Value holds = Value::array();
    if (cap.capdata)
        for (const json::Value& c : cap.capdata->conditions)
            holds.push_back(c.is_string() ? c : text(json::write(c)));
    o.append("holds_when", std::move(holds));
    return o;
}

Value enlarged_member(const app::OpenCapability& cap, const app::AppState& state) {
    const std::size_t n = cap.figures.size();
    // The stored index can be past the end of the present figures, so it is checked before use:
    // index 3 with three figures gives null.
    if (!state.enlarged_figure || *state.enlarged_figure >= n) return Value();
    const compute::FigureImage& f = cap.figures[*state.enlarged_figure].figure;
    Value o = Value::object();
    o.append("index", Value::number(*state.enlarged_figure + 1));
    o.append("of", Value::number(n));
    o.append("title", text(f.title));
    o.append("caption", text(f.caption));
    return o;
}

// ---------------------------------------------------------------------------
// The rest of the snapshot
// ---------------------------------------------------------------------------

Value nav_rows(const app::AppState& state) {
    // Pointers into the entries of the last screen record are sorted instead of the entries
    // themselves, which leaves the state untouched. They hold only as long as that record is not
    // changed.
    std::vector<const app::NavEntry*> rows;
    for (const app::NavEntry& e : state.last_screen_record.nav_entries)
        if (e.visible) rows.push_back(&e);
    // Rows are listed from top to bottom by their upper edge, and entries at the same height keep
    // their recorded order. Comparing keys instead of floats keeps the order consistent even for
    // NaN, which would break what the sort requires of its comparison.
    std::stable_sort(rows.begin(), rows.end(), [](const app::NavEntry* a, const app::NavEntry* b) {
        return total_order_key(a->rect.y0) < total_order_key(b->rect.y0);
    });
    Value out = Value::array();
    for (const app::NavEntry* e : rows) {
        Value row = Value::object();
        row.append("kind", text(e->kind));
        row.append("text", text(e->text));
        // "open", "expanded" and "selected" are left out when they do not apply, not set to null;
        // "selected" therefore appears only with the value true.
        if (e->open) row.append("open", text(*e->open));
        if (e->expanded) row.append("expanded", Value::boolean(*e->expanded));
        if (e->selected) row.append("selected", Value::boolean(true));
        out.push_back(std::move(row));
    }
    return out;
}

// The page of a model: its topics, each with its capabilities, and the number of capabilities over
// all topics, which is why the count is added up before the outer object is built.
Value model_page(const data::IndexModel& m, const app::AppState& state) {
    Value topics = Value::array();
    std::uint64_t count = 0;
    for (const data::IndexTopic& t : m.topics) {
        Value caps = Value::array();
        for (const data::IndexCap& c : t.caps) {
            ++count;
            Value row = Value::object();
            row.append("name", text(c.name));
            row.append("open", text(m.id + "/" + c.key));
            // A capability is visible when the last frame recorded a region named "capability:"
            // plus its key, so a row that drew no such region is listed with false.
            row.append(
                "visible",
                Value::boolean(state.last_screen_record.regions.count("capability:" + c.key) > 0));
            caps.push_back(std::move(row));
        }
        Value topic = Value::object();
        topic.append("name", text(t.name));
        topic.append("capabilities", std::move(caps));
        topics.push_back(std::move(topic));
    }
    Value o = Value::object();
    o.append("name", text(m.display));
    o.append("field", text(m.field));
    o.append("summary", text(m.summary));
    o.append("version", text(m.version));
    o.append("capabilities", Value::number(count));
    o.append("topics", std::move(topics));
    return o;
}

}  // namespace

json::Value result_row(const search::SearchResult& r, std::size_t position) {
    Value o = Value::object();
    o.append("index", Value::number(position + 1));
    o.append("name", text(r.name));
    o.append("model", text(r.model_display));
    o.append("topic", text(r.topic));
    o.append("open", text(r.model + "/" + r.key));
    return o;
}

std::optional<json::Value> input_field_row(InputRows& rows) {
    if (!rows.capability) return std::nullopt;
    const data::CapabilityForm& form = rows.capability->form;
    // The cursor moves on as the field is read, before the skip, so a passed-over field cannot be
    // met twice. With inputs a, b, c and target b, the first call gives a and leaves next at 1,
    // the second passes over b, gives c and leaves next at 3, and the third gives none.
    while (rows.next < form.inputs.size()) {
        const data::InputField& f = form.inputs[rows.next++];
        if (form.target && f.symbol == *form.target) continue;
        // A kind_unit of "1" is treated like an empty one: both "unit" and "unit_default" come out
        // empty, whatever f.unit holds.
        const bool no_unit = f.kind_unit.empty() || f.kind_unit == "1";
        Value choices = Value::array();
        for (const std::string& c : f.choices) choices.push_back(text(c));
        Value o = Value::object();
        o.append("symbol", text(f.symbol));
        o.append("meaning", text(f.meaning));
        o.append("value", text(f.value));
        o.append("unit", text(no_unit ? std::string() : f.unit));
        o.append("unit_default", text(no_unit ? std::string() : f.kind_unit));
        o.append("type", text(f.type));
        o.append("optional", Value::boolean(!f.required));
        o.append("choices", std::move(choices));
        return o;
    }
    return std::nullopt;
}

// Every check can only turn the answer to false, so a new kind of pending work needs its own check
// here; otherwise the window would be reported idle while that work is outstanding.
bool window_idle(const app::AppState& state) {
    if (state.asking || state.compute_due || !state.queued_actions.empty() || state.pending_scroll)
        return false;
    // The frame on screen was drawn before a view moved that it told to.
    if (state.last_screen_record.scroll_landing) return false;
    // Without an open capability the checks above decide alone.
    if (const app::OpenCapability* cap = app::open_capability_of(state)) {
        // Figures drawn with fewer solutions are drawn again in full once the
        // window has been quiet a while: until those come, more is to be drawn.
        if (cap->computing || cap->figures_due || app::full_figures_pending(*cap)) return false;
        // Each figure has two pictures, in place and enlarged, and either one still pending keeps
        // the window busy.
        for (const app::ShownFigure& f : cap->figures)
            if (f.in_place.pending || f.enlarged.pending) return false;
    }
    return true;
}

std::string_view renderer_name(std::uint8_t renderer) {
    return renderer_names::long_name(renderer, "none");
}

std::string formula_line(const data::CapData& capdata) {
    std::string line;
    // For example, the pieces "E = mc" with style 0 and "2" with style 1 give "E = mc^(2)".
    for (const auto& [piece, style] : capdata.eq) {
        if (style == 1)
            line += "^(" + piece + ")";
        else if (style == 2)
            line += "_(" + piece + ")";
        else
            line += piece;
    }
    return std::string(text::trim(line));
}

// Builds the members in a fixed order, since the order of the append calls is the order a reader
// sees. Members that depend on the view, such as "capability", "model_page" and "answer", are left
// out when they do not apply, while "not_read" and "about" are always present and null when there
// is nothing to tell.
json::Value state_snapshot(const app::AppState& state, const automation_port::ScreenRect& screen,
                           float p) {
    const float w = screen.x1 - screen.x0;
    const float h = screen.y1 - screen.y0;
    const app::OpenCapability* cap = app::open_capability_of(state);

    // The model comes from the open capability, else from the model page in view, else it is the
    // built-in default.
    std::string model_id(app::kModelId);
    if (cap)
        model_id = std::string(model_id_of(*cap));
    else if (const auto* page = std::get_if<app::ModelPage>(&state.view))
        model_id = page->model;
    // Null when the catalog does not know the id. The id then stands in for the name, "field" and
    // "version" are null, and no "model_page" is written.
    const data::IndexModel* entry = data::catalog_model(model_id);
    const std::string model_name = entry ? entry->display : model_id;

    // Whether the navigation is shown depends on the window width in points as well as on the
    // user's setting, so it is worked out once and used for both "window" and "navigation".
    const bool nav_shown = app::navigation_shown(state.nav_shown, w);
    const std::string_view renderer = renderer_name(state.renderer);

    Value snap = Value::object();
    Value app_o = Value::object();
    app_o.append("title", text(data::display_name()));
    app_o.append("version", text(kSnapshotVersion));
    app_o.append("models", Value::number(1));
    snap.append("app", std::move(app_o));

    Value win = Value::object();
    win.append("width", measure(rounded(w)));
    win.append("height", measure(rounded(h)));
    win.append("pixels_per_point", measure(p));
    win.append("theme", text(state.dark ? "dark" : "light"));
    win.append("navigation", Value::boolean(nav_shown));
    win.append("renderer", text(renderer));
    snap.append("window", std::move(win));

    snap.append("view", text(cap ? "capability" : "model"));

    Value model = Value::object();
    model.append("id", text(model_id));
    model.append("name", text(model_name));
    model.append("field", entry ? text(entry->field) : Value());
    model.append("version", entry ? text(entry->version) : Value());
    snap.append("model", std::move(model));

    // The path has one entry on a model page and two with a capability open, the second opened by
    // "{model id}/{key}".
    Value path = Value::array();
    Value first = Value::object();
    first.append("name", text(model_name));
    first.append("open", text(model_id));
    path.push_back(std::move(first));
    if (cap) {
        Value second = Value::object();
        second.append("name", text(cap->title));
        second.append("open", text(model_id + "/" + cap->key));
        path.push_back(std::move(second));
        snap.append("capability", capability_member(*cap, state));
    }
    snap.append("path", std::move(path));

    // The results as the reducer reads them, never waiting for the search
    // index: none while it is being built, as the navigation shows none then.
    // A driven Search step waits for the index before it runs, so the state
    // that follows it counts all its results.
    Value results = Value::array();
    std::size_t i = 0;
    for (const search::SearchResult& r : app::search_results_now(state.search_text)) {
        Value row = result_row(r, i);
        // state.search_selected counts from 0, as i does, while the row's "index" counts from 1.
        // If the selection lies past the last result, no row is marked.
        if (i == state.search_selected) row.append("selected", Value::boolean(true));
        results.push_back(std::move(row));
        ++i;
    }
    Value search_o = Value::object();
    search_o.append("text", text(state.search_text));
    search_o.append("results", std::move(results));
    snap.append("search", std::move(search_o));

    Value nav = Value::object();
    nav.append("shown", Value::boolean(nav_shown));
    // Rows are given only when the navigation is shown and no search text is entered; text of
    // nothing but white space counts as none. Otherwise the list is empty, not null.
    nav.append("rows", nav_shown && text::trim(state.search_text).empty() ? nav_rows(state)
                                                                          : Value::array());
    snap.append("navigation", std::move(nav));

    Value ask = Value::object();
    ask.append("text", text(state.ask_text));
    ask.append("placeholder", text("Ask in words, e.g. " + app::ask_example_question(state)));
    ask.append("reading", Value::boolean(state.asking));
    // What a command typed in the box did, or why the page cannot do it.
    ask.append("note", text(state.ask_note));
    ask.append("note_refused", Value::boolean(state.ask_note_refused));
    snap.append("ask", std::move(ask));

    // Null unless the state holds closest matches; they are then given with the question that was
    // asked and the message.
    Value not_read;
    if (state.closest) {
        Value closest = Value::array();
        std::size_t j = 0;
        for (const search::SearchResult& r : state.closest->alternatives)
            closest.push_back(result_row(r, j++));
        not_read = Value::object();
        not_read.append("question", text(state.asked_question));
        not_read.append("message", text(state.closest->message));
        not_read.append("closest", std::move(closest));
    }
    snap.append("not_read", std::move(not_read));

    // The model page and the members of an open capability exclude each other, so a snapshot has
    // one set or the other, or neither when the model is not in the catalog.
    if (!cap && entry) snap.append("model_page", model_page(*entry, state));
    if (cap) {
        snap.append("reading", reading_member(*cap, state));
        snap.append("answer", answer_member(*cap));
        snap.append("inputs", inputs_member(*cap));
        snap.append("figures", figures_member(*cap, state));
        snap.append("explanation", explanation_member(*cap));
        snap.append("enlarged", enlarged_member(*cap, state));
    }

    Value about;
    if (state.about_open) {
        about = Value::object();
        about.append("title", text(data::display_name()));
        about.append("version", text(kSnapshotVersion));
        about.append("renderer", text(renderer));
    }
    snap.append("about", std::move(about));
    snap.append("idle", Value::boolean(window_idle(state)));

    Value rects = Value::object();
    // Regions are kept in points and given in pixels as left, top, width and height. Each number
    // is rounded by itself, so left plus width can differ by a pixel from the rounded right edge:
    // at a scale of 1.5, a region from 11 to 20 gives left 17 and width 14, together 31, though
    // its right edge is at 30.
    for (const auto& [name, r] : state.last_screen_record.regions) {
        Value a = Value::array();
        a.push_back(measure(rounded(r.x0 * p)));
        a.push_back(measure(rounded(r.y0 * p)));
        a.push_back(measure(rounded((r.x1 - r.x0) * p)));
        a.push_back(measure(rounded((r.y1 - r.y0) * p)));
        rects.append(name, std::move(a));
    }
    snap.append("rects", std::move(rects));
    return snap;
}

// The rectangle and scale are read from the port once, so the window size and all the region
// rectangles of one snapshot rest on the same pair of values.
json::Value state_snapshot(const app::AppState& state, automation_port::Port& port) {
    return state_snapshot(state, port.screen_rect(), port.pixels_per_point());
}

}  // namespace automation
