// The window used as a person uses it: clicks, wheel turns, keys and typed
// text sent through the X server (XTEST), never through the control channel,
// on every renderer that starts. The window runs in this process exactly as
// the program's window run makes it (the same state, raw-input hook and
// frame); after each frame it hands the state snapshot, with the regions the
// screens drew, to the test's "person" on another thread, who finds every
// place to click there, not at fixed pixels.
//
// - RealInput.ATourOfTheWindow: open a capability from its navigation row,
//   five more rows, one through Ctrl+K, tabs, an enlarged figure closed with
//   Escape, an input and the Ask box typed into, the theme switch, and the
//   window's close request.
// - RealInput.RandomWalk: VELNOR_SOAK_EVENTS (200) random clicks, wheel
//   turns, keys and texts from a fixed seed (VELNOR_SOAK_SEED).
// - RealInput.DrivenWindowIgnoresThePointer: while driven, the user's
//   pointer hovers, shows and clicks nothing.
//
// Run them alone with xvfb-run and --gtest_filter='RealInput.*' (README,
// "Tests with real input"). Vulkan runs under the Khronos validation layer
// (vulkan_validation.h).
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/app_create.h"
#include "app/app_steps.h"
#include "app/app_update.h"
#include "app/main.h"
#include "automation/automation_port.h"
#include "automation/snapshot.h"
#include "base/json.h"
#include "bridge/data.h"
#include "bridge/search.h"
#include "need_display.h"
#include "platform/event_log.h"
#include "platform/png.h"
#include "platform/window.h"
#include "screen_grab.h"
#include "state/app_state.h"
#include "state/app_workers.h"
#include "ui/app_fonts.h"
#include "ui/app_screens.h"
#include "vulkan_validation.h"
#include "xtest_input.h"

namespace {
namespace VN_FILE_ID {

using namespace std::chrono_literals;
using json::Value;

// ---------------------------------------------------------------------------
// The window and what its frames publish
// ---------------------------------------------------------------------------

struct Renderer {
    window::Api api;
    std::uint8_t number;
    const char* name;
};
constexpr Renderer kRenderers[] = {
    {window::Api::Vulkan, 1, "vulkan"},
    {window::Api::OpenGlEs, 2, "gl"},
    {window::Api::OpenGl, 3, "opengl"},
};

// A navigation row as the screens recorded it (rectangle in points).
struct NavRow {
    std::string kind, text, open;
    bool expanded = false, visible = false;
    app::Rect rect;
};

// What the window's frames hand to the person, under the lock.
struct Published {
    std::mutex lock;
    std::condition_variable changed;
    std::uint64_t frames = 0;
    std::uint64_t asked = 0;   // snapshots asked for
    std::uint64_t served = 0;  // the last ask served
    Value snapshot;
    std::vector<NavRow> nav;
    float pixels_per_point = 1.0f;
    bool pointer_valid = false;  // the toolkit had a pointer position
    bool hovered = false;        // some item was hovered
    bool tooltip = false;        // a tooltip was shown
};

// A tooltip window drawn in this frame.
bool tooltip_shown() {
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if ((w->Flags & ImGuiWindowFlags_Tooltip) && w->Active) return true;
    return false;
}

// The application of the program's window run (app::create_app's steps)
// with its frames published; `automated` makes the window count as driven.
window::Application watched_app(const Renderer& r, window::Gui& gui, std::shared_ptr<Published> pub,
                                bool automated, std::optional<std::string> open) {
    app::set_log_sink([](std::string_view line) { event_log::log_line(line); });
    ImGui::SetCurrentContext(gui.imgui);
    app::install_fonts(gui.imgui);
    app::apply_theme(gui, false);
    vmain::RunOptions opts;
    opts.theme = "light";
    opts.open = std::move(open);
    auto state = app::initial_state(opts, r.number, gui);
    if (automated) state->automated = true;
    window::Application a;
    a.raw_input = [state](window::RawInput& in) { app::raw_input_hook(*state, in); };
    a.update = [state, pub](window::Gui& g) {
        app::update(*state, g);
        const ImGuiIO& io = ImGui::GetIO();
        std::lock_guard<std::mutex> hold(pub->lock);
        ++pub->frames;
        pub->pointer_valid = ImGui::IsMousePosValid(&io.MousePos);
        pub->hovered = ImGui::IsAnyItemHovered();
        pub->tooltip = tooltip_shown();
        if (pub->served < pub->asked) {
            automation_port::Port port = automation_port::from_gui(g);
            pub->snapshot = automation::state_snapshot(*state, port);
            pub->pixels_per_point = port.pixels_per_point();
            pub->nav.clear();
            for (const app::NavEntry& e : state->last_screen_record.nav_entries)
                pub->nav.push_back(NavRow{e.kind, e.text, e.open.value_or(""),
                                          e.expanded.value_or(false), e.visible, e.rect});
            pub->served = pub->asked;
        }
        pub->changed.notify_all();
    };
    return a;
}

std::string str(const Value& v) { return v.is_string() ? v.as_string() : std::string(); }

// ---------------------------------------------------------------------------
// The person at the keyboard
// ---------------------------------------------------------------------------

struct Spot {
    int x = 0, y = 0;
};

// The longest a window may go without drawing a frame asked for: a bound
// for a window that hangs, far beyond any frame of a busy machine.
constexpr auto kNoFrame = 120s;

class Person {
  public:
    Person(std::string renderer, Published& pub, xtest_input::Driver& x,
           std::vector<std::string>& errors)
        : renderer_(std::move(renderer)), pub_(pub), x_(x), errors_(errors) {
        x_.set_pause([this] { frames(1); });
    }

    // Waits until `n` more frames were drawn (asking for them again while
    // none comes); a failure when the window draws none for kNoFrame.
    void frames(int n) {
        std::unique_lock<std::mutex> hold(pub_.lock);
        const std::uint64_t want = pub_.frames + static_cast<std::uint64_t>(n);
        const auto until = std::chrono::steady_clock::now() + kNoFrame;
        while (pub_.frames < want && std::chrono::steady_clock::now() < until) {
            hold.unlock();
            window::request_repaint();
            hold.lock();
            pub_.changed.wait_for(hold, 50ms, [&] { return pub_.frames >= want; });
        }
        if (pub_.frames < want) {
            hold.unlock();
            fail("the window drew no frame for 120 s");
        }
    }

    // The snapshot of the next frame.
    Value look() {
        std::unique_lock<std::mutex> hold(pub_.lock);
        const std::uint64_t ask = ++pub_.asked;
        const auto until = std::chrono::steady_clock::now() + kNoFrame;
        while (pub_.served < ask && std::chrono::steady_clock::now() < until) {
            hold.unlock();
            window::request_repaint();
            hold.lock();
            pub_.changed.wait_for(hold, 50ms, [&] { return pub_.served >= ask; });
        }
        if (pub_.served < ask) fail("the window drew no frame for 120 s");
        return pub_.snapshot;
    }
    std::vector<NavRow> nav() {
        look();
        std::lock_guard<std::mutex> hold(pub_.lock);
        return pub_.nav;
    }
    Published& published() { return pub_; }

    // Looks until `done` holds of the snapshot, at most `limit`; false (and a
    // failure naming `what`) when it never did.
    bool wait_for(const std::function<bool(const Value&)>& done, const std::string& what,
                  std::chrono::seconds limit = 90s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (done(look())) return true;
            std::this_thread::sleep_for(30ms);
        }
        fail("timed out waiting for " + what);
        return false;
    }
    bool wait_idle(const std::string& what) {
        return wait_for(
            [](const Value& s) { return s.get("idle").is_bool() && s.get("idle").as_bool(); },
            "the window to settle " + what);
    }

    // The centre of a region of the snapshot's "rects", in window pixels.
    std::optional<Spot> region(const Value& snap, const std::string& name) {
        const Value* r = snap.get("rects").find(name);
        if (!r || !r->is_array() || r->items().size() != 4) return std::nullopt;
        const auto v = [&](std::size_t i) { return r->items()[i].to_f64().value_or(0.0); };
        return Spot{static_cast<int>(v(0) + v(2) / 2), static_cast<int>(v(1) + v(3) / 2)};
    }
    // Turns the wheel over the central view (down, then back up) until a
    // region whose name starts with `prefix` is on screen: the central view
    // scrolls as a whole, so figures or inputs may lie below or above it.
    bool reveal(const std::string& prefix) {
        const auto find = [&](const Value& snap) {
            for (const json::Member& m : snap.get("rects").members())
                if (m.key.starts_with(prefix)) return true;
            return false;
        };
        for (int turn = 0; turn < 40; ++turn) {
            const Value snap = look();
            if (find(snap)) return true;
            std::optional<Spot> over;
            for (const json::Member& m : snap.get("rects").members())
                if (m.key.starts_with("input:") || m.key.starts_with("tab:") ||
                    m.key.starts_with("figure") || m.key == "reset_button") {
                    over = region(snap, m.key);
                    break;
                }
            if (!over) return false;
            x_.wheel(over->x, over->y, turn < 15 ? 2 : -2);
            frames(3);
        }
        return find(look());
    }
    bool click_region(const std::string& name) {
        auto at = region(look(), name);
        if (!at) {
            fail("no region \"" + name + "\" on screen");
            return false;
        }
        x_.click(at->x, at->y);
        frames(2);
        return true;
    }
    void press(const std::string& key, bool ctrl = false, bool shift = false) {
        if (!x_.press(xtest_input::Key{key, ctrl, shift})) fail("no key " + key);
        frames(2);
    }
    void type(const std::string& text) {
        if (!x_.type(text)) fail("cannot type \"" + text + "\"");
        frames(2);
    }

    // Opens a capability by clicking its row in the navigation tree: opens
    // its topic first, closes other topics or turns the wheel when the row
    // is out of sight.
    bool open_from_navigation(const std::string& key) {
        const std::string open = "differential_equations/" + key;
        const std::string topic = topic_of(key);
        for (int attempt = 0; attempt < 40; ++attempt) {
            const Value snap = look();
            if (str(snap.get("capability").get("open")) == open) return true;
            std::vector<NavRow> rows = nav();
            auto spots = list_area(snap);
            if (!spots) {
                fail("no navigation on screen");
                return false;
            }
            const float top = std::get<0>(*spots), bottom = std::get<1>(*spots);
            const int mid_x = std::get<2>(*spots);
            const auto inside = [&](const NavRow& r) {
                const float y = (r.rect.y0 + r.rect.y1) / 2 * pub_.pixels_per_point;
                return r.visible && y > top && y < bottom;
            };
            const auto centre = [&](const NavRow& r) {
                return Spot{static_cast<int>((r.rect.x0 + r.rect.x1) / 2 * pub_.pixels_per_point),
                            static_cast<int>((r.rect.y0 + r.rect.y1) / 2 * pub_.pixels_per_point)};
            };
            auto row = std::find_if(rows.begin(), rows.end(),
                                    [&](const NavRow& r) { return r.open == open; });
            auto header = std::find_if(rows.begin(), rows.end(), [&](const NavRow& r) {
                return r.kind == "topic" && r.text == topic;
            });
            if (row != rows.end() && inside(*row)) {
                const Spot at = centre(*row);
                x_.click(at.x, at.y);
                return wait_for(
                    [&](const Value& s) { return str(s.get("capability").get("open")) == open; },
                    "\"" + key + "\" to open from its row");
            }
            if (header != rows.end() && !header->expanded && inside(*header)) {
                const Spot at = centre(*header);
                x_.click(at.x, at.y);
                frames(3);
                continue;
            }
            auto other = std::find_if(rows.begin(), rows.end(), [&](const NavRow& r) {
                return r.kind == "topic" && r.expanded && r.text != topic && inside(r);
            });
            if (other != rows.end()) {
                const Spot at = centre(*other);
                x_.click(at.x, at.y);
                frames(3);
                continue;
            }
            // Out of sight: turn the wheel towards it.
            const NavRow* target = row != rows.end()      ? &*row
                                   : header != rows.end() ? &*header
                                                          : nullptr;
            const bool down = target && target->rect.y0 * pub_.pixels_per_point >= bottom;
            x_.wheel(mid_x, static_cast<int>((top + bottom) / 2), down ? 2 : -2);
            frames(3);
        }
        fail("could not reach the navigation row of \"" + key + "\"");
        return false;
    }

    // Notes a failure; the screen at the first one is saved beside the test
    // program as real_input_failure_{renderer}.png.
    void fail(const std::string& what) {
        if (errors_.empty()) {
            const auto file = std::filesystem::read_symlink("/proc/self/exe").parent_path() /
                              ("real_input_failure_" + renderer_ + ".png");
            (void)png::write_rgba(file.string(), screen_grab::grab());
        }
        errors_.push_back(what);
    }
    bool failed() const { return !errors_.empty(); }
    xtest_input::Driver& driver() { return x_; }

  private:
    // The navigation list's top and bottom (below the search box) and its
    // middle, in pixels.
    std::optional<std::tuple<float, float, int>> list_area(const Value& snap) {
        const Value* nav = snap.get("rects").find("navigation");
        const Value* box = snap.get("rects").find("search_box");
        if (!nav || !box) return std::nullopt;
        const auto v = [](const Value* r, std::size_t i) {
            return static_cast<float>(r->items()[i].to_f64().value_or(0.0));
        };
        const float top = v(box, 1) + v(box, 3) + 8.0f;
        const float bottom = v(nav, 1) + v(nav, 3) - 8.0f;
        return std::tuple<float, float, int>{top, bottom,
                                             static_cast<int>(v(nav, 0) + v(nav, 2) / 2)};
    }
    static std::string topic_of(const std::string& key) {
        for (const data::IndexModel& m : data::read_catalog())
            for (const data::IndexTopic& t : m.topics)
                for (const data::IndexCap& c : t.caps)
                    if (c.key == key) return t.name;
        return {};
    }

    std::string renderer_;
    Published& pub_;
    xtest_input::Driver& x_;
    std::vector<std::string>& errors_;
};

// What one window run on one renderer came to.
struct Outcome {
    bool started = false;
    std::string error;                // the window's error, when it failed
    std::vector<std::string> errors;  // what the person found wrong
};

// Runs the window on renderer r with `walk` as the person at it (on another
// thread); the walk ends by asking the window to close, and the window run
// must then end normally.
Outcome use_window(const Renderer& r, const std::function<void(Person&)>& walk,
                   bool automated = false, std::optional<std::string> open = std::nullopt) {
    Outcome out;
    std::string why;
    auto driver = xtest_input::Driver::open(&why);
    if (!driver) {
        out.error = why;
        return out;
    }
    window::Settings settings;
    settings.title = data::display_name();
    settings.app_name = settings.title;
    settings.app_id = vmain::app_id();
    settings.api = r.api;
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto pub = std::make_shared<Published>();
        std::atomic<bool> created{false};
        std::atomic<bool> ended{false};
        std::thread person;
        auto ran = window::run(settings, [&](window::Gui& gui) {
            created = true;
            window::Application a = watched_app(r, gui, pub, automated, open);
            person = std::thread([&, pub] {
                Person p(r.name, *pub, *driver, out.errors);
                if (!driver->find_window(settings.title, 120s)) {
                    p.fail("the window did not appear on the X screen");
                } else {
                    driver->focus();
                    p.frames(2);
                    walk(p);
                }
                // Asks the window to close, again until it has (a window
                // that takes no request is stopped by the test's own limit).
                while (!ended) {
                    driver->close_request();
                    std::this_thread::sleep_for(100ms);
                }
            });
            return a;
        });
        ended = true;
        if (person.joinable()) person.join();
        // As the program's window run does: computations still under way end
        // before the next window (or the process) goes on.
        if (!app::wait_for_workers(120s) || !search::wait_for_warm_up(120s))
            out.errors.push_back("a computation was still running 120 s after the window closed");
        out.started = created;
        if (!ran.ok()) {
            out.error = ran.error().text;
            // A virtual display now and then refuses a window that opens right
            // after another closed: such a start is tried again.
            if (!created && out.error.starts_with("no display")) {
                std::this_thread::sleep_for(500ms);
                continue;
            }
        }
        break;
    }
    return out;
}

// Checks an outcome for one renderer; false when the renderer did not start.
bool check(const Renderer& r, const Outcome& o, std::vector<std::string>& skipped) {
    if (!o.started) {
        skipped.push_back(std::string(r.name) + ": " + o.error);
        return false;
    }
    EXPECT_TRUE(o.error.empty()) << "the window on " << r.name << " failed: " << o.error;
    for (const std::string& e : o.errors) ADD_FAILURE() << r.name << ": " << e;
    const std::vector<std::string> invalid = vulkan_validation::new_errors();
    for (std::size_t i = 0; i < invalid.size() && i < 5; ++i)
        ADD_FAILURE() << r.name << ": Vulkan validation error " << i + 1 << " of " << invalid.size()
                      << ": " << invalid[i];
    return true;
}

void report_renderers(int started, const std::vector<std::string>& skipped) {
    for (const std::string& s : skipped) std::cout << "[  NOTE    ] did not start: " << s << "\n";
    EXPECT_GT(started, 0) << "no renderer started";
}

// ---------------------------------------------------------------------------
// The tour
// ---------------------------------------------------------------------------

bool has_figures(const Value& s) {
    const auto n = s.get("figures").get("count").to_i64();
    return n && *n > 0;
}
bool idle(const Value& s) { return s.get("idle").is_bool() && s.get("idle").as_bool(); }

void tour(Person& p) {
    // A capability from its navigation row, with its figures.
    if (!p.open_from_navigation("radiometric_age")) return;
    p.wait_for([](const Value& s) { return idle(s) && has_figures(s); },
               "the figures of radiometric_age");
    // Five other rows in turn (the crash of the Vulkan renderer came here).
    for (const char* key : {"bernoulli_equation", "lorenz_equilibria", "laplace_transform",
                            "routh_hurwitz", "simple_harmonic_motion"}) {
        if (!p.open_from_navigation(key)) return;
        p.wait_idle(std::string("after opening ") + key);
    }

    // Ctrl+K, a few letters, the second result and Enter.
    p.press("k", true);
    p.frames(2);
    p.type("logis");
    // A person looks at what was typed and at the results before going on.
    if (!p.wait_for(
            [](const Value& s) {
                return str(s.get("search").get("text")) == "logis" &&
                       s.get("search").get("results").items().size() > 1;
            },
            "search results for \"logis\""))
        return;
    p.press("Down");
    std::string chosen;
    p.wait_for(
        [&](const Value& s) {
            for (const Value& row : s.get("search").get("results").items())
                if (row.get("selected").is_bool() && row.get("index").to_i64() == 2)
                    chosen = str(row.get("open"));
            return !chosen.empty();
        },
        "the second search result to be highlighted");
    p.press("Return");
    p.wait_for([&](const Value& s) { return str(s.get("capability").get("open")) == chosen; },
               "the chosen result " + chosen + " to open");
    p.wait_idle("after the search");

    // Tabs: every tab strip on screen is used (the wide window shows the
    // figures and the explanation as tabs when they do not fit together).
    Value snap = p.look();
    std::vector<std::string> tabs;
    for (const json::Member& m : snap.get("rects").members())
        if (m.key.starts_with("tab:") || m.key.starts_with("figure_tab:")) tabs.push_back(m.key);
    if (tabs.empty())
        p.fail("no tab on screen to switch (layout \"" + str(snap.get("capability").get("layout")) +
               "\")");
    for (const std::string& t : tabs) p.click_region(t);
    if (p.region(p.look(), "tab:figures")) p.click_region("tab:figures");

    // The enlarged figure, closed with Escape.
    p.wait_for(has_figures, "figures to enlarge");
    // The figure shown is the one whose chip was picked last.
    p.reveal("figure:");
    std::string figure = "figure:1";
    const Value shown = p.look();
    for (const json::Member& m : shown.get("rects").members())
        if (m.key.starts_with("figure:")) {
            figure = m.key;
            break;
        }
    if (p.click_region(figure)) {
        p.wait_for([](const Value& s) { return !s.get("enlarged").is_null(); },
                   "the enlarged figure");
        p.press("Escape");
        p.wait_for([](const Value& s) { return s.get("enlarged").is_null(); },
                   "Escape to close the enlarged figure");
    }

    // An input: its value selected and typed over.
    p.reveal("input:");
    snap = p.look();
    std::string input;
    for (const json::Member& m : snap.get("rects").members())
        if (m.key.starts_with("input:")) {
            input = m.key;
            break;
        }
    if (input.empty()) {
        p.fail("no input on screen");
    } else {
        const Value& r = snap.get("rects").get(input);
        const double x = r.items()[0].to_f64().value_or(0), w = r.items()[2].to_f64().value_or(0);
        const double y = r.items()[1].to_f64().value_or(0), h = r.items()[3].to_f64().value_or(0);
        // The value field lies right of the label, left of any unit box.
        p.driver().click(static_cast<int>(x + w * 0.62), static_cast<int>(y + h / 2));
        p.frames(2);
        p.press("a", true);
        p.type("3");
        p.wait_for(
            [](const Value& s) {
                return str(s.get("answer").get("state")) != "computing" &&
                       s.get("answer").get("worked_example").is_bool() &&
                       !s.get("answer").get("worked_example").as_bool();
            },
            "the edited input to be computed");
        p.wait_idle("after the edit");
    }

    // The Ask box.
    if (p.click_region("ask_box")) {
        const std::string q = "how long until half of a sample of 100 g decays if k is 0.1";
        p.type(q);
        p.wait_for([&](const Value& s) { return str(s.get("ask").get("text")) == q; },
                   "the question to be typed");
        p.press("Return");
        p.wait_for(
            [&](const Value& s) {
                return (str(s.get("reading").get("question")) == q ||
                        str(s.get("not_read").get("question")) == q) &&
                       idle(s);
            },
            "the question to be read");
    }

    // The theme switch.
    const std::string before = str(p.look().get("window").get("theme"));
    if (p.click_region("theme_button"))
        p.wait_for([&](const Value& s) { return str(s.get("window").get("theme")) != before; },
                   "the theme to switch");
    p.wait_idle("before closing");
}

TEST(RealInput, ATourOfTheWindow) {
    NEED_DISPLAY();
    int started = 0;
    std::vector<std::string> skipped;
    for (const Renderer& r : kRenderers) {
        SCOPED_TRACE(r.name);
        const Outcome o = use_window(r, tour);
        if (check(r, o, skipped)) ++started;
    }
    report_renderers(started, skipped);
}

// ---------------------------------------------------------------------------
// The random walk
// ---------------------------------------------------------------------------

std::uint64_t env_number(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v, &end, 10);
    return end && *end == '\0' ? n : fallback;
}

// One random event: a click on a region or a navigation row, a wheel turn, a
// key (alone or with Ctrl) or a short text.
void random_event(Person& p, std::mt19937_64& rng) {
    static const char* const kKeys[] = {"Escape", "Return", "Down",      "Up",   "Left",
                                        "Right",  "Tab",    "BackSpace", "Next", "Prior"};
    static const char* const kCtrlKeys[] = {"k", "l", "Return", "a", "c"};
    static const char* const kTexts[] = {"2",   "0.5",   "1e3",  "-1",  "abc",
                                         "x y", "logis", "heat", "ode", "what is the half life"};
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const int kind = static_cast<int>(rng() % 100);
    if (kind < 45) {
        const Value snap = p.look();
        const auto& rects = snap.get("rects").members();
        if (rects.empty()) return;
        const json::Member& m = rects[pick(rects.size())];
        const auto v = [&](std::size_t i) { return m.value.items()[i].to_f64().value_or(0.0); };
        // A random point inside the region.
        const double fx = 0.1 + 0.8 * static_cast<double>(rng() % 1000) / 1000.0;
        const double fy = 0.1 + 0.8 * static_cast<double>(rng() % 1000) / 1000.0;
        p.driver().click(static_cast<int>(v(0) + v(2) * fx), static_cast<int>(v(1) + v(3) * fy));
    } else if (kind < 60) {
        std::vector<NavRow> rows = p.nav();
        std::erase_if(rows, [](const NavRow& r) { return !r.visible; });
        if (rows.empty()) return;
        const NavRow& r = rows[pick(rows.size())];
        const float s = p.published().pixels_per_point;
        p.driver().click(static_cast<int>((r.rect.x0 + r.rect.x1) / 2 * s),
                         static_cast<int>((r.rect.y0 + r.rect.y1) / 2 * s));
    } else if (kind < 68) {
        const Value snap = p.look();
        const auto& rects = snap.get("rects").members();
        if (rects.empty()) return;
        auto at = p.region(snap, rects[pick(rects.size())].key);
        if (at) p.driver().wheel(at->x, at->y, static_cast<int>(rng() % 7) - 3);
    } else if (kind < 82) {
        (void)p.driver().press(xtest_input::Key{kKeys[pick(std::size(kKeys))], false, false});
    } else if (kind < 90) {
        (void)p.driver().press(
            xtest_input::Key{kCtrlKeys[pick(std::size(kCtrlKeys))], true, false});
    } else {
        (void)p.driver().type(kTexts[pick(std::size(kTexts))]);
    }
    p.frames(1);
}

TEST(RealInput, RandomWalk) {
    NEED_DISPLAY();
    const std::uint64_t events = env_number("VELNOR_SOAK_EVENTS", 200);
    const std::uint64_t seed = env_number("VELNOR_SOAK_SEED", 20261214);
    std::cout << "[  NOTE    ] " << events << " events from seed " << seed << " per renderer\n";
    int started = 0;
    std::vector<std::string> skipped;
    for (const Renderer& r : kRenderers) {
        SCOPED_TRACE(r.name);
        const Outcome o = use_window(r, [&](Person& p) {
            std::mt19937_64 rng(seed);
            if (!p.open_from_navigation("radiometric_age")) return;
            for (std::uint64_t i = 0; i < events && !p.failed(); ++i) random_event(p, rng);
            p.wait_idle("after the walk");
        });
        if (check(r, o, skipped)) ++started;
    }
    report_renderers(started, skipped);
}

// ---------------------------------------------------------------------------
// The pointer while driven
// ---------------------------------------------------------------------------

// With the pointer resting on the Compute button and then on a figure, and
// a click on each: a window used by a person hovers, shows the button's
// "Ctrl+Enter" and the figure's caption, and enlarges the figure; a driven
// window does none of it.
TEST(RealInput, DrivenWindowIgnoresThePointer) {
    NEED_DISPLAY();
    const Renderer& r = kRenderers[1];  // the pointer is the window's, not the renderer's
    for (bool driven : {false, true}) {
        SCOPED_TRACE(driven ? "driven" : "used by a person");
        struct Seen {
            bool pointer = false, hovered = false, tooltip = false, enlarged = false;
        };
        Seen on_button, on_figure;
        const Outcome o = use_window(
            r,
            [&](Person& p) {
                if (!p.wait_for([](const Value& s) { return idle(s) && has_figures(s); },
                                "the figures"))
                    return;
                const auto rest_on = [&](const std::string& name, Seen& seen) {
                    auto at = p.region(p.look(), name);
                    if (!at) return p.fail("no region " + name);
                    p.driver().move(at->x, at->y);
                    p.frames(3);
                    std::this_thread::sleep_for(300ms);  // a resting hand
                    p.frames(3);
                    {
                        std::lock_guard<std::mutex> hold(p.published().lock);
                        seen.pointer = p.published().pointer_valid;
                        seen.hovered = p.published().hovered;
                        seen.tooltip = p.published().tooltip;
                    }
                };
                rest_on("compute_button", on_button);
                rest_on("figure:1", on_figure);
                auto at = p.region(p.look(), "figure:1");
                if (at) p.driver().click(at->x, at->y);
                p.frames(4);
                on_figure.enlarged = !p.look().get("enlarged").is_null();
            },
            driven, "differential_equations/radiometric_age");
        std::vector<std::string> skipped;
        ASSERT_TRUE(check(r, o, skipped)) << skipped.front();
        EXPECT_EQ(on_button.pointer, !driven);
        EXPECT_EQ(on_button.hovered, !driven);
        EXPECT_EQ(on_button.tooltip, !driven) << "the Compute button's \"Ctrl+Enter\"";
        EXPECT_EQ(on_figure.hovered, !driven);
        EXPECT_EQ(on_figure.tooltip, !driven) << "the figure's caption";
        EXPECT_EQ(on_figure.enlarged, !driven) << "a click on the figure";
    }
}

}  // namespace VN_FILE_ID
}  // namespace
