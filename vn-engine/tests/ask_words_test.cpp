// Stop words, word normalisation, content words and vocabulary matching.
#include "search/ask_words.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {
namespace VN_FILE_ID {

// A comma is put in front of a word once out holds text, so there is no trailing separator to
// strip, and an empty list gives "", which the tables use for empty input.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ",") + w;
    return out;
}

// Writes matches as "heat 1.00; heater 0.70" in the order they came, so comparing the text also
// checks the ranking. Two decimals hide the rounding of the weights.
std::string shown(const std::vector<ask::WordMatch>& matches) {
    std::string out;
    char buf[32];
    for (const ask::WordMatch& m : matches) {
        std::snprintf(buf, sizeof buf, " %.2f", static_cast<double>(m.weight));
        out += (out.empty() ? "" : "; ") + m.word + buf;
    }
    return out;
}

TEST(StopWords, TableIsWhole) {
    // Each word once, each in the one form queries are compared in (lower case, no
    // surrounding space).
    std::set<std::string_view> distinct(ask::STOP_WORDS.begin(), ask::STOP_WORDS.end());
    // The set drops repeated entries, so a word listed twice makes its size smaller than the
    // table's.
    EXPECT_EQ(distinct.size(), ask::STOP_WORDS.size());
    for (std::string_view w : ask::STOP_WORDS) {
        SCOPED_TRACE(std::string(w));
        EXPECT_FALSE(w.empty());
        EXPECT_EQ(std::string(w).find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ \t"), std::string::npos);
        EXPECT_TRUE(ask::is_stop_word(w));
    }
    EXPECT_TRUE(ask::is_stop_word("what's"));
    EXPECT_TRUE(ask::is_stop_word("answer"));
    EXPECT_FALSE(ask::is_stop_word("The"));  // exact, case-sensitive
    EXPECT_FALSE(ask::is_stop_word(""));
}

TEST(NormalizeWord, Table) {
    struct Case {
        const char* in;
        const char* want;
    };
    // Three plurals in "-ies" become "-y", but the four-letter "ties" just loses its s. Words
    // ending in "ss", "us" or "is" stay whole, as do "gas" and "times". A single Greek letter is
    // spelled out, while two in a row, the final sigma U+03C2 and the capital sigma U+03A3 stay as
    // typed.
    const Case cases[] = {
        {"equations", "equation"},
        {"dynamics", "dynamic"},
        {"ties", "tie"},
        {"series", "sery"},
        {"species", "specy"},
        {"studies", "study"},
        {"times", "times"},
        {"class", "class"},
        {"radius", "radius"},
        {"analysis", "analysis"},
        {"gas", "gas"},
        {"does", "doe"},
        {"masses", "masse"},
        {"\u03C3", "sigma"},
        {"\u00B5", "mu"},
        {"\u03BC", "mu"},
        {"\u0394", "delta"},
        {"\u03B4", "delta"},
        {"\u03C2", "\u03C2"},
        {"\u03A3", "\u03A3"},
        {"\u03C0", "pi"},
        {"", ""},
        {"\u03C3\u03C3", "\u03C3\u03C3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ask::normalize_word(c.in), c.want);
    }
}

TEST(ContentWords, Table) {
    struct Case {
        const char* in;
        const char* want;
    };
    // A hyphenated word comes out whole, followed by its parts: "one-to-one" loses the stop word
    // "to" and keeps "one" twice, so repeats are not removed. Numbers are dropped, and "1-D"
    // leaves just "d", without the compound.
    const Case cases[] = {
        {"What's the value of x?", "x"},
        {"Spring-mass systems' oscillations", "spring-mass,spring,mass,system,oscillation"},
        {"one-to-one", "one-to-one,one,one"},
        {"the 3 masses", "masse"},
        {"", ""},
        {"Heat Equations in 1-D", "heat,equation,d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(joined(ask::content_words(c.in)), c.want);
    }
}

TEST(MatchWord, Table) {
    const std::vector<std::string> vocabulary = {"damp",        "damped",     "damping", "heat",
                                                 "oscillation", "oscillator", "spring"};
    struct Case {
        const char* word;
        bool unfinished;
        const char* want;
    };
    // The weights show how a word was found: 1.00 for equality, 0.85 for a prefix still being
    // typed, 0.70 for a prefix of a finished word, 0.65 for one typing error and 0.50 for two. The
    // swapped letters of "sprnig" cost two edits and find nothing, while the longer "osclator",
    // two letters short, is still matched.
    const Case cases[] = {
        {"damp", false, "damp 1.00; damped 0.70; damping 0.70"},
        {"damp", true, "damp 1.00; damped 0.85; damping 0.85"},
        {"dampin", true, "damping 0.85"},
        {"oscilator", false, "oscillator 0.65"},
        {"sprng", false, "spring 0.65"},
        {"sprnig", false, ""},
        {"osclator", false, "oscillator 0.50"},
        {"he", false, ""},
        {"he", true, "heat 0.85"},
        {"hea", false, "heat 0.70"},
        {"x", true, ""},
        {"heat", false, "heat 1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(shown(ask::match_word(vocabulary, c.word, c.unfinished)), c.want);
    }
    EXPECT_TRUE(ask::match_word({}, "heat", true).empty());
}

TEST(MatchWord, LongWordsAndTheCapOfForty) {
    std::string long_a(40, 'q'), long_b = std::string(40, 'q') + "xyz";
    std::vector<std::string> vocabulary = {long_b};
    // Agrees on the first 40 characters only: distance 0 there, weight 0.65.
    auto m = ask::match_word(vocabulary, long_a + "abc", false);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_FLOAT_EQ(m[0].weight, 0.65f);

    vocabulary.clear();
    // Fifty extensions plus the exact word make 51 candidates for 40 places. "heat" is added last,
    // so its first place comes from its weight. The three-digit suffixes make text order and
    // number order agree, and the 39 places left end at heat138.
    for (int k = 0; k < 50; ++k) vocabulary.push_back("heat" + std::to_string(100 + k));
    vocabulary.push_back("heat");
    m = ask::match_word(vocabulary, "heat", false);
    ASSERT_EQ(m.size(), 40u);
    EXPECT_EQ(m[0].word, "heat");
    EXPECT_EQ(m[1].word, "heat100");
    EXPECT_EQ(m[39].word, "heat138");
}

// "series" is kept as "sery": the prefixes "seri" and "serie" of the plural
// still find it, as prefixes (they are not typing errors).
TEST(MatchWord, PluralPrefixesFindTheSingularForm) {
    const std::vector<std::string> vocabulary = {"energy", "series", "sery", "set"};
    EXPECT_EQ(shown(ask::match_word(vocabulary, ask::normalize_word("seri"), true)),
              "series 0.85; sery 0.85");
    EXPECT_EQ(shown(ask::match_word(vocabulary, ask::normalize_word("serie"), true)),
              "series 0.85; sery 0.85");
    EXPECT_EQ(shown(ask::match_word(vocabulary, ask::normalize_word("series"), false)),
              "sery 1.00");
    // 0.70 is the weight of a finished prefix, here of the plural "energies"; a typing error would
    // have given 0.65.
    EXPECT_EQ(shown(ask::match_word(vocabulary, "energie", false)), "energy 0.70");
    // Not a prefix of the plural: "serio" stays a typing error away.
    EXPECT_EQ(shown(ask::match_word(vocabulary, "serio", false)), "");
}

TEST(EditDistance, StopsAtTheBudget) {
    EXPECT_EQ(ask::bounded_edit_distance("kitten", "sitting", 3), 3u);
    // Over budget the answer is budget + 1, which means "too far" and need not be the distance:
    // "abcdef" and "ab" differ by 4 below and still give 3.
    EXPECT_EQ(ask::bounded_edit_distance("kitten", "sitting", 2), 3u);
    EXPECT_EQ(ask::bounded_edit_distance("abc", "abc", 1), 0u);
    EXPECT_EQ(ask::bounded_edit_distance("abcdef", "ab", 2), 3u);  // length filter
    // Sigma takes two bytes in UTF-8, so a count by bytes would find two edits here; the 1 shows
    // that characters are compared.
    EXPECT_EQ(ask::bounded_edit_distance("\u03C3\u03C3x", "\u03C3x", 1), 1u);
}

}  // namespace VN_FILE_ID
}  // namespace
