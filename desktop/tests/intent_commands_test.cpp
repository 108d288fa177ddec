// The command reader's window commands, compute and reset phrases, tabs,
// waits, scrolling and resizing, read as whole sentences on snapshots.
#include "intent/intent_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intent/intent_words.h"
#include "intent_fixtures.h"

namespace {
namespace VN_FILE_ID {

namespace fx = intent_fixtures;

// The plan as one text: actions joined by "; ", then " / say: {}" when it
// has a say text; or "error: {}".
std::string read(std::string_view sentence, const json::Value& snapshot) {
    // A failed reading becomes text with an "error: " prefix, so one table can hold plans and
    // refusals side by side and compare both as plain strings.
    intent::CommandResult r = intent::read_command(sentence, snapshot);
    if (!r.ok()) return "error: " + r.error();
    std::string out;
    // The separator goes in only once something has been written, so the first action has no "; "
    // before it. The actions "home" and "screenshot screenshot-answer.png answer" become "home;
    // screenshot screenshot-answer.png answer".
    for (const std::string& t : fx::texts(r.value())) out += (out.empty() ? "" : "; ") + t;
    // A plan may carry a say text and no action at all, as "back" does on the home page. It then
    // starts with "say: " and has no leading slash.
    if (r.value().say) out += (out.empty() ? "say: " : " / say: ") + *r.value().say;
    return out;
}

// Both members are views and own nothing, so the text behind them must outlive the table. String
// literals do; a computed text has to be kept in a named string.
struct Case {
    std::string_view sentence, want;
};

void check(const json::Value& snapshot, std::span<const Case> cases) {
    for (const Case& c : cases) {
        // The rows share one EXPECT_EQ, so a failure would not tell which row broke. The trace
        // adds the sentence to the message, and since EXPECT does not stop the test the remaining
        // rows still run.
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(read(c.sentence, snapshot), c.want);
    }
}

TEST(IntentCommands, WindowCommandsOnACapability) {
    json::Value logistic = fx::parse(fx::kLogistic);
    // Expected waits are in milliseconds, and a bare number counts as seconds: "wait 2" gives 2000
    // and "wait 2.5 seconds" gives 2500, while "wait 500 ms" stays 500. So "wait 601" is one
    // second over the limit of 10 minutes (600 seconds) and is refused.
    const Case kCases[] = {
        {"close the window", "quit"},
        {"go home", "home"},
        {"take me back to the start", "home"},
        {"start page", "home"},
        {"open the menu", "nav show"},
        {"close the sidebar", "nav hide"},
        {"toggle the navigation", "nav toggle"},
        {"switch the sidebar", "nav toggle"},
        {"dark mode", "theme dark"},
        {"switch to light mode", "theme light"},
        {"turn dark mode off", "theme light"},
        {"toggle the theme", "theme toggle"},
        {"the other theme", "theme toggle"},
        {"white", "theme light"},
        {"dark blue", "theme dark"},
        {"show the about box", "about"},
        {"copy the answer", "copy answer"},
        {"take a screenshot", "screenshot screenshot.png"},
        {"screenshot the answer", "screenshot screenshot-answer.png answer"},
        {"take a screenshot of the whole window as all.png", "screenshot all.png"},
        {"take a picture", "screenshot screenshot.png"},
        {"screenshot figure 2", "screenshot screenshot-figure-2.png figure:2"},
        {"screenshot the search", "screenshot screenshot-search-box.png search_box"},
        {"screenshot the kitchen sink",
         "error: no part of the window is called \"the kitchen sink\"; a picture can show the "
         "window, the answer, the inputs, the figures, one figure or the explanation"},
        {"back", "open differential_equations"},
        {"never mind",
         "error: nothing to close: no figure is enlarged and the About box is not open"},
        {"close the banner", "error: no question's banner is on screen"},
        {"compute the answer", "compute"},
        {"go", "compute"},
        {"go back to the worked example", "reset"},
        {"explain this", "tab explanation / say: The population grows towards K."},
        {"show me the figures please", "tab figures"},
        {"wait", "wait idle"},
        {"wait until done", "wait idle"},
        {"wait 2", "wait 2000"},
        {"wait 500 ms", "wait 500"},
        {"wait 2.5 seconds", "wait 2500"},
        {"wait 601", "error: a wait is at most 10 minutes"},
        {"wait 11 minutes", "error: a wait is at most 10 minutes"},
        {"scroll down", "scroll inputs 300"},
        {"page up", "scroll inputs -300"},
        {"scroll the explanation to the bottom", "scroll explanation bottom"},
        {"scroll to the top of the list", "scroll navigation top"},
        {"resize the window to 1600 by 1000", "resize 1600x1000"},
        {"window size 1600x1000", "resize 1600x1000"},
        {"resize to 100 by 100", "error: 100x100: the window is between 640x480 and 7680x4320"},
    };
    // The rows are independent. Each sentence is read against the same unchanged snapshot, so
    // "close the window" in the first row has no effect on the rows after it.
    check(logistic, kCases);
}

TEST(IntentCommands, WindowCommandsAtHome) {
    json::Value home = fx::parse(fx::kHome);
    // This is a named string because the rows below hold views into it. It has to live until
    // check() has run.
    std::string no_capability = "error: no capability is open (open one first)";
    const Case kCases[] = {
        {"reset", no_capability},
        {"explain this", no_capability},
        {"copy the answer", "error: there is no answer to copy (open a capability first)"},
        {"back", "say: This is the home page already."},
        {"scroll down", "scroll home 300"},
        {"screenshot the answer", "error: the answer is not on screen now"},
        {"go home and screenshot the answer", "home; screenshot screenshot-answer.png answer"},
    };
    check(home, kCases);
    // Swapping in rectangles that include a "capability:" entry turns the home page into a model
    // page. The same words then read differently: "back" goes home instead of saying it is there
    // already, and scrolling names "model" instead of "home".
    json::Value model_page = fx::with(fx::kHome, "rects", fx::kModelPageRects);
    EXPECT_EQ(read("back", model_page), "home");
    EXPECT_EQ(read("scroll down", model_page), "scroll model 300");
    // The fixture has null for "about". An object in its place stands for an open About box, which
    // gives "never mind" something to close.
    json::Value about = fx::with(fx::kHome, "about", R"({"title": "VELNOR", "version": "1.5.0"})");
    EXPECT_EQ(read("never mind", about), "close");
    json::Value banner =
        fx::with(fx::kHome, "not_read", R"({"question": "q", "message": "m", "closest": []})");
    // With a banner on screen the general phrase and the one naming the banner lead to the same
    // action. It is "close reading", not the plain "close" that the About box gets.
    EXPECT_EQ(read("never mind", banner), "close reading");
    EXPECT_EQ(read("close the banner", banner), "close reading");
}

TEST(IntentCommands, ScreenshotOfTheEnlargedFigure) {
    json::Value enlarged = fx::with(fx::kLogistic, "enlarged",
                                    R"({"index": 2, "of": 2, "title": "t", "caption": ""})");
    // This replaces the whole "rects" member, so "figure:2" no longer has a rectangle and
    // "enlarged_figure" is the one part left. A picture of figure 2 must therefore be taken of the
    // enlarged figure.
    enlarged.set("rects", fx::parse(R"({"enlarged_figure": [0, 0, 10, 10]})"));
    EXPECT_EQ(read("screenshot figure 2", enlarged),
              "screenshot screenshot-enlarged-figure.png enlarged_figure");
    EXPECT_EQ(read("close", enlarged), "close");
}

TEST(IntentCommands, PhrasesThatAreNotCommands) {
    // Each is left to the next recogniser (and in the end not understood).
    for (std::string_view s :
         {"show or hide the sidebar", "a very dark plot here", "switch the figure mode", "hold on",
          "wait a moment", "compute the answers"}) {
        SCOPED_TRACE(s);
        // The sentence is split once and the same words go to four readers, each of which must
        // decline them. Near misses matter here: "compute the answers" differs from the command
        // "compute the answer" by one letter, and "show or hide the sidebar" asks for two opposite
        // things.
        auto words = intent::split_words(s);
        // NotMine differs from a Message: it passes the clause on to other readers, while a
        // Message reports a problem to the user. A reader that answered these phrases with a
        // Message would keep the others from trying them.
        EXPECT_TRUE(std::holds_alternative<intent::NotMine>(intent::read_nav(words)));
        EXPECT_TRUE(std::holds_alternative<intent::NotMine>(intent::read_theme(words)));
        EXPECT_TRUE(std::holds_alternative<intent::NotMine>(intent::read_wait(words)));
        // The text "capability" is the view of a page with a capability open. The phrase is thus
        // declined for its words and not because there is nothing to compute or reset.
        EXPECT_TRUE(std::holds_alternative<intent::NotMine>(
            intent::read_reset_or_compute(words, "capability")));
    }
    // The word "start" alone is too little to mean the home page, although "start page" is read as
    // "home".
    EXPECT_TRUE(
        std::holds_alternative<intent::NotMine>(intent::read_home(intent::split_words("start"))));
    // An empty context is enough, because the phrase has no verb. "take a picture" is a command,
    // "a picture" is not.
    intent::ScreenContext none;
    EXPECT_TRUE(std::holds_alternative<intent::NotMine>(
        intent::read_screenshot(intent::split_words("a picture"), none)));
}

}  // namespace VN_FILE_ID
}  // namespace
