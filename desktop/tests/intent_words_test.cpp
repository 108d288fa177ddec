// The command reader's word layer: numbers in words, number text, ordinals,
// unit words and abbreviations, stems, phrase positions and courtesy words.
#include "intent/intent_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "capability/units.h"
#include "intent/intent.h"

namespace {
namespace VN_FILE_ID {

using intent::Words;

std::string joined(const Words& words) { return intent::join_typed_words(words); }

TEST(IntentWords, SplitsSentencesIntoWords) {
    struct Case {
        std::string_view in, want;
    };
    constexpr Case kCases[] = {
        {"set K to 1,000", "set K to 1000"},
        {"1, 2", "1 , 2"},
        {"120ohm", "120 ohm"},
        {"10%", "10 %"},
        {"1e-3s", "1e-3 s"},
        {"1600x1000", "1600 x 1000"},
        {"R1 and 10m2", "R1 and 10m2"},
        {"done.", "done"},
        {"'quoted'", "quoted"},
        {"the 3rd and 10th", "the 3rd and 10th"},
        {"what can i do?", "what can i do ?"},
        {"x=2", "x = 2"},
        {"4\u00D75 a\u2014b", "4 x 5 a b"},
        {"it\u2019s", "it's"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(joined(intent::split_words(c.in)), c.want);
    }
    Words w = intent::split_words("Set P0");
    EXPECT_EQ(w[0].lower, "set");
    EXPECT_EQ(w[1].text, "P0");
}

TEST(IntentWords, ReadsNumbersWrittenAndInWords) {
    struct Case {
        std::string_view sentence;
        std::size_t at;
        double value;
        std::string_view text;
        std::string_view unit;  // "" for none
        std::size_t words;
    };
    const Case kCases[] = {
        {"120", 0, 120, "120", "", 1},
        {"+5", 0, 5, "5", "", 1},
        {"-2.5", 0, -2.5, "-2.5", "", 1},
        {"two hundred fifty volts", 0, 250, "250", "V", 4},
        {"three point one four", 0, 3.14, "3.14", "", 4},
        {"seven point", 0, 7, "7", "", 1},
        {"a hundred", 0, 100, "100", "", 2},
        {"a thousand", 0, 1000, "1000", "", 2},
        {"a million", 0, 1000000, "1000000", "", 2},
        {"a thousand five hundred", 0, 1500, "1500", "", 4},
        {"one thousand", 0, 1000, "1000", "", 2},
        {"two million", 0, 2000000, "2000000", "", 2},
        {"one half", 0, 0.5, "0.5", "", 2},
        {"one half", 1, 0.5, "0.5", "", 1},
        {"half an hour", 0, 0.5, "0.5", "h", 3},
        {"zero", 0, 0, "0", "", 1},
        {"4.7 kohm", 0, 4.7, "4.7", "kohm", 2},
        {"120 kilo ohm", 0, 120, "120", "kohm", 3},
        {"3 per cent", 0, 3, "3", "%", 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        Words w = intent::split_words(c.sentence);
        auto n = intent::read_number_at(w, c.at);
        ASSERT_TRUE(n.has_value());
        EXPECT_DOUBLE_EQ(n->value, c.value);
        EXPECT_EQ(n->text, c.text);
        EXPECT_EQ(n->unit.value_or(""), c.unit);
        EXPECT_EQ(n->words, c.words);
    }
    Words five_point = {intent::Word{"5.", "5."}};
    EXPECT_FALSE(intent::read_number_at(five_point, 0));
    for (std::string_view none : {"point five", "hundred", "thousand", "a", "inf", "nan"}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(intent::read_number_at(intent::split_words(none), 0));
    }
    EXPECT_FALSE(intent::read_number_at(intent::split_words("5"), 1));  // past the end
}

TEST(IntentWords, ReadsCompoundUnitsAfterNumbers) {
    struct Case {
        std::string_view sentence;
        std::string_view unit;  // "" for none
        std::size_t words;      // the number's and the unit's
    };
    const Case kCases[] = {
        {"20 N/m", "N/m", 2},
        {"14 kg/s", "kg/s", 2},
        {"1.2 N·s/m", "N·s/m", 2},
        {"1.2 N*s/m", "N*s/m", 2},
        {"1.2 N s/m", "N·s/m", 3},         // words side by side multiply
        {"1.2 N * s / m", "N*s/m", 6},     // operators as words of their own
        {"1.2 N s/m please", "N·s/m", 3},  // a word after the unit is no part of it
        {"9.81 m/s^2", "m/s^2", 2},
        {"9.81 m/s²", "m/s²", 2},
        {"20N/m", "N/m", 2},  // written against the number
        {"5 kg", "kg", 2},    // a single unit stays the unit word's
        {"5 s please", "s", 2},
        {"3 N/", "", 1},        // no unit ends with an operator
        {"3 N/banana", "", 1},  // nor holds a word the unit reader does not know
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        Words w = intent::split_words(c.sentence);
        auto n = intent::read_number_at(w, 0);
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->unit.value_or(""), c.unit);
        EXPECT_EQ(n->words, c.words);
    }
}

TEST(IntentWords, TellsPlainNumbers) {
    for (std::string_view yes : {"5", ".5", "1e-3", "-2", "+7.25", "1E5"}) {
        SCOPED_TRACE(yes);
        EXPECT_TRUE(intent::is_number_text(yes));
    }
    for (std::string_view no : {"", "inf", "nan", "5.", "+-5", "1e", "e5", "0x10", "1,5"}) {
        SCOPED_TRACE(no);
        EXPECT_FALSE(intent::is_number_text(no));
    }
}

TEST(IntentWords, WritesNumberText) {
    struct Case {
        double value;
        std::string_view want;
    };
    const Case kCases[] = {
        {240, "240"},
        {0.5, "0.5"},
        {2.0, "2"},
        {1.0 / 3.0, "0.333333"},
        {123456.7, "123457"},
        {2000.0 / 3.0, "666.667"},
        {12345678, "12345678"},
        {0.0001, "0.0001"},
        {0.00012345678, "0.000123457"},
        {0.00001, "1e-5"},
        {0.000015, "1.5e-5"},
        {1e9, "1e9"},
        {1234567890, "1.23457e9"},
        {-2.5e-7, "-2.5e-7"},
        {0.0, "0"},
        {-0.0, "0"},
        {INFINITY, "0"},
        {NAN, "0"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(intent::number_text(c.value), c.want);
    }
}

TEST(IntentWords, ReadsOrdinals) {
    struct Case {
        std::string_view sentence;
        std::uint64_t n;
        std::optional<std::uint64_t> want;
    };
    const Case kCases[] = {
        {"the second result", 5, 2},
        {"result 4", 5, 4},
        {"the last one", 7, 7},
        {"result two", 5, std::nullopt},
        {"open the last figure 2", 0, std::nullopt},
        {"#0", 3, 0},
        {"# 12", 3, 12},
        {"no 12", 3, 12},
        {"#+7", 3, 7},
        {"#-7", 3, std::nullopt},
        {"result second", 3, 2},
        {"figure 2b", 3, std::nullopt},
        {"choose 2", 3, std::nullopt},
        {"the top one", 3, 1},
        {"the 3rd", 3, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(intent::read_ordinal(intent::words_of(c.sentence), c.n), c.want);
    }
    // The sentence splitter keeps "3rd" whole for the ordinal reader.
    EXPECT_EQ(intent::read_ordinal(intent::split_words("pick the 3rd result"), 5), 3u);
    EXPECT_EQ(intent::number_word_value("ninety"), 90.0);
    EXPECT_FALSE(intent::number_word_value("ninety-one"));
}

TEST(IntentWords, ReadsUnitWords) {
    struct Case {
        std::string_view words;  // the unit is read at the first word
        std::optional<std::string_view> unit;
        std::size_t count;
    };
    const Case kCases[] = {
        {"k\u03A9", "kohm", 1},
        {"KOhm", "kohm", 1},
        {"kilo ohm", "kohm", 2},
        {"k", "k", 1},
        {"mA", "mA", 1},
        {"MA", "mA", 1},
        {"nA", "nA", 1},
        {"NA", std::nullopt, 0},
        {"mF", "mF", 1},
        {"MF", std::nullopt, 0},
        {"m\u03A9", std::nullopt, 0},
        {"M\u03A9", "Mohm", 1},
        {"mohm", "mohm", 1},
        {"Mohm", "Mohm", 1},
        {"M ohm", "Mohm", 2},
        {"M", "M", 1},
        {"m", "m", 1},
        {"per cent", "%", 2},
        {"per second", std::nullopt, 0},
        {"m/s^2", "m/s^2", 1},
        {"kPa", "kPa", 1},
        {"A", "A", 1},
        {"a", std::nullopt, 0},
        {"kilohertzes", std::nullopt, 0},
        {"microfarads", "uF", 1},
        {"\u00B5F", "uF", 1},
        {"seconds", "s", 1},
        {"percent", "%", 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.words);
        auto u = intent::read_unit_word(intent::split_words(c.words), 0);
        if (!c.unit) {
            EXPECT_FALSE(u.has_value());
            continue;
        }
        ASSERT_TRUE(u.has_value());
        EXPECT_EQ(u->unit, *c.unit);
        EXPECT_EQ(u->words, c.count);
    }
}

TEST(IntentWords, ReadsEveryCommandWordOfTheUnitTable) {
    // Each word of the unit table that the command reader takes names its
    // row's symbol in any case, or the word as typed, or (spelled with a
    // capital) its symbol in that one spelling.
    std::size_t read = 0;
    for (const units::UnitRow& row : units::unit_rows()) {
        std::string_view column = row.words;
        for (std::size_t at = 0; at < column.size();) {
            std::size_t end = std::min(column.find(' ', at), column.size());
            std::string_view item = column.substr(at, end - at);
            at = end + 1;
            if (item.starts_with('?')) continue;
            if (item.starts_with('!')) item.remove_prefix(1);
            const bool as_typed = item.starts_with('~');
            if (as_typed) item.remove_prefix(1);
            std::string upper(item);
            bool exact = false;
            for (char& c : upper) {
                exact |= c >= 'A' && c <= 'Z';
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            }
            SCOPED_TRACE(item);
            auto u = intent::read_unit_word(intent::split_words(item), 0);
            ASSERT_TRUE(u.has_value());
            EXPECT_EQ(u->unit, as_typed ? std::string(item) : std::string(row.symbol));
            EXPECT_EQ(u->words, 1u);
            auto shouted = intent::read_unit_word(intent::split_words(upper), 0);
            if (exact && upper != item) {
                EXPECT_FALSE(shouted.has_value());
            } else if (upper != "M") {  // "M" alone is the prefix mega
                ASSERT_TRUE(shouted.has_value());
                EXPECT_EQ(shouted->unit, as_typed ? upper : std::string(row.symbol));
            }
            ++read;
        }
        if (!row.base.empty()) {
            auto base = intent::parse_unit_abbreviation(row.symbol);
            ASSERT_TRUE(base.has_value()) << row.symbol;
            EXPECT_EQ(base->first, row.base);
        }
    }
    EXPECT_GT(read, 100u);
}

TEST(IntentWords, ParsesUnitAbbreviations) {
    EXPECT_EQ(intent::parse_unit_abbreviation("kohm"), std::make_pair(std::string("ohm"), 1000.0));
    EXPECT_EQ(intent::parse_unit_abbreviation("Mohm"), std::make_pair(std::string("ohm"), 1e6));
    EXPECT_EQ(intent::parse_unit_abbreviation("mohm"), std::make_pair(std::string("ohm"), 1e-3));
    EXPECT_EQ(intent::parse_unit_abbreviation("uF"), std::make_pair(std::string("F"), 1e-6));
    EXPECT_EQ(intent::parse_unit_abbreviation("deg"), std::make_pair(std::string("deg"), 1.0));
    for (std::string_view none : {"KHz", "hz", "kw", "\u00B5F", "\u03A9", "min", ""}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(intent::parse_unit_abbreviation(none));
    }
}

// The times a rate may be given per ("0.05 per minute") are the unit
// table's times, by their symbols.
TEST(IntentWords, TellsTimeUnits) {
    for (std::string_view time : {"s", "ms", "min", "h", "day", "yr"}) {
        SCOPED_TRACE(time);
        EXPECT_TRUE(intent::is_time_unit(time));
    }
    for (std::string_view other : {"kg", "m", "Hz", "deg", "hour", "S", ""}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(intent::is_time_unit(other));
    }
}

TEST(IntentWords, StemsWordsAndFindsPhrases) {
    struct Case {
        std::string_view word, stem;
    };
    constexpr Case kCases[] = {{"Resistors,", "resist"},
                               {"Inputs", "input"},
                               {"glass", "glass"},
                               {"gas", "gas"},
                               {"(R1)", "r1"},
                               {"capacitances", "capaci"},
                               {"...", ""},
                               {"Dating", "dating"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(intent::word_stem(c.word), c.stem);
    }
    EXPECT_EQ(
        intent::phrase_position(intent::split_words("wait until it is done"), "until it is done"),
        1u);
    EXPECT_FALSE(intent::phrase_position(intent::split_words("go into"), "go to"));
    EXPECT_FALSE(intent::phrase_position(intent::split_words("goto"), "go to"));
    EXPECT_FALSE(intent::phrase_position(intent::split_words("go"), "go to"));
}

TEST(IntentWords, StripsPoliteness) {
    struct Case {
        std::string_view in, want;
    };
    constexpr Case kCases[] = {
        {"could you please open the BJT, thanks", "open the BJT"},
        {"ok so now open it", "open it"},
        {"please", ""},
        {"ok", ""},
        {"thanks", "thanks"},
        {"next", "next"},
        {"show me", "show me"},
        {"give me", "give me"},
        {"open it for me", "open it"},
        {"for me", "for me"},
        {"thank you", "thank"},
        {"next figure", "next figure"},
        {"next one", "next one"},
        {"next, open the BJT", "open the BJT"},
        {"next open the BJT", "open the BJT"},
        {"the answer please", "the answer"},
        {"a please", "a please"},
        {"I'd like to set p to 0.5 please", "set p to 0.5"},
        {"please please please ok now open it, thanks thanks for me", "open it"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(joined(intent::strip_politeness(intent::split_words(c.in))), c.want);
    }
}

TEST(IntentWords, TellsSymbolLikeWords) {
    std::vector<Words> clauses = {intent::split_words("set R1 to 5 kHz"),
                                  intent::split_words("VCC and Vcc R x_0 C2 resistor")};
    EXPECT_EQ(intent::symbol_words(clauses), (std::vector<std::string>{"R1", "VCC", "x_0", "C2"}));
    EXPECT_TRUE(intent::looks_like_symbol(intent::Word{"rc7890", "RC7890"}, 1));
    EXPECT_FALSE(intent::looks_like_symbol(intent::Word{"rc78901", "RC78901"}, 1));
    EXPECT_FALSE(intent::looks_like_symbol(intent::Word{"r1", "R1"}, 2));
    EXPECT_FALSE(intent::looks_like_symbol(intent::Word{"x", "x"}, 1));
}

}  // namespace VN_FILE_ID
}  // namespace
