// Steps while recording: regions of steps, the pointer, reveals, waits as
// frames, typed prefixes and the video-only steps.
#include "automation/step_recording.h"

#include <algorithm>
#include <cmath>

#include "automation/automation_actions.h"
#include "automation/screen_regions.h"
#include "base/text.h"
#include "base/utf8.h"

namespace automation {
namespace {

// Rounded half away from zero, as a whole count (negative counts as 0).
std::uint64_t round_count(float v) {
    // std::round takes halves away from zero, so 0.7 s at 24 fps (16.8) becomes 17 frames and 0.35
    // s (8.4) becomes 8.
    float r = std::round(v);
    // The comparison is false for NaN as well as for negatives, so neither reaches the cast, which
    // is undefined for values that an unsigned type cannot hold.
    return r > 0.0f ? static_cast<std::uint64_t>(r) : 0;
}

bool drawn(const app::AppState& state, const std::string& name) {
    return state.last_screen_record.regions.count(name) > 0;
}

// These words complete the "tab:" region names, so they must match the names under which the tabs
// are drawn. The return after the switch only serves a value outside the enumerators.
const char* tab_word(action::TabPart t) {
    switch (t) {
    case action::TabPart::Inputs:
        return "inputs";
    case action::TabPart::Figures:
        return "figures";
    case action::TabPart::Explanation:
        return "explanation";
    }
    return "inputs";
}

// The region a step names before checking that it was drawn.
std::optional<std::string> named_region(const app::AppState& state, const step::Kind& kind) {
    using namespace action::kind;
    using R = std::optional<std::string>;
    // One overload per action kind and no catch-all: a new kind in the variant does not compile
    // until it is decided here which region it points at.
    struct Visit {
        const app::AppState& state;
        R operator()(const Home&) const { return "home_button"; }
        R operator()(const Search&) const { return "search_box"; }
        R operator()(const Choose& k) const { return "result:" + std::to_string(k.index); }
        // Points at a capability only. Opening a bare model, or words that match no model or
        // capability, gives no region rather than an error.
        R operator()(const Open& k) const {
            if (!k.capability) return std::nullopt;
            auto model = find_model(k.model);
            if (!model.ok()) return std::nullopt;
            auto key = capability_region_key(model.value(), *k.capability);
            return key ? R("capability:" + *key) : std::nullopt;
        }
        R operator()(const Ask&) const { return "ask_box"; }
        R operator()(const Set& k) const {
            // The region of the input the set changes, as spelled on screen:
            // the open capability's input as the reducer finds it, else the
            // drawn input region that names it by the same rule.
            if (const app::OpenCapability* cap = app::open_capability_of(state))
                if (auto i = app::find_input_except(cap->form.inputs, cap->form.target, k.input))
                    return "input:" + cap->form.inputs[*i].symbol;
            // With no open capability, or none of its inputs matching, the drawn regions are
            // searched instead. "input:" is six characters, so substr(6) turns "input:k" into "k".
            std::vector<std::string> symbols;
            for (const auto& [name, rect] : state.last_screen_record.regions)
                if (name.starts_with("input:")) symbols.push_back(name.substr(6));
            if (auto i = app::find_symbol(symbols, k.input)) return "input:" + symbols[*i];
            // Last resort: the name as the step wrote it. action_region still drops it unless a
            // region of exactly that name was drawn.
            return "input:" + k.input;
        }
        R operator()(const Find&) const { return "find"; }
        R operator()(const Compute&) const { return "compute_button"; }
        R operator()(const Reset&) const { return "reset_button"; }
        R operator()(const Tab& k) const { return std::string("tab:") + tab_word(k.tab); }
        // ShowFigure and Enlarge find the same number from 1 but point at different regions: for
        // the second figure, "figure_tab:2" here and "figure:2" for Enlarge.
        R operator()(const ShowFigure& k) const {
            auto n = figure_region_number(state, k.target);
            return n ? R("figure_tab:" + std::to_string(*n)) : std::nullopt;
        }
        R operator()(const Enlarge& k) const {
            auto n = figure_region_number(state, k.target);
            return n ? R("figure:" + std::to_string(*n)) : std::nullopt;
        }
        R operator()(const NextFigure&) const { return "next_button"; }
        R operator()(const PreviousFigure&) const { return "previous_button"; }
        // Only a target given by number has a region. The "closest:" entry wins when it was drawn;
        // otherwise the "reading:" name is returned whether or not it was drawn, and the caller
        // checks that.
        R operator()(const OpenReading& k) const {
            const auto* n = std::get_if<action::ByNumber>(&k.target);
            if (!n) return std::nullopt;
            std::string closest = "closest:" + std::to_string(n->number);
            return drawn(state, closest) ? closest : "reading:" + std::to_string(n->number);
        }
        R operator()(const CloseReading&) const { return std::nullopt; }
        R operator()(const Close&) const { return "close_button"; }
        R operator()(const About&) const { return "about_button"; }
        R operator()(const Theme&) const { return "theme_button"; }
        R operator()(const Nav&) const { return "nav_button"; }
        R operator()(const Scroll&) const { return std::nullopt; }
        R operator()(const Resize&) const { return std::nullopt; }
        R operator()(const CopyAnswer&) const { return "copy_button"; }
        R operator()(const Back&) const { return "back_button"; }
        // Worker results are no steps.
        R operator()(const AnswerComputed&) const { return std::nullopt; }
        R operator()(const FiguresListed&) const { return std::nullopt; }
        R operator()(const FigureDrawn&) const { return std::nullopt; }
        R operator()(const QuestionRead&) const { return std::nullopt; }
        R operator()(const WorkerNotStarted&) const { return std::nullopt; }
    };
    // Run-only steps point at nothing.
    const action::Kind* a = step::action_of(kind);
    return a ? std::visit(Visit{state}, *a) : std::nullopt;
}

// Goes from a region name to fractions of the picture in two steps: region_rect gives window
// pixels, then picture_fractions divides by the recorder's window size. The pointer, zoom and
// highlight all get their rectangles here.
vn::Result<record::Rect, std::string> region_fractions(record::Recorder& recorder,
                                                       const app::AppState& state,
                                                       automation_port::Port& port,
                                                       std::string_view name) {
    auto box = region_rect(state, port, name);
    if (!box.ok()) return vn::Err{box.error()};
    return picture_fractions(recorder, box.value());
}

}  // namespace

// The same six kinds have a branch in recording_effect; a kind added to one needs adding to the
// other, or it would reply null there without drawing anything.
bool video_only(const step::Kind& kind) {
    return step::is<step::kind::Caption>(kind) || step::is<step::kind::Title>(kind) ||
           step::is<step::kind::Narrate>(kind) || step::is<step::kind::Chapter>(kind) ||
           step::is<step::kind::Zoom>(kind) || step::is<step::kind::Highlight>(kind);
}

// The note sits in an object because reply_object copies only the members of object replies into
// the reply line.
json::Value not_recording_reply() {
    json::Value o = json::Value::object();
    o.append("note", json::Value::string(std::string(kNotRecordingNote)));
    return o;
}

// named_region only works out a name from the step and the state; the check against the last
// screen record is what makes the result mean "visible".
std::optional<std::string> action_region(const app::AppState& state, const step::Step& st) {
    auto name = named_region(state, st.kind);
    if (!name || !drawn(state, *name)) return std::nullopt;
    return name;
}

vn::Result<PixelBox, std::string> region_rect(const app::AppState& state,
                                              automation_port::Port& port, std::string_view name) {
    // The port's rectangle is in points, so its sides are multiplied by the scale: 800 points at
    // 1.5 pixels per point make 1200 pixels.
    const float s = port.pixels_per_point();
    const automation_port::ScreenRect r = port.screen_rect();
    auto pixels = [](float v) {
        // Clamped before the cast, since converting a float outside the range of uint32 is
        // undefined: zero, negative and NaN sizes become 0, and 2^32 or more becomes the largest
        // uint32.
        float p = std::round(v);
        return p > 0.0f ? (p >= 4294967296.0f ? 4294967295u : static_cast<std::uint32_t>(p)) : 0u;
    };
    auto found = find_region(name, state, pixels((r.x1 - r.x0) * s), pixels((r.y1 - r.y0) * s), s);
    if (!found.ok()) return vn::Err{found.error()};
    const PixelRect& p = found.value();
    return PixelBox{static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.width),
                    static_cast<float>(p.height)};
}

// A box at x 320 in a window 1280 wide starts at 0.25. Nothing is clamped, so a box that reaches
// past the window gives fractions below 0 or above 1.
record::Rect picture_fractions(const record::Recorder& recorder, const PixelBox& box) {
    const float w = recorder.window.width == 0 ? 1.0f : static_cast<float>(recorder.window.width);
    const float h = recorder.window.height == 0 ? 1.0f : static_cast<float>(recorder.window.height);
    return record::Rect{box.x / w, box.y / h, box.w / w, box.h / h};
}

vn::Result<vn::Unit, std::string> animate_pointer(record::Recorder& recorder,
                                                  const app::AppState& state,
                                                  automation_port::Port& port,
                                                  const step::Step& st) {
    // Both early returns are successes: a recording without a pointer, or a step whose region was
    // not drawn, adds no frames and leaves the pointer where it was.
    if (!recorder.pointer_switch) return vn::Unit{};
    auto region = action_region(state, st);
    if (!region) return vn::Unit{};
    auto rect = region_fractions(recorder, state, port, *region);
    if (!rect.ok()) return vn::Err{rect.error()};
    const record::Rect& r = rect.value();
    const bool typed =
        step::is<action::kind::Search>(st.kind) || step::is<action::kind::Ask>(st.kind);
    // For a region starting at 0.2 with width 0.5, the pointer aims at 0.2 + 0.5 x 0.5 = 0.45
    // across, or at 0.2 + 0.86 x 0.5 = 0.63 for Search and Ask.
    const record::Point target{r.x + (typed ? 0.86f : 0.5f) * r.w,
                               r.y + (typed ? 0.6f : 0.5f) * r.h};
    // Copied before the loop, because the loop overwrites recorder.pointer on each frame and the
    // curve must be measured from a fixed start.
    const record::Point start = recorder.pointer.value_or(record::Point{0.5f, 0.62f});
    const float fps = static_cast<float>(recorder.fps);
    // At least one frame, so that the division by b below is defined and the pointer reaches its
    // target even at a very low frame rate.
    const std::uint64_t b = std::max<std::uint64_t>(round_count(0.7f * fps), 1);
    recorder.target = r;
    // Counting from 1 to b makes t exactly 1 on the last frame, so the move ends on the target.
    // The pointer stays in the recorder and is where the next step's move starts.
    for (std::uint64_t f = 1; f <= b; ++f) {
        float t = std::min(static_cast<float>(f) / static_cast<float>(b), 1.0f);
        // Smoothstep, slow at both ends: t = 0.25 gives 0.0625 x 2.5 = 0.156, and t = 0.5 gives
        // 0.5.
        float s = t * t * (3.0f - 2.0f * t);
        recorder.pointer =
            record::Point{start.x + (target.x - start.x) * s, start.y + (target.y - start.y) * s};
        VN_CHECK(record::add_frame(recorder));
    }
    // The press: the recorder's click mark where the move ended.
    recorder.click = record::ClickMark{target, recorder.frames};
    // These frames come after the click mark is set, so they are the ones that can show it. Unlike
    // the move there is no minimum: at 1 fps this rounds to 0.
    const std::uint64_t after = round_count(0.35f * fps);
    for (std::uint64_t i = 0; i < after; ++i) {
        VN_CHECK(record::add_frame(recorder));
    }
    return vn::Unit{};
}

std::optional<std::string> unrevealed_input(const app::AppState& state, const step::Step& st,
                                            const std::optional<std::string>& revealed,
                                            const std::string& action_text) {
    const auto* set = step::find<action::kind::Set>(st.kind);
    const app::OpenCapability* cap = app::open_capability_of(state);
    if (!set || !cap) return std::nullopt;
    // The same lookup with the same arguments as for Set in named_region, so the region tested
    // below belongs to this very input.
    auto index = app::find_input_except(cap->form.inputs, cap->form.target, set->input);
    if (!index) return std::nullopt;
    const data::InputField* field = &cap->form.inputs[*index];
    // Nothing to reveal when the input is already on screen. The second test stops the same step
    // from asking for the reveal again when its input is still not drawn after the first one.
    if (action_region(state, st) || (revealed && *revealed == action_text)) return std::nullopt;
    return field->symbol;
}

// Titles that cannot be listed and a target that matches none both give no number; the error texts
// are dropped. The pick counts from 0 and region names from 1, hence the added one.
std::optional<std::uint64_t> figure_region_number(const app::AppState& state,
                                                  const action::ItemRef& target) {
    auto titles = figure_titles(state.view);
    if (!titles.ok()) return std::nullopt;
    auto picked = pick_on_screen(target, titles.value());
    if (!picked.ok()) return std::nullopt;
    return picked.value() + 1;
}

std::optional<std::string> capability_region_key(std::string_view model, std::string_view words) {
    auto key = find_capability(model, words);
    if (!key.ok()) return std::nullopt;
    return key.value();
}

// Counts runs of characters between ASCII spaces, so text written without such spaces is one word.
// 13 words give 13 / 2.6 + 1 = 6 s; up to three words, and empty text, get the minimum of 2.5 s.
float narration_seconds(std::string_view text) {
    std::size_t words = 0;
    bool in_word = false;
    for (char c : text) {
        if (utf8::is_ascii_space(c)) {
            in_word = false;
        } else if (!in_word) {
            in_word = true;
            ++words;
        }
    }
    return std::max(static_cast<float>(words) / 2.6f + 1.0f, 2.5f);
}

// At 30 fps, 250 ms is 7.5 and gives 8 frames, while 10 ms is 0.3 and gives none.
vn::Result<vn::Unit, std::string> hold_frames(record::Recorder& recorder, std::uint64_t ms) {
    const std::uint64_t n =
        round_count(static_cast<float>(recorder.fps) * static_cast<float>(ms) / 1000.0f);
    for (std::uint64_t i = 0; i < n; ++i) {
        VN_CHECK(record::add_frame(recorder));
    }
    return vn::Unit{};
}

// The whole text takes 1.6 s however many prefixes it has: four prefixes are held 0.4 s each. Zero
// counts as one to avoid dividing by zero.
float typing_interval(std::size_t prefixes) {
    return 1.6f / static_cast<float>(std::max<std::size_t>(prefixes, 1));
}

vn::Result<json::Value, std::string> recording_effect(record::Recorder& recorder,
                                                      const EffectContext& context,
                                                      const step::Step& st) {
    using namespace step::kind;
    // Stands in when the caller gives no flag. It lasts for this call only, so a warning noted in
    // it is forgotten by the next step.
    bool local_warned = false;
    bool& warned = context.silence_warned ? *context.silence_warned : local_warned;
    // The run's own settings win over those stored in the recorder.
    const narrate::NarrationSettings& run =
        context.narration ? *context.narration : recorder.narration.settings;
    if (const auto* k = step::find<Caption>(st.kind)) {
        VN_CHECK(record::caption_box(recorder, k->text,
                                     k->seconds.value_or(narration_seconds(k->text))));
        return json::Value();
    }
    if (const auto* k = step::find<Title>(st.kind)) {
        // The narration is spoken before the card is drawn, because its length can stretch the
        // card: with the default 3 s, speech of 4.2 s makes a card of 4.2 s, and speech of 2 s
        // leaves 3 s.
        float seconds = k->seconds.value_or(3.0f);
        json::Value spoken;
        if (k->narrate) {
            narrate::Recording rec = record::narration_recording(recorder);
            auto said = narrate::speak(run, warned, &rec, *k->narrate, std::nullopt, false);
            if (!said.ok()) return vn::Err{said.error()};
            spoken = std::move(said).value();
            // A reply without a numeric "seconds" leaves the card's own length as it is.
            if (auto s = spoken.get("seconds").to_f64())
                seconds = std::max(seconds, static_cast<float>(*s));
        }
        // Must come before title_card, so that the card is drawn with the app's current theme.
        // Without a state the recorder keeps the value it had.
        if (context.state) recorder.dark = context.state->dark;
        VN_CHECK(record::title_card(recorder, k->title, k->subtitle, seconds, k->chapter));
        return spoken;
    }
    if (const auto* k = step::find<Narrate>(st.kind)) {
        narrate::Recording rec = record::narration_recording(recorder);
        return narrate::speak(run, warned, &rec, k->text, k->caption, k->block);
    }
    if (const auto* k = step::find<Chapter>(st.kind)) {
        VN_CHECK(record::mark_chapter(recorder, k->title));
        return json::Value();
    }
    if (const auto* k = step::find<Zoom>(st.kind)) {
        // Stays empty when the step names no region, and zoom_to_region is then called without a
        // rectangle; that form needs neither state nor port.
        std::optional<record::Rect> rect;
        if (k->region) {
            // Finding a region takes both the app state and the port, so lacking either one is
            // reported as a region that is not on screen.
            if (!context.state || !context.port)
                return vn::Err{"no region \"" + *k->region + "\" on screen"};
            auto r = region_fractions(recorder, *context.state, *context.port, *k->region);
            if (!r.ok()) return vn::Err{r.error()};
            rect = r.value();
        }
        VN_CHECK(record::zoom_to_region(recorder, rect, k->seconds.value_or(0.9f)));
        return json::Value();
    }
    if (const auto* k = step::find<Highlight>(st.kind)) {
        // A highlight has no form without a region, so state and port are required here in every
        // case.
        if (!context.state || !context.port)
            return vn::Err{"no region \"" + k->region + "\" on screen"};
        auto r = region_fractions(recorder, *context.state, *context.port, k->region);
        if (!r.ok()) return vn::Err{r.error()};
        VN_CHECK(record::highlight_region(recorder, r.value(), k->seconds.value_or(1.5f)));
        return json::Value();
    }
    return json::Value();
}

}  // namespace automation
