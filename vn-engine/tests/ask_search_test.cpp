// Scoring and the capability search over small fixture packs.
#include "search/ask_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/json.h"
#include "base/utf8.h"

namespace {
namespace VN_FILE_ID {

// Small packs of named procedures are indexed and checked at three levels: scores from ready-made
// word lists, word lists from a typed query, and the whole search from query to JSON text. Query
// text becomes one list of index words per typed word, the lists become scores, and the search
// adds bonuses for the key and name before it cuts to the limit and writes the hits. Expected
// scores are written as sums of logarithms so that their parts can be told apart. The later tests
// search through an engine, whose index is not there until a first search has run.
pack::Procedure procedure(std::string key, std::string name) {
    pack::Procedure p;
    p.key = std::move(key);
    p.name = std::move(name);
    return p;
}

pack::Pack pack_of(std::vector<pack::Procedure> procedures) {
    pack::Pack p;
    p.model = "fixture";
    p.procedures = std::move(procedures);
    return p;
}

// The three members of a written hit that the tests compare; the score is the rounded one from the
// text.
struct Hit {
    std::string key;
    double score = 0.0;
    std::string snippet;
};

// Parses a search result and checks its form on the way: valid JSON, and six members in each hit.
// Tests that ignore the returned list still get these checks. EXPECT is used because the ASSERT
// macros need a function that returns void, so a parse failure is reported and gives an empty
// list.
std::vector<Hit> hits_of(const std::string& text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v.ok()) << text;
    std::vector<Hit> out;
    if (!v.ok()) return out;
    for (const json::Value& h : v.value().items()) {
        EXPECT_EQ(h.members().size(), 6u);
        out.push_back(
            {h.get("key").as_string(), *h.get("score").to_f64(), h.get("snippet").as_string()});
    }
    return out;
}

// Writes one list as "heat 1.00; heatwave 0.70". Two decimals hide the float error of weights such
// as 0.7. An empty list gives an empty string, which the table below tells apart from no list at
// all.
std::string shown(const std::vector<ask::WordMatch>& list) {
    std::string out;
    char buf[16];
    for (const ask::WordMatch& m : list) {
        std::snprintf(buf, sizeof buf, " %.2f", static_cast<double>(m.weight));
        out += (out.empty() ? "" : "; ") + m.word + buf;
    }
    return out;
}

// --- Scoring -------------------------------------------------------------------------------------

ask::SearchIndex oscillators() {
    // Of the two entries, damped is in one and oscillator in both. The expected scores use ln 3
    // for the rarer word and ln 2 for the shared one, which fits ln(1 + entries / entries with the
    // word): ln(1 + 2/1) and ln(1 + 2/2).
    return ask::build_index(pack_of({procedure("damped_oscillator", "Damped oscillator"),
                                     procedure("harmonic_oscillator", "Harmonic oscillator")}));
}

TEST(ScoreCapabilities, WorkedExample) {
    ask::SearchIndex ix = oscillators();
    // The outer list has one item per typed word; the inner one holds the index words it matched,
    // with their weights.
    std::vector<std::vector<ask::WordMatch>> lists = {{{"damped", 1.0f}}, {{"oscillator", 1.0f}}};
    auto scores = ask::score_capabilities(ix, lists);
    ASSERT_EQ(scores.size(), 2u);
    // A name word counts 4 times its logarithm, and up to 4 more come from the share of the name
    // that is covered. The first name is covered in full: 4.394 + 2.773 + 4 = 11.167. The second
    // has just oscillator: 2.773 + 4 * 0.693 / 1.792 = 4.320.
    const double ln2 = std::log(2.0), ln3 = std::log(3.0);
    EXPECT_EQ(ix.entries[scores[0].entry].key, "damped_oscillator");
    EXPECT_NEAR(scores[0].score, 4 * ln3 + 4 * ln2 + 4, 1e-5);
    EXPECT_NEAR(scores[0].score, 11.17, 0.005);
    EXPECT_NEAR(scores[1].score, 4 * ln2 + 4 * ln2 / (ln3 + ln2), 1e-5);
    EXPECT_NEAR(scores[1].score, 4.32, 0.005);
}

TEST(ScoreCapabilities, OneTypedWordCountsOncePerEntry) {
    ask::SearchIndex ix = oscillators();
    // Both matches belong to one typed word, so an entry takes the better one and does not add
    // them up.
    std::vector<std::vector<ask::WordMatch>> lists = {{{"damped", 1.0f}, {"oscillator", 0.7f}}};
    auto scores = ask::score_capabilities(ix, lists);
    ASSERT_EQ(scores.size(), 2u);
    const double ln2 = std::log(2.0), ln3 = std::log(3.0);
    // The first entry takes damped at full weight, and its name is covered by ln 3 of ln 3 + ln 2.
    // In the second, oscillator at 0.7 gives 4 * 0.7 * 0.693 = 1.941 and nothing for coverage: a
    // partial match does not count as covering the name.
    EXPECT_NEAR(scores[0].score, 4 * ln3 + 4 * ln3 / (ln3 + ln2), 1e-5);
    EXPECT_NEAR(scores[1].score, 4 * 0.7 * ln2, 1e-5);

    // No lists, an empty list, a word the index lacks and an empty pack all give no scores, rather
    // than entries with a score of 0.
    EXPECT_TRUE(ask::score_capabilities(ix, {}).empty());
    std::vector<std::vector<ask::WordMatch>> nothing = {{}, {{"elsewhere", 1.0f}}};
    EXPECT_TRUE(ask::score_capabilities(ix, nothing).empty());
    EXPECT_TRUE(ask::score_capabilities(ask::build_index(pack::Pack{}), lists).empty());
}

TEST(ScoreCapabilities, EqualScoresByKey) {
    // The pack order is b, c, a, so the expected order can come from the keys alone and not from
    // the order of insertion.
    ask::SearchIndex ix = ask::build_index(pack_of(
        {procedure("b_twin", "Twin"), procedure("c_twin", "Twin"), procedure("a_twin", "Twin")}));
    std::vector<std::vector<ask::WordMatch>> lists = {{{"twin", 1.0f}}};
    auto scores = ask::score_capabilities(ix, lists);
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(ix.entries[scores[0].entry].key, "a_twin");
    EXPECT_EQ(ix.entries[scores[1].entry].key, "b_twin");
    EXPECT_EQ(ix.entries[scores[2].entry].key, "c_twin");
}

// --- Query words ---------------------------------------------------------------------------------

std::string repeat(std::string_view s, std::size_t n) {
    // The string constructor repeats a single byte, while a character such as U+3000 takes three,
    // so whole sequences are appended.
    std::string out;
    for (std::size_t k = 0; k < n; ++k) out += s;
    return out;
}

ask::SearchIndex vocabulary_pack() {
    pack::Procedure p = procedure("words", "Words");
    // The words are picked for their beginnings: heat starts heatwave, the starts theta, of starts
    // offset, and the hyphenated ones can be found whole or by their parts.
    p.keywords = {"phase heat heatwave equation theta offset first-order x-ray"};
    return ask::build_index(pack_of({p}));
}

TEST(MatchQuery, Table) {
    ask::SearchIndex ix = vocabulary_pack();
    struct Case {
        std::string query;
        std::vector<std::string> lists;
    };
    // A word with nothing after it is still being typed and completes index words at 0.85; a space
    // finishes it. So "the" finds theta, while "the " is dropped as a stop word. A finished word
    // matches itself at 1.00 and longer words at 0.70, but "ph" is too short for that and leaves
    // an empty list. The single letter of x-ray gets no list of its own. In the long queries, 4
    // letters and 196 spaces fill the 200 characters, so the x's are cut off and heat counts as
    // finished.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"ph", {"phase 0.85"}},
        {"ph ", {""}},
        {"heat equ", {"heat 1.00; heatwave 0.70", "equation 0.85"}},
        {"the", {"theta 0.85"}},
        {"the ", {}},
        {"the value of", {"offset 0.85"}},
        {"first-order ", {"first-order 1.00", "first 1.00; first-order 0.70", "order 1.00"}},
        {"x-ray ", {"x-ray 1.00", "ray 1.00"}},
        {"heat" + std::string(196, ' ') + std::string(50, 'x'), {"heat 1.00; heatwave 0.70"}},
        // The cut counts characters: 196 ideographic spaces end the first 200.
        {"heat" + repeat("\u3000", 196) + std::string(50, 'x'), {"heat 1.00; heatwave 0.70"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        std::vector<std::string> got;
        for (const auto& list : ask::match_query(ix, c.query)) got.push_back(shown(list));
        EXPECT_EQ(got, c.lists);
    }
}

TEST(MatchQuery, TwelveWordsAtMost) {
    ask::SearchIndex ix = vocabulary_pack();
    std::string query = "the";
    // Fifteen words are typed, and the first twelve are "the" and eleven times "heat". The cut
    // comes before the last word is chosen, so the twelfth gets 0.85 for heatwave although more
    // words follow it.
    for (int k = 0; k < 14; ++k) query += " heat";
    auto lists = ask::match_query(ix, query);
    ASSERT_EQ(lists.size(), 11u);  // the stop word counts toward the twelve
    EXPECT_EQ(shown(lists.front()), "heat 1.00; heatwave 0.70");
    EXPECT_EQ(shown(lists.back()), "heat 1.00; heatwave 0.85");  // the 12th word is unfinished
}

// --- The search
// ------------------------------------------------------------------------------------

TEST(Search, KeyBonusAndCase) {
    ask::SearchIndex ix = oscillators();
    std::string text = ask::search_index(ix, "damped oscillator", 5);
    auto hits = hits_of(text);
    ASSERT_EQ(hits.size(), 2u);
    // On top of the 11.167 from the scoring come 3 for the phrase inside the name, 10 for the key
    // spelled with a space, and the 8 noted below: 32.167. The tolerance is a little over half a
    // thousandth because written scores are rounded to three decimals.
    const double ln2 = std::log(2.0), ln3 = std::log(3.0);
    EXPECT_EQ(hits[0].key, "damped_oscillator");
    // Its name also leads with the typed words: 8 more.
    EXPECT_NEAR(hits[0].score, 4 * ln3 + 4 * ln2 + 4 + 3 + 10 + 8, 0.0006);
    EXPECT_EQ(hits[1].key, "harmonic_oscillator");
    EXPECT_NEAR(hits[1].score, 4 * ln2 + 4 * ln2 / (ln3 + ln2) + 1.5, 0.0006);
    // The whole text is compared, so the case of the query may change neither scores nor snippets.
    EXPECT_EQ(ask::search_index(ix, "DAMPED OSCILLATOR", 5), text);
    EXPECT_EQ(ask::search_index(ix, "damped oscillator", 1).find("harmonic"), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix. It
    // ends before the digits of the score. The fixture sets no topic, and the hit says "other".
    EXPECT_EQ(
        text.rfind(
            R"([{"key":"damped_oscillator","name":"Damped oscillator","kind":"procedure","topic":"other","score":)",
            0),
        0u);
}

// The hits as records are what the JSON text writes, member for member; the
// text is written from the records at the edge.
TEST(Search, HitsAsRecordsAndTheirText) {
    ask::SearchIndex ix = oscillators();
    const std::vector<ask::SearchHit> hits = ask::index_hits(ix, "damped oscillator", 5);
    const std::string text = ask::search_index(ix, "damped oscillator", 5);
    EXPECT_EQ(ask::hits_to_json(hits), text);
    auto parsed = json::parse(text);
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.value().items().size(), hits.size());
    for (std::size_t i = 0; i < hits.size(); ++i) {
        SCOPED_TRACE(hits[i].key);
        const json::Value& h = parsed.value().items()[i];
        EXPECT_EQ(h.get("key").as_string(), hits[i].key);
        EXPECT_EQ(h.get("name").as_string(), hits[i].name);
        EXPECT_EQ(h.get("kind").as_string(), "procedure");
        EXPECT_EQ(hits[i].kind, ask::CapabilityKind::Procedure);
        EXPECT_EQ(h.get("topic").as_string(), hits[i].topic);
        // Exact equality of doubles holds because the record is rounded before it is written; an
        // unrounded score would differ from its own text.
        EXPECT_EQ(*h.get("score").to_f64(), hits[i].score);
        EXPECT_EQ(std::round(hits[i].score * 1000.0) / 1000.0, hits[i].score);  // 3 decimals
        EXPECT_EQ(h.get("snippet").as_string(), hits[i].snippet);
    }
    EXPECT_TRUE(ask::index_hits(ix, "damped", 0).empty());
    EXPECT_EQ(ask::hits_to_json({}), "[]");
    // Texts are escaped; a whole score keeps one decimal.
    const std::vector<ask::SearchHit> written = {
        {"k", "say \"hi\"", ask::CapabilityKind::Formula, "t\\u", 13.0, "a\nb"},
        {"m", "", ask::CapabilityKind::Procedure, "", 4.32, ""}};
    EXPECT_EQ(
        ask::hits_to_json(written),
        R"([{"key":"k","name":"say \"hi\"","kind":"formula","topic":"t\\u","score":13.0,)"
        R"("snippet":"a\nb"},{"key":"m","name":"","kind":"procedure","topic":"","score":4.32,)"
        R"("snippet":""}])");
}

TEST(Search, NameContainment) {
    // Both names have the same words, so their word scores are equal and a_cap would come first by
    // key. What puts b_cap ahead is the order of the words, and the difference of the scores is
    // the bonus alone.
    ask::SearchIndex ix = ask::build_index(
        pack_of({procedure("a_cap", "Equation heat"), procedure("b_cap", "Heat equation")}));
    // Two rounded scores are subtracted here, so the error can reach 0.001, and the tolerance is
    // wider than for a single score.
    auto hits = hits_of(ask::search_index(ix, "heat equation ", 5));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].key, "b_cap");
    // The phrase inside the name (3) and the name leading with it (8).
    EXPECT_NEAR(hits[0].score - hits[1].score, 3.0 + 8.0, 0.002);
    // The same while the last word is being typed.
    hits = hits_of(ask::search_index(ix, "heat equ", 5));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].key, "b_cap");
    EXPECT_NEAR(hits[0].score - hits[1].score, 3.0 + 8.0, 0.002);
    hits = hits_of(ask::search_index(ix, "he", 5));  // two characters: no containment bonus
    ASSERT_EQ(hits.size(), 2u);
    // Without a bonus the scores are equal, and the order falls back to the key.
    EXPECT_EQ(hits[0].key, "a_cap");
    EXPECT_EQ(hits[0].score, hits[1].score);
    // Both keys contain cap, so both are hits. The query spells out the first key with a space for
    // the underscore, which is worth exactly 10.
    hits = hits_of(ask::search_index(ix, "a cap", 5));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].key, "a_cap");
    EXPECT_NEAR(hits[0].score - hits[1].score, 10.0, 0.002);
}

TEST(Search, Snippets) {
    // "alpha " has 6 characters, so these texts have 160 and 161: the longest snippet shown whole,
    // and the shortest that is cut to 160 and given an ellipsis.
    std::string t160 = "alpha " + std::string(154, 'y');
    std::string t161 = "alpha " + std::string(155, 'y');
    pack::Procedure a = procedure("a", "A"), b = procedure("b", "B"), c = procedure("c", "C");
    a.templates = {t160};
    b.templates = {t161};
    // The template has no word of the query, so the snippet moves on to the question, which does.
    c.templates = {"nothing here"};
    c.questions = {"\u00E9 alpha appears"};
    c.method = "the method";
    c.keywords = {"alpha"};
    ask::SearchIndex ix = ask::build_index(pack_of({a, b, c}));
    auto hits = hits_of(ask::search_index(ix, "alpha ", 5));
    ASSERT_EQ(hits.size(), 3u);
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.key);
        std::string want = h.key == "a"   ? t160
                           : h.key == "b" ? t161.substr(0, 160) + "\u2026"
                                          : "\u00E9 alpha appears";
        EXPECT_EQ(h.snippet, want);
    }
    // A hit whose snippet texts share no word with the query shows its method.
    hits = hits_of(ask::search_index(ix, "c", 5));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].snippet, "the method");
}

TEST(Search, EmptyResults) {
    ask::SearchIndex ix = oscillators();
    // The trailing space matters for the stop words: without it "the" would count as the beginning
    // of a longer word. The result is an empty JSON array, never an empty text, so callers can
    // parse it in either case.
    for (const char* q : {"", "   ", "the ", "zebra crossing", "of "}) {
        SCOPED_TRACE(q);
        EXPECT_EQ(ask::search_index(ix, q, 10), "[]");
    }
    EXPECT_EQ(ask::search_index(ix, "damped", 0), "[]");
}

TEST(Search, ScoreText) {
    // Scores are written with one to three decimals. Rounding also hides the float error: 4.32f is
    // not exactly 4.32 as a double.
    EXPECT_EQ(ask::score_text(4.32f), "4.32");
    EXPECT_EQ(ask::score_text(13.0f), "13.0");
    EXPECT_EQ(ask::score_text(11.1666f), "11.167");
    EXPECT_EQ(ask::score_text(0.0f), "0.0");
}

engine::Engine fixture_engine() {
    engine::Engine e;
    // Energy is a keyword here and a name word in the next procedure, so that query has two hits.
    pack::Procedure a = procedure("heat_equation", "Heat equation in a rod");
    a.templates = {"Heat flow in a rod of length 1 with k = 0.1."};
    a.keywords = {"diffusion", "energy balance"};
    pack::Procedure b = procedure("energy_method", "Energy method for stability");
    b.topic = "dynamical_systems";
    pack::Procedure c = procedure("series_solution", "Fourier series solution");
    c.questions = {"Sum the series of sines."};
    e.pack = pack_of({a, b, c});
    return e;
}

TEST(Search, TrySearchWaitsForNothing) {
    engine::Engine e = fixture_engine();
    // On a new engine there is no index yet, and try_search returns no value instead of building
    // one. That differs from "[]", which means a search ran and found nothing. The call to search
    // builds the index, after which both give the same text.
    EXPECT_FALSE(ask::try_search(e, "energy", 5).has_value());
    std::string text = ask::search(e, "energy", 5);
    EXPECT_EQ(hits_of(text).size(), 2u);
    EXPECT_EQ(ask::try_search(e, "energy", 5), std::optional<std::string>(text));
}

TEST(Search, PrefixesOfAPluralFindItsCapability) {
    engine::Engine e = fixture_engine();
    // These are the steps of typing one word; the last adds the space that finishes it. The
    // capability must stay first throughout, even though the word is handled differently before
    // and after the space.
    for (const char* q : {"seri", "serie", "series", "series "}) {
        SCOPED_TRACE(q);
        auto hits = hits_of(ask::search(e, q, 5));
        ASSERT_FALSE(hits.empty());
        EXPECT_EQ(hits[0].key, "series_solution");
    }
}

TEST(Search, ThreadsOnAColdCacheAgree) {
    // The engine is new and shared, so the threads may all arrive at the first search before an
    // index exists.
    engine::Engine e = fixture_engine();
    const char* queries[] = {"energy", "heat eq", "fourier seri", "stabilty"};
    // The strings are all made before the first thread starts, and each thread writes to its own,
    // so no lock is needed. They are read after the joins.
    std::vector<std::string> answers(8);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < answers.size(); ++k) {
        // k is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, k] {
            for (const char* q : queries) answers[k] += ask::search(e, q, 10) + "\n";
        });
    }
    for (std::thread& t : threads) t.join();
    for (const std::string& a : answers) EXPECT_EQ(a, answers[0]);
    // Eight equal but empty answers would pass the comparison above, so one known hit is checked
    // as well.
    EXPECT_NE(answers[0].find("energy_method"), std::string::npos);
}

TEST(Search, RandomQueriesNeverFail) {
    engine::Engine e = fixture_engine();
    // The seed is constant and the generator's sequence is set by the standard, so a failing query
    // comes back on the next run.
    std::mt19937 rng(11);
    const char32_t pool[] = {'h',    'e',    'a',    't',    ' ',     '-', '\'', '1', '(', '[',
                             0x03C3, 0x2019, 0x00A0, 0x3000, 0x1F600, 'E', 'R',  'G', 'Y', 's'};
    for (int round = 0; round < 200; ++round) {
        // Lengths run from 0 to 5000 characters, far past the 200 that are read.
        std::size_t len = rng() % 5001;
        std::string q;
        for (std::size_t k = 0; k < len; ++k) {
            // Half the characters come from the pool, so that some words and separators of the
            // fixture turn up. The others run from 1 to 0xD7FF, which leaves out NUL and stops
            // just below the surrogates, which UTF-8 cannot encode.
            char32_t c = rng() % 2 == 0 ? pool[rng() % std::size(pool)]
                                        : static_cast<char32_t>(1 + rng() % 0xD7FF);
            utf8::append(q, c);
        }
        std::size_t limit = rng() % 4;
        // Limits of 0 to 3 are tried, and hits_of checks that the text is valid JSON whatever the
        // query contained.
        auto hits = hits_of(ask::search(e, q, limit));
        ASSERT_LE(hits.size(), limit);
    }
    // A query cut inside a character, and bytes that are no UTF-8.
    EXPECT_EQ(ask::search(e, std::string("energy \xe2\x80", 9), 3).find("energy_method") !=
                  std::string::npos,
              true);
    // The byte 0xFF never occurs in UTF-8, and 0xC3 lacks the byte that must follow it. The hits
    // do not matter here; the parse inside hits_of is the check.
    hits_of(ask::search(e, std::string("\xff\xc3", 2), 3));
}

}  // namespace VN_FILE_ID
}  // namespace
