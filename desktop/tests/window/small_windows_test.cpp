// Small windows and large scales used as a person uses them: clicks and keys
// sent through the X server (XTEST) to windows of 1024 x 640 and 800 x 600
// points, and to one of 1280 x 800 pixels at scales 1.5 and 2, where the
// navigation is hidden and the central view scrolls, by the "person" of
// window_person.h, who finds every place to click in the regions the screens
// drew.
//
// - SmallWindows.ClicksKeysAndTabs, per size: a click right after the first
//   frame (pressed and released at once), Ctrl+K and a search typed and
//   chosen, a click on each tab showing that tab's content, and a click on
//   an input after an answer turned into an error, with the inputs held in
//   place.
// - SmallWindows.DrivenRunReachesEveryInputAndTheFirstFigure: the program
//   driven over its control channel at scale 2 reaches every input and the
//   first figure with tab and scroll steps alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
    window_person::Outcome o = window_person::use_window(run, walk);
    if (!o.started)
        o.errors.push_back("the window did not start: " + o.error);
    else if (!o.error.empty())
        o.errors.push_back("the window failed: " + o.error);
    return o.errors;
}

constexpr Size kSizes[] = {
    {"1024x640", 1024.0f, 640.0f, 1.0f},
    {"800x600", 800.0f, 600.0f, 1.0f},
    {"1280x800 at scale 1.5", 1280.0f / 1.5f, 800.0f / 1.5f, 1.5f},
    {"1280x800 at scale 2", 640.0f, 400.0f, 2.0f},
};

constexpr const char* kOpen = "differential_equations/heat_equation_series";

// The first click: as soon as the window shows the theme switch, the pointer
// is moved there (a frame is drawn with it over the switch, as a hand does)
// and the button pressed and released at once, within one frame; the theme
// must change.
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
    p.wait_for([&](const Value& s) { return str(s.get("window").get("theme")) != before; },
               "the first click to switch the theme", 20s);
}

// Each tab clicked shows its content: its regions are on screen.
void every_tab(Person& p) {
    const std::pair<const char*, const char*> tabs[] = {
        {"tab:figures", "figure:"}, {"tab:explanation", "explanation"}, {"tab:inputs", "input:"}};
    p.wait_for([](const Value& s) { return idle(s) && s.get("figures").get("count").to_i64() > 0; },
               "the figures");
    for (const auto& [tab, content] : tabs) {
        // The tab strip may lie below the window's edge: the wheel brings it.
        for (int turn = 0; turn < 20 && !rect(p.look(), tab); ++turn) {
            const auto over = rect(p.look(), "answer");
            if (!over) break;
            p.driver().wheel(over->cx(), over->cy(), 2);
            p.frames(3);
        }
        if (!p.click_region(tab)) continue;
        p.wait_for([&](const Value& s) { return idle(s) && has_prefix(s, content); },
                   std::string("the content of ") + tab + " in view", 20s);
    }
}

// Ctrl+K opens the search wherever it is; the typed words go to it, not the
// Ask box, and Enter opens the first result.
void search_by_keys(Person& p) {
    p.press("k", true);
    p.type("logistic");
    if (!p.wait_for(
            [](const Value& s) {
                return str(s.get("search").get("text")) == "logistic" &&
                       !s.get("search").get("results").items().empty();
            },
            "the search box to hold \"logistic\" after Ctrl+K", 20s))
        return;
    const Value snap = p.look();
    if (!str(snap.get("ask").get("text")).empty())
        p.fail("the Ask box took the typed words: \"" + str(snap.get("ask").get("text")) + "\"");
    const std::string first = str(snap.get("search").get("results").items()[0].get("open"));
    p.press("Return");
    p.wait_for([&](const Value& s) { return str(s.get("capability").get("open")) == first; },
               "Enter to open the first result " + first, 20s);
    p.wait_idle("after the search");
}

// An input typed over with "abc" and Enter: the answer turns into an error,
// and the inputs stay where they were (2 pixels at most), so that a click on
// another input lands in it.
void input_after_error(Person& p) {
    if (!p.click_region("tab:inputs")) return;
    p.wait_for([](const Value& s) { return idle(s) && rect(s, "input:f") && rect(s, "input:L"); },
               "the inputs f and L in view", 20s);
    const Value before = p.look();
    const Box l = *rect(before, "input:L"), f = *rect(before, "input:f");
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
    const auto moved = rect(p.look(), "input:f");
    if (!moved || std::abs(moved->y - f.y) > 2.0)
        return p.fail("the input f moved from y " + std::to_string(f.y) + " to " +
                      (moved ? std::to_string(moved->y) : std::string("out of sight")));
    p.click(static_cast<int>(moved->x + moved->w * 0.62), moved->cy());
    p.press("a", true);
    p.type("x");
    p.wait_for(
        [](const Value& s) {
            for (const Value& v : s.get("inputs").get("fields").items())
                if (str(v.get("symbol")) == "f") return str(v.get("value")) == "x";
            return false;
        },
        "the click after the error to type into f", 20s);
}

TEST(SmallWindows, ClicksKeysAndTabs) {
    NEED_DISPLAY();
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.name);
        const std::vector<std::string> errors = use_window(size, kOpen, [](Person& p) {
            first_click(p);
            every_tab(p);
            input_after_error(p);
            search_by_keys(p);
        });
        for (const std::string& e : errors) ADD_FAILURE() << size.name << ": " << e;
    }
}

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

}  // namespace VN_FILE_ID
}  // namespace
