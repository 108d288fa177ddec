// The Ask box typed into as a person does (keys through the X server, by the
// "person" of window_person.h): a sentence that is a command of the page on
// screen acts on the page and says what it did under the box, a command the
// page cannot do says why and stays in the box, and a question is read by
// the question reader as before.
//
// - AskBox.CommandsActAndQuestionsAreRead: on the radiometric-age page
//   "double T" doubles the half-life and the page stays; "switch to dark
//   mode" turns the theme dark; "open euler's method" opens the Euler page,
//   where "set h to 0.2 and n to 5" sets both and "set n to 3 V" is refused
//   with its reason; a question typed after them is read into its
//   capability.
//
// Run it alone with xvfb-run and --gtest_filter='AskBox.*'; set
// VELNOR_WINDOW_PICTURES to a folder for a picture of each step.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "base/json.h"
#include "need_display.h"
#include "vulkan_validation.h"
#include "window_person.h"

namespace {
namespace VN_FILE_ID {

using json::Value;
using window_person::idle;
using window_person::Outcome;
using window_person::Person;
using window_person::str;

// The value of an input on screen ("" when the page has no such input).
std::string input_value(const Value& snap, const std::string& symbol) {
    const Value& fields = snap.get("inputs").get("fields");
    if (!fields.is_array()) return "";
    for (const Value& f : fields.items())
        if (str(f.get("symbol")) == symbol) return str(f.get("value"));
    return "";
}

std::string open_key(const Value& snap) { return str(snap.get("capability").get("id")); }

// Types a sentence into the Ask box (which the click gives the keys) and
// presses Enter once the box holds it.
void type_in_ask_box(Person& p, const std::string& sentence) {
    if (!p.click_region("ask_box")) return;
    p.press("a", true);
    p.type(sentence);
    p.wait_for([&](const Value& s) { return str(s.get("ask").get("text")) == sentence; },
               "\"" + sentence + "\" to be typed");
    p.press("Return");
}

void walk(Person& p) {
    // The radiometric-age page at its worked example: T = 5730.
    if (!p.wait_for([](const Value& s) { return open_key(s) == "radiometric_age" && idle(s); },
                    "the radiometric-age page"))
        return;
    if (input_value(p.look(), "T") != "5730") p.fail("the worked example's T is not 5730");

    type_in_ask_box(p, "double T");
    p.wait_for(
        [](const Value& s) {
            return input_value(s, "T") == "11460" && str(s.get("ask").get("text")).empty();
        },
        "T to be doubled by \"double T\"");
    p.wait_idle("after \"double T\"");
    const Value doubled = p.look();
    if (open_key(doubled) != "radiometric_age")
        p.fail("\"double T\" left the radiometric-age page for " + open_key(doubled));
    if (doubled.get("reading").is_object() || doubled.get("not_read").is_object())
        p.fail("\"double T\" was read as a question");
    if (str(doubled.get("ask").get("note")) != "Done: set T 11460")
        p.fail("the note under the box is \"" + str(doubled.get("ask").get("note")) + "\"");
    if (!window_person::rect(doubled, "ask_note")) p.fail("no note is drawn under the Ask box");
    p.picture("ask_box_double_T");

    type_in_ask_box(p, "switch to dark mode");
    p.wait_for([](const Value& s) { return str(s.get("window").get("theme")) == "dark"; },
               "the theme to turn dark");
    p.wait_idle("after \"switch to dark mode\"");
    p.picture("ask_box_dark_mode");

    // The Euler page, opened by its name: two inputs set by one sentence,
    // and a unit refused.
    type_in_ask_box(p, "open euler's method");
    if (!p.wait_for([](const Value& s) { return open_key(s) == "euler_method" && idle(s); },
                    "the Euler page to open"))
        return;
    type_in_ask_box(p, "set h to 0.2 and n to 5");
    p.wait_for(
        [](const Value& s) { return input_value(s, "h") == "0.2" && input_value(s, "n") == "5"; },
        "h and n to be set");
    p.wait_idle("after setting h and n");

    type_in_ask_box(p, "set n to 3 V");
    p.wait_for(
        [](const Value& s) {
            return s.get("ask").get("note_refused").is_bool() &&
                   s.get("ask").get("note_refused").as_bool();
        },
        "\"set n to 3 V\" to be refused");
    const Value refused = p.look();
    if (str(refused.get("ask").get("note")) != "n is a pure number: it takes no unit (V)")
        p.fail("the refusal says \"" + str(refused.get("ask").get("note")) + "\"");
    if (str(refused.get("ask").get("text")) != "set n to 3 V")
        p.fail("the refused command left the box");
    if (input_value(refused, "n") != "5") p.fail("the refused command changed n");
    p.picture("ask_box_refused");

    // A question is still read by the question reader.
    const std::string question =
        "A sample keeps a fraction p = 0.25 of its radiocarbon (half-life T = 5730). How old is "
        "it?";
    type_in_ask_box(p, question);
    p.wait_for(
        [&](const Value& s) {
            return str(s.get("reading").get("question")) == question && idle(s) &&
                   open_key(s) == "radiometric_age";
        },
        "the question to be read as radiometric dating");
    if (!str(p.look().get("ask").get("note")).empty())
        p.fail("the note of the last command stayed after a question");
    p.picture("ask_box_question");
}

TEST(AskBox, CommandsActAndQuestionsAreRead) {
    NEED_DISPLAY();
    int started = 0;
    std::vector<std::string> skipped;
    for (const window_person::Renderer& r : window_person::kRenderers) {
        SCOPED_TRACE(r.name);
        window_person::WindowRun run;
        run.renderer = r;
        run.open = "differential_equations/radiometric_age";
        run.picture = std::string("ask_box_failure_") + r.name;
        const Outcome o = window_person::use_window(run, [](Person& p) {
            p.frames(2);
            walk(p);
        });
        if (!o.started) {
            skipped.push_back(std::string(r.name) + ": " + o.error);
            continue;
        }
        ++started;
        EXPECT_TRUE(o.error.empty()) << "the window on " << r.name << " failed: " << o.error;
        for (const std::string& e : o.errors) ADD_FAILURE() << r.name << ": " << e;
        for (const std::string& e : vulkan_validation::new_errors())
            ADD_FAILURE() << r.name << ": Vulkan validation error: " << e;
    }
    for (const std::string& s : skipped) std::cout << "[  NOTE    ] did not start: " << s << "\n";
    EXPECT_GT(started, 0) << "no renderer started";
}

}  // namespace VN_FILE_ID
}  // namespace
