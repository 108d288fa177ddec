// The control channel: the reader thread's lines, its limits, and a control
// line read as a step.
#include "automation/control_channel.h"

#include <gtest/gtest.h>

#include <sstream>

#include "automation/step_forms.h"

namespace {
namespace VN_FILE_ID {

using automation::ControlTake;

// Runs the reader over a text in memory and then drains the channel, so that a test sees all
// messages of an input in order. The reader owns the sending end and has returned before the first
// take; after its lines the channel therefore reports the end of the input. The loop goes on over
// good and refused lines and stops at anything else, which is kept as the last element. The other
// tests look at the bare channel and at how one line is read as a step.
std::vector<ControlTake> read_all(const std::string& input, int* repaints) {
    std::istringstream in(input);
    auto [tx, rx] = threads::channel<automation::ControlMessage>();
    automation::read_control_lines(in, std::move(tx), [repaints] { ++*repaints; });
    std::vector<ControlTake> out;
    for (;;) {
        ControlTake t = automation::take_control_line(rx);
        out.push_back(t);
        if (!std::holds_alternative<automation::ControlText>(t) &&
            !std::holds_alternative<automation::BadLine>(t))
            break;
    }
    return out;
}

std::string text_of(const ControlTake& t) {
    if (const auto* l = std::get_if<automation::ControlText>(&t)) return l->line;
    return "<not a line>";
}

TEST(ControlChannel, LinesLineEndsAndTheEnd) {
    int repaints = 0;
    // The CR before a line feed is cut off, empty and blank lines are passed on as they are, and
    // the last line counts without a line feed. That makes five lines, and the end of the input is
    // the sixth element.
    auto got = read_all("compute\r\n\n  \nopen m\nlast", &repaints);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(text_of(got[0]), "compute");
    EXPECT_EQ(text_of(got[1]), "");
    EXPECT_EQ(text_of(got[2]), "  ");
    EXPECT_EQ(text_of(got[3]), "open m");
    EXPECT_EQ(text_of(got[4]), "last");
    EXPECT_TRUE(std::holds_alternative<automation::InputEnded>(got[5]));
    EXPECT_EQ(repaints, 6);  // one per line and one at the end
}

TEST(ControlChannel, RefusedLinesAreRepliedNotDropped) {
    int repaints = 0;
    // Ten bytes over the limit, enough to be refused without the test depending on what happens at
    // the exact limit.
    const std::string long_line(automation::kMaxLineBytes + 10, 'a');
    auto got = read_all("bad \xff\xfe line\n" + long_line + "\ncompute\n", &repaints);
    ASSERT_EQ(got.size(), 4u);
    const auto* bad = std::get_if<automation::BadLine>(&got[0]);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->message, "the line is not UTF-8 text");
    // Each of the two bytes that are not UTF-8 is replaced by the character U+FFFD, three bytes
    // long, so the reply itself is valid text.
    EXPECT_EQ(bad->line, "bad \xEF\xBF\xBD\xEF\xBF\xBD line");
    const auto* too_long = std::get_if<automation::BadLine>(&got[1]);
    ASSERT_TRUE(too_long);
    EXPECT_EQ(too_long->message, "the line is longer than 1048576 bytes");
    // The reply quotes only a short piece of the line and does not send a megabyte back.
    EXPECT_LT(too_long->line.size(), 100u);
    EXPECT_EQ(text_of(got[2]), "compute");  // the input goes on after both
}

TEST(ControlChannel, NothingYetAndGoneSenders) {
    auto [tx, rx] = threads::channel<automation::ControlMessage>();
    // An empty channel whose sender still exists means nothing yet, which a caller must not take
    // for the end.
    EXPECT_TRUE(std::holds_alternative<automation::NoLine>(automation::take_control_line(rx)));
    { auto gone = std::move(tx); }
    // The sender was moved into a block and destroyed at its end, so the same empty channel now
    // reports that the input has ended.
    EXPECT_TRUE(std::holds_alternative<automation::InputEnded>(automation::take_control_line(rx)));
}

TEST(ControlChannel, LinesAsSteps) {
    struct Case {
        std::string line;
        const char* text_form;  // empty: an error starting with `error`
        const char* error;
    };
    // A line may be the plain text of a step, a JSON object or a JSON string that holds such a
    // text. The 300 open brackets must come back as an error, however deep they nest. Limits are
    // checked by value and not by spelling: 6.00001e5 is 600001, one over the most allowed, and is
    // refused like the plain digits.
    const Case cases[] = {
        {"compute", "compute", ""},
        {"{\"action\": \"set\", \"input\": \"T\", \"value\": \"5730\"}", "set T 5730", ""},
        {"\"open differential_equations\"", "open differential_equations", ""},
        {"{\"action\": ", "", "not valid JSON: "},
        {"fly", "", "unknown action \"fly\""},
        {"{\"action\": " + std::string(300, '['), "", "not valid JSON: "},
        // A wait's "ms" in digits; mend: a number in any form that lies
        // outside 0 to 600000 is refused, and so is one that is no whole
        // number of milliseconds: neither is read as a wait until idle.
        {R"({"action": "wait", "ms": 600000})", "wait 600000", ""},
        {R"({"action": "wait", "ms": 1.5})", "",
         "\"ms\" is a whole number of milliseconds, 0 to 600000"},
        {R"({"action": "wait", "ms": 600001})", "", "wait at most 600000 ms"},
        {R"({"action": "wait", "ms": 1e308})", "", "wait at most 600000 ms"},
        {R"({"action": "wait", "ms": 6.00001e5})", "", "wait at most 600000 ms"},
        {R"({"action": "wait", "ms": -5})", "", "wait at least 0 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        auto a = automation::read_control_step(c.line);
        if (*c.text_form) {
            ASSERT_TRUE(a.ok()) << a.error();
            EXPECT_EQ(action::action_to_text(a.value()), c.text_form);
            // A step from the control channel has its wait flag set, whichever of the forms it was
            // written in.
            EXPECT_TRUE(a.value().wait);
        } else {
            ASSERT_FALSE(a.ok());
            // Only the beginning is compared, because the JSON parser's own words follow the
            // prefix.
            EXPECT_EQ(a.error().rfind(c.error, 0), 0u) << a.error();
        }
    }
}

}  // namespace VN_FILE_ID
}  // namespace
