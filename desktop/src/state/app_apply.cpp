// The reducer: one case per action kind.
#include "state/app_apply.h"

#include "base/utf8.h"
#include "bridge/search.h"
#include "state/app_actions.h"
#include "state/app_results.h"
#include "state/app_targets.h"

namespace app {

namespace {

// The navigation that Ctrl+K showed in a window where it is hidden goes back
// to its automatic mode once the search is done with.
void hide_navigation_after_search(AppState& state) {
    // The flag is cleared whatever the mode is, so this acts once per search. A navigation that
    // has been set to Hidden in the meantime stays hidden, as only Shown goes back to ByWidth.
    if (!std::exchange(state.navigation_for_search, false)) return;
    if (state.nav_shown == NavShown::Shown) state.nav_shown = NavShown::ByWidth;
}

// The context of one apply call.
struct Run {
    // Both are references to the caller's objects, so the const methods below still change the
    // state and add effects.
    AppState& state;
    Effects& effects;

    // The pointer leads into state.view and is good only until the view is replaced. Callers pass
    // the error on with VN_TRY or VN_CHECK before they change anything.
    vn::Result<OpenCapability*, std::string> capability() const {
        OpenCapability* cap = open_capability_of(state);
        if (!cap) return vn::Err{std::string("no capability is open (open one first)")};
        return cap;
    }

    // The page is remembered only when the view is not Home already, so repeating the action does
    // not remember Home again.
    Reply operator()(const action::kind::Home&) const {
        if (!std::holds_alternative<Home>(state.view)) remember_page(state);
        state.view = Home{};
        state.closest.reset();
        return json::Value();
    }

    // A blank text counts as the end of a search and releases the navigation. The selection goes
    // back to the first result because the old place belonged to another result list.
    Reply operator()(const action::kind::Search& k) const {
        state.search_text = k.text;
        state.search_selected = 0;
        if (utf8::trim_white_space(k.text).empty()) hide_navigation_after_search(state);
        std::size_t n = search_results_now(k.text).size();
        json::Value reply = json::Value::object();
        reply.append("results", json::Value::number(static_cast<std::uint64_t>(n)));
        return reply;
    }

    // The index counts from 1 and refers to the results of the present search text, searched again
    // here. With 3 results, 3 picks results[2], while 4 gives 3 >= 3 and is refused; 0 is caught
    // before the subtraction.
    Reply operator()(const action::kind::Choose& k) const {
        const std::vector<search::SearchResult> results = search_results_now(state.search_text);
        if (k.index < 1 || k.index - 1 >= results.size())
            return vn::Err{search_results_error(results.size(), k.index)};
        state.search_selected = k.index - 1;
        // The reference leads into the local list, not the state, so it stays valid while the
        // opening changes the state.
        const search::SearchResult& r = results[static_cast<std::size_t>(k.index - 1)];
        open_chosen_capability(state, effects, r.model, r.key);
        hide_navigation_after_search(state);
        return json::Value();
    }

    // Without a capability this goes Home and reveals the model in the navigation; with one it
    // opens that capability. The names are looked up before the state is touched, so an unknown
    // name changes nothing.
    Reply operator()(const action::kind::Open& k) const {
        std::string model;
        VN_TRY(model, find_model(k.model));
        if (!k.capability) {
            if (!std::holds_alternative<Home>(state.view)) remember_page(state);
            state.view = Home{};
            state.reveal_in_navigation = std::make_pair(model, std::string());
            state.closest.reset();
            return json::Value();
        }
        std::string key;
        VN_TRY(key, find_capability(model, *k.capability));
        // Asked before the opening, which may itself change what the navigation shows.
        bool shown = nav_shows_path(state, model, key);
        open_chosen_capability(state, effects, model, key);
        // The path was in the navigation already, so the request keeps its model but drops the
        // capability.
        if (shown && state.reveal_in_navigation) state.reveal_in_navigation->second.clear();
        return json::Value();
    }

    // start_asking is handed no question, so the text has to be in the state first. It is stored
    // as given; the trimming serves only the test for a blank one.
    Reply operator()(const action::kind::Ask& k) const {
        if (utf8::trim_white_space(k.question).empty())
            return vn::Err{std::string("give a question")};
        state.ask_text = k.question;
        start_asking(state, effects);
        return json::Value();
    }

    // Works in three steps: find the field, separate the value from its unit, then check and
    // store. The field is written after the checks that can fail, so a refused value leaves the
    // old one in place.
    Reply operator()(const action::kind::Set& k) const {
        OpenCapability* cap = nullptr;
        VN_TRY(cap, capability());
        // The form's target is passed as the exception: it is the symbol that Find chooses to
        // solve for, not one to be given a value.
        auto index = find_input_except(cap->form.inputs, cap->form.target, k.input);
        if (!index) return vn::Err{"the open capability has no input \"" + k.input + "\""};
        data::InputField& field = cap->form.inputs[*index];

        std::string value;
        std::optional<std::string> unit;
        // A unit given separately wins, and the value is then not split. Otherwise only a field
        // with a unit has its text split, as in "5 m"; if no unit is found there, `unit` stays
        // unset and the field keeps its present one.
        if (k.unit) {
            value = std::string(utf8::trim_white_space(k.value));
            unit = std::string(utf8::trim_white_space(*k.unit));
        } else if (!field.has_unit()) {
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
            // The stored text is the list's own spelling, not the typed one. Choices are tried
            // before the word "default", so a choice of that name is matched as a choice.
            if (auto c = find_choice(choices, value)) {
                field.value = choices[*c];
            } else if (utf8::ascii_equal_ignoring_case(value, "default") && !field.required) {
                // An optional input goes back to its default by having no value; a required one
                // falls through to the error.
                field.value.clear();
            } else {
                // The separator goes before each choice but the first, giving for a Boolean "true,
                // false".
                std::string list;
                for (const std::string& choice : choices)
                    list += (list.empty() ? "" : ", ") + choice;
                return vn::Err{k.input + " is one of: " + list};
            }
        } else {
            // For a field without a unit, `unit` can be set here only by the action's own unit, as
            // its value was not split.
            if (!field.has_unit() && unit) return vn::Err{k.input + " has no unit"};
            field.value = value;
            if (field.has_unit() && unit) field.unit = *unit;
        }
        cap->scroll_to_input = field.symbol;
        // This does not compute at once: it starts the edit pause, so several inputs set in quick
        // succession lead to one computation.
        note_edit(state);
        return json::Value();
    }

    // Makes the symbol the form's target, which Set then passes over. The lookup does not leave
    // out the present target, so naming it again succeeds and still counts as an edit.
    Reply operator()(const action::kind::Find& k) const {
        OpenCapability* cap = nullptr;
        VN_TRY(cap, capability());
        if (!cap->form.is_formula)
            return vn::Err{std::string(
                "this capability is a procedure: its outputs are fixed (find is for a formula)")};
        auto index = find_input(cap->form.inputs, k.symbol);
        if (!index) return vn::Err{"the formula has no symbol \"" + k.symbol + "\""};
        cap->form.target = cap->form.inputs[*index].symbol;
        note_edit(state);
        return json::Value();
    }

    // Starts without waiting for the edit pause; the check is there only for its error, as
    // start_computing takes the capability from the state.
    Reply operator()(const action::kind::Compute&) const {
        VN_CHECK(capability());
        start_computing(state, effects);
        return json::Value();
    }

    // note_edit is not used here: it would mark the inputs as edited and delay the computation,
    // whereas the inputs have just been put back.
    Reply operator()(const action::kind::Reset&) const {
        OpenCapability* cap = nullptr;
        VN_TRY(cap, capability());
        reset_inputs(*cap);
        cap->edited = false;
        start_computing(state, effects);
        return json::Value();
    }

    // The narrow and the side layout each keep their own tab. Inputs is set for the narrow one
    // alone, so the side tab stays as it was; the other two parts set both, and the choice holds
    // when the width changes.
    Reply operator()(const action::kind::Tab& k) const {
        OpenCapability* cap = nullptr;
        VN_TRY(cap, capability());
        switch (k.tab) {
        case action::TabPart::Inputs:
            cap->narrow_tab = NarrowTab::Inputs;
            break;
        case action::TabPart::Figures:
            cap->narrow_tab = NarrowTab::Figures;
            cap->side_tab = SideTab::Figures;
            break;
        case action::TabPart::Explanation:
            cap->narrow_tab = NarrowTab::Explanation;
            cap->side_tab = SideTab::Explanation;
            break;
        }
        cap->reveal_tab = true;
        return json::Value();
    }

    // Resolves the reference against the figure titles of the present view and gives a place
    // counted from 0, which ShowFigure and Enlarge store as it is.
    vn::Result<std::size_t, std::string> pick_figure(const action::ItemRef& target) const {
        std::vector<std::string> titles;
        VN_TRY(titles, figure_titles(state.view));
        return pick_on_screen(target, titles);
    }

    Reply operator()(const action::kind::ShowFigure& k) const {
        std::size_t i = 0;
        VN_TRY(i, pick_figure(k.target));
        // Used without a null test, which relies on pick_figure having failed already when no
        // capability is open.
        OpenCapability* cap = open_capability_of(state);
        cap->selected_figure = i;
        // Shown: in a layout where the figures are a tab, that tab is chosen,
        // and the figure is brought into view.
        cap->narrow_tab = NarrowTab::Figures;
        cap->side_tab = SideTab::Figures;
        cap->scroll_to_figure = i;
        return json::Value();
    }

    // The selected figure is left alone, so closing the enlarged one returns to the selection as
    // it was.
    Reply operator()(const action::kind::Enlarge& k) const {
        std::size_t i = 0;
        VN_TRY(i, pick_figure(k.target));
        state.enlarged_figure = i;
        return json::Value();
    }

    // Moves the enlarged figure if there is one, otherwise the selected one, never both. The wrap
    // or stop at the ends is left to step_figure_index, which gets the number of titles.
    Reply step_figure(bool next) const {
        std::vector<std::string> titles;
        VN_TRY(titles, figure_titles(state.view));
        OpenCapability* cap = open_capability_of(state);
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

    // The target is looked up in one of two lists: the closest capabilities while that notice is
    // up, otherwise the other readings of the question. `names` is built in the order of its list,
    // so the picked place fits both.
    Reply operator()(const action::kind::OpenReading& k) const {
        if (state.closest) {
            std::vector<std::string> names;
            for (const search::SearchResult& r : state.closest->alternatives)
                names.push_back(r.name);
            auto picked = pick_on_screen(k.target, names);
            if (!picked.ok()) return vn::Err{"closest capabilities: " + picked.error()};
            // A copy, because opening the capability may reset state.closest, where the row lives.
            const search::SearchResult row = state.closest->alternatives[picked.value()];
            open_capability(state, effects, row.model, row.key, true);
            return json::Value();
        }
        const OpenCapability* cap = open_capability_of(state);
        const search::QuestionReading* reading = reading_of_open_capability(state);
        if (!cap || !reading) return vn::Err{std::string("no question's reading is on screen")};
        auto choices = other_readings(*reading, cap->model.id, cap->key);
        std::vector<std::string> names;
        for (const search::SearchResult* c : choices) names.push_back(c->name);
        auto picked = pick_on_screen(k.target, names);
        if (!picked.ok()) return vn::Err{"other readings: " + picked.error()};
        // Copied for the same reason: the choices are pointers, and opening a reading changes the
        // state.
        const search::SearchResult choice = *choices[picked.value()];
        open_reading(state, effects, choice.model, choice.key);
        return json::Value();
    }

    // The closest capabilities go first, so one call takes away one banner. For a reading, only
    // the key in reading_opened is cleared; state.reading itself is kept.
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

    // Closes one thing per call, the enlarged figure before the About box; with both open it takes
    // two calls.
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
        state.dark = action::dark_after(k.theme, state.dark);
        effects.add(RestyleTheme{});
        return json::Value();
    }

    Reply operator()(const action::kind::Nav& k) const {
        switch (k.show) {
        case action::ShowHide::Hide:
            state.nav_shown = NavShown::Hidden;
            break;
        case action::ShowHide::Show:
            state.nav_shown = NavShown::Shown;
            break;
        case action::ShowHide::Toggle:
            // Toggle goes by what is visible, not by the mode. With ByWidth, a width of 1000 shows
            // the navigation and toggling hides it; at 800 it is hidden and toggling shows it.
            // Either way the automatic mode is left.
            state.nav_shown = navigation_shown(state.nav_shown, state.screen_width)
                                  ? NavShown::Hidden
                                  : NavShown::Shown;
            break;
        }
        return json::Value();
    }

    // The region is checked against the last screen record. There is one pending scroll, so a
    // second one replaces a first that has not been carried out yet.
    Reply operator()(const action::kind::Scroll& k) const {
        if (!state.last_screen_record.scroll_areas.count(k.region))
            return vn::Err{"the " + k.region + " region is not on screen"};
        state.pending_scroll = PendingScroll{k.region, k.amount};
        return json::Value();
    }

    // state.screen_width is not changed here; the action only asks for the new size.
    Reply operator()(const action::kind::Resize& k) const {
        effects.add(ResizeWindow{k.width, k.height});
        return json::Value();
    }

    // Copies the first result row in its exact form, with a space before the unit if there is one:
    // "2.5" and "m" give "2.5 m". The reply carries the same text.
    Reply operator()(const action::kind::CopyAnswer&) const {
        const OpenCapability* cap = open_capability_of(state);
        if (!cap) return vn::Err{std::string("no capability is open")};
        if (!cap->result || cap->result->rows.empty())
            return vn::Err{std::string("there is no answer to copy")};
        const compute::ResultRow& row = cap->result->rows.front();
        std::string text = row.exact + (row.unit.empty() ? "" : " " + row.unit);
        effects.add(CopyText{text});
        json::Value reply = json::Value::object();
        reply.append("copied", json::Value::string(text));
        return reply;
    }

    Reply operator()(const action::kind::Back&) const {
        if (!go_back(state, effects)) return vn::Err{std::string("there is no page to go back to")};
        return json::Value();
    }

    // What the workers sent (state/app_results.h).
    Reply operator()(const action::kind::AnswerComputed& k) const {
        // A message whose request is out of date is dropped inside the case and still replies
        // null, so the reply does not tell whether it was applied. The same holds for the cases
        // below.
        worker_cases::apply_computed(state, effects, *k.message);
        return json::Value();
    }
    Reply operator()(const action::kind::FiguresListed& k) const {
        worker_cases::apply_figures_listed(state, effects, *k.message);
        return json::Value();
    }
    Reply operator()(const action::kind::FigureDrawn& k) const {
        worker_cases::apply_figure_drawn(state, effects, *k.message);
        return json::Value();
    }
    Reply operator()(const action::kind::QuestionRead& k) const {
        worker_cases::apply_asked(state, effects, *k.message);
        return json::Value();
    }
    Reply operator()(const action::kind::WorkerNotStarted& k) const {
        worker_cases::apply_not_started(state, k);
        return json::Value();
    }
};

}  // namespace

// The screens show their searching state until the index is there, and the
// step runner hands a Search or Choose step on only once it is, so that the
// count of its reply is the full one.
std::vector<search::SearchResult> search_results_now(std::string_view query) {
    // The count that Search replies is that of this list, searched with kPanelLimit. No results
    // yet and no match look alike here: both give an empty list.
    return search::try_search_capabilities(query, search::kPanelLimit)
        .value_or(std::vector<search::SearchResult>{});
}

Reply apply(AppState& state, const action::Action& action, Effects& effects) {
    // std::visit needs a call for each kind of action, so a new kind without a case in Run does
    // not compile.
    return std::visit(Run{state, effects}, action.kind);
}

void note_edit(AppState& state) {
    OpenCapability* cap = open_capability_of(state);
    if (!cap) return;
    cap->edited = true;
    // Holds the time of the last edit, not the time the computation is due. A later edit
    // overwrites it and restarts the pause: edits at 0 and 200 ms compute at 550 ms.
    state.compute_due = state.now;
}

// This leaves compute_due set and counts on start_computing to clear it; otherwise the next frame
// would start the computation again.
void compute_when_due(AppState& state, Effects& effects) {
    if (!state.compute_due) return;
    const Clock::duration elapsed = state.now - *state.compute_due;
    if (elapsed >= kEditPause) {
        start_computing(state, effects);
    } else {
        // An edit 100 ms ago asks for a repaint in 250 ms. Without it an idle window might draw no
        // frame at the end of the pause.
        effects.add(RepaintAfter{elapsed < Clock::duration::zero() ? Clock::duration(kEditPause)
                                                                   : kEditPause - elapsed});
    }
}

// Writes the text directly and not through apply, so typing a prefix asks no question and leaves
// the navigation alone.
void show_typed_prefix(AppState& state, const std::string& prefix, bool into_ask) {
    if (into_ask) {
        state.ask_text = prefix;
    } else {
        state.search_text = prefix;
        state.search_selected = 0;
    }
}

// The symbol is not checked against the form's inputs, and the input does not count as edited.
void reveal_input(AppState& state, const std::string& symbol) {
    if (OpenCapability* cap = open_capability_of(state)) cap->scroll_to_input = symbol;
}

void apply_worker_results(AppState& state, Effects& effects) {
    // Each message meets the state that the one before it left, so a message can be out of date by
    // the time its turn comes. The replies are dropped because the worker cases reply null.
    for (;;) {
        auto got = state.worker_rx.try_recv();
        if (!got.ok()) return;  // empty, or every sender gone
        (void)apply(state, worker_action(std::move(got).value()), effects);
    }
}

}  // namespace app
