/*
 * Checks how a question's reading is presented: which other readings are offered, which word leads
 * it, when its message shows and how another reading is labelled. The cases build readings by hand
 * and pass them straight to the functions, so no window or worker is needed.
 */
#include "ui/app_reading.h"

#include <gtest/gtest.h>

namespace {
namespace VN_FILE_ID {

search::SearchResult choice(std::string key, std::string model = "differential_equations") {
    search::SearchResult r;
    r.key = key;
    r.name = key + " name";
    r.model = std::move(model);
    r.model_display = "Other Model";
    return r;
}

TEST(Reading, OtherReadingsLeaveOutTheOpenOne) {
    search::QuestionReading r;
    r.capability = choice("a");
    r.alternatives = {choice("b"), choice("c")};
    auto others = app::other_readings(r, "differential_equations", "b");
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0]->key, "a");
    EXPECT_EQ(others[1]->key, "c");
    // Model and key must both match to leave a reading out: key "a" exists, but not under "other",
    // so all three remain.
    EXPECT_EQ(app::other_readings(r, "other", "a").size(), 3u);
}

TEST(Reading, LeadWordByOutcome) {
    struct Case {
        const char* outcome;
        bool answered, open;
        const char* lead;
    };
    // "Closest match" needs all three: an outcome other than solved, no answer, and open set. The
    // last three rows each break one of these.
    constexpr Case kCases[] = {
        {"NEEDS_INPUT", false, true, "Closest match"},
        {"AMBIGUOUS", false, true, "Closest match"},
        {"", false, true, "Closest match"},
        {"SOLVED", false, true, "Read as"},
        {"NEEDS_INPUT", true, true, "Read as"},
        {"NEEDS_INPUT", false, false, "Read as"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.outcome);
        search::QuestionReading r;
        r.outcome = engine::outcome_of(c.outcome);
        r.answered = c.answered;
        EXPECT_EQ(app::reading_lead_word(r, c.open), c.lead);
    }
}

TEST(Reading, MessageHiddenWhenTheUnsolvedResultSaysTheSame) {
    search::QuestionReading r;
    r.message = "The speed is missing.";
    app::OpenCapability cap;
    EXPECT_TRUE(app::reading_message_shown(r, true, cap));  // no result yet
    compute::ComputeResult res;
    // The surrounding spaces and line break differ on purpose: the comparison ignores them.
    res.message = "  The speed is missing.\n";
    cap.result = res;
    EXPECT_FALSE(app::reading_message_shown(r, true, cap));
    // The texts still match, but only an unsolved result hides the message.
    cap.result->solved = true;
    EXPECT_TRUE(app::reading_message_shown(r, true, cap));
    EXPECT_FALSE(app::reading_message_shown(r, false, cap));
    r.answered = true;
    EXPECT_FALSE(app::reading_message_shown(r, true, cap));
}

TEST(Reading, LabelNamesAnotherModel) {
    // The model's display name is added only when the reading's model differs from the given one.
    EXPECT_EQ(app::other_reading_label(choice("a"), "differential_equations"), "a name");
    EXPECT_EQ(app::other_reading_label(choice("a", "mech"), "differential_equations"),
              "a name \u00b7 Other Model");
}

}  // namespace VN_FILE_ID
}  // namespace
