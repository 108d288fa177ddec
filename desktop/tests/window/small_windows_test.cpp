// Small windows and large scales used as a person uses them: clicks, wheel
// turns and keys sent through the X server (XTEST) to windows of 1320 x 860,
// 1024 x 640 and 800 x 600 points, to one of 1280 x 800 pixels at scales 1.5
// and 2, and to the smallest window (640 x 480 pixels) at scale 2, where the
// navigation is hidden and the central view scrolls, by the "person" of
// window_person.h, who finds every place to click in the regions the screens
// drew.
//
// - SmallWindowWalk.ClicksKeysAndTabs, one test per size: a click right after the first
//   frame (pressed and released at once); About clicked with the pointer held
//   still, its window drawn within two frames; a click on an input after an
//   answer turned into an error, with the inputs held in place; a page
//   opened from the navigation and scrolled to its end; Ctrl+K and a search
//   typed over the last one, Enter opening the new page from its top with
//   the keys gone from the search box; a value typed into an input and
//   computed by Enter; each tab clicked twice, the tab row staying under the
//   pointer and the tab's content shown; the first figure enlarged over most
//   of the window, its picture filling the room the window leaves it, larger
//   than on the page and drawn for its size; a question asked and Alt+Left
//   (the page before it again), a value typed and Alt+Left (back again); and
//   every capability row of the home page reached with the wheel. With
//   VELNOR_WINDOW_PICTURES naming a folder, a picture of each
//   step is saved there (and VELNOR_WINDOW_THEME=dark walks the dark theme).
// - SmallWindows.DrivenRunReachesEveryInputAndTheFirstFigure: the program
//   driven over its control channel at scale 2 reaches every input and the
//   first figure with tab and scroll steps alone.
// - SmallWindows.DrivenRunOpensEachPageFromItsTop: over the control channel
//   at scale 2, a capability opened after another was scrolled shows its
//   answer where a fresh start shows it, an enlarged figure takes most of
//   the window, and the heat equation's first figure enlarged takes 75 % of
//   the width or 65 % of the height below the top bar, larger than on the
//   page; DrivenRunEnlargesAFigureBeyondThePage checks that at 1024 x 640.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"
#include "need_display.h"
#include "window_person.h"

namespace {
namespace VN_FILE_ID {

using namespace std::chrono_literals;
using json::Value;

// A window size in points and the scale it is drawn at.
struct Size {
    const char* name;
    float width, height;  // in points at scale 1, the window's inner size in pixels / scale
    float scale;
};

using window_person::Box;
using window_person::has_prefix;
using window_person::idle;
using window_person::Person;
using window_person::rect;
using window_person::str;

// Runs the window at `size` (on the gl renderer) with `walk` as the person at
// it; the walk ends by asking the window to close. The failures found are
// returned; a window that could not start is a failure too. A click sends
// the move, press and release at once.
std::vector<std::string> use_window(const Size& size, std::optional<std::string> open,
                                    const std::function<void(Person&)>& walk) {
    window_person::WindowRun run;
    run.width = size.width;
    run.height = size.height;
    run.scale = size.scale;
    run.open = std::move(open);
    run.hand_rests = false;
    const char* theme = std::getenv("VELNOR_WINDOW_THEME");
    run.dark = theme && std::string(theme) == "dark";
    // The screen at the first failure, beside the test program.
    run.picture = "small_window_failed_";
    for (const char c : std::string(size.name)) run.picture += std::isalnum(c) ? c : '_';
    window_person::Outcome o = window_person::use_window(run, walk);
    if (!o.started)
        o.errors.push_back("the window did not start: " + o.error);
    else if (!o.error.empty())
        o.errors.push_back("the window failed: " + o.error);
    return o.errors;
}

// The window's own least size (640 x 480 pixels) holds the smallest: a
// window asked for at 640 x 400 pixels at scale 2 opens at 320 x 240 points.
constexpr Size kSizes[] = {
    {"1320x860", 1320.0f, 860.0f, 1.0f},
    {"1024x640", 1024.0f, 640.0f, 1.0f},
    {"800x600", 800.0f, 600.0f, 1.0f},
    {"1280x800 at scale 1.5", 1280.0f / 1.5f, 800.0f / 1.5f, 1.5f},
    {"1280x800 at scale 2", 640.0f, 400.0f, 2.0f},
    {"640x400 at scale 2", 320.0f, 200.0f, 2.0f},
};

constexpr const char* kOpen = "differential_equations/heat_equation_series";

// The size being walked, which names the pictures of its steps.
std::string g_walking;

// A picture of a step (see Person::picture).
void shot(Person& p, const std::string& step) { p.picture(g_walking + " " + step); }

// The window's size in pixels, from the snapshot.
std::pair<double, double> window_pixels(const Value& snap) {
    const Value& w = snap.get("window");
    const double ppp = w.get("pixels_per_point").to_f64().value_or(1.0);
    return {w.get("width").to_f64().value_or(0.0) * ppp,
            w.get("height").to_f64().value_or(0.0) * ppp};
}

// The first click: as soon as the window shows the theme switch, the pointer
// is moved there (a frame is drawn with it over the switch, as a hand does)
// and the button pressed and released at once, within one frame; the theme
// must change. The walk goes on in the theme it began with: a second click
// switches it back.
void first_click(Person& p) {
    // The first frame's snapshot holds what that frame drew once the next
    // one starts: the first frames that show the switch.
    Value first;
    if (!p.wait_for(
            [&](const Value& s) { return (first = s, rect(s, "theme_button").has_value()); },
            "the theme switch on screen", 20s))
        return;
    const auto at = rect(first, "theme_button");
    const std::string before = str(first.get("window").get("theme"));
    p.driver().set_pause([&p] { p.frames(1); });
    p.driver().click(at->cx(), at->cy());
    p.driver().set_pause(nullptr);
    if (!p.wait_for([&](const Value& s) { return str(s.get("window").get("theme")) != before; },
                    "the first click to switch the theme", 20s))
        return;
    p.click_region("theme_button");
    p.wait_for([&](const Value& s) { return str(s.get("window").get("theme")) == before; },
               "a second click to switch the theme back", 20s);
}

bool input_in_view(Person& p, const std::string& symbol);

// About clicked on a fresh start with the pointer held still (moved, pressed
// and released at once): the About window is drawn within two frames of the
// frame that took the click, without a frame asked for by anything else.
void about_at_once(Person& p) {
    p.wait_idle("before clicking About");
    const auto at = rect(p.look(), "about_button");
    if (!at) return p.fail("no About button on screen");
    {
        std::lock_guard<std::mutex> hold(p.published().lock);
        if (p.published().first_seen.count("about"))
            return p.fail("the About window was drawn before it was clicked");
    }
    std::uint64_t before = 0;
    {
        std::lock_guard<std::mutex> hold(p.published().lock);
        before = p.published().taken;
    }
    p.driver().click(at->cx(), at->cy());
    if (!p.wait_quietly(
            [&](const window_person::Published& pub) {
                return pub.taken > before && pub.first_seen.count("about");
            },
            "the About window", 30s))
        return;
    std::uint64_t took = 0, seen = 0;
    {
        std::lock_guard<std::mutex> hold(p.published().lock);
        took = p.published().taken_frame;
        seen = p.published().first_seen.at("about");
    }
    if (seen > took + 2)
        p.fail("the About window was drawn " + std::to_string(seen - took) +
               " frames after the frame that took the click");
    p.frames(2);  // the frame checked is on the screen for its picture
    shot(p, "0 about");
    p.press("Escape");
    p.wait_for([](const Value& s) { return idle(s) && !rect(s, "about"); },
               "Escape to close the About window", 20s);
}

// Alt+Left while a text field has the keys goes back: once a question typed
// into the Ask box and sent with Enter has opened the capability it was
// read as (the box keeps the keys), and once a value has been typed into an
// input (no Enter: the field keeps the keys).
void back_from_fields(Person& p) {
    const auto open_now = [&p] { return str(p.look().get("capability").get("open")); };
    const std::string before = open_now();
    p.press("l", true);
    const std::string q = "how long does it take to double at a growth rate of 5 percent";
    p.type(q);
    p.press("Return");
    if (!p.wait_for(
            [&](const Value& s) {
                return idle(s) && str(s.get("capability").get("open")) ==
                                      "differential_equations/doubling_time";
            },
            "the question to open the doubling time", 60s))
        return;
    shot(p, "9 asked");
    p.press("Left", false, false, true);
    if (!p.wait_for(
            [&](const Value& s) {
                return idle(s) && str(s.get("capability").get("open")) == before;
            },
            "Alt+Left after the question to show " + before + " again", 30s))
        return;
    shot(p, "10 back after the question");
    // A value typed into an input of this page; Alt+Left shows the page
    // before it.
    // The narrow layout shows the inputs behind their tab (another tab may
    // be chosen, and the tabs out of view).
    if (str(p.look().get("capability").get("layout")) == "narrow") {
        if (!p.reveal("tab:inputs")) return p.fail("the inputs' tab never came into view");
        if (!p.click_region("tab:inputs")) return;
    }
    p.wait_idle("with the inputs shown");
    if (!p.reveal("input:")) return p.fail("no input came into view");
    std::string symbol;
    const Value shown = p.look();  // kept: the loop walks its members
    for (const json::Member& m : shown.get("rects").members())
        if (m.key.starts_with("input:")) {
            symbol = m.key.substr(6);
            break;
        }
    if (symbol.empty() || !input_in_view(p, symbol)) return p.fail("no input to type into");
    const Box in = *rect(p.look(), "input:" + symbol);
    p.click(static_cast<int>(in.x + in.w * 0.62), in.cy());
    p.press("a", true);
    p.type("7");
    p.frames(3);
    p.press("Left", false, false, true);
    if (!p.wait_for(
            [&](const Value& s) {
                return idle(s) && str(s.get("capability").get("open")) != before;
            },
            "Alt+Left in the input " + symbol + " to go back", 30s))
        return;
    shot(p, "11 back after typing");
}

// An input's row wholly in view (in a small window the wheel may leave it
// cut at an edge, where a click would miss its field): the wheel brings it
// into view, then a notch at a time nearer the middle.
bool input_in_view(Person& p, const std::string& symbol) {
    const std::string name = "input:" + symbol;
    if (!p.reveal(name)) {
        p.fail("the input " + symbol + " never came into view");
        return false;
    }
    for (int turn = 0; turn < 12; ++turn) {
        p.wait_idle("with " + name + " in view");
        const Value s = p.look();
        const auto row = rect(s, name);
        const double ppp = s.get("window").get("pixels_per_point").to_f64().value_or(1.0);
        if (row && row->h >= 31.0 * ppp) return true;
        const double middle = window_pixels(s).second / 2;
        const bool below = !row || row->cy() > middle;
        const Box over = row ? *row : *rect(s, "answer");
        p.driver().wheel(over.cx(), over.cy(), below ? 1 : -1);
        p.frames(3);
    }
    p.fail("the input " + symbol + " never came wholly into view");
    return false;
}

// An input typed over with "abc" and Enter: the answer turns into an error,
// and the inputs in view stay where they were (2 pixels at most), so that a
// click on another input lands in it.
void input_after_error(Person& p) {
    p.wait_for([](const Value& s) { return idle(s) && s.get("figures").get("count").to_i64() > 0; },
               "the figures");
    if (rect(p.look(), "tab:inputs") && !p.click_region("tab:inputs")) return;
    if (!input_in_view(p, "L")) return;
    const Value before = p.look();
    const double ppp = before.get("window").get("pixels_per_point").to_f64().value_or(1.0);
    std::map<std::string, Box> inputs;
    for (const json::Member& m : before.get("rects").members())
        if (m.key.starts_with("input:")) inputs[m.key] = *rect(before, m.key);
    const Box l = inputs.at("input:L");
    // The value field lies right of the label.
    p.click(static_cast<int>(l.x + l.w * 0.62), l.cy());
    p.press("a", true);
    p.type("abc");
    p.press("Return");
    if (!p.wait_for(
            [](const Value& s) {
                return idle(s) && str(s.get("answer").get("state")) == "refused";
            },
            "the answer to turn into an error", 20s))
        return;
    const Value after = p.look();
    std::string other;
    for (const auto& [name, box] : inputs) {
        const auto moved = rect(after, name);
        if (!moved || std::abs(moved->y - box.y) > 2.0)
            return p.fail("the " + name + " moved from y " + std::to_string(box.y) + " to " +
                          (moved ? std::to_string(moved->y) : std::string("out of sight")));
        // Another input whose whole row is in view.
        if (name != "input:L" && box.h >= 31.0 * ppp && (other.empty() || name == "input:f"))
            other = name;
    }
    if (other.empty()) {
        // A window too low for two rows: the one above L.
        p.driver().wheel(l.cx(), l.cy(), -1);
        p.frames(3);
        p.wait_idle("after a wheel turn");
        const Value turned = p.look();  // kept: the loop walks its members
        for (const json::Member& m : turned.get("rects").members())
            if (m.key.starts_with("input:") && m.key != "input:L" &&
                rect(turned, m.key)->h >= 31.0 * ppp)
                other = m.key;
        if (other.empty()) return p.fail("no input but L in view");
    }
    const Value after_turn = p.look();
    const Box o = *rect(after_turn, other);
    p.click(static_cast<int>(o.x + o.w * 0.62), o.cy());
    p.press("a", true);
    p.type("x");
    const std::string symbol = other.substr(6);
    p.wait_for(
        [&](const Value& s) {
            for (const Value& v : s.get("inputs").get("fields").items())
                if (str(v.get("symbol")) == symbol) return str(v.get("value")) == "x";
            return false;
        },
        "the click after the error to type into " + symbol, 20s);
}

// The page's name and answer are in view (a part of each at least).
bool title_and_answer(const Value& s) { return rect(s, "capability_name") && rect(s, "answer"); }

// Opens the capability from its row in the navigation, showing the panel
// with its button first where the window hides it (and hiding it again).
void open_from_navigation(Person& p, const std::string& key) {
    const bool hidden = !rect(p.look(), "navigation");
    if (hidden) {
        p.click_region("nav_button");
        if (!p.wait_for([](const Value& s) { return idle(s) && rect(s, "navigation"); },
                        "the navigation to show", 20s))
            return;
    }
    if (!p.open_from_navigation(key)) return;
    if (hidden) {
        p.click_region("nav_button");
        p.wait_for([](const Value& s) { return idle(s) && !rect(s, "navigation"); },
                   "the navigation to hide", 20s);
    }
    if (!p.wait_for([](const Value& s) { return idle(s) && title_and_answer(s); },
                    "the name and answer of " + key + " in view", 20s))
        return;
}

// The wheel turned down over the page until its view stops moving.
void scroll_to_the_end(Person& p) {
    std::map<std::string, float> last = p.scroll();
    for (int turn = 0; turn < 30; ++turn) {
        const auto over = rect(p.look(), "answer");
        if (!over) break;
        p.driver().wheel(over->cx(), over->cy(), 3);
        p.frames(3);
        p.wait_idle("after a wheel turn");
        const std::map<std::string, float> now = p.scroll();
        if (now == last) break;
        last = now;
    }
}

// Ctrl+K selects what the search box holds, so that the words typed replace
// it; Enter opens the first result from its top and the keys leave the
// search box.
void search_over_the_last(Person& p) {
    const auto search = [&p](const std::string& words) {
        p.press("k", true);
        p.type(words);
        return p.wait_for(
            [&](const Value& s) {
                return str(s.get("search").get("text")) == words &&
                       !s.get("search").get("results").items().empty();
            },
            "the search box to hold \"" + words + "\" after Ctrl+K", 20s);
    };
    if (!search("heat")) return;
    p.press("Return");
    if (!p.wait_for(
            [](const Value& s) { return idle(s) && s.get("view").as_string() == "capability"; },
            "Enter to open the first result for \"heat\"", 20s))
        return;
    scroll_to_the_end(p);
    if (!search("wave")) return;
    const Value snap = p.look();
    if (!str(snap.get("ask").get("text")).empty())
        p.fail("the Ask box took the typed words: \"" + str(snap.get("ask").get("text")) + "\"");
    const std::string first = str(snap.get("search").get("results").items()[0].get("open"));
    shot(p, "4 search typed over the last");
    p.press("Return");
    if (!p.wait_for(
            [&](const Value& s) {
                return str(s.get("capability").get("open")) == first &&
                       str(s.get("answer").get("state")) == "answer" && title_and_answer(s);
            },
            "Enter to open " + first + " with its name and answer in view", 60s))
        return;
    const std::map<std::string, float> offsets = p.scroll();
    for (const char* area : {"content", "answer", "inputs", "explanation"})
        if (auto it = offsets.find(area); it != offsets.end() && it->second != 0.0f)
            p.fail(std::string("the new page opened with ") + area + " scrolled by " +
                   std::to_string(it->second));
    // Keys typed now do not reach the search box.
    p.type("q");
    p.frames(3);
    const Value after = p.look();
    if (str(after.get("search").get("text")) != "wave")
        p.fail("the keys stayed in the search box: \"" + str(after.get("search").get("text")) +
               "\"");
}

// A value typed into the input c and Enter: the answer follows it.
void type_and_compute(Person& p) {
    if (rect(p.look(), "tab:inputs") && !p.click_region("tab:inputs")) return;
    if (!input_in_view(p, "c")) return;
    const Value before = p.look();
    const std::string answer = json::write(before.get("answer").get("values"));
    const Box c = *rect(before, "input:c");
    p.click(static_cast<int>(c.x + c.w * 0.62), c.cy());
    p.press("a", true);
    p.type("3");
    p.press("Return");
    p.wait_for(
        [&](const Value& s) {
            if (!idle(s) || str(s.get("answer").get("state")) != "answer") return false;
            for (const Value& v : s.get("inputs").get("fields").items())
                if (str(v.get("symbol")) == "c" && str(v.get("value")) != "3") return false;
            return json::write(s.get("answer").get("values")) != answer;
        },
        "Enter to compute the answer for c = 3", 20s);
}

// Each tab clicked twice: the row stays where it was (a pixel at most), and
// the tab's content is in view below it.
void tabs_twice(Person& p) {
    const std::pair<const char*, const char*> tabs[] = {
        {"tab:figures", "figure"}, {"tab:explanation", "explanation"}, {"tab:inputs", "inputs"}};
    const Value first = p.look();
    if (str(first.get("capability").get("layout")) == "wide") return;  // no tabs to click
    // The row in the upper half of the view, where the content below it
    // shows: the wheel brings it there from the page's top.
    const double height = window_pixels(first).second;
    int down = 1;  // out of sight, the row is looked for below, then above
    for (int turn = 0; turn < 40; ++turn) {
        const Value s = p.look();
        const auto row = rect(s, "tab:figures");
        if (row && row->y > 0.1 * height && row->y + row->h < 0.55 * height) break;
        std::optional<Box> over;
        for (const char* name : {"answer", "capability_name", "inputs", "figures", "explanation"})
            if ((over = rect(s, name))) break;
        if (!over) break;
        const auto offsets = p.scroll();
        p.driver().wheel(over->cx(), over->cy(), row ? (row->y < 0.1 * height ? -1 : 1) : down);
        p.frames(3);
        p.wait_idle("after a wheel turn");
        if (!row && p.scroll() == offsets) down = -down;
    }
    if (!has_prefix(p.look(), "tab:")) return p.fail("the tab row never came into view");
    for (const auto& [tab, content] : tabs) {
        if (!rect(p.look(), tab)) {
            if (std::string(tab) == "tab:inputs") continue;  // the wide layout's tabs
            p.fail(std::string("no ") + tab + " on screen");
            continue;
        }
        for (int click = 0; click < 2; ++click) {
            const Box at = *rect(p.look(), tab);
            p.click(at.cx(), at.cy());
            if (!p.wait_for([&](const Value& s) { return idle(s) && has_prefix(s, content); },
                            std::string("the content of ") + tab + " in view", 20s))
                break;
            const auto now = rect(p.look(), tab);
            if (!now || std::abs(now->y - at.y) > 1.0 || std::abs(now->x - at.x) > 1.0) {
                p.fail(std::string(tab) + " moved from y " + std::to_string(at.y) + " to " +
                       (now ? std::to_string(now->y) : std::string("out of sight")));
                break;
            }
        }
        shot(p, std::string("6 tab ") + (tab + 4));
    }
}

// The first figure enlarged: the window takes at least 80 % of the window's
// width and of the height below the top bar; Escape closes it.
void enlarge_first_figure(Person& p) {
    if (rect(p.look(), "tab:figures") && !p.click_region("tab:figures")) return;
    if (!p.reveal("figure:1")) return p.fail("the first figure never came into view");
    p.wait_idle("before enlarging");
    const auto page = rect(p.look(), "figure:1");
    if (!page) return p.fail("the first figure left the view");
    const Box on_page = *page;
    if (!p.click_region("figure:1")) return;
    if (!p.wait_for([](const Value& s) { return idle(s) && rect(s, "enlarged_figure"); },
                    "the first figure enlarged", 20s))
        return;
    const Value s = p.look();
    const auto [w, h] = window_pixels(s);
    const Box e = *rect(s, "enlarged");
    const double bar = rect(s, "top_bar") ? rect(s, "top_bar")->h : 0.0;
    if (e.w < 0.8 * w || e.h < 0.8 * (h - bar))
        p.fail("the enlarged figure's window is " + std::to_string(e.w) + " x " +
               std::to_string(e.h) + " in a window of " + std::to_string(w) + " x " +
               std::to_string(h));
    // The picture fills the room the window leaves it: the width inside its
    // margins (20 points at most), or the height down to its bottom margin
    // less the caption's two lines; larger than on the page.
    const double ppp = s.get("window").get("pixels_per_point").to_f64().value_or(1.0);
    const Box f = *rect(s, "enlarged_figure");  // the wait above found it
    const double inner_w = e.w - 2 * 20 * ppp, inner_bottom = e.y + e.h - 20 * ppp;
    const bool fills_width = f.w >= inner_w - 2;
    const bool fills_height = f.y + f.h >= inner_bottom - 44 * ppp;
    if (!fills_width && !fills_height)
        p.fail("the enlarged picture is " + std::to_string(f.w) + " x " + std::to_string(f.h) +
               " in a window of " + std::to_string(e.w) + " x " + std::to_string(e.h));
    if (f.w < 0.75 * w && f.h < 0.65 * (h - bar))
        p.fail("the enlarged picture is " + std::to_string(f.w) + " x " + std::to_string(f.h) +
               ", under 75 % of the width and 65 % of the height below the bar");
    if (f.w <= on_page.w)
        p.fail("the enlarged picture is " + std::to_string(f.w) + " wide, the page's " +
               std::to_string(on_page.w));
    // Drawn for its size: a picture at least as many pixels wide as it is
    // shown (within the 48-pixel steps of the rasters), and at least as wide
    // as the page's, so that its labels are at least as large.
    p.wait_quietly([&](const window_person::Published& pub) { return pub.enlarged_raster > 0; },
                   "the enlarged figure's own picture", 60s);
    std::uint32_t enlarged = 0, in_place = 0;
    {
        std::lock_guard<std::mutex> hold(p.published().lock);
        enlarged = p.published().enlarged_raster;
        in_place = p.published().in_place_raster;
    }
    if (enlarged + 1 < f.w || enlarged > f.w + 48 || enlarged < in_place)
        p.fail("the enlarged picture, " + std::to_string(f.w) + " pixels wide, was drawn " +
               std::to_string(enlarged) + " pixels wide (on the page " + std::to_string(in_place) +
               ")");
    for (const char* button : {"close_button", "next_button", "previous_button"}) {
        const auto b = rect(s, button);
        if (b && b->x < f.x + f.w && f.x < b->x + b->w && b->y < f.y + f.h && f.y < b->y + b->h)
            p.fail(std::string(button) + " covers the enlarged figure");
    }
    shot(p, "7 enlarged");
    p.press("Escape");
    p.wait_for([](const Value& v) { return idle(v) && !rect(v, "enlarged"); },
               "Escape to close the enlarged figure", 20s);
}

// The home page: the wheel over its topics brings every capability's row
// into view.
void every_home_row(Person& p) {
    if (!p.click_region("home_button")) return;
    if (!p.wait_for([](const Value& s) { return idle(s) && s.get("view").as_string() == "model"; },
                    "the home page", 20s))
        return;
    shot(p, "8 home");
    std::set<std::string> seen, all;
    const auto collect = [&](const Value& s) {
        for (const Value& t : s.get("model_page").get("topics").items())
            for (const Value& c : t.get("capabilities").items()) {
                all.insert(str(c.get("open")));
                if (c.get("visible").is_bool() && c.get("visible").as_bool())
                    seen.insert(str(c.get("open")));
            }
    };
    for (int turn = 0; turn < 120; ++turn) {
        const Value s = p.look();
        collect(s);
        if (!all.empty() && seen.size() == all.size()) break;
        const auto over = rect(s, "model") ? rect(s, "model") : rect(s, "model_header");
        if (!over) return p.fail("no part of the home page on screen");
        p.driver().wheel(over->cx(), over->cy(), 1);
        p.frames(3);
        p.wait_idle("after a wheel turn on the home page");
    }
    if (all.empty() || seen.size() != all.size())
        p.fail("the wheel reached " + std::to_string(seen.size()) + " of " +
               std::to_string(all.size()) + " capability rows of the home page");
}

// One test per size, so that the sizes can be walked side by side.
class SmallWindowWalk : public ::testing::TestWithParam<Size> {};

TEST_P(SmallWindowWalk, ClicksKeysAndTabs) {
    NEED_DISPLAY();
    const Size& size = GetParam();
    g_walking = size.name;
    const std::vector<std::string> errors = use_window(size, kOpen, [&](Person& p) {
        first_click(p);
        about_at_once(p);
        input_after_error(p);
        open_from_navigation(p, "bernoulli_equation");
        shot(p, "1 opened from the navigation");
        scroll_to_the_end(p);
        shot(p, "2 at its end");
        search_over_the_last(p);
        shot(p, "3 opened by the search");
        type_and_compute(p);
        shot(p, "5 computed");
        tabs_twice(p);
        enlarge_first_figure(p);
        back_from_fields(p);
        every_home_row(p);
    });
    for (const std::string& e : errors) ADD_FAILURE() << size.name << ": " << e;
}

// The size's name as a test name: letters, digits and underscores.
std::string size_test_name(const ::testing::TestParamInfo<Size>& info) {
    std::string name;
    for (const char c : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (c == '.')
            name += '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(EverySize, SmallWindowWalk, ::testing::ValuesIn(kSizes), size_test_name);

// ---------------------------------------------------------------------------
// A driven run
// ---------------------------------------------------------------------------

// The reply lines of a control run of the program with these steps.
std::vector<Value> control_run(const std::vector<std::string>& args,
                               const std::vector<std::string>& steps) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("velnor_small_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream in(dir / "steps.txt");
        for (const std::string& s : steps) in << s << "\n";
    }
    std::string command = "timeout 300 " VN_VELNOR " --control --out " + dir.string();
    for (const std::string& a : args) command += " " + a;
    command += " < " + (dir / "steps.txt").string() + " > " + (dir / "replies.txt").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<Value> out;
    std::ifstream replies(dir / "replies.txt");
    for (std::string line; std::getline(replies, line);) {
        auto v = json::parse(line);
        if (v.ok()) out.push_back(std::move(v).value());
    }
    std::filesystem::remove_all(dir);
    return out;
}

// The steps that enlarge the heat equation page's first figure: the state
// with the figure on the page, then with it enlarged.
const std::vector<std::string> kEnlargeHeat = {"open " + std::string(kOpen),
                                               "wait idle",
                                               "tab figures",
                                               "wait idle",
                                               "state",
                                               "enlarge 1",
                                               "wait idle",
                                               "state"};

// The replies to kEnlargeHeat, from `first`: the enlarged picture takes at
// least 75 % of the window's width or 65 % of the height below the top bar,
// and is larger than on the page.
void expect_enlarged_beyond_the_page(const std::vector<Value>& replies, std::size_t first) {
    ASSERT_GE(replies.size(), first + kEnlargeHeat.size());
    const Value& page = replies[first + 4].get("state");
    const Value& enlarged = replies[first + 7].get("state");
    const auto on_page = rect(page, "figure:1");
    const auto picture = rect(enlarged, "enlarged_figure");
    const auto bar = rect(enlarged, "top_bar");
    ASSERT_TRUE(on_page && picture && bar);
    const auto [w, h] = window_pixels(enlarged);
    EXPECT_TRUE(picture->w >= 0.75 * w || picture->h >= 0.65 * (h - bar->h))
        << picture->w << " x " << picture->h << " in " << w << " x " << h;
    EXPECT_GT(picture->w, on_page->w);
}

TEST(SmallWindows, DrivenRunReachesEveryInputAndTheFirstFigure) {
    NEED_DISPLAY();
    // The inputs card first, then the view scrolled down step by step; then
    // the figures tab.
    std::vector<std::string> steps = {"open " + std::string(kOpen), "wait idle", "tab inputs",
                                      "state"};
    for (int i = 0; i < 8; ++i) {
        steps.push_back("scroll content 120");
        steps.push_back("state");
    }
    steps.insert(steps.end(), {"scroll inputs top", "state", "tab figures", "wait idle", "state",
                               "figure 1", "state", "scroll content top", "state"});
    const std::vector<Value> replies = control_run({"--size", "1280x800", "--scale", "2"}, steps);
    ASSERT_EQ(replies.size(), steps.size());
    std::set<std::string> fields, seen;
    bool figure = false;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(steps[i]);
        EXPECT_TRUE(replies[i].get("ok").is_bool() && replies[i].get("ok").as_bool())
            << json::write(replies[i]);
        const Value& snap = replies[i].get("state");
        if (snap.is_null()) continue;
        for (const Value& f : snap.get("inputs").get("fields").items())
            fields.insert(str(f.get("symbol")));
        for (const json::Member& m : snap.get("rects").members()) {
            if (m.key.starts_with("input:")) seen.insert(m.key.substr(6));
            if (m.key == "figure:1") figure = true;
        }
    }
    EXPECT_FALSE(fields.empty());
    for (const std::string& f : fields)
        EXPECT_TRUE(seen.count(f)) << "input " << f << " never seen";
    EXPECT_TRUE(figure) << "the first figure was never on screen";
}

TEST(SmallWindows, DrivenRunOpensEachPageFromItsTop) {
    NEED_DISPLAY();
    const std::string laplace = "open differential_equations/laplace_transform";
    // A fresh start on the Laplace page; then another page scrolled far
    // down, the Laplace page opened after it, Back, and a figure enlarged.
    std::vector<std::string> steps = {laplace,     "wait idle",
                                      "state",     "open differential_equations/bernoulli_equation",
                                      "wait idle", "scroll content 3000",
                                      "state",     laplace,
                                      "wait idle", "state",
                                      "back",      "wait idle",
                                      "state",     "enlarge 1",
                                      "wait idle", "state"};
    // Then the heat equation's first figure enlarged beyond its size on the
    // page.
    const std::size_t heat = steps.size();
    steps.insert(steps.end(), kEnlargeHeat.begin(), kEnlargeHeat.end());
    const std::vector<Value> replies = control_run({"--size", "1280x800", "--scale", "2"}, steps);
    ASSERT_EQ(replies.size(), steps.size());
    for (std::size_t i = 0; i < replies.size(); ++i)
        EXPECT_TRUE(replies[i].get("ok").is_bool() && replies[i].get("ok").as_bool())
            << steps[i] << ": " << json::write(replies[i]);
    const auto at = [&](std::size_t i, const char* name) {
        return rect(replies[i].get("state"), name);
    };
    // The scrolled page shows its end, without its name.
    EXPECT_FALSE(at(6, "capability_name").has_value());
    // Opened after it, the Laplace page stands as a fresh start shows it.
    for (const char* region : {"capability_name", "answer"}) {
        SCOPED_TRACE(region);
        const auto fresh = at(2, region), after = at(9, region);
        ASSERT_TRUE(fresh.has_value());
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->x, fresh->x);
        EXPECT_EQ(after->y, fresh->y);
        EXPECT_EQ(after->h, fresh->h);
    }
    // Back shows the page left, as far down as it was.
    EXPECT_EQ(str(replies[12].get("state").get("capability").get("id")), "bernoulli_equation");
    EXPECT_FALSE(at(12, "capability_name").has_value());
    EXPECT_EQ(at(12, "inputs")->y, at(6, "inputs")->y);
    // The enlarged figure's window: at least 80 % of the window's width and
    // of the height below the top bar (1280 x 800 pixels, a 104-pixel bar).
    const auto enlarged = at(15, "enlarged");
    ASSERT_TRUE(enlarged.has_value());
    EXPECT_GE(enlarged->w, 0.8 * 1280.0);
    EXPECT_GE(enlarged->h, 0.8 * (800.0 - 104.0));
    expect_enlarged_beyond_the_page(replies, heat);
}

// Over the control channel at 1024 x 640 (at scale 2 it is the end of
// DrivenRunOpensEachPageFromItsTop).
TEST(SmallWindows, DrivenRunEnlargesAFigureBeyondThePage) {
    NEED_DISPLAY();
    const std::vector<Value> replies = control_run({"--size", "1024x640"}, kEnlargeHeat);
    ASSERT_EQ(replies.size(), kEnlargeHeat.size());
    for (std::size_t i = 0; i < replies.size(); ++i)
        EXPECT_TRUE(replies[i].get("ok").is_bool() && replies[i].get("ok").as_bool())
            << kEnlargeHeat[i] << ": " << json::write(replies[i]);
    expect_enlarged_beyond_the_page(replies, 0);
}

}  // namespace VN_FILE_ID
}  // namespace
