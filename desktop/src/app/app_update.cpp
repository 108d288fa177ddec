// The per-frame update.
//
// Sections:
//   [SECTION] Keys
//   [SECTION] Panels and regions
//   [SECTION] Overlays
//   [SECTION] The frame
#include "app/app_update.h"

#include <SDL.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "app/main.h"
#include "automation/action_text.h"
#include "automation/automation_port.h"
#include "automation/snapshot.h"
#include "automation/step_forms.h"
#include "automation/step_runner.h"
#include "base/utf8.h"
#include "intent/intent.h"
#include "state/app_actions.h"
#include "state/app_apply.h"
#include "state/app_results.h"
#include "ui/app_about.h"
#include "ui/app_central.h"
#include "ui/app_effects.h"
#include "ui/app_enlarged.h"
#include "ui/app_layout.h"
#include "ui/app_navigation.h"
#include "ui/app_screens.h"
#include "ui/app_top_bar.h"
#include "ui/app_widgets.h"

namespace app {

// ---------------------------------------------------------------------------
// [SECTION] Keys
// ---------------------------------------------------------------------------

bool consume_key(int key, bool ctrl) {
    ImGuiIO& io = ImGui::GetIO();
    if (key < 0 || key >= IM_ARRAYSIZE(io.KeysDown)) return false;
    if (io.KeyCtrl != ctrl || !ImGui::IsKeyPressed(key, false)) return false;
    // A press is a key whose down time is exactly zero; a tiny positive time
    // hides it from every widget drawn later in this frame. Dear ImGui 1.86
    // has no call that takes a key from later widgets (key ownership came
    // with 1.89), and a list of taken keys of our own would not reach its
    // widgets: a value field would still see Ctrl+Enter and end its edit.
    io.KeysDownDuration[key] = 1e-6f;
    return true;
}

namespace {

bool enter_taken(bool ctrl) {
    return consume_key(SDL_SCANCODE_RETURN, ctrl) || consume_key(SDL_SCANCODE_KP_ENTER, ctrl);
}

bool enter_pressed_any() {
    return ImGui::IsKeyPressed(SDL_SCANCODE_RETURN, false) ||
           ImGui::IsKeyPressed(SDL_SCANCODE_KP_ENTER, false);
}

void queue(AppState& state, action::Kind kind) {
    state.queued_actions.push_back(action::Action{std::move(kind)});
}

// The sentence of the Ask box, read as the student meant it: a command of
// the page on screen runs its actions at the end of this frame and says
// what it did under the box; a command the page cannot do stays in the box
// and says why; a question goes to the question reader.
void take_ask_text(AppState& state, ImVec2 display) {
    const automation_port::ScreenRect screen{0.0f, 0.0f, display.x, display.y};
    intent::AskBoxReading read = intent::read_ask_box(
        state.ask_text,
        automation::state_snapshot(state, screen, ImGui::GetIO().DisplayFramebufferScale.x));
    if (auto* plan = std::get_if<intent::CommandPlan>(&read)) {
        remember_ask_text(state);
        state.ask_text.clear();
        std::string done;
        for (const step::Step& s : plan->actions) {
            done += (done.empty() ? "" : "; ") + action::action_to_text(s);
            if (const action::Kind* kind = step::action_of(s.kind)) queue(state, *kind);
        }
        state.ask_note = "Done: " + done;
        if (plan->say) state.ask_note += "  \u00b7  " + *plan->say;
        state.ask_note_refused = false;
    } else if (const auto* refused = std::get_if<intent::Message>(&read)) {
        remember_ask_text(state);
        state.ask_note = refused->text;
        state.ask_note_refused = true;
    } else {
        queue(state, action::kind::Ask{state.ask_text});
    }
}

// The identity under which the navigation's slide keeps its fraction.
constexpr const char* kNavigationShown = "velnor/navigation shown";

// Alt+Left goes back whatever has the keys: no field of the window uses it
// (a text moves by words with Ctrl+Left), so it is taken before the field
// sees it as a plain Left. Under an overlay Left is the overlay's.
void back_key(AppState& state) {
    const ImGuiIO& io = ImGui::GetIO();
    if (!io.KeyAlt || io.KeyCtrl || io.KeySuper || state.enlarged_figure || state.about_open ||
        !can_go_back(state))
        return;
    if (!ImGui::IsKeyPressed(SDL_SCANCODE_LEFT, false)) return;
    ImGui::GetIO().KeysDownDuration[SDL_SCANCODE_LEFT] = 1e-6f;  // as consume_key does
    queue(state, action::kind::Back{});
}

// A field being edited on the page left by Back lets the keys go, so that
// its text, kept by the toolkit while it has them, never lands in a field
// of the page shown again; the Ask box, which stays, keeps them.
void let_go_of_page_fields(const std::vector<action::Action>& applied) {
    const bool back = std::any_of(applied.begin(), applied.end(), [](const action::Action& a) {
        return std::holds_alternative<action::kind::Back>(a.kind);
    });
    if (!back || ImGui::GetActiveID() == 0 ||
        ImGui::GetActiveID() == ask_box_text_id(ask_box_identity()))
        return;
    ImGui::ClearActiveID();
}

void global_shortcuts(AppState& state) {
    if (consume_key(SDL_SCANCODE_K, true)) {
        state.focus_search = true;
        // The search lives in the navigation: where the window hides it, it
        // is shown at once (no slide) so that the keys typed next reach the
        // search box, and whatever field had the keys lets them go.
        if (!navigation_shown(state.nav_shown, state.screen_width)) {
            state.nav_shown = NavShown::Shown;
            state.navigation_for_search = true;
            ImGui::GetStateStorage()->SetFloat(ImHashStr(kNavigationShown), 1.0f);
        }
        ImGui::ClearActiveID();
    }
    if (consume_key(SDL_SCANCODE_L, true)) state.focus_ask = true;
    back_key(state);
    if (!open_capability_of(state) || state.enlarged_figure) return;
    if (enter_taken(true)) {
        queue(state, action::kind::Compute{});
    } else if (ImGui::GetActiveID() == 0 && enter_pressed_any()) {
        queue(state, action::kind::Compute{});
    }
}

// The wheel turns the view under the pointer (the toolkit has turned it by
// now, when it could); a view already at its end in the wheel's direction
// passes the turn to the nearest view around it that can still move that
// way, so that a card's own list at its end never stops the page from
// scrolling. The same steps as the toolkit's own.
void pass_wheel_on() {
    ImGuiContext& g = *GImGui;
    const ImGuiIO& io = g.IO;
    const float wheel = io.MouseWheel;
    if (wheel == 0.0f || io.KeyCtrl || io.KeyShift) return;
    if ((g.ActiveId != 0 && g.ActiveIdUsingMouseWheel) ||
        (g.HoveredIdPreviousFrame != 0 && g.HoveredIdPreviousFrameUsingMouseWheel))
        return;
    const auto takes_wheel = [](const ImGuiWindow* w) {
        return !(w->Flags & ImGuiWindowFlags_NoScrollWithMouse) &&
               !(w->Flags & ImGuiWindowFlags_NoMouseInputs);
    };
    ImGuiWindow* w = g.WheelingWindow ? g.WheelingWindow : g.HoveredWindow;
    if (!w) return;
    while ((w->Flags & ImGuiWindowFlags_ChildWindow) && (w->ScrollMax.y == 0.0f || !takes_wheel(w)))
        w = w->ParentWindow;
    if (!takes_wheel(w)) return;
    const auto at_end = [wheel](const ImGuiWindow* v) {
        return wheel < 0.0f ? v->Scroll.y >= v->ScrollMax.y - 0.5f : v->Scroll.y <= 0.5f;
    };
    if (!at_end(w)) return;
    for (ImGuiWindow* v = w->ParentWindow; v; v = v->ParentWindow) {
        if (v->ScrollMax.y <= 0.0f || !takes_wheel(v) || at_end(v)) continue;
        const float step =
            std::floor(std::min(5.0f * v->CalcFontSize(), 0.67f * v->InnerRect.GetHeight()));
        ImGui::SetScrollY(v, v->Scroll.y - wheel * step);
        return;
    }
}

// The Ask box's keys while it has keyboard focus: Enter submits (Shift+Enter
// is left to the text edit, a line break); Up and Down walk the history. A
// text changed here is shown by a box that takes the focus again, since an
// active text edit keeps its own copy.
void ask_keys(AppState& state, bool& submit) {
    if (!ImGui::GetIO().KeyShift && enter_taken(false)) submit = true;
    bool changed = false;
    AskHistory history{state.ask_history, state.history_cursor, state.ask_text};
    if (consume_key(SDL_SCANCODE_UP, false) && history.can_go_up()) {
        history.go_up();
        changed = true;
    }
    if (consume_key(SDL_SCANCODE_DOWN, false) && history.can_go_down()) {
        history.go_down();
        changed = true;
    }
    if (changed || submit) {
        ImGui::ClearActiveID();
        state.focus_ask = true;
    }
}

// ---------------------------------------------------------------------------
// [SECTION] Panels and regions
// ---------------------------------------------------------------------------

constexpr float kTopBarHeight = 52.0f;
constexpr float kNavDefault = 280.0f;
constexpr float kNavMin = 230.0f;
constexpr float kNavMax = 440.0f;
constexpr float kNarrow = 800.0f;

// Registers a rectangle cut to the screen, when something of it is left.
void register_region(AppState& state, const std::string& name, Rect r, const Rect& screen) {
    Rect c{std::max(r.x0, screen.x0), std::max(r.y0, screen.y0), std::min(r.x1, screen.x1),
           std::min(r.y1, screen.y1)};
    if (c.x1 - c.x0 > 0.0f && c.y1 - c.y0 > 0.0f) state.screen_record.regions[name] = c;
}

Rect window_rect() {
    ImVec2 p = ImGui::GetWindowPos();
    ImVec2 s = ImGui::GetWindowSize();
    return Rect{p.x, p.y, p.x + s.x, p.y + s.y};
}

ImVec4 color(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

// A panel window: fixed place, its fill, border and inner margins (left,
// right, top, bottom). ImGui has one window padding per axis, so the right
// and bottom margins are kept by the content width the screens take.
struct Panel {
    const char* name;
    ImVec2 pos;
    ImVec2 size;
    ImU32 fill;
    std::optional<ImU32> border;
    ImVec4 margin;  // left, right, top, bottom
    ImGuiWindowFlags extra = ImGuiWindowFlags_NoResize;
    ImVec2 pivot{0.0f, 0.0f};  // which point of the window `pos` places
};

constexpr ImGuiWindowFlags kPanelFlags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;

bool begin_panel(const Panel& p, ImGuiCond size_cond = ImGuiCond_Always) {
    ImGui::SetNextWindowPos(p.pos, ImGuiCond_Always, p.pivot);
    if (p.size.x > 0 || p.size.y > 0) ImGui::SetNextWindowSize(p.size, size_cond);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, color(p.fill));
    ImGui::PushStyleColor(ImGuiCol_Border, color(p.border.value_or(p.fill)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(p.margin.x, p.margin.z));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    bool open = ImGui::Begin(p.name, nullptr, kPanelFlags | p.extra);
    ImGui::PopStyleVar(3);
    ImGui::PopStyleColor(2);
    return open;
}

// The separator line of a panel edge, in the border colour.
void edge_line(ImVec2 a, ImVec2 b, ImU32 c) {
    ImGui::GetWindowDrawList()->PushClipRectFullScreen();
    ImGui::GetWindowDrawList()->AddLine(a, b, c, 1.0f);
    ImGui::GetWindowDrawList()->PopClipRect();
}

// ---------------------------------------------------------------------------
// [SECTION] Overlays
// ---------------------------------------------------------------------------

// A modal layer over the whole window, its framed window drawn by body.
template <class Body>
ModalResult overlay(const char* name, ImVec2 display, ImVec2 size, const ModalLook& look,
                    std::optional<ImVec2> at, Body&& body) {
    ModalResult out = begin_modal(name, display, size, look, at);
    body();
    end_modal();
    return out;
}

bool escape_for_topmost() {
    return !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) &&
           consume_key(SDL_SCANCODE_ESCAPE, false);
}

void enlarged_overlay(AppState& state, Gui& gui, const FigureTextures& textures, Effects& effects,
                      const Palette& palette, ImVec2 display, const Rect& screen) {
    if (!state.enlarged_figure) return;
    const OpenCapability* cap = open_capability_of(state);
    if (!cap || *state.enlarged_figure >= cap->figures.size()) {
        state.enlarged_figure.reset();
        return;
    }
    std::size_t index = *state.enlarged_figure;
    Regions regions;
    // The window takes most of the screen, whatever the figure: the figure
    // is drawn as large as the window leaves it.
    const EnlargedWindow window = enlarged_window(display.x, display.y);
    ModalLook look{
        IM_COL32(0, 0, 0, state.dark ? 190 : 120),
        palette.card,
        palette.border,
        16.0f,
        window.margin,
        static_cast<std::uint8_t>(state.dark ? 140 : 40),
    };
    const Rect& f = window.frame;
    const Rect inner{f.x0 + window.margin, f.y0 + window.margin, f.x1 - window.margin,
                     f.y1 - window.margin};
    ModalResult in = overlay("##enlarged", display, rect_size(f), look, rect_min(f), [&] {
        enlarged_figure(state, gui, palette, textures, effects, index, inner, regions);
    });
    std::optional<action::Kind> chosen;
    if (consume_key(SDL_SCANCODE_RIGHT, false)) chosen = action::kind::NextFigure{};
    if (consume_key(SDL_SCANCODE_LEFT, false)) chosen = action::kind::PreviousFigure{};
    if (!chosen && (in.backdrop_clicked || (!state.about_open && escape_for_topmost())))
        chosen = action::kind::Close{};
    if (in.shown) {
        register_region(state, "enlarged", in.frame, screen);
        for (const auto& [name, r] : regions) register_region(state, name, r, screen);
    }
    if (chosen) queue(state, std::move(*chosen));
}

void about_overlay(AppState& state, const Palette& palette, ImVec2 display, const Rect& screen) {
    if (!state.about_open) return;
    bool close = false;
    ModalLook look{
        IM_COL32(0, 0, 0, 100),
        palette.card,
        palette.border,
        16.0f,
        24.0f,
        static_cast<std::uint8_t>(state.dark ? 140 : 40),
    };
    ImVec2 size(std::min(kAboutWidth, display.x - 40.0f), 0.0f);
    ModalResult in = overlay("##about", display, size, look, std::nullopt, [&] {
        close = show_about_window(palette, vmain::renderer_long_name(vmain::current_renderer()),
                                  vmain::renderer_short_name(state.renderer));
    });
    // A region only for a window on the screen.
    if (in.shown) register_region(state, "about", in.frame, screen);
    if (close || in.backdrop_clicked || escape_for_topmost()) queue(state, action::kind::Close{});
}

// The number of the figure list on screen; 0 for none.
std::uint64_t figure_list_shown(const AppState& state) {
    const OpenCapability* cap = open_capability_of(state);
    return cap ? cap->figures_list : 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The frame
// ---------------------------------------------------------------------------

void update(AppState& state, Shell& shell, Gui& gui) {
    // The frame's clock and width, as the state's operations read them; the
    // work this frame asks for, handed on at its end.
    state.now = gui.port->now();
    state.screen_width = ImGui::GetIO().DisplaySize.x;
    Effects effects;

    // What the workers sent, the screen records, the driven run.
    apply_worker_results(state, effects);
    upload_figures(state, effects, gui, shell.textures);
    shell.textures.keep_only(figure_list_shown(state));
    state.last_screen_record = std::move(state.screen_record);
    state.screen_record = ScreenRecord{};
    if (shell.run) {
        // One frame of the driven run; its steps change the state.
        automation_port::Port port = automation_port::from_gui(gui);
        automation::run_next_step(*shell.run, state, gui, port);
    }

    redraw_figures_when_idle(state, effects);
    pass_wheel_on();

    // Palette, shortcuts.
    const Palette pal = palette(state.dark);
    global_shortcuts(state);

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const Rect screen{0.0f, 0.0f, display.x, display.y};
    const bool nav = navigation_shown(state.nav_shown, display.x);

    // The top bar.
    if (begin_panel({"##top_bar", ImVec2(0, 0), ImVec2(display.x, kTopBarHeight), pal.panel,
                     pal.border, ImVec4(14, 14, 0, 0)})) {
        top_bar(state, pal, nav);
        edge_line(ImVec2(0, kTopBarHeight - 0.5f), ImVec2(display.x, kTopBarHeight - 0.5f),
                  pal.border);
    }
    register_region(state, "top_bar", window_rect(), screen);
    ImGui::End();

    // The navigation panel.
    // While it slides in or out, an empty panel of the animated width
    // stands in its place and no region is recorded.
    float nav_width = 0.0f;
    const float slide = animated_fraction(ImHashStr(kNavigationShown), nav);
    if (slide > 0.0f && slide < 1.0f) {
        const ImGuiWindow* last = ImGui::FindWindowByName("##navigation");
        const float full = last ? last->SizeFull.x : kNavDefault;
        if (begin_panel({"##navigation_slide", ImVec2(0, kTopBarHeight),
                         ImVec2(std::max(slide * full, 1.0f), display.y - kTopBarHeight), pal.panel,
                         pal.border, ImVec4(0, 0, 0, 0)})) {
            nav_width = ImGui::GetWindowWidth();
        }
        ImGui::End();
        gui.port->repaint();
    } else if (nav) {
        ImGui::SetNextWindowSizeConstraints(ImVec2(kNavMin, display.y - kTopBarHeight),
                                            ImVec2(kNavMax, display.y - kTopBarHeight));
        // Resizable by its right edge, except while a run drives the window.
        ImGuiWindowFlags resize = state.automated ? ImGuiWindowFlags_NoResize : 0;
        if (begin_panel({"##navigation", ImVec2(0, kTopBarHeight),
                         ImVec2(kNavDefault, display.y - kTopBarHeight), pal.panel, pal.border,
                         ImVec4(12, 10, 14, 10), resize},
                        ImGuiCond_Once)) {
            navigation_panel(state, gui, pal);
        }
        Rect r = window_rect();
        nav_width = r.x1 - r.x0;
        edge_line(ImVec2(r.x1 - 0.5f, r.y0), ImVec2(r.x1 - 0.5f, r.y1), pal.border);
        register_region(state, "navigation", r, screen);
        ImGui::End();
    }

    // The Ask box keys and the Ask panel along the bottom.
    const ImGuiID ask_identity = ask_box_identity();
    const bool ask_focused = ImGui::GetActiveID() == ask_box_text_id(ask_identity);
    bool submit = false;
    if (ask_focused) ask_keys(state, submit);
    const std::string hint = ask_example_question(state);
    Regions ask_regions;
    // Its height is that of its content, known from the state before it is
    // drawn (the toolkit's own fit to the content would lag a frame behind
    // and let the panel grow over the central panel after the first frames):
    // the margin the toolkit keeps above and below the area alike, the area,
    // and a foot under it. It stands on the bottom edge.
    const bool short_window = display.y < kNarrow;
    constexpr float kAskMarginY = 8.0f, kAskFoot = 10.0f;
    const bool low_window = display.y < kLowWindow;
    const float ask_height =
        std::min(2.0f * kAskMarginY + ask_area_height(state, short_window, low_window) + kAskFoot,
                 display.y * 0.5f);
    if (begin_panel({"##ask_panel", ImVec2(nav_width, display.y),
                     ImVec2(display.x - nav_width, ask_height), pal.window, std::nullopt,
                     ImVec4(18, 18, kAskMarginY, kAskFoot), ImGuiWindowFlags_NoResize,
                     ImVec2(0.0f, 1.0f)})) {
        AskFrame frame;
        frame.identity = ask_identity;
        frame.has_focus = ImGui::GetActiveID() == ask_box_text_id(ask_identity);
        frame.short_window = short_window;
        frame.low_window = low_window;
        frame.example = hint;
        ask_area(state, pal, frame);
        for (auto& r : frame.regions) ask_regions.push_back(std::move(r));
        if (frame.ask_requested) submit = true;
    }
    ImGui::End();
    for (const auto& [name, r] : ask_regions) register_region(state, name, r, screen);
    if (submit && !utf8::trim_white_space(state.ask_text).empty()) take_ask_text(state, display);

    // The central panel.
    if (begin_panel({"##content", ImVec2(nav_width, kTopBarHeight),
                     ImVec2(display.x - nav_width, display.y - kTopBarHeight - ask_height),
                     pal.window, std::nullopt, ImVec4(18, 18, 16, 6)})) {
        central_view(state, gui, pal, shell.textures, effects);
    }
    register_region(state, "content", window_rect(), screen);
    ImGui::End();

    // The overlays.
    enlarged_overlay(state, gui, shell.textures, effects, pal, display, screen);
    about_overlay(state, pal, display, screen);
    state.screen_record.scroll_landing = scroll_landing();

    // The actions queued during the frame, then the edit pause (an edit of
    // this frame asks for its repaint here), then the frame's work.
    std::vector<action::Action> actions = std::move(state.queued_actions);
    state.queued_actions.clear();
    for (const action::Action& a : actions) {
        auto done = apply(state, a, effects);
        if (!done.ok()) log(action::action_to_text(a) + ": " + done.error());
        gui.port->repaint();
    }
    let_go_of_page_fields(actions);
    compute_when_due(state, effects);
    carry_out(state, effects, gui);
    // The textures of a list no longer on screen are let go.
    shell.textures.keep_only(figure_list_shown(state));
    if (state.settling_frames > 0) --state.settling_frames;
}

}  // namespace app
