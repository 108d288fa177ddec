// Action execution and action targets.
//
// Sections:
//   [SECTION] Targets
//   [SECTION] Kinds that change the state
//   [SECTION] run_action
#include "automation/automation_actions.h"

#include <algorithm>

#include "base/utf8.h"
#include "bridge/search.h"
#include "capability/coerce.h"
#include "state/app_actions.h"
#include "ui/app_central.h"
#include "ui/app_screens.h"

namespace automation {

// ---------------------------------------------------------------------------
// [SECTION] Targets
// ---------------------------------------------------------------------------

namespace {

const data::IndexModel* catalog_model(std::string_view id) {
    for (const data::IndexModel& m : data::read_catalog())
        if (m.id == id) return &m;
    return nullptr;
}

std::vector<std::string> split_white(std::string_view s) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        if (utf8::is_white_space(utf8::next(s, j))) {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            word.append(s.substr(i, j - i));
        }
        i = j;
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

bool has_unit(const data::InputField& f) { return !f.kind_unit.empty() && f.kind_unit != "1"; }

}  // namespace

std::string normalize_words(std::string_view words) {
    std::string n = coerce::to_lower(utf8::trim_white_space(words));
    std::replace(n.begin(), n.end(), '-', '_');
    std::replace(n.begin(), n.end(), ' ', '_');
    return n;
}

vn::Result<std::string, std::string> find_model(std::string_view words) {
    std::string n = normalize_words(words);
    if (n == app::kModelId) return std::string(app::kModelId);
    if (const data::IndexModel* m = catalog_model(app::kModelId);
        m && normalize_words(m->display) == n)
        return std::string(app::kModelId);
    return vn::Err{"no model \"" + std::string(words) + "\" in this app"};
}

vn::Result<std::string, std::string> find_capability(std::string_view model,
                                                     std::string_view words) {
    const data::IndexModel* m = catalog_model(model);
    if (!m) return vn::Err{std::string("this model has no index")};
    std::string n = normalize_words(words);
    for (const data::IndexTopic& t : m->topics)
        for (const data::IndexCap& c : t.caps)
            if (c.key == words || normalize_words(c.key) == n) return c.key;
    for (const data::IndexTopic& t : m->topics)
        for (const data::IndexCap& c : t.caps)
            if (normalize_words(c.name) == n) return c.key;
    return vn::Err{"no capability \"" + std::string(words) + "\" in " + m->display};
}

vn::Result<std::vector<std::string>, std::string> figure_titles(const app::View& view) {
    const auto* cap = std::get_if<app::OpenCapability>(&view);
    if (!cap) return vn::Err{std::string("no capability is open")};
    if (cap->figures.empty()) return vn::Err{std::string("there is no figure on screen")};
    std::vector<std::string> titles;
    for (const app::ShownFigure& f : cap->figures) titles.push_back(f.figure.title);
    return titles;
}

vn::Result<std::size_t, std::string> pick_on_screen(const action::ItemRef& target,
                                                    const std::vector<std::string>& titles) {
    if (const auto* n = std::get_if<action::ByNumber>(&target)) {
        if (n->number >= 1 && n->number - 1 < titles.size())
            return static_cast<std::size_t>(n->number - 1);
        return vn::Err{"there is no number " + std::to_string(n->number) + ": " +
                       std::to_string(titles.size()) + " on screen"};
    }
    const std::string& words = std::get<action::ByTitle>(target).words;
    std::string t = coerce::to_lower(words);
    std::vector<std::string> lowered;
    for (const std::string& title : titles) lowered.push_back(coerce::to_lower(title));
    for (std::size_t i = 0; i < lowered.size(); ++i)
        if (lowered[i] == t) return i;
    std::vector<std::string> parts = split_white(t);
    for (std::size_t i = 0; i < lowered.size(); ++i) {
        if (std::all_of(parts.begin(), parts.end(), [&](const std::string& w) {
                return lowered[i].find(w) != std::string::npos;
            }))
            return i;
    }
    return vn::Err{"nothing titled \"" + words + "\" on screen"};
}

std::optional<std::size_t> find_input(const std::vector<data::InputField>& inputs,
                                      std::string_view text) {
    return find_input_except(inputs, std::nullopt, text);
}

std::optional<std::size_t> find_input_except(const std::vector<data::InputField>& inputs,
                                             const std::optional<std::string>& excluded,
                                             std::string_view text) {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        if (excluded && inputs[i].symbol == *excluded) continue;
        if (inputs[i].symbol == text || utf8::ascii_equal_ignoring_case(inputs[i].symbol, text))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> find_choice(const std::vector<std::string>& texts,
                                       std::string_view text) {
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (utf8::ascii_equal_ignoring_case(texts[i], text)) return i;
    return std::nullopt;
}

std::string search_results_error(std::size_t count, std::uint64_t asked) {
    if (count == 0) return "there are no search results (search first)";
    return "there are " + std::to_string(count) + " search results, not " + std::to_string(asked);
}

const search::QuestionReading* reading_of_open_capability(const app::AppState& state) {
    const app::OpenCapability* cap = app::open_capability_of(state);
    bool first_choice = false;
    if (!cap || !app::reading_banner_shown(state, *cap, first_choice)) return nullptr;
    return &*state.reading;
}

bool nav_shows_path(const app::AppState& state, std::string_view model, std::string_view key) {
    std::string path = std::string(model) + "/" + std::string(key);
    return std::any_of(
        state.last_screen_record.nav_entries.begin(), state.last_screen_record.nav_entries.end(),
        [&](const app::NavEntry& e) { return e.visible && e.open && *e.open == path; });
}

std::size_t step_figure_index(bool next, std::size_t n, std::size_t i) {
    return next ? (i + 1) % n : (n + i - 1) % n;
}

void reset_inputs(app::OpenCapability& cap) {
    for (data::InputField& f : cap.form.inputs) {
        f.value = f.example_value;
        f.unit = f.example_unit;
    }
    cap.form.target = cap.form.default_target;
}

// ---------------------------------------------------------------------------
// [SECTION] Kinds that change the state
// ---------------------------------------------------------------------------

namespace {

using Reply = vn::Result<json::Value, std::string>;
constexpr std::size_t kSearchLimit = 60;

// The context of one run_action call.
struct Run {
    app::AppState& state;
    app::Gui& gui;

    vn::Result<app::OpenCapability*, std::string> capability() const {
        app::OpenCapability* cap = app::open_capability_of(state);
        if (!cap) return vn::Err{std::string("no capability is open (open one first)")};
        return cap;
    }

    float screen_width() const {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(gui.imgui);
        float w = ImGui::GetIO().DisplaySize.x;
        ImGui::SetCurrentContext(previous);
        return w;
    }

    Reply operator()(const action::kind::Home&) const {
        state.view = app::Home{};
        state.closest.reset();
        return json::Value();
    }

    Reply operator()(const action::kind::Search& k) const {
        state.search_text = k.text;
        state.search_selected = 0;
        std::size_t n = search::search_capabilities(k.text, kSearchLimit).size();
        json::Value reply = json::Value::object();
        reply.append("results", json::Value::number(static_cast<std::uint64_t>(n)));
        return reply;
    }

    Reply operator()(const action::kind::Choose& k) const {
        auto results = search::search_capabilities(state.search_text, kSearchLimit);
        if (k.index < 1 || k.index - 1 >= results.size())
            return vn::Err{search_results_error(results.size(), k.index)};
        state.search_selected = k.index - 1;
        const search::SearchResult& r = results[static_cast<std::size_t>(k.index - 1)];
        app::open_chosen_capability(state, gui, r.model, r.key);
        return json::Value();
    }

    Reply operator()(const action::kind::Open& k) const {
        std::string model;
        VN_TRY(model, find_model(k.model));
        if (!k.capability) {
            state.view = app::Home{};
            state.reveal_in_navigation = std::make_pair(model, std::string());
            state.closest.reset();
            return json::Value();
        }
        std::string key;
        VN_TRY(key, find_capability(model, *k.capability));
        bool shown = nav_shows_path(state, model, key);
        app::open_chosen_capability(state, gui, model, key);
        if (shown && state.reveal_in_navigation) state.reveal_in_navigation->second.clear();
        return json::Value();
    }

    Reply operator()(const action::kind::Ask& k) const {
        if (utf8::trim_white_space(k.question).empty())
            return vn::Err{std::string("give a question")};
        state.ask_text = k.question;
        app::start_asking(state, gui);
        return json::Value();
    }

    Reply operator()(const action::kind::Set& k) const {
        app::OpenCapability* cap = nullptr;
        VN_TRY(cap, capability());
        auto index = find_input_except(cap->form.inputs, cap->form.target, k.input);
        if (!index) return vn::Err{"the open capability has no input \"" + k.input + "\""};
        data::InputField& field = cap->form.inputs[*index];

        std::string value;
        std::optional<std::string> unit;
        if (k.unit) {
            value = std::string(utf8::trim_white_space(k.value));
            unit = std::string(utf8::trim_white_space(*k.unit));
        } else if (!has_unit(field)) {
            value = std::string(utf8::trim_white_space(k.value));
        } else {
            auto [v, u] = search::split_number_unit(k.value);
            value = std::move(v);
            if (!u.empty()) unit = std::move(u);
        }

        const pack::InputType type = field.input_type();
        if (type == pack::InputType::Choice || type == pack::InputType::Boolean) {
            std::vector<std::string> choices = type == pack::InputType::Boolean
                                                   ? std::vector<std::string>{"true", "false"}
                                                   : field.choices;
            if (auto c = find_choice(choices, value)) {
                field.value = choices[*c];
            } else if (utf8::ascii_equal_ignoring_case(value, "default") && !field.required) {
                field.value.clear();
            } else {
                std::string list;
                for (const std::string& choice : choices)
                    list += (list.empty() ? "" : ", ") + choice;
                return vn::Err{k.input + " is one of: " + list};
            }
        } else {
            if (!has_unit(field) && unit) return vn::Err{k.input + " has no unit"};
            field.value = value;
            if (has_unit(field) && unit) field.unit = *unit;
        }
        cap->scroll_to_input = field.symbol;
        cap->edited = true;
        state.compute_due = gui.port->now();
        return json::Value();
    }

    Reply operator()(const action::kind::Find& k) const {
        app::OpenCapability* cap = nullptr;
        VN_TRY(cap, capability());
        if (!cap->form.is_formula)
            return vn::Err{std::string(
                "this capability is a procedure: its outputs are fixed (find is for a formula)")};
        auto index = find_input(cap->form.inputs, k.symbol);
        if (!index) return vn::Err{"the formula has no symbol \"" + k.symbol + "\""};
        cap->form.target = cap->form.inputs[*index].symbol;
        cap->edited = true;
        state.compute_due = gui.port->now();
        return json::Value();
    }

    Reply operator()(const action::kind::Compute&) const {
        VN_CHECK(capability());
        app::start_computing(state, gui);
        return json::Value();
    }

    Reply operator()(const action::kind::Reset&) const {
        app::OpenCapability* cap = nullptr;
        VN_TRY(cap, capability());
        reset_inputs(*cap);
        cap->edited = false;
        app::start_computing(state, gui);
        return json::Value();
    }

    Reply operator()(const action::kind::Tab& k) const {
        app::OpenCapability* cap = nullptr;
        VN_TRY(cap, capability());
        switch (k.tab) {
        case action::TabPart::Inputs:
            cap->narrow_tab = 0;
            break;
        case action::TabPart::Figures:
            cap->narrow_tab = 1;
            cap->side_tab = 0;
            break;
        case action::TabPart::Explanation:
            cap->narrow_tab = 2;
            cap->side_tab = 1;
            break;
        }
        return json::Value();
    }

    vn::Result<std::size_t, std::string> pick_figure(const action::ItemRef& target) const {
        std::vector<std::string> titles;
        VN_TRY(titles, figure_titles(state.view));
        return pick_on_screen(target, titles);
    }

    Reply operator()(const action::kind::ShowFigure& k) const {
        std::size_t i = 0;
        VN_TRY(i, pick_figure(k.target));
        app::OpenCapability* cap = app::open_capability_of(state);
        cap->selected_figure = i;
        cap->scroll_to_figure = i;  // and brought into view
        return json::Value();
    }

    Reply operator()(const action::kind::Enlarge& k) const {
        std::size_t i = 0;
        VN_TRY(i, pick_figure(k.target));
        state.enlarged_figure = i;
        return json::Value();
    }

    Reply step_figure(bool next) const {
        std::vector<std::string> titles;
        VN_TRY(titles, figure_titles(state.view));
        app::OpenCapability* cap = app::open_capability_of(state);
        if (state.enlarged_figure) {
            state.enlarged_figure = step_figure_index(next, titles.size(), *state.enlarged_figure);
        } else {
            cap->selected_figure = step_figure_index(
                next, titles.size(), static_cast<std::size_t>(cap->selected_figure));
        }
        return json::Value();
    }
    Reply operator()(const action::kind::NextFigure&) const { return step_figure(true); }
    Reply operator()(const action::kind::PreviousFigure&) const { return step_figure(false); }

    Reply operator()(const action::kind::OpenReading& k) const {
        if (state.closest) {
            std::vector<std::string> names;
            for (const search::SearchResult& r : state.closest->alternatives)
                names.push_back(r.name);
            auto picked = pick_on_screen(k.target, names);
            if (!picked.ok()) return vn::Err{"closest capabilities: " + picked.error()};
            const search::SearchResult row = state.closest->alternatives[picked.value()];
            app::open_capability(state, gui, row.model, row.key, true);
            return json::Value();
        }
        const app::OpenCapability* cap = app::open_capability_of(state);
        const search::QuestionReading* reading = reading_of_open_capability(state);
        if (!cap || !reading) return vn::Err{std::string("no question's reading is on screen")};
        auto choices = app::other_readings(*reading, cap->model.id, cap->key);
        std::vector<std::string> names;
        for (const search::SearchResult* c : choices) names.push_back(c->name);
        auto picked = pick_on_screen(k.target, names);
        if (!picked.ok()) return vn::Err{"other readings: " + picked.error()};
        const search::SearchResult choice = *choices[picked.value()];
        app::open_reading(state, gui, choice.model, choice.key);
        return json::Value();
    }

    Reply operator()(const action::kind::CloseReading&) const {
        if (state.closest) {
            state.closest.reset();
        } else if (reading_of_open_capability(state)) {
            state.reading_opened->second.clear();
        } else {
            return vn::Err{std::string("no question's banner is on screen")};
        }
        return json::Value();
    }

    Reply operator()(const action::kind::Close&) const {
        if (state.enlarged_figure) {
            state.enlarged_figure.reset();
        } else if (state.about_open) {
            state.about_open = false;
        } else {
            return vn::Err{std::string("nothing to close (no enlarged figure, no About box)")};
        }
        return json::Value();
    }

    Reply operator()(const action::kind::About&) const {
        state.about_open = true;
        return json::Value();
    }

    Reply operator()(const action::kind::Theme& k) const {
        switch (k.theme) {
        case action::ThemeChoice::Light:
            state.dark = false;
            break;
        case action::ThemeChoice::Dark:
            state.dark = true;
            break;
        case action::ThemeChoice::Toggle:
            state.dark = !state.dark;
            break;
        }
        app::apply_theme(gui, state.dark);
        if (state.automated) app::set_automation_style(gui);
        return json::Value();
    }

    Reply operator()(const action::kind::Nav& k) const {
        switch (k.show) {
        case action::ShowHide::Hide:
            state.nav_shown = 0;
            break;
        case action::ShowHide::Show:
            state.nav_shown = 1;
            break;
        case action::ShowHide::Toggle: {
            bool visible =
                state.nav_shown == 1 || (state.nav_shown == 2 && screen_width() >= 900.0f);
            state.nav_shown = visible ? 0 : 1;
            break;
        }
        }
        return json::Value();
    }

    Reply operator()(const action::kind::Scroll& k) const {
        if (!state.last_screen_record.scroll_areas.count(k.region))
            return vn::Err{"the " + k.region + " region is not on screen"};
        state.pending_scroll = app::PendingScroll{k.region, k.amount};
        return json::Value();
    }

    Reply operator()(const action::kind::Resize& k) const {
        gui.port->set_inner_size(k.width, k.height);
        return json::Value();
    }

    Reply operator()(const action::kind::CopyAnswer&) const {
        const app::OpenCapability* cap = app::open_capability_of(state);
        if (!cap) return vn::Err{std::string("no capability is open")};
        if (!cap->result || cap->result->rows.empty())
            return vn::Err{std::string("there is no answer to copy")};
        const compute::ResultRow& row = cap->result->rows.front();
        std::string text = row.exact + (row.unit.empty() ? "" : " " + row.unit);
        gui.port->copy_text(text);
        json::Value reply = json::Value::object();
        reply.append("copied", json::Value::string(text));
        return reply;
    }

    // The step runner carries these out itself; here they change nothing.
    Reply operator()(const action::kind::Wait&) const { return json::Value(); }
    Reply operator()(const action::kind::WaitIdle&) const { return json::Value(); }
    Reply operator()(const action::kind::Screenshot&) const { return json::Value(); }
    Reply operator()(const action::kind::State&) const { return json::Value(); }
    Reply operator()(const action::kind::Quit&) const { return json::Value(); }
    Reply operator()(const action::kind::Do&) const { return json::Value(); }
    Reply operator()(const action::kind::RecordStart&) const { return json::Value(); }
    Reply operator()(const action::kind::RecordStop&) const { return json::Value(); }
    Reply operator()(const action::kind::Caption&) const { return json::Value(); }
    Reply operator()(const action::kind::Title&) const { return json::Value(); }
    Reply operator()(const action::kind::Narrate&) const { return json::Value(); }
    Reply operator()(const action::kind::Chapter&) const { return json::Value(); }
    Reply operator()(const action::kind::Zoom&) const { return json::Value(); }
    Reply operator()(const action::kind::Highlight&) const { return json::Value(); }
};

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] run_action
// ---------------------------------------------------------------------------

vn::Result<json::Value, std::string> run_action(app::AppState& state, app::Gui& gui,
                                                const action::Action& action) {
    return std::visit(Run{state, gui}, action.kind);
}

}  // namespace automation
