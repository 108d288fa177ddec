// The window used as a person uses it: clicks, wheel turns, keys and typed
// text sent through the X server (XTEST), never through the control channel,
// on every renderer that starts, by the "person" of window_person.h, who
// finds every place to click in the regions the screens drew, not at fixed
// pixels.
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
// Run them alone with xvfb-run and --gtest_filter='RealInput.*' (docs/DEVELOPERS.md,
// "Tests with real input"). Vulkan runs under the Khronos validation layer
// (vulkan_validation.h).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "need_display.h"
#include "vulkan_validation.h"
#include "window_person.h"
#include "xtest_input.h"

namespace {
namespace VN_FILE_ID {

using namespace std::chrono_literals;
using json::Value;

using window_person::idle;
using window_person::kRenderers;
using window_person::NavRow;
using window_person::Outcome;
using window_person::Person;
using window_person::Renderer;
using window_person::str;

// The window on renderer r with `walk` as the person at it, once two frames
// were drawn; `automated` makes the window count as driven. On a failure the
// screen is saved as real_input_failure_{renderer}.png.
Outcome use_window(const Renderer& r, const std::function<void(Person&)>& walk,
                   bool automated = false, std::optional<std::string> open = std::nullopt) {
    window_person::WindowRun run;
    run.renderer = r;
    run.automated = automated;
    run.open = std::move(open);
    run.picture = std::string("real_input_failure_") + r.name;
    return window_person::use_window(run, [&](Person& p) {
        p.frames(2);
        walk(p);
    });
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
        p.click(static_cast<int>(x + w * 0.62), static_cast<int>(y + h / 2));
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
