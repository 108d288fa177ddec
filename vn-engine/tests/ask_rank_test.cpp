// The ranking of readings: the tiered comparator over pairs of records, and
// the contest for the first place over a list of readings.
#include "ask/ask_rank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search/ask_tokens.h"

namespace {
namespace VN_FILE_ID {

using ask::RankTier;
using ask::ReadingRecord;

// One row of the pairwise tables: two records and the verdict expected when compare_records gets
// them in this order. Both the outcome and the tier are checked, so a row also fails when the
// right record wins for the wrong reason. The records are filled in by hand and no field is worked
// out from another, so a new row must set each fact it relies on.
struct PairCase {
    // Printed when the row fails. A text that opens with "..." continues the row above it, so rows
    // can't be moved or removed on their own without the text losing its meaning.
    const char* why;
    // The record that tries to pass. In these tables it never has the higher score, only a lower
    // or an equal one, so going ahead has to come from a tier other than the score.
    ReadingRecord challenger;
    ReadingRecord leader;
    // True when the challenger should pass the leader.
    bool ahead;
    // The tier that should settle the pair. Rows where the challenger stays behind expect Score,
    // meaning that no earlier tier held and the order by score stands. Rows where it passes name
    // one of the other tiers.
    RankTier tier;
};

// An incomplete reading of one written equation that still needs an input.
constexpr ReadingRecord kNeedsOne{
    .score = 10.0f, .placed = 2, .needs = 1, .equations = 1, .pieces = 1};
// A complete reading of the same equation.
constexpr ReadingRecord kWhole{
    .score = 6.0f, .complete = true, .placed = 3, .equations = 1, .pieces = 1};

// A reading that placed every value, of a capability whose name the question
// says `said` words of, taking `unwritten` values not written as numbers.
ReadingRecord named(float score, std::size_t said, std::size_t unwritten = 0) {
    // Only the fields below are set. Completeness stays at its default, as in kNeedsOne, so rows
    // that pair two of these records turn on the name fit and not on one reading being complete.
    ReadingRecord x;
    x.score = score;
    x.placed = 2;
    x.placed_everything = true;
    // The share grows with the words said, so the two can't disagree: named(6.0f, 2) has 2 words
    // and a share of 1000, named(10.0f, 1) has 1 and 500. A row that needs them to pull in
    // different directions has to set fit itself.
    x.fit = ask::NameFit{.said = said, .share = said * 500, .unwritten = unwritten};
    return x;
}

// Each pair is judged alone, with no list, capability names or question behind it. The rows come
// mostly in groups: one where a tier holds, then near copies with a fact changed so that it no
// longer does. When a tier's condition changes, look at its whole group, since the near copies
// mark where it stops.
TEST(AskRank, TheComparatorPutsAChallengerAheadByTheFirstTierThatHolds) {
    // Scores are picked to fall on a known side of a margin. Against a leader at 10, a 6 is 1.67
    // times below and inside a margin of 2, a 4 is 2.5 times below and outside it, and a 4.5 is
    // 2.22 times below, which passes only where the wider margin of 2.5 applies. The designated
    // initializers must follow the order in which ReadingRecord declares its fields, so reordering
    // that struct stops this table from compiling.
    const PairCase cases[] = {
        {"a complete reading within twice the score of an incomplete one", kWhole, kNeedsOne, true,
         RankTier::CompleteFirst},
        {"... but not from further below",
         ReadingRecord{.score = 4.0f, .complete = true, .placed = 3, .equations = 1, .pieces = 1},
         kNeedsOne, false, RankTier::Score},
        {"... nor when it reads less of the written mathematics",
         ReadingRecord{.score = 9.0f, .complete = true, .placed = 3, .pieces = 1}, kNeedsOne, false,
         RankTier::Score},
        {"a leader that left a value and names no result may be passed from 2.5 times below",
         ReadingRecord{.score = 4.5f, .complete = true, .placed = 2},
         ReadingRecord{.score = 10.0f, .placed = 1, .unplaced = 1, .no_result_named = true}, true,
         RankTier::CompleteFirst},
        {"... or that names no result the complete one does not",
         ReadingRecord{.score = 4.5f, .complete = true, .placed = 2},
         ReadingRecord{.score = 10.0f, .placed = 1, .unplaced = 1}, true, RankTier::CompleteFirst},
        {"... only from 2 times below when it names a result the complete one does not",
         ReadingRecord{.score = 4.5f, .complete = true, .placed = 2, .no_result_named = true},
         ReadingRecord{.score = 10.0f, .placed = 1, .unplaced = 1}, false, RankTier::Score},
        {"a complete reading within 2 times passes a leader that needs an input and gives "
         "fewer of the kinds of result asked",
         ReadingRecord{.score = 6.0f, .complete = true, .placed = 3, .asked_roles = 2},
         ReadingRecord{.score = 10.0f, .placed = 3, .needs = 1, .asked_roles = 1}, true,
         RankTier::CompleteFirst},
        {"... but not one that gives as many",
         ReadingRecord{.score = 6.0f, .complete = true, .placed = 3, .asked_roles = 1},
         ReadingRecord{.score = 10.0f, .placed = 3, .needs = 1, .asked_roles = 1}, false,
         RankTier::Score},
        {"a complete reading that places every value a leader needing inputs left passes it "
         "from any score below",
         ReadingRecord{.score = 1.0f, .complete = true, .placed = 4},
         ReadingRecord{.score = 10.0f, .placed = 1, .unplaced = 2, .needs = 2}, true,
         RankTier::CompleteFirst},
        {"... but not when it places fewer values than the leader placed and left",
         ReadingRecord{.score = 1.0f, .complete = true, .placed = 2},
         ReadingRecord{.score = 10.0f, .placed = 1, .unplaced = 2, .needs = 2}, false,
         RankTier::Score},
        {"... nor a leader that needs nothing",
         ReadingRecord{.score = 1.0f, .complete = true, .placed = 4},
         ReadingRecord{.score = 10.0f, .placed = 3, .unplaced = 1}, false, RankTier::Score},
        {"placing every value and reading the equation beats placing none",
         ReadingRecord{.score = 6.0f, .placed = 2, .pieces = 2},
         ReadingRecord{.score = 10.0f, .unplaced = 2}, true, RankTier::PlacesEvery},
        {"... but not when it reads the equation into an expression input",
         ReadingRecord{.score = 6.0f, .placed = 2, .pieces = 2, .slots = 1},
         ReadingRecord{.score = 10.0f, .unplaced = 2}, false, RankTier::Score},
        {"a stated value taken for a computed result loses to a reading placing everything",
         ReadingRecord{.score = 6.0f, .placed = 2},
         ReadingRecord{.score = 10.0f, .placed = 2, .needs = 1, .computed_given = true}, true,
         RankTier::NotComputed},
        {"the written equations read and the asked result named",
         ReadingRecord{.score = 4.1f, .placed = 1, .needs = 2, .pieces = 1, .asked_found = true},
         ReadingRecord{
             .score = 10.0f, .needs = 3, .equation_unread = true, .no_result_named = true},
         true, RankTier::ReadsEquation},
        {"... not when it names no result either",
         ReadingRecord{.score = 4.1f,
                       .placed = 1,
                       .needs = 2,
                       .pieces = 1,
                       .asked_found = true,
                       .no_result_named = true},
         ReadingRecord{
             .score = 10.0f, .needs = 3, .equation_unread = true, .no_result_named = true},
         false, RankTier::Score},
        {"a complete reading of the whole equation beats a partial one at any score",
         ReadingRecord{.score = 1.0f, .complete = true, .placed = 2, .pieces = 1},
         ReadingRecord{.score = 100.0f, .placed = 2, .pieces = 1, .part_dropped = true}, true,
         RankTier::WholeEquation},
        {"an incomplete reading of every written equation whole beats one leaving one out",
         ReadingRecord{.score = 1.0f, .placed = 1, .needs = 1, .equations = 1, .pieces = 2},
         ReadingRecord{.score = 50.0f,
                       .placed = 4,
                       .unplaced = 2,
                       .needs = 1,
                       .pieces = 1,
                       .cues = 15.0f,
                       .equation_unread = true},
         true, RankTier::WholeEquation},
        {"... not when it reads them only into expression inputs",
         ReadingRecord{.score = 1.0f, .placed = 1, .needs = 1, .equations = 1, .pieces = 2, .slots = 1},
         ReadingRecord{.score = 50.0f, .placed = 4, .pieces = 1, .equation_unread = true}, false,
         RankTier::Score},
        {"... nor when it too leaves a written equation out",
         ReadingRecord{.score = 1.0f, .placed = 1, .equations = 1, .pieces = 2, .equation_unread = true},
         ReadingRecord{.score = 50.0f, .placed = 4, .pieces = 1, .part_dropped = true}, false,
         RankTier::Score},
        {"of two incomplete readings of the same equations, the one placing more stated values",
         ReadingRecord{.score = 19.5f, .placed = 2, .unplaced = 4, .needs = 1, .equations = 2,
                       .pieces = 2, .assumed = 2},
         ReadingRecord{.score = 84.0f, .placed = 1, .unplaced = 5, .equations = 2, .pieces = 2,
                       .assumed = 2},
         true, RankTier::PlacesMore},
        {"... not past a complete reading",
         ReadingRecord{.score = 19.5f, .placed = 2, .unplaced = 4, .needs = 1, .equations = 2,
                       .pieces = 2, .assumed = 2},
         ReadingRecord{.score = 84.0f, .complete = true, .placed = 1, .equations = 2, .pieces = 2,
                       .assumed = 2},
         false, RankTier::Score},
        {"... nor when it reads less of the written mathematics",
         ReadingRecord{.score = 19.5f, .placed = 2, .unplaced = 4, .needs = 1, .equations = 1,
                       .pieces = 1},
         ReadingRecord{.score = 84.0f, .placed = 1, .unplaced = 5, .equations = 2, .pieces = 2,
                       .assumed = 2},
         false, RankTier::Score},
        {"a reading of the written equation whose method the question names beats the closed "
         "form",
         ReadingRecord{.score = 25.0f,
                       .placed = 2,
                       .needs = 3,
                       .equations = 1,
                       .pieces = 1,
                       .slots = 1,
                       .assumed = 1,
                       .method_named = true},
         ReadingRecord{.score = 47.0f, .placed = 5, .unplaced = 1, .equations = 1, .pieces = 1,
                       .assumed = 1},
         true, RankTier::MethodNamed},
        {"... not when the closed form reads more of the written mathematics",
         ReadingRecord{.score = 25.0f,
                       .placed = 2,
                       .needs = 3,
                       .equations = 1,
                       .pieces = 1,
                       .slots = 1,
                       .method_named = true},
         ReadingRecord{.score = 47.0f, .placed = 5, .unplaced = 1, .equations = 2, .pieces = 2},
         false, RankTier::Score},
        {"of two complete readings of the same equations, the one giving more asked kinds, "
         "whatever cue words the other says",
         ReadingRecord{.score = 35.0f, .complete = true, .placed = 1, .equations = 2, .pieces = 2,
                       .cues = 4.0f, .asked_roles = 1},
         ReadingRecord{.score = 35.0f, .complete = true, .placed = 1, .equations = 2, .pieces = 2,
                       .cues = 6.0f},
         true, RankTier::AskedKinds},
        {"... not when the other reads more of the written mathematics",
         ReadingRecord{.score = 35.0f, .complete = true, .placed = 1, .equations = 1, .pieces = 1,
                       .asked_roles = 1},
         ReadingRecord{.score = 35.0f, .complete = true, .placed = 1, .equations = 2, .pieces = 2},
         false, RankTier::Score},
        {"a complete reading passes a leader that needs more and names no result, whatever "
         "cue words the leader says",
         ReadingRecord{.score = 11.0f, .complete = true, .placed = 4, .equations = 1, .pieces = 1,
                       .assumed = 1, .cues = 4.0f},
         ReadingRecord{.score = 21.0f, .placed = 1, .unplaced = 1, .needs = 4, .equations = 1,
                       .pieces = 1, .assumed = 1, .cues = 9.0f, .no_result_named = true},
         true, RankTier::CompleteFirst},
        {"of two complete readings, more equations read whole",
         ReadingRecord{.score = 6.0f, .complete = true, .placed = 2, .equations = 1, .pieces = 1},
         ReadingRecord{.score = 10.0f, .complete = true, .placed = 2, .pieces = 1}, true,
         RankTier::Structure},
        {"... then fewer assumptions",
         ReadingRecord{.score = 6.0f, .complete = true, .placed = 2, .equations = 1},
         ReadingRecord{.score = 10.0f, .complete = true, .placed = 2, .equations = 1, .assumed = 1},
         true, RankTier::Structure},
        {"... then the capability of the written form whose cue phrases are said",
         ReadingRecord{.score = 6.0f,
                       .complete = true,
                       .placed = 3,
                       .equations = 1,
                       .pieces = 1,
                       .cues = 2.0f},
         ReadingRecord{.score = 10.0f,
                       .complete = true,
                       .placed = 1,
                       .equations = 1,
                       .pieces = 1,
                       .slots = 1,
                       .cues = 4.0f},
         true, RankTier::Structure},
        {"... as a system read whole into its matrix, over the same equations read into "
         "expression inputs",
         ReadingRecord{.score = 30.0f,
                       .complete = true,
                       .placed = 1,
                       .equations = 2,
                       .pieces = 2,
                       .cues = 7.0f},
         ReadingRecord{.score = 30.0f,
                       .complete = true,
                       .placed = 4,
                       .equations = 2,
                       .pieces = 2,
                       .slots = 2,
                       .cues = 3.0f},
         true, RankTier::Structure},
        {"... unless the other's cue phrases are said far more",
         ReadingRecord{.score = 6.0f,
                       .complete = true,
                       .placed = 3,
                       .equations = 1,
                       .pieces = 1,
                       .cues = 1.0f},
         ReadingRecord{.score = 10.0f,
                       .complete = true,
                       .placed = 1,
                       .equations = 1,
                       .pieces = 1,
                       .slots = 1,
                       .cues = 4.0f},
         false, RankTier::Score},
        {"... then fewer inputs in a setting the question does not say, over cue phrases",
         ReadingRecord{.score = 6.0f,
                       .complete = true,
                       .placed = 3,
                       .equations = 1,
                       .pieces = 1,
                       .fit = ask::NameFit{}},
         ReadingRecord{.score = 10.0f,
                       .complete = true,
                       .placed = 3,
                       .equations = 1,
                       .pieces = 1,
                       .cues = 10.0f,
                       .unsaid_setting = 3,
                       .fit = ask::NameFit{}},
         true, RankTier::Structure},
        {"... not when one of them works its values out",
         ReadingRecord{.score = 6.0f,
                       .complete = true,
                       .placed = 3,
                       .equations = 1,
                       .pieces = 1,
                       .fit = ask::NameFit{.unwritten = 2}},
         ReadingRecord{.score = 10.0f,
                       .complete = true,
                       .placed = 3,
                       .equations = 1,
                       .pieces = 1,
                       .cues = 10.0f,
                       .unsaid_setting = 3,
                       .fit = ask::NameFit{}},
         false, RankTier::Score},
        {"... then clearly more cue phrases",
         ReadingRecord{.score = 6.0f, .complete = true, .placed = 2, .cues = 3.0f},
         ReadingRecord{.score = 10.0f, .complete = true, .placed = 2, .cues = 1.5f}, true,
         RankTier::Structure},
        {"nothing tells two complete readings apart: the score stands",
         ReadingRecord{.score = 9.0f, .complete = true, .placed = 2, .cues = 1.0f},
         ReadingRecord{.score = 10.0f, .complete = true, .placed = 2, .cues = 1.5f}, false,
         RankTier::Score},
        {"a better structure from more than twice below does not pass",
         ReadingRecord{.score = 4.0f, .complete = true, .placed = 2, .equations = 1},
         ReadingRecord{.score = 10.0f, .complete = true, .placed = 2}, false, RankTier::Score},
        {"of two readings placing everything, more words of the capability's name said",
         named(6.0f, 2), named(10.0f, 1), true, RankTier::NameFit},
        {"... but not from more than twice below", named(4.0f, 2), named(10.0f, 1), false,
         RankTier::Score},
        {"... nor reading less of the written mathematics", named(6.0f, 2),
         [] {
             // The leader of the earlier passing row, rebuilt so that one field can differ. Scores
             // and name words are the same as there, 6 with 2 words against 10 with 1.
             ReadingRecord x = named(10.0f, 1);
             // This alone turns the verdict: the leader now reads one equation and the challenger
             // none, and a better name fit doesn't make up for that.
             x.equations = 1;
             return x;
         }(),
         false, RankTier::Score},
        {"as many name words said: the one taking the numbers as written", named(6.0f, 1, 0),
         named(10.0f, 1, 3), true, RankTier::NameFit},
        {"... which fewer name words said does not make up for", named(6.0f, 1, 0),
         named(10.0f, 2, 3), false, RankTier::Score},
        {"... then the asked result named",
         [] {
             // Starts out with the same fit as the leader, 1 word said and no unwritten values, so
             // neither of the two earlier name comparisons can decide.
             ReadingRecord x = named(6.0f, 1);
             // The single difference in fit between the two records, and enough to pass from 6
             // against 10. The arrow relies on named() having filled fit.
             x.fit->result_named = true;
             return x;
         }(),
         named(10.0f, 1), true, RankTier::NameFit},
        {"the same fit: the score stands", named(9.0f, 1), named(10.0f, 1), false, RankTier::Score},
        {"a leader that left a value unplaced is passed from within 1.5 times", named(7.0f, 0),
         ReadingRecord{.score = 10.0f, .placed = 1, .unplaced = 1, .fit = ask::NameFit{.said = 3}},
         true, RankTier::NameFit},
        {"... not from further below", named(6.0f, 0),
         ReadingRecord{.score = 10.0f, .placed = 1, .unplaced = 1, .fit = ask::NameFit{.said = 3}},
         false, RankTier::Score},
        {"a reading of no capability name (a formula) does not take part",
         [] {
             // The leader takes 2 values not written as numbers and this record none, with no name
             // words said on either side. With its fit kept, this would be the same kind of pair
             // as the row above where fewer unwritten values win.
             ReadingRecord x = named(9.0f, 0);
             // An empty fit is not the same as a fit of all zeros. Empty takes the record out of
             // the name comparison, while NameFit{} keeps it in with nothing said.
             x.fit.reset();
             return x;
         }(),
         named(10.0f, 0, 2), false, RankTier::Score},
    };
    // The checks don't stop at the first failure, so one run reports each row that broke. That
    // helps when a changed margin moves several rows at once.
    for (const PairCase& c : cases) {
        // The order of the arguments matters: the question is whether the first record passes the
        // second, not which of the two is better.
        const ask::RankVerdict v = ask::compare_records(c.challenger, c.leader);
        EXPECT_EQ(v.ahead, c.ahead) << c.why;
        // Compared by name, so that a failure shows which tier was expected and which one decided.
        EXPECT_EQ(ask::tier_name(v.tier), ask::tier_name(c.tier)) << c.why;
    }
}

// A reading that needs the very input the question asks for ("what forcing
// frequency w makes the amplitude largest", read as the amplitude at a
// frequency w) answers another question: one that places everything goes
// ahead of it, unless it too is asked for an input of its own.
TEST(AskRank, AReadingNeedingTheAskedInputGivesWayToOneThatPlacedEverything) {
    // The leader of the first three rows. It takes both facts together to give way: it still needs
    // an input, and the asked quantity is an input. The last row uses a leader with asked_is_input
    // set but no needs, and there the score stands.
    const ReadingRecord needs_asked{.score = 10.0f,
                                    .placed = 4,
                                    .needs = 1,
                                    .equations = 1,
                                    .pieces = 1,
                                    .asked_is_input = true};
    // None of the challengers is marked complete, so the passing row can't be won by
    // CompleteFirst. It expects NotComputed, the tier that also settles a stated value taken for a
    // computed result. At 6 against 10 the challenger is inside the margin of 2, and at 4 it is
    // outside.
    const PairCase cases[] = {
        {"a challenger placing everything, complete but for words",
         ReadingRecord{.score = 6.0f, .placed = 4, .equations = 1, .pieces = 1}, needs_asked, true,
         RankTier::NotComputed},
        {"... not from more than twice below",
         ReadingRecord{.score = 4.0f, .placed = 4, .equations = 1, .pieces = 1}, needs_asked, false,
         RankTier::Score},
        {"... nor when the challenger is asked for an input too",
         ReadingRecord{
             .score = 6.0f, .placed = 4, .equations = 1, .pieces = 1, .asked_is_input = true},
         needs_asked, false, RankTier::Score},
        {"an asked input the leader does not need is no reason",
         ReadingRecord{.score = 6.0f, .placed = 4, .equations = 1, .pieces = 1},
         ReadingRecord{
             .score = 10.0f, .placed = 4, .equations = 1, .pieces = 1, .asked_is_input = true},
         false, RankTier::Score},
    };
    // The same two checks as in the table above, on pairs that share one leader.
    for (const PairCase& c : cases) {
        const ask::RankVerdict v = ask::compare_records(c.challenger, c.leader);
        EXPECT_EQ(v.ahead, c.ahead) << c.why;
        EXPECT_EQ(ask::tier_name(v.tier), ask::tier_name(c.tier)) << c.why;
    }
}

// A list entry for the contest tests, with one numeric input and nothing needed, unread or
// doubted. It stands for a complete reading as it is, and a test makes it incomplete by adding
// needs, unread values or doubts.
ask::Reading reading(std::string key, float score) {
    ask::Reading r;
    r.key = std::move(key);
    r.score = score;
    r.inputs.push_back({"x", engine::InputValue{1.0}});
    return r;
}

// "Heat escapes by convection from the end x = 1 of a rod ... X'' + λX = 0
// with X(0) = 0 and X'(1) + 2X(1) = 0. Find the smallest eigenvalue.": the
// heat series leads on its words, the general eigenvalue problem reads the
// equation but not its conditions, the convection eigenvalues read it all.
// The complete reading wins by the earlier tier, though the reading of the
// equation stands between it and the leader.
TEST(AskRank, TheEarliestTierDecidesTheFirstPlaceWhateverTheOrder) {
    // First place by score, but open to being passed: it needs two inputs, leaves three values
    // unread, misses the equation and names no result.
    ask::Reading heat = reading("heat_equation_series", 82.4f);
    heat.needs = {"f", "L"};
    heat.unread = 3;
    heat.doubts = {{ask::DoubtKind::EquationUnread, "X'' + λX = 0"},
                   {ask::DoubtKind::NoResultNamed}};
    // Has the same score as the heat series and is incomplete as well, but reads the equation and
    // names its target. It could pass the heat series by reading more, which is what makes the
    // order of the tiers matter here.
    ask::Reading general = reading("sturm_liouville_eigenvalues", 82.4f);
    general.needs = {"bc", "L"};
    general.unread = 3;
    general.pieces = 1;
    general.equations = 1;
    general.target = "lambda_n";
    general.doubts = {{ask::DoubtKind::EquationUnread, "X(0) = 0"}};
    // The only complete reading of the three. 82.4 / 38.6 is about 2.13, so it is outside the
    // margin of 2 and gets past only through the wider 2.5, which the pair table grants against a
    // leader that left values and names no result. Lowering this score below about 33 would take
    // it out of that margin too.
    ask::Reading convection = reading("robin_eigenvalues", 38.6f);
    convection.pieces = 3;
    convection.equations = 1;
    // The same target as the general problem, so that reading names no result that this one lacks.
    convection.target = "lambda_n";

    // The leader by score is put last and the expected winner in the middle, so the outcome can't
    // come from the order of the input.
    std::vector<ask::Reading> readings{general, convection, heat};
    // The vector is reordered in place, and the tiers come back in the new order: tiers[0] tells
    // how readings[0] got its place. Called with the list alone, the ranking has no capability
    // names or question words to go by.
    const std::vector<RankTier> tiers = ask::rank_readings(readings).tiers;
    // Fatal on purpose, because the lines below index into the vector.
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_EQ(readings[0].key, "robin_eigenvalues");
    EXPECT_EQ(ask::tier_name(tiers[0]), ask::tier_name(RankTier::CompleteFirst));
    // It takes the score of the reading it passed.
    EXPECT_FLOAT_EQ(readings[0].score, 82.4f);
    // The heat series and the general problem tie at 82.4, and the general one came earlier in the
    // input. The heat series in second place therefore shows two things: the tie isn't left to
    // input order, and reading more of the equation doesn't lift a reading that failed to take
    // first place.
    EXPECT_EQ(readings[1].key, "heat_equation_series");
}

// Of several complete readings, the one reading the most of the written
// mathematics within twice the first's score takes the first place; the
// places behind it keep their score order.
TEST(AskRank, CompleteReadingsAreRankedByTheMathematicsTheyRead) {
    // The best score, with no equation read. The margin for the others is measured from this 10.
    ask::Reading none = reading("a_words", 10.0f);
    ask::Reading one = reading("b_one_equation", 8.0f);
    one.equations = 1;
    // Wins: 10 / 6 is about 1.67, inside the margin of 2, and it reads more equations than the
    // other readings inside that margin.
    ask::Reading two = reading("c_two_equations", 6.0f);
    two.equations = 2;
    // Reads the most equations of all, but 10 / 2 is 5 times below, so it has no claim to the
    // first place.
    ask::Reading far = reading("d_far_below", 2.0f);
    far.equations = 3;
    std::vector<ask::Reading> readings{far, one, none, two};
    const std::vector<RankTier> tiers = ask::rank_readings(readings).tiers;
    std::vector<std::string> keys;
    for (const ask::Reading& r : readings) keys.push_back(r.key);
    // Only the first place is contested. Behind it, a_words at 10 stays ahead of b_one_equation at
    // 8, although the latter reads an equation and the former doesn't.
    EXPECT_EQ(keys, (std::vector<std::string>{"c_two_equations", "a_words", "b_one_equation",
                                              "d_far_below"}));
    EXPECT_EQ(ask::tier_name(tiers[0]), ask::tier_name(RankTier::Structure));
    // The last reading is where its score put it, so its tier is Score even though it reads the
    // most.
    EXPECT_EQ(ask::tier_name(tiers[3]), ask::tier_name(RankTier::Score));
}

// Only the key and the name are filled. The key has to match the key of a reading for the two to
// be linked, and the name supplies the words looked for in the question.
pack::Procedure procedure(std::string key, std::string name) {
    pack::Procedure p;
    p.key = std::move(key);
    p.name = std::move(name);
    return p;
}

// A reading with one input for each value and nothing needed, unread or doubted, which is what
// lets it take part in the name fit.
ask::Reading placed(std::string key, float score, std::vector<double> values) {
    ask::Reading r;
    r.key = std::move(key);
    r.score = score;
    // The name is built from the size before the new input is added, so {0.8, 250.0} becomes x0 =
    // 0.8 and x1 = 250. Each input gets a name of its own.
    for (double v : values) r.inputs.push_back({"x" + std::to_string(r.inputs.size()), {v}});
    return r;
}

// The name fit, asked once the other tiers settled the first place, over
// readings that placed every value: which one stands first, by which tier,
// and the doubt naming a word of its own name that the question does not say
// (the first in alphabetical order) on the reading that no longer competes.
TEST(AskRank, TheNameFitHasTheLastSayAmongReadingsThatPlacedEverything) {
    // The names overlap on purpose: "equation" is shared by two of them and "drag" by two others.
    // A shared word in the question counts for both, so it can't tell them apart.
    const std::vector<pack::Procedure> procedures{
        procedure("logistic", "Logistic equation"), procedure("bernoulli", "Bernoulli equation"),
        procedure("linear_drag", "Linear drag"), procedure("quadratic_drag", "Quadratic drag"),
        procedure("newton_cooling", "Newton cooling")};
    // One question with two competing readings, and what the list should look like after ranking.
    struct Case {
        const char* why;
        const char* question;
        // The higher score comes first, so a case expecting Score also expects the order to stay
        // as given.
        std::vector<ask::Reading> readings;
        const char* first;
        // The tier reported for the first place only. The tier of the second isn't checked.
        RankTier tier;
        const char* doubted;  // "" for none
        // The doubt expected on the reading named by doubted: its kind, the unsaid word, and the
        // full name of the other capability. When doubted matches no reading this value is never
        // compared, so the last case fills in just the kind.
        ask::Doubt doubt;
    };
    // In the first case "equation" is said for both names, so the numbers decide: 0.8 and 250
    // stand in the question, while -0.0032 is -0.8 / 250 and had to be worked out. In the second,
    // neither word of "Logistic equation" is said, and "equation" comes before "logistic" in the
    // alphabet, so it is the word in the doubt. In the third, "drag" is said for both and neither
    // "linear" nor "quadratic" is. In the last, 10 / 4 is 2.5, outside the margin of 2.
    const Case cases[] = {
        {"as many name words said: the reading taking the numbers as written goes first, and "
         "the one working them out is doubted by its own unsaid name word",
         "solve the equation y' = 0.8y(1 - y/250)",
         {placed("bernoulli", 10.0f, {-0.8, -0.0032, 2.0}), placed("logistic", 8.0f, {0.8, 250.0})},
         "logistic",
         RankTier::NameFit,
         "bernoulli",
         {ask::DoubtKind::SiblingUnsaid, "bernoulli", "Logistic equation"}},
        {"more of its name said: it goes first and the other is doubted",
         "a hot drink cools by newton's law from 90 in a room at 20",
         {placed("logistic", 10.0f, {90.0, 20.0}), placed("newton_cooling", 6.0f, {90.0, 20.0})},
         "newton_cooling",
         RankTier::NameFit,
         "logistic",
         {ask::DoubtKind::SiblingUnsaid, "equation", "Newton cooling"}},
        {"the words tell two readings apart no better than the reverse: the first keeps the "
         "doubt of its unsaid name word and nothing moves",
         "a ball of mass 2 falls with drag coefficient 0.5",
         {placed("linear_drag", 10.0f, {2.0, 0.5}), placed("quadratic_drag", 9.0f, {2.0, 0.5})},
         "linear_drag",
         RankTier::Score,
         "linear_drag",
         {ask::DoubtKind::SiblingUnsaid, "linear", "Quadratic drag"}},
        {"from more than twice below, the name does not count",
         "a hot drink cools by newton's law from 90 in a room at 20",
         {placed("logistic", 10.0f, {90.0, 20.0}), placed("newton_cooling", 4.0f, {90.0, 20.0})},
         "logistic",
         RankTier::Score,
         "",
         {ask::DoubtKind::SiblingUnsaid}},
    };
    for (const Case& c : cases) {
        // A copy, because ranking reorders the list and writes scores and doubts into it, while
        // the case is const and still serves for the size check.
        std::vector<ask::Reading> readings = c.readings;
        const std::vector<ask::Token> tokens = ask::tokenize(c.question);
        // With the procedures and the question's tokens passed in, the name fit can take part,
        // unlike in the two list tests above.
        const ask::Ranking ranking = ask::rank_readings(readings, procedures, tokens);
        // Ends the whole test and not just this case, since readings[0] is read next.
        ASSERT_EQ(readings.size(), c.readings.size()) << c.why;
        EXPECT_EQ(readings[0].key, c.first) << c.why;
        EXPECT_EQ(ask::tier_name(ranking.tiers[0]), ask::tier_name(c.tier)) << c.why;
        // The top score in each case is 10, and a winner from behind takes it over: logistic
        // enters at 8 and newton_cooling at 6, and both leave at 10.
        EXPECT_FLOAT_EQ(readings[0].score, 10.0f) << c.why;
        for (const ask::Reading& r : readings) {
            if (r.key == std::string(c.doubted)) {
                // The whole list is compared, so a second doubt on the same reading fails as well.
                EXPECT_EQ(r.doubts, std::vector<ask::Doubt>{c.doubt}) << c.why;
            } else {
                // The reading that isn't meant to be doubted must come out with no doubts at all,
                // whichever place it took.
                EXPECT_TRUE(r.doubts.empty()) << c.why << ": " << r.key;
            }
        }
    }
}

// A record for the decision tests. The target defaults to "y", so two records built without one
// ask for the same quantity; pass another target, such as "z", to make them differ. Records with
// the same key count as the same capability.
ReadingRecord rec(const char* key, float score, bool complete, const char* target = "y") {
    ReadingRecord x;
    x.key = key;
    x.score = score;
    x.complete = complete;
    x.placed = 1;
    x.target = target;
    return x;
}

// The decision takes records that are already in ranked order and answers with indices into them.
// It doesn't sort, so the rows must list their records best first.
TEST(AskRank, TheDecisionOverRankedRecords) {
    using ask::Status;
    struct Case {
        const char* why;
        std::vector<ReadingRecord> records;
        Status status;
        // An index into records. With nothing read it is 0 although there is no record there, so
        // the status has to be looked at first.
        std::size_t chosen;
        // Indices of the readings to show beside the chosen one, in the order expected.
        std::vector<std::size_t> others;
    };
    // Paired with a rival at 9.5 that asks for the same quantity. That is closer than the 7 which
    // does compete in another row, so the equation read here is what keeps the rival out.
    ReadingRecord reads_more = rec("f", 10.0f, true);
    reads_more.equations = 1;
    // Copied after equations was set, so it still reads more than its rival. The row shows that
    // this lead doesn't count when both name no result and the scores are equal.
    ReadingRecord unnamed_first = reads_more;
    unnamed_first.result_unnamed = true;
    ReadingRecord unnamed_later = rec("x", 10.0f, true, "z");
    unnamed_later.result_unnamed = true;
    // Incomplete, and asking for something its capability doesn't give. Against a complete reading
    // at 6, a plain incomplete leader makes the user choose, but this one gives way and index 1 is
    // answered.
    ReadingRecord asks_other = rec("b", 10.0f, false);
    asks_other.asked_not_given = true;
    // At 7 against 10 a complete reading would simply be answered, as the row with the plain
    // records shows. The two fields below turn the same scores into a choice for the user.
    ReadingRecord same_inputs = rec("c", 7.0f, true);
    // Lists the keys of the readings that share these inputs, its own included. Only this record
    // carries the list, and it must contain the key of the leader, "b".
    same_inputs.same_inputs = {"b", "c"};
    same_inputs.asked_words = std::vector<std::string>{"value"};
    // Carries the same asked words as same_inputs, which is how the two are seen to ask for the
    // same quantity.
    ReadingRecord best_same = rec("b", 10.0f, false);
    best_same.asked_words = std::vector<std::string>{"value"};
    // The margins can be read from the scores. For another quantity, 9 against 10 competes and 7
    // doesn't; for the same quantity 7 still does. Behind an incomplete leader, 10 / 7 is about
    // 1.43 and inside 1.5, so the complete reading is answered, while 10 / 6 is about 1.67 and
    // leaves the choice to the user. In the row with none complete, index 1 is skipped because it
    // shares the key "a" with the first, and index 4 falls to the limit of two.
    const Case cases[] = {
        {"nothing read", {}, Status::NotRead, 0, {}},
        {"none complete: the first, beside the next of other capabilities, at most two",
         {rec("a", 10.0f, false), rec("a", 9.0f, false), rec("b", 8.0f, false),
          rec("c", 7.0f, false), rec("d", 6.0f, false)},
         Status::NeedsInput,
         0,
         {2, 3}},
        {"one complete reading", {rec("f", 10.0f, true)}, Status::Answered, 0, {}},
        {"a later complete reading within the competing margin",
         {rec("f", 10.0f, true), rec("x", 9.0f, true, "z")},
         Status::AmongSeveral,
         0,
         {1}},
        {"... not from further below when it asks for another quantity",
         {rec("f", 10.0f, true), rec("x", 7.0f, true, "z")},
         Status::Answered,
         0,
         {}},
        {"... but within the same-quantity margin when it asks for the same one",
         {rec("f", 10.0f, true), rec("x", 7.0f, true)},
         Status::AmongSeveral,
         0,
         {1}},
        {"the first reads more of the written mathematics: no competition",
         {reads_more, rec("x", 9.5f, true)},
         Status::Answered,
         0,
         {}},
        {"... unless both name no result and score the same",
         {unnamed_first, unnamed_later},
         Status::AmongSeveral,
         0,
         {1}},
        {"a complete reading within 1.5 times an incomplete best one is answered",
         {rec("b", 10.0f, false), rec("c", 7.0f, true)},
         Status::Answered,
         1,
         {}},
        {"... from further below the user chooses between the two",
         {rec("b", 10.0f, false), rec("c", 6.0f, true)},
         Status::OneOfTwo,
         0,
         {1}},
        {"... unless the best asks for a result its capability does not give",
         {asks_other, rec("c", 6.0f, true)},
         Status::Answered,
         1,
         {}},
        {"two readings of the same inputs asking the same quantity: the user chooses",
         {best_same, same_inputs},
         Status::OneOfTwo,
         0,
         {1}},
    };
    for (const Case& c : cases) {
        // The 2 is the most readings that may be offered beside the first when none is complete.
        const ask::Decision d = ask::decide(c.records, 2);
        // Cast to int so that a failure prints plain numbers; the text of the case tells which
        // situation they belong to.
        EXPECT_EQ(static_cast<int>(d.status), static_cast<int>(c.status)) << c.why;
        EXPECT_EQ(d.chosen, c.chosen) << c.why;
        EXPECT_EQ(d.others, c.others) << c.why;
    }
}

}  // namespace VN_FILE_ID
}  // namespace
