// The application state of the window and the records it is made of: what
// the central view shows, the open capability with its answer and figures,
// the Ask box and its history, the reading of the last question, the worker
// channel and its messages, the actions queued for the end of the frame, and
// what each frame drew. It holds state only: nothing of the window lives
// here. The pictures of the figures are textures that the screens keep
// (ui/figure_textures.h), and the driven run is the shell's (app/app_update.h).
//
// The user-interface thread owns the state. Workers never touch it: they send
// one WorkerMessage each over the worker channel, which the frame turns into
// actions (state/app_results.h). The screens (ui/) and the automation
// (automation/) read it, and change it through the reducer (state/app_apply.h:
// every action, the worker results among them, and the edit pause) and the
// operations beside it (state/app_actions.h), which ask for work through an
// Effects list instead of starting it; the screens write directly only the
// text being typed and their one-shot requests.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/compute.h"
#include "bridge/data.h"
#include "bridge/search.h"
#include "platform/threads.h"
#include "state/action.h"

namespace app {

// The clock of the window's frames and of the state's times.
using Clock = std::chrono::steady_clock;

// The built-in model's id.
inline constexpr std::string_view kModelId = "differential_equations";
// How long the window stays idle before figures drawn with fewer solutions
// (to keep within their time) are asked for again in full.
inline constexpr std::chrono::milliseconds kIdleBeforeFullFigures{1500};

// ---------------------------------------------------------------------------
// Figures on screen
// ---------------------------------------------------------------------------

// One picture slot of a figure: the width and theme of its last drawing, and
// a redraw under way. The pixels of a drawing become a texture that the
// screens keep under the number of the figure list, the figure and the slot
// (ui/figure_textures.h).
struct ImageSlot {
    struct Redraw {
        std::uint32_t width = 0;
        bool dark = false;
    };
    std::optional<Redraw> pending;  // a figure worker is drawing for this slot
    std::uint32_t width = 0;        // pixel width of the last drawing (with or without pixels)
    bool dark = false;              // theme of the last drawing
    bool drawn = false;             // a drawing was made or tried for this slot
};

// A width and a height in points.
struct Extent {
    float x = 0.0f;
    float y = 0.0f;
};

struct ShownFigure {
    ImageSlot in_place;  // where the figure stands in the answer
    ImageSlot enlarged;  // the enlarged figure window
    compute::FigureImage figure;
    Extent display_size{520.0f, 340.0f};  // the size at which the figure is laid out
};

// ---------------------------------------------------------------------------
// The view
// ---------------------------------------------------------------------------

// The part of an open capability the narrow layout shows below its tab strip
// (the values are those of the Tab action's parts).
enum class NarrowTab : std::uint8_t { Inputs = 0, Figures = 1, Explanation = 2 };
// The part the wide layout's second column shows when it holds tabs.
enum class SideTab : std::uint8_t { Figures = 0, Explanation = 1 };
// Whether the navigation panel is shown: by the window's width (from 900
// points), or hidden or shown whatever the width.
enum class NavShown : std::uint8_t { Hidden = 0, Shown = 1, ByWidth = 2 };
// What the notice over the page (the card of closest capabilities) answers.
enum class NoticeCause : std::uint8_t { Question = 0, OpenOption = 1 };
// Whether the navigation panel shows in this mode at this screen width.
bool navigation_shown(NavShown nav_shown, float screen_width);

// The capability shown in the central view.
struct OpenCapability {
    std::string key;
    std::string title;  // its description's name, else the key with blanks for "_"
    std::string topic;  // its catalog topic; empty when none holds the key
    data::CapabilityForm form;
    std::vector<ShownFigure> figures;
    std::optional<compute::ComputeResult> result;
    compute::ModelLink model;
    const data::CapData* capdata = nullptr;  // its description, if any
    std::uint64_t selected_figure = 0;
    bool computing = false;             // a computation of this capability is under way
    bool figures_due = false;           // the answer came; the list of its figures has not
    std::uint64_t figures_request = 0;  // the compute request whose answer brought `figures`
    std::uint64_t figures_list = 0;     // the number of `figures` (AppState::figure_lists); 0: none
    bool edited = false;                // the inputs no longer hold the worked example
    NarrowTab narrow_tab = NarrowTab::Inputs;     // the narrow layout's tab
    SideTab side_tab = SideTab::Figures;          // the wide layout's second tab
    std::optional<std::string> scroll_to_input;   // one-shot: bring this input into view
    std::optional<std::size_t> scroll_to_figure;  // one-shot: bring this figure (index) into view
    bool reveal_tab = false;                      // one-shot: bring the chosen tab's part into view
    // When its figures arrived, and whether they were asked for again in full
    // (some were drawn with fewer solutions to keep within their time).
    std::optional<Clock::time_point> figures_at;
    bool figures_redrawn = false;
    // What the cards' contents took in the last frame they were drawn, in
    // points (0 before): the central view sizes the cards by them.
    struct Measured {
        float answer = 0.0f;         // the answer card's heading and body
        float answer_held = 0.0f;    // the tallest of those with a value since it opened
        float inputs = 0.0f;         // the inputs card's header, Find row and every row
        float inputs_least = 0.0f;   // the same with only the first row of inputs
        float figure_chips = 34.0f;  // the rows of figure tabs
        float explanation = 0.0f;    // the explanation card's whole content
    } measured;
};

struct Home {};
struct ModelPage {
    std::string model;
};
using View = std::variant<Home, ModelPage, OpenCapability>;

// The offsets of named scroll areas, in points from their start.
using ScrollOffsets = std::map<std::string, float>;

// A page shown before the one on screen, as Back shows it again: the view as
// the student left it (an open capability with its inputs, target, tabs,
// answer and the sizes of its figures) and where its scroll areas stood.
struct PastPage {
    View view;
    ScrollOffsets scroll;
};
// The most pages Back goes back through.
inline constexpr std::size_t kBackPages = 50;

// One-shot: where the scroll areas of the central view start on the page
// just put on screen: each area named here at its offset, every other one at
// its start (a page newly opened is seen from its top, a page gone back to
// where it was left). The screens place the areas in the first `frames`
// frames that draw the page, since an area's end is known only once it was
// drawn with the page's content; a scroll request for an area ends the
// placement.
struct ScrollPlacement {
    ScrollOffsets offsets;
    std::uint8_t frames = 3;
};

// ---------------------------------------------------------------------------
// What a frame drew
// ---------------------------------------------------------------------------

// A rectangle in points: left, top, right, bottom.
struct Rect {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    bool operator==(const Rect&) const = default;
};

// One row of the navigation tree as drawn.
struct NavEntry {
    std::string text;
    std::optional<std::string> open;  // "{model}" or "{model}/{key}"; none on topic rows
    std::string kind;                 // "overview", "topic" or "capability"
    Rect rect;
    bool selected = false;
    bool visible = false;
    std::optional<bool> expanded;  // topic rows only
};

struct ScreenRecord {
    std::vector<NavEntry> nav_entries;
    std::unordered_map<std::string, std::uint64_t> widgets;
    std::string layout;  // "narrow", "wide", ... ; empty until the central view drew
    std::map<std::string, Rect> regions;
    std::unordered_set<std::string> scroll_areas;  // names of the scroll areas drawn
    std::map<std::string, float> scroll_offsets;   // vertical offset of each named scroll area
    bool figures_one_at_a_time = false;
    bool scroll_landing = false;  // a view moves at the start of the next frame
};

// ---------------------------------------------------------------------------
// Worker messages
// ---------------------------------------------------------------------------

// The answer of a computation. The compute worker sends it as soon as it is
// solved, before drawing any figure: `figures_follow` then says that a
// FiguresListed and one FigureDrawn per figure come after it. A Computed
// that carries its figures itself (figures_follow false) replaces the figure
// list at once.
struct Computed {
    compute::ComputeResult result;
    std::vector<compute::FigureImage> figures;
    std::uint64_t request = 0;
    bool dark = false;  // the theme the figures were drawn for
    bool figures_follow = false;
    bool full_figures = false;  // figures drawn again in full: the answer stays as it is
};
// The figures of the answer of that request, with their texts and sizes but
// no pixels: the figures area shows each at its size until its pixels come
// (a FigureDrawn for the in-place slot, drawn at `width` pixels).
struct FiguresListed {
    std::vector<compute::FigureImage> figures;
    std::uint64_t request = 0;
    bool dark = false;
};
struct FigureDrawn {
    std::shared_ptr<const figure_raster::FigurePixels> pixels;  // none when drawing failed
    std::uint64_t request = 0;
    std::uint64_t figure = 0;
    std::uint32_t width = 0;
    bool enlarged = false;  // which slot
    bool dark = false;
};
struct Asked {
    std::string question;
    search::AskReply outcome;
    std::uint64_t request = 0;
};
using WorkerMessage = std::variant<Computed, FiguresListed, FigureDrawn, Asked>;

// ---------------------------------------------------------------------------
// The state
// ---------------------------------------------------------------------------

// The search box's query and its results, best first.
struct SearchResults {
    std::string text;
    std::vector<search::SearchResult> results;
};

// A scroll that an action asked for; the screens carry it out next frame.
struct PendingScroll {
    std::string region;
    action::ScrollAmount amount;
};

struct AppState {
    // A fresh worker channel and every other field at its start value.
    AppState();

    // The time and the window's width in points as of the frame or action
    // being applied: the frame sets them before anything else, and
    // automation::run_action before each action it applies.
    Clock::time_point now{};
    float screen_width = 0.0f;

    View view = Home{};
    std::optional<std::size_t> enlarged_figure;
    std::optional<std::uint64_t> pending_enlarge;  // enlarge when an answer brings it
    threads::Sender<WorkerMessage> worker_tx{nullptr};
    threads::Receiver<WorkerMessage> worker_rx{nullptr};
    bool automated = false;  // a script or the control channel drives the window

    std::string search_text;
    std::uint64_t search_selected = 0;
    std::optional<SearchResults> search_results;
    bool focus_search = false;  // one-shot
    // Ctrl+K showed the navigation in a window where it is hidden: it hides
    // again once the search has opened a capability or was cleared.
    bool navigation_for_search = false;

    std::string ask_text;
    std::vector<std::string> ask_history;  // oldest first, at most 100
    std::optional<std::size_t> history_cursor;
    bool focus_ask = false;  // one-shot
    // The frames still to draw before the user's input reaches the window:
    // its layout and the Ask box's focus settle in the first three.
    std::uint8_t settling_frames = 3;
    bool asking = false;  // an Ask worker runs
    // What the command reader said of the last sentence that the Ask box
    // took as a command of the page: the actions it ran and its say text, or
    // (`ask_note_refused`) why the page cannot do it. Shown under the box
    // until the box is edited or a question is asked; empty when none.
    std::string ask_note;
    bool ask_note_refused = false;
    std::uint64_t ask_request = 0;
    std::string asked_question;  // the question whose reading is on screen
    std::optional<search::QuestionReading> reading;
    // The not-read notice: the message and the closest capabilities of the
    // last question that no capability read.
    std::optional<search::NotRead> closest;
    // The page the notice came over: the key of the capability open then,
    // empty when none was. Back on that page closes the notice.
    std::string closest_over;
    // What the notice answers: a question, or an "--open" that named no
    // capability (its message says which and the closest keys).
    NoticeCause closest_cause = NoticeCause::Question;
    std::optional<std::pair<std::string, std::string>> reading_opened;        // (model, key)
    std::optional<std::string> pending_input_focus;                           // one-shot
    std::optional<std::pair<std::string, std::string>> reveal_in_navigation;  // one-shot

    std::uint64_t compute_request = 0;
    // The figure lists that open capabilities have taken so far. Each list is
    // numbered by this count when it arrives, so that pixels uploaded after
    // their message was applied land only in the list they were drawn for;
    // the screens keep the textures of a list under its number.
    std::uint64_t figure_lists = 0;
    // compute_request as the compute workers see it: a worker whose request
    // is no longer the latest stops drawing figures nobody will show.
    std::shared_ptr<std::atomic<std::uint64_t>> latest_compute =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::optional<Clock::time_point> compute_due;  // the last edit not computed yet
    std::vector<action::Action> queued_actions;    // run at the end of the frame
    ScreenRecord screen_record;
    ScreenRecord last_screen_record;
    bool dark = false;
    NavShown nav_shown = NavShown::ByWidth;
    bool about_open = false;
    std::uint8_t renderer = 0;  // a number of platform/renderer_names
    std::optional<PendingScroll> pending_scroll;
    std::optional<ScrollPlacement> place_scroll;
    // The pages Back shows again, the most recent last (at most kBackPages).
    std::vector<PastPage> back_pages;
};

// The open capability, or null when the view is not a capability.
OpenCapability* open_capability_of(AppState& state);
const OpenCapability* open_capability_of(const AppState& state);

// ---------------------------------------------------------------------------
// Theme colours of a frame
// ---------------------------------------------------------------------------

// The dark flag and the theme's 14 colours, each opaque and packed as the
// toolkit packs colours (0xAABBGGRR). The screens name a colour by its role.
struct Palette {
    bool dark = false;
    std::uint32_t window = 0;          // central panel and Ask panel background
    std::uint32_t panel = 0;           // top bar and navigation panel background
    std::uint32_t card = 0;            // cards, banners, the About window
    std::uint32_t card_alt = 0;        // search box, topic cards, fields
    std::uint32_t hover = 0;           // hovered rows
    std::uint32_t border = 0;          // outlines
    std::uint32_t text = 0;            // main text
    std::uint32_t text_secondary = 0;  // secondary text, button texts
    std::uint32_t text_faint = 0;      // section headings, notes, icons
    std::uint32_t accent = 0;          // selection, links, the product name
    std::uint32_t accent_soft = 0;     // selected rows and chips
    std::uint32_t success = 0;         // a solved answer
    std::uint32_t error = 0;           // a failed answer, a question not read
    std::uint32_t error_soft = 0;      // the unread-question card's background
};
// The palette of the dark or the light theme.
Palette palette(bool dark);

// ---------------------------------------------------------------------------
// The event log
// ---------------------------------------------------------------------------

// Appends a line to the program's event log (velnor.log). Until a sink is
// set the line goes nowhere; the program sets the log as the sink, tests
// set their own.
void log(std::string_view text);
void set_log_sink(std::function<void(std::string_view)> sink);

}  // namespace app
