// The formula reader's wording tables and its first phase.
#include <gtest/gtest.h>

#include <cmath>

#include "ask/ask_formula.h"
#include "ask_fixtures.h"

namespace {
namespace VN_FILE_ID {

// Feeds small JSON wording tables and one-line questions through the reader's first phase, then
// checks the tags, notes and quantities that come out. A pack gets the fixture kinds and its terms
// from JSON text; phase turns those terms into tables, tokenizes the question and runs the phase
// on both. The joined helpers flatten notes into one string, so a comparison covers their order
// and number as well as their wording. The terms text has to be valid JSON, because its parsed
// value is taken without a check.
pack::Pack pack_with_terms(const char* terms) {
    pack::Pack p;
    ask_fixtures::add_kinds(p);
    p.terms = json::parse(terms).value();
    return p;
}

ask::Wording phase(const pack::Pack& p, std::string_view question) {
    ask::WordingTables tables = ask::read_wording_tables(p.terms);
    return ask::read_wording_phase(p, tables, ask::tokenize(question));
}

std::string joined(const std::vector<std::string>& texts) {
    std::string out;
    // The separator depends on the text so far, so an empty first entry leaves no trace, while an
    // empty later one does: "x" and "" give "x | ".
    for (const std::string& t : texts) out += (out.empty() ? "" : " | ") + t;
    return out;
}
std::string joined(const std::vector<ask::Doubt>& notes) { return joined(ask::doubt_texts(notes)); }

TEST(AskTerms, ReadingTheTables) {
    ask::WordingTables t = ask::read_wording_tables(json::parse(R"({
        "unsupported": ["a", 3, "b"], "sign": "not a list",
        "context": [{"phrase": "p"}, {"tag": 4}],
        "kind_tags": {"speed": "moving", "time": 5},
        "role_default_tags": ["x", null],
        "implied": [{"phrase": "from rest", "kind": "speed", "value": "zero"},
                    {"role": 7, "value": 2.5, "unit": "m"}]})")
                                                        .value());
    // An entry of the wrong type is dropped from this list, so 3 leaves no gap between "a" and
    // "b".
    EXPECT_EQ(joined(t.unsupported), "a | b");
    EXPECT_TRUE(t.sign.empty());
    ASSERT_EQ(t.context.size(), 2u);
    // A context entry with a missing or mistyped field is kept, with an empty string in that
    // field's place.
    EXPECT_EQ(t.context[0].tag, "");
    EXPECT_EQ(t.context[1].phrase, "");
    ASSERT_EQ(t.kind_tags.size(), 2u);
    EXPECT_EQ(t.kind_tags[1], std::make_pair(std::string("time"), std::string()));
    // Unlike the unsupported list, this one keeps its null as an empty string, which shows as the
    // trailing separator.
    EXPECT_EQ(joined(t.role_default_tags), "x | ");
    ASSERT_EQ(t.implied.size(), 2u);
    EXPECT_EQ(t.implied[0].role, "plain");
    // The text "zero" is no number and reads as NaN, which needs isnan because NaN equals nothing,
    // itself included.
    EXPECT_TRUE(std::isnan(t.implied[0].value));
    EXPECT_EQ(t.implied[1].role, "plain");
    EXPECT_EQ(t.implied[1].value, 2.5);
    EXPECT_TRUE(ask::read_wording_tables(json::Value::null()).implied.empty());
}

TEST(AskTerms, WordingNotes) {
    // A phrase needs its words side by side, so "per square unit" does not match "per unit". An
    // underscore in an entry matches a space in the question, and the note quotes the entry as the
    // table spells it. Entries of all three lists give the same sentence.
    pack::Pack p = pack_with_terms(R"({
        "unsupported": ["per unit", "rate_constant"],
        "sign": ["above", "upward"], "refine": ["downhill"]})");
    struct Case {
        const char* question;
        const char* notes;
    };
    constexpr Case kCases[] = {
        {"cost per unit", "the wording 'per unit' is not read by this reader"},
        {"cost per square unit", ""},
        {"the rate constant k", "the wording 'rate_constant' is not read by this reader"},
        // A one-word entry of 6 bytes or more matches as a word beginning.
        {"thrown upwards", "the wording 'upward' is not read by this reader"},
        {"an aboveground tank", ""},
        {"above the tank", "the wording 'above' is not read by this reader"},
        {"downhill [1, 2] and [3]",
         "the wording 'downhill' is not read by this reader | a list of values | a list of values"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.question);
        EXPECT_EQ(joined(phase(p, c.question).notes), c.notes);
    }
}

// The notes say by their kind which of them are about a wording left aside
// (these doubt every reading), whatever their sentences say.
TEST(AskTerms, WordingNotesAreToldByKind) {
    pack::Pack p = pack_with_terms(R"({"unsupported": ["downhill"],
        "context": [{"phrase": "steady state", "tag": "steady"}],
        "role_default_tags": ["steady"]})");
    ask::Wording w = phase(p, "downhill in steady state with [1, 2]");
    std::vector<ask::DoubtKind> kinds;
    for (const ask::Doubt& d : w.notes) kinds.push_back(d.kind);
    // The order is not that of the question: "steady state" stands before the list there, yet its
    // note comes last.
    EXPECT_EQ(kinds, (std::vector<ask::DoubtKind>{ask::DoubtKind::WordingUnread,
                                                  ask::DoubtKind::ListOfValues,
                                                  ask::DoubtKind::WordingSetsState}));
    std::vector<bool> wording;
    for (const ask::Doubt& d : w.notes) wording.push_back(ask::is_wording_doubt(d));
    EXPECT_EQ(wording, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(joined(w.notes),
              "the wording 'downhill' is not read by this reader | a list of values | the wording "
              "sets which state a stated quantity belongs to");
}

TEST(AskTerms, TagsAndRoleNotes) {
    pack::Pack p = pack_with_terms(R"({
        "context": [{"phrase": "steady state", "tag": "steady"}, {"phrase": "at rest"}],
        "kind_tags": {"speed": "moving", "number": "counted", "nowhere": "x"},
        "role_default_tags": ["moving", "steady", "moving"]})");
    ask::Wording w = phase(p, "In steady state at rest a car moves at 3 km/h for 2 laps.");
    // The phrase without a tag puts an empty tag in the set, and the stated 3 km/h brings in
    // "moving" through its kind.
    EXPECT_EQ(w.tags, (std::set<std::string>{"", "steady", "moving"}));
    // There is one note for each role_default_tags entry found among the tags, so the repeated
    // "moving" counts twice and makes three.
    EXPECT_EQ(joined(w.notes),
              "the wording sets which state a stated quantity belongs to | the wording sets which "
              "state a stated quantity belongs to | the wording sets which state a stated quantity "
              "belongs to");
    // Without a stated speed the kind tag stays out; a dimensionless kind never adds its tag.
    EXPECT_EQ(phase(p, "2 laps").tags, std::set<std::string>{});
}

TEST(AskTerms, StatedQuantities) {
    pack::Pack p = pack_with_terms("{}");
    ask::Wording w = phase(p, "A car at 2.5 km/h for 10 ^ 3 s and 4 laps, then [1, 2]");
    // Neither the exponent 3 nor the numbers inside the list count as quantities. The check is an
    // ASSERT because the lines below index up to 2.
    ASSERT_EQ(w.quantities.size(), 3u);
    EXPECT_EQ(w.quantities[0].text, "2.5 km/h");
    EXPECT_EQ(w.quantities[0].dimension, p.kinds.at("speed").dim);
    EXPECT_EQ(w.quantities[1].text, "10");  // "^ 3 s" is no unit; 3 is an exponent
    EXPECT_EQ(w.quantities[2].text, "4");
    EXPECT_EQ(w.quantities[2].dimension, units::DimensionVector{});
    ASSERT_EQ(w.quantities[2].context.size(), 1u);  // "and" ends the walk back
    // The context holds the word after the number, with the plural "laps" cut to "lap".
    EXPECT_EQ(w.quantities[2].context[0].word, "lap");
    EXPECT_EQ(joined(w.notes), "a list of values");
}

}  // namespace VN_FILE_ID
}  // namespace
