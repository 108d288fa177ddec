/*
 * Moves the application between pages and turns what the page needs into queued jobs. A new page
 * is opened by filing the old one for Back, replacing the view and then, usually, asking for a
 * computation; Back takes the filed page out again and recomputes it. Nothing long runs here: a
 * job goes into Effects with a request number, and a flag in the state marks it as under way. An
 * open capability lives inside the view, so a pointer to it has to be fetched again after the view
 * is replaced.
 */
#include "state/app_actions.h"

#include <algorithm>

#include "base/utf8.h"
#include "state/app_targets.h"
#include "state/effects.h"

namespace app {

namespace {

constexpr std::size_t kAskHistory = 100;
// Used when the view's model has no example question of its own.
constexpr std::string_view kFallbackQuestion =
    "A 3 kg object moves at 4 m/s. What is its kinetic energy?";

// Without a description the key itself serves as the title, its underscores turned to spaces:
// "kinetic_energy" gives "kinetic energy".
std::string title_of(std::string_view key, const data::CapData* capdata) {
    if (capdata) return capdata->name;
    std::string t(key);
    std::replace(t.begin(), t.end(), '_', ' ');
    return t;
}

// The first topic of the model's catalog entry whose rows hold the key.
std::string topic_of(std::string_view model, std::string_view key) {
    if (const data::IndexModel* m = data::catalog_model(model))
        for (const data::IndexTopic& t : m->topics)
            for (const data::IndexCap& c : t.caps)
                if (c.key == key) return t.name;
    // An unknown model and a key that no topic lists both give the empty name, so a capability can
    // open without a topic.
    return {};
}

// Gives null for a key without a description. The pointer leads into the description's map and is
// kept in the open page, so that map must outlive the page and keep the entry.
const data::CapData* capdata_of(std::string_view key) {
    const data::ModelDescription& d = data::model_description(0);
    auto it = d.caps.find(std::string(key));
    return it == d.caps.end() ? nullptr : &it->second;
}

// The first value of that name wins if the reading holds several; null means the question did not
// give one.
const search::ReadValue* value_named(const search::QuestionReading& r, std::string_view name) {
    for (const search::ReadValue& v : r.inputs)
        if (v.name == name) return &v;
    return nullptr;
}

}  // namespace

void open_capability(AppState& state, Effects& effects, std::string_view model,
                     std::string_view key, bool start) {
    // Both refusals come before any change, so a wrong model or key files no page for Back.
    if (model != kModelId) return;
    auto form = data::find_capability(key);
    if (!form) return;
    // Has to run while the old view is still in place, since it copies that view and its scroll
    // offsets.
    remember_page(state);
    OpenCapability cap;
    cap.key = std::string(key);
    cap.capdata = capdata_of(key);
    cap.title = title_of(key, cap.capdata);
    cap.topic = topic_of(model, key);
    cap.form = std::move(*form);
    cap.model = compute::builtin_model();
    state.view = std::move(cap);
    // The model and key are read here after the old view is gone, so a caller must not pass text
    // that lives inside that view.
    state.reveal_in_navigation = std::make_pair(std::string(model), std::string(key));
    state.reading_opened.reset();
    state.enlarged_figure.reset();
    state.compute_due.reset();
    state.place_scroll = ScrollPlacement{};
    if (start) start_computing(state, effects);
}

void remember_page(AppState& state) {
    // Works on a copy, so stripping the pictures below leaves the page on screen untouched until
    // the caller replaces it.
    PastPage page{state.view, {}};
    // The record of the frame drawn last: the one being filled when an
    // action runs at the end of a frame, else the one before.
    const ScreenRecord& drawn =
        state.screen_record.scroll_areas.empty() ? state.last_screen_record : state.screen_record;
    for (const auto& [name, offset] : drawn.scroll_offsets)
        if (name != "navigation") page.scroll[name] = offset;
    if (auto* cap = std::get_if<OpenCapability>(&page.view)) {
        cap->figures_list = 0;
        for (ShownFigure& f : cap->figures) {
            f.in_place = ImageSlot{};
            f.enlarged = ImageSlot{};
            f.figure.svg.clear();
            f.figure.pixels.reset();
        }
        // Requests not yet carried out are dropped; kept, they would return with the page and
        // compete with the offsets saved above.
        cap->scroll_to_input.reset();
        cap->scroll_to_figure.reset();
        cap->reveal_tab = false;
    }
    state.back_pages.push_back(std::move(page));
    if (state.back_pages.size() > kBackPages)
        state.back_pages.erase(state.back_pages.begin(),
                               state.back_pages.end() - static_cast<std::ptrdiff_t>(kBackPages));
}

namespace {

// The not-read notice stands over the page it was asked on (not over one
// opened from it since).
bool notice_over_its_page(const AppState& state) {
    // Pages are compared by capability key, and a page without an open capability counts as the
    // empty key. This is why a notice raised at start, over the home page, clears closest_over.
    if (!state.closest) return false;
    const OpenCapability* cap = open_capability_of(state);
    return (cap ? cap->key : std::string()) == state.closest_over;
}

}  // namespace

bool can_go_back(const AppState& state) {
    // True in the same two cases in which go_back returns true; the two must change together.
    return !state.back_pages.empty() || notice_over_its_page(state);
}

bool go_back(AppState& state, Effects& effects) {
    if (notice_over_its_page(state)) {
        state.closest.reset();
        return true;
    }
    if (state.back_pages.empty()) return false;
    // Moved out before the entry is removed. The page being left is not filed, so there is no way
    // forward to it again.
    PastPage page = std::move(state.back_pages.back());
    state.back_pages.pop_back();
    state.view = std::move(page.view);
    state.place_scroll = ScrollPlacement{std::move(page.scroll)};
    state.enlarged_figure.reset();
    state.compute_due.reset();
    state.reading_opened.reset();
    if (const auto* model = std::get_if<ModelPage>(&state.view))
        state.reveal_in_navigation = std::make_pair(model->model, std::string());
    OpenCapability* cap = open_capability_of(state);
    if (!cap) return true;
    state.reveal_in_navigation = std::make_pair(std::string(cap->model.id), cap->key);
    // Its figures hold their places until the answer computed again brings
    // them anew; nothing draws them meanwhile.
    cap->figures_due = false;
    // The filed figures have lost their SVG text. Marking both slots as pending makes
    // redraw_figure return early instead of queuing a drawing of nothing.
    for (ShownFigure& f : cap->figures)
        for (ImageSlot* slot : {&f.in_place, &f.enlarged}) slot->pending = ImageSlot::Redraw{};
    start_computing(state, effects);
    return true;
}

void open_chosen_capability(AppState& state, Effects& effects, std::string_view model,
                            std::string_view key) {
    state.closest.reset();
    open_capability(state, effects, model, key, true);
}

void open_reading(AppState& state, Effects& effects, std::string_view model, std::string_view key) {
    if (!state.reading) {
        open_chosen_capability(state, effects, model, key);
        return;
    }
    const search::QuestionReading reading = *state.reading;
    const bool same = reading.capability.model == model && reading.capability.key == key;
    // Opened without computing, because the inputs still hold the worked example; the computation
    // is asked for once the question's values are in.
    open_capability(state, effects, model, key, false);
    state.reading_opened = std::make_pair(std::string(model), std::string(key));
    OpenCapability* cap = open_capability_of(state);
    if (!cap) return;
    data::CapabilityForm& form = cap->form;

    // The question's target is taken only if the formula has an input of that symbol; otherwise
    // the form keeps the target it came with.
    if (form.is_formula && reading.target &&
        std::any_of(form.inputs.begin(), form.inputs.end(),
                    [&](const data::InputField& f) { return f.symbol == *reading.target; }))
        form.target = reading.target;
    // Looks at form.target at each call, so it has to be used after the target is settled above.
    auto is_target = [&](const data::InputField& f) { return form.target == f.symbol; };

    std::size_t matching = 0;
    for (const data::InputField& f : form.inputs)
        if (!is_target(f) && value_named(reading, f.symbol)) ++matching;
    // When the question gives no value this form can use, the worked example stays and is
    // computed. The exception is the capability the reading itself chose and answered, which goes
    // on even with no matches.
    if (matching == 0 && !(same && reading.answered)) {
        start_computing(state, effects);
        return;
    }

    cap->edited = true;
    for (data::InputField& f : form.inputs) {
        if (is_target(f)) continue;
        if (const search::ReadValue* v = value_named(reading, f.symbol)) {
            f.value = trim_point_zero(v->text);
            if (f.has_unit()) f.unit = v->unit;
        } else {
            // An input the question did not give is emptied, so that the example's number does not
            // mix with the question's: with a mass of 3 read and no speed, the speed is left
            // blank.
            f.value.clear();
        }
    }

    std::optional<std::string> focus;
    // The reading's own list of missing inputs fits only the capability it chose. For another one,
    // the first required input that is blank and not the target is taken, in form order; if none
    // is blank, an earlier focus request is cleared.
    if (same && !reading.needs.empty()) {
        focus = reading.needs.front();
    } else {
        for (const data::InputField& f : form.inputs) {
            if (f.required && !is_target(f) && utf8::trim_white_space(f.value).empty()) {
                focus = f.symbol;
                break;
            }
        }
    }
    state.pending_input_focus = std::move(focus);
    start_computing(state, effects);
}

void start_computing(AppState& state, Effects& effects) {
    OpenCapability* cap = open_capability_of(state);
    if (!cap) return;
    ++state.compute_request;
    // The shared counter travels with the job, so an older run can be told from the latest: once 8
    // is stored, a job numbered 7 no longer matches. A delayed edit is dropped next, as this run
    // already covers it.
    state.latest_compute->store(state.compute_request);
    state.compute_due.reset();
    cap->computing = true;
    effects.add(ComputeJob{cap->form, cap->model, state.compute_request, state.dark, WorkerLink{},
                           state.latest_compute});
}

bool full_figures_pending(const OpenCapability& cap) {
    return cap.result && cap.result->solved &&
           std::any_of(cap.figures.begin(), cap.figures.end(),
                       [](const ShownFigure& f) { return compute::figure_simplified(f.figure); });
}

// Meant to be called repeatedly; each test is a reason to wait or to do nothing. That figures_at
// is set must be checked before the idle time is worked out from it.
void redraw_figures_when_idle(AppState& state, Effects& effects) {
    OpenCapability* cap = open_capability_of(state);
    if (!cap || cap->computing || cap->figures_redrawn || state.compute_due || !cap->figures_at ||
        !full_figures_pending(*cap))
        return;
    // Figures still being drawn by the answer's worker would land on the
    // figures drawn again: wait until every one has come.
    if (cap->figures_due || std::any_of(cap->figures.begin(), cap->figures.end(),
                                        [](const ShownFigure& f) { return f.in_place.pending; }))
        return;
    if (state.now - *cap->figures_at < kIdleBeforeFullFigures) return;
    // Set when the job is queued, not when its figures arrive, so that later calls do not queue it
    // again meanwhile.
    cap->figures_redrawn = true;
    // The same request number: an edit in the meantime makes the result stale.
    effects.add(ComputeJob{cap->form, cap->model, state.compute_request, state.dark, WorkerLink{},
                           state.latest_compute, true});
}

void redraw_figure(AppState& state, Effects& effects, std::size_t figure, bool enlarged,
                   std::uint32_t width, float scale, bool dark) {
    OpenCapability* cap = open_capability_of(state);
    if (!cap || figure >= cap->figures.size()) return;
    ShownFigure& f = cap->figures[figure];
    ImageSlot& slot = enlarged ? f.enlarged : f.in_place;
    if (slot.pending) return;
    // Only width and theme are compared, not scale: a slot drawn dark at 800 pixels is left alone
    // for 800 and dark, but drawn again for 801 or for light.
    if (slot.drawn && slot.width == width && slot.dark == dark) return;
    slot.pending = ImageSlot::Redraw{width, dark};
    FigureJob job;
    job.svg = f.figure.svg;
    job.scale = scale;
    job.dark = dark;
    // The number of the answer that brought these figures, since compute_request may already have
    // moved on while they are still shown.
    job.request = cap->figures_request;
    job.figure = figure;
    job.width = width;
    job.enlarged = enlarged;
    effects.add(std::move(job));
}

std::string remember_ask_text(AppState& state) {
    std::string text(utf8::trim_white_space(state.ask_text));
    if (text.empty()) return text;
    // Only a repeat of the last entry is skipped: asking A, B, A records all three, while A, A
    // records one. At 101 entries the oldest goes.
    if (state.ask_history.empty() || state.ask_history.back() != text) {
        state.ask_history.push_back(text);
        if (state.ask_history.size() > kAskHistory)
            state.ask_history.erase(state.ask_history.begin(),
                                    state.ask_history.end() - kAskHistory);
    }
    state.history_cursor.reset();
    return text;
}

void start_asking(AppState& state, Effects& effects) {
    // The text is taken before the box is emptied; a blank one returns with the box and its note
    // as they were.
    std::string question = remember_ask_text(state);
    if (question.empty()) return;
    state.ask_text.clear();
    state.ask_note.clear();
    state.ask_note_refused = false;
    // Questions have their own numbering, so asking one does not make a running computation stale.
    ++state.ask_request;
    state.asking = true;
    effects.add(AskJob{std::move(question), state.ask_request, WorkerLink{}});
}

std::string ask_example_question(const AppState& state) {
    std::optional<std::string> q;
    if (std::holds_alternative<Home>(state.view)) {
        q = data::model_question(kModelId);
    } else if (const auto* page = std::get_if<ModelPage>(&state.view)) {
        q = data::model_question(page->model);
    } else if (const OpenCapability* cap = open_capability_of(state)) {
        // A capability's own question comes first, then its model's.
        if (cap->capdata && !cap->capdata->question.empty())
            q = cap->capdata->question;
        else
            q = data::model_question(cap->model.id);
    }
    return q ? *q : std::string(kFallbackQuestion);
}

void open_at_start(AppState& state, Effects& effects, const std::optional<std::string>& open,
                   const std::optional<std::string>& ask) {
    if (open) {
        // What names no capability leaves the home page under a notice with
        // the capabilities of the closest keys.
        if (auto problem = open_option_problem(*open)) {
            const std::size_t slash = open->find('/');
            // Without a slash the whole text is matched against the keys; otherwise only what
            // follows the first slash.
            const std::string_view asked = slash == std::string::npos
                                               ? std::string_view(*open)
                                               : std::string_view(*open).substr(slash + 1);
            search::NotRead notice;
            notice.message = "--open " + *open + ": " + *problem + ".";
            for (const std::string& key : closest_capability_keys(kModelId, asked, 3))
                notice.alternatives.push_back(
                    search::make_search_result(kModelId, key, "", 0.0f, ""));
            state.closest = std::move(notice);
            state.closest_cause = NoticeCause::OpenOption;
            state.closest_over.clear();
        }
        std::string_view text = *open;
        std::size_t slash = text.find('/');
        // With no slash, the substring up to npos is the whole text: "a/b" gives model "a" and key
        // "b", while "a" and "a/" both give an empty key.
        std::string_view model = text.substr(0, slash);
        std::string_view key = slash == std::string_view::npos ? "" : text.substr(slash + 1);
        if (model == kModelId) {
            if (key.empty()) {
                state.view = ModelPage{std::string(model)};
                state.reveal_in_navigation = std::make_pair(std::string(model), std::string());
            } else {
                // Also reached after a notice was set above; an unknown key then changes nothing,
                // and the home page stays.
                open_capability(state, effects, model, key, true);
            }
        }
    }
    if (ask) {
        state.ask_text = *ask;
        start_asking(state, effects);
    }
    // The first page has none before it.
    state.back_pages.clear();
}

std::string trim_point_zero(std::string_view text) {
    if (text.size() >= 2 && text.substr(text.size() - 2) == ".0") {
        // The head serves only for the check, so dropping its minus sign does not affect the
        // result, which is cut from the full text. "+3.0" stays whole, as a plus is not a digit.
        std::string_view head = text.substr(0, text.size() - 2);
        if (!head.empty() && head.front() == '-') head.remove_prefix(1);
        if (!head.empty() &&
            std::all_of(head.begin(), head.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::string(text.substr(0, text.size() - 2));
    }
    return std::string(text);
}

}  // namespace app
