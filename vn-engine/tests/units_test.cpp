// Unit texts: dimensions, factors, offsets and the reader's messages.
#include "capability/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "search/ask_declared.h"

namespace {
namespace VN_FILE_ID {

using units::DimensionVector;
using units::Exponent;

// Dimension from integer exponents (kg, m, s, A, K, mol, cd, angle).
DimensionVector dim(std::array<std::int64_t, 8> e) {
    // Each entry becomes the fraction n/1, since exponents are stored as numerator and
    // denominator. The array order is fixed: index 0 is kg and index 7 is angle, so {0, 1, -2,
    // ...} means m/s².
    DimensionVector d;
    for (std::size_t i = 0; i < 8; ++i) d.e[i] = Exponent{e[i], 1};
    return d;
}

constexpr double kPi = 3.141592653589793;

// Each row is read by parse_unit and compared on dimension, factor and offset. The factor leads to
// the base unit, as 1000/3600 does from km/h to m/s. The offset is zero but for the Celsius
// spellings, where kelvin is the reading plus 273.15.
TEST(Units, ReadsUnits) {
    struct Case {
        std::string text;
        DimensionVector dim;
        double factor;
        double offset;
    };
    // Fractional exponents are set by hand because dim() takes whole numbers only. Index 1 is the
    // metre, so this is m^(1/2), the result wanted from "m^(1/2)", "m^( 1 / 2 )" and "m^0.5"
    // alike.
    DimensionVector half_m;
    half_m.e[1] = Exponent{1, 2};
    DimensionVector m_m32;
    m_m32.e[1] = Exponent{-3, 2};
    // A power applies to the prefix as well: "km^-1.5" has the factor 1000^-1.5, about 3.16e-5,
    // not 1000. "min" and "mi" must come out as 60 s and 1609.344 m, not as a milli prefix before
    // a shorter symbol. "rpm" keeps the angle in its dimension, with the factor 2π/60.
    const Case cases[] = {
        {"m/s\u00B2", dim({0, 1, -2, 0, 0, 0, 0, 0}), 1, 0},
        {"m/s^2", dim({0, 1, -2, 0, 0, 0, 0, 0}), 1, 0},
        {"m/s**2", dim({0, 1, -2, 0, 0, 0, 0, 0}), 1, 0},
        {"m / s ^2", dim({0, 1, -2, 0, 0, 0, 0, 0}), 1, 0},
        {"kg\u00B7m/s\u00B2", dim({1, 1, -2, 0, 0, 0, 0, 0}), 1, 0},
        {"kg\u22C5m/s\u00B2", dim({1, 1, -2, 0, 0, 0, 0, 0}), 1, 0},
        {"km/h", dim({0, 1, -1, 0, 0, 0, 0, 0}), 1000.0 / 3600.0, 0},
        {"mph", dim({0, 1, -1, 0, 0, 0, 0, 0}), 0.44704, 0},
        {"\u00B0C", dim({0, 0, 0, 0, 1, 0, 0, 0}), 1, 273.15},
        {"degC", dim({0, 0, 0, 0, 1, 0, 0, 0}), 1, 273.15},
        {"(\u00B0C)", dim({0, 0, 0, 0, 1, 0, 0, 0}), 1, 273.15},
        {"\u00B0", dim({0, 0, 0, 0, 0, 0, 0, 1}), kPi / 180, 0},
        {"deg", dim({0, 0, 0, 0, 0, 0, 0, 1}), kPi / 180, 0},
        {"rev", dim({0, 0, 0, 0, 0, 0, 0, 1}), 2 * kPi, 0},
        {"rad", dim({0, 0, 0, 0, 0, 0, 0, 1}), 1, 0},
        {"1/s", dim({0, 0, -1, 0, 0, 0, 0, 0}), 1, 0},
        {"%", dim({0, 0, 0, 0, 0, 0, 0, 0}), 0.01, 0},
        {"1", dim({0, 0, 0, 0, 0, 0, 0, 0}), 1, 0},
        {"m^(1/2)", half_m, 1, 0},
        {"m^( 1 / 2 )", half_m, 1, 0},
        {"m^0.5", half_m, 1, 0},
        {"m^(-3/2)", m_m32, 1, 0},
        {"m^-1.5", m_m32, 1, 0},
        {"km^-1.5", m_m32, std::pow(1000.0, -1.5), 0},
        {"(m/s)^2", dim({0, 2, -2, 0, 0, 0, 0, 0}), 1, 0},
        {"\u00B5s", dim({0, 0, 1, 0, 0, 0, 0, 0}), 1e-6, 0},
        {"\u03BCs", dim({0, 0, 1, 0, 0, 0, 0, 0}), 1e-6, 0},
        {"us", dim({0, 0, 1, 0, 0, 0, 0, 0}), 1e-6, 0},
        {"min", dim({0, 0, 1, 0, 0, 0, 0, 0}), 60, 0},
        {"mi", dim({0, 1, 0, 0, 0, 0, 0, 0}), 1609.344, 0},
        {"cd", dim({0, 0, 0, 0, 0, 0, 1, 0}), 1, 0},
        {"mm", dim({0, 1, 0, 0, 0, 0, 0, 0}), 1e-3, 0},
        {"kPa", dim({1, -1, -2, 0, 0, 0, 0, 0}), 1e3, 0},
        {"kWh", dim({1, 2, -2, 0, 0, 0, 0, 0}), 3600e3, 0},
        {"mbar", dim({1, -1, -2, 0, 0, 0, 0, 0}), 1e-3 * 100000, 0},
        {"kcal", dim({1, 2, -2, 0, 0, 0, 0, 0}), 1e3 * 4.184, 0},
        {"MHz", dim({0, 0, -1, 0, 0, 0, 0, 0}), 1e6, 0},
        {"k\u03A9", dim({1, 2, -3, -2, 0, 0, 0, 0}), 1e3, 0},
        {"\u00B5F", dim({-1, -2, 4, 2, 0, 0, 0, 0}), 1e-6, 0},
        {"GeV", dim({1, 2, -2, 0, 0, 0, 0, 0}), 1e9 * 1.602176634e-19, 0},
        {"mmol", dim({0, 0, 0, 0, 0, 1, 0, 0}), 1e-3, 0},
        {"rpm", dim({0, 0, -1, 0, 0, 0, 0, 1}), 2 * kPi / 60, 0},
        {"  N*m  ", dim({1, 2, -2, 0, 0, 0, 0, 0}), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = units::parse_unit(c.text);
        // An ASSERT leaves the whole test, so value() is not reached on an error, and the rows
        // after a failed one do not run.
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value().dim, c.dim);
        // Prefixes, powers and quotients are computed in floating point, so the factor may differ
        // by a few units in the last place. The offset below must match exactly.
        EXPECT_DOUBLE_EQ(r.value().factor, c.factor);
        EXPECT_EQ(r.value().offset, c.offset);
    }
}

// The wanted text is compared in full, so a changed wording breaks this test. "not a unit" quotes
// the whole input, "unknown unit" names a symbol that was not found, and the offset messages keep
// Celsius from being multiplied, divided or raised.
TEST(Units, RefusesWithMessage) {
    struct Case {
        std::string text, want;
    };
    // A blank may stand before "^" but not after it: "m / s ^2" is read, "m^ 2" is refused. The
    // long exponents test overflow: 9223372036854775807 is the largest 64-bit integer, so
    // multiplying by one more m, or squaring, leaves the range. -9223372036854775807 minus 2 falls
    // below the smallest one.
    const Case cases[] = {
        {"m ** 2", "not a unit: m ** 2"},
        {"m^ 2", "not a unit: m^ 2"},
        {"\u00B0C/s", "an offset unit cannot be combined with another unit"},
        {"s*degC", "an offset unit cannot be combined with another unit"},
        {"\u00B0C^2", "an offset unit cannot be raised to a power"},
        {"\u00B0F", "unknown unit: \u00B0F"},
        {"10/s", "not a unit: 10/s"},
        {"1m", "not a unit: 1m"},
        {"m^(1.5)", "not a unit: m^(1.5)"},
        {"(m", "unbalanced parenthesis"},
        {"m)", "not a unit: m)"},
        {"m*", "not a unit: m*"},
        {"N m", "not a unit: N m"},
        {"m^2^3", "not a unit: m^2^3"},
        {"\u00B5", "unknown unit: \u00B5"},
        {"kh", "unknown unit: kh"},
        {"katm", "unknown unit: katm"},
        {"kCal", "unknown unit: kCal"},
        {"kNm", "unknown unit: kNm"},
        {"mmi", "unknown unit: mmi"},
        {"kmho", "unknown unit: kmho"},
        {"", "empty or oversized unit"},
        {"   ", "empty or oversized unit"},
        {std::string(61, 'm'), "empty or oversized unit"},
        {"m, s", "not a unit: m, s"},
        {"m^(9223372036854775807)*m", "not a unit: m^(9223372036854775807)*m"},
        {"m^(9223372036854775807)^2", "not a unit: m^(9223372036854775807)^2"},
        {"(m^(9223372036854775807))^2", "not a unit: (m^(9223372036854775807))^2"},
        {"m^(-9223372036854775807)/m^(2)", "not a unit: m^(-9223372036854775807)/m^(2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = units::parse_unit(c.text);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), c.want);
    }
}

TEST(Units, LengthCountsCharactersAfterMapping) {
    // "m²" maps to "m^2": 20 of them are 60 characters, 61 characters fail.
    EXPECT_TRUE(units::parse_unit(std::string(70, ' ') + "m").ok());  // blanks are trimmed first
    std::string sq = "m\u00B2";  // three characters after mapping
    std::string t;
    for (int i = 0; i < 20; ++i) t += sq;  // 60 characters, but not a valid unit
    // With the last "m" the text has 41 characters as written but 61 once mapped, so the count
    // must follow the mapping. The length message also shows that the limit is checked ahead of
    // the grammar.
    EXPECT_EQ(units::parse_unit(t + "m").error(), "empty or oversized unit");
    // At exactly 60 the length passes and the grammar refuses the text. The message quotes the
    // input as it was written, with "²" and not the mapped "^2".
    EXPECT_EQ(units::parse_unit(t).error(), "not a unit: " + t);
}

// A rational comes back as a numerator and denominator in lowest terms, with the sign on the
// numerator: "1.5" is 15/10 and so 3/2, and "4/-6" becomes -2/3.
TEST(Units, ParsesRationals) {
    struct Case {
        std::string text;
        bool ok;
        std::int64_t n, d;
    };
    // Refusals at the edge of 64 bits: nineteen decimals would need the denominator 10^19, above
    // the limit of about 9.22 * 10^18. -9223372036854775808 fits by itself, but divided by -1 it
    // gives 2^63, which does not.
    const Case cases[] = {
        {"0", true, 0, 1},
        {"2", true, 2, 1},
        {"-3", true, -3, 1},
        {"+4", true, 4, 1},
        {"1.5", true, 3, 2},
        {"-0.25", true, -1, 4},
        {".5", true, 1, 2},
        {"2.", true, 2, 1},
        {"1.2.3", false, 0, 0},
        {"4/-6", true, -2, 3},
        {" 3 / 9 ", true, 1, 3},
        {"1/0", false, 0, 0},
        {"-", false, 0, 0},
        {"", false, 0, 0},
        {"x", false, 0, 0},
        {"0.1234567890123456789", false, 0, 0},
        {"-/2", false, 0, 0},
        {"-9223372036854775808/-1", false, 0, 0},
        {"-9223372036854775808", true, INT64_MIN, 1},
        {"9223372036854775808", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = units::parse_rational(c.text);
        ASSERT_EQ(r.has_value(), c.ok);
        // Refused rows hold 0, 0 as filler, which is not compared; the result is only read when
        // there is one.
        if (c.ok) {
            EXPECT_EQ(r->first, c.n);
            EXPECT_EQ(r->second, c.d);
        }
    }
}

// One character can map to several: "²" becomes "^2", so a superscript reaches the reader as an
// ordinary power. A character without a mapping, such as the micro sign, comes back as its own
// UTF-8 text.
TEST(Units, NormalizesCharacters) {
    EXPECT_EQ(units::normalize_char(U'\u00B2'), "^2");
    EXPECT_EQ(units::normalize_char(U'\u00B3'), "^3");
    EXPECT_EQ(units::normalize_char(U'\u00B7'), "*");
    EXPECT_EQ(units::normalize_char(U'\u22C5'), "*");
    EXPECT_EQ(units::normalize_char(U'\u2212'), "-");
    EXPECT_EQ(units::normalize_char(U'\u00B5'), "\u00B5");
    EXPECT_FALSE(units::lookup_unit_symbol("KG").has_value());
    EXPECT_EQ(units::lookup_unit_symbol("\u03A9")->factor, 1.0);
}

// The blank-separated items of a column of the unit table.
std::vector<std::string_view> items(std::string_view column) {
    // Runs of blanks give no empty items: in "a  b" the second blank is found at its own position,
    // so end equals at and nothing is added. The last item has no blank after it, hence the clamp
    // to size(). The items are views, valid only as long as the column's characters are.
    std::vector<std::string_view> out;
    for (std::size_t at = 0; at < column.size();) {
        std::size_t end = std::min(column.find(' ', at), column.size());
        if (end > at) out.push_back(column.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Bytes outside A-Z stay as they are, so UTF-8 symbols such as "°" survive. The next test uses it
// both to build lookup keys and to tell whether a word contains a capital.
std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

TEST(UnitTable, EveryRowIsOneUnitAsTheEngineReadsIt) {
    // Both sets live across all rows, so a symbol or spelling repeated in a later row is caught,
    // not just one repeated within a row.
    std::set<std::string_view> symbols, spellings;
    for (const units::UnitRow& row : units::unit_rows()) {
        SCOPED_TRACE(row.symbol);
        EXPECT_TRUE(symbols.insert(row.symbol).second) << "two rows of one symbol";
        // Each spelling of the engine reads as the row's unit, with a prefix
        // only when the row takes one ("kg" is a row of its own).
        for (std::string_view spelling : items(row.engine)) {
            SCOPED_TRACE(spelling);
            EXPECT_TRUE(spellings.insert(spelling).second) << "two rows of one spelling";
            auto u = units::parse_unit(spelling);
            ASSERT_TRUE(u.ok()) << u.error();
            EXPECT_EQ(u.value().dim, dim(row.exps));
            // Without a prefix the factor must be the table's own number, bit for bit. The
            // prefixed form below is a product, so it gets the looser comparison.
            EXPECT_EQ(u.value().factor, row.factor);
            EXPECT_EQ(u.value().offset, row.offset);
            auto kilo = units::parse_unit("k" + std::string(spelling));
            // This works in both directions: a row marked as prefixed must accept "k", and a row
            // not so marked must refuse it. A new row with the wrong flag fails here.
            EXPECT_EQ(kilo.ok(), row.prefixed);
            if (row.prefixed && kilo.ok()) {
                EXPECT_DOUBLE_EQ(kilo.value().factor, 1000 * row.factor);
            }
        }
        // A symbol the engine reads otherwise ("kohm" as k and ohm, "km/h")
        // names the row's unit too.
        if (auto u = units::parse_unit(row.symbol); u.ok()) {
            EXPECT_EQ(u.value().dim, dim(row.exps));
            EXPECT_DOUBLE_EQ(u.value().factor, row.factor);
            EXPECT_EQ(u.value().offset, row.offset);
        }
        // The command reader converts within one base: a unit of the same
        // dimension that is its own base.
        if (!row.base.empty()) {
            // The base is named by its symbol and must be its own base, so a conversion needs one
            // step and never a chain. The null check has to stop the test before the pointer is
            // used.
            const units::UnitRow* base = units::unit_with_symbol(row.base);
            ASSERT_NE(base, nullptr);
            EXPECT_EQ(base->base, base->symbol);
            EXPECT_EQ(base->exps, row.exps);
        }
    }
    EXPECT_EQ(units::unit_with_symbol("kohm")->factor, 1000.0);
    EXPECT_EQ(units::unit_with_symbol("KOHM"), nullptr);
}

// The words column carries marks: "?" for questions only, "!" for commands only, and "~" for a
// word passed on as typed. This test strips them and checks that both readers obey them.
TEST(UnitTable, EachReaderTakesTheWordsMarkedForIt) {
    for (const units::UnitRow& row : units::unit_rows()) {
        // This list covers the whole quantity, so it also holds words from other rows. The count
        // further down therefore compares the row as well as the word.
        std::vector<units::QuestionUnitWord> asked = units::question_unit_words(row.quantity);
        for (std::string_view item : items(row.words)) {
            SCOPED_TRACE(item);
            const bool question_only = item.starts_with('?');
            const bool command_only = item.starts_with('!');
            if (question_only || command_only) item.remove_prefix(1);
            // The "~" is looked for only after "?" or "!" has been removed, so in a combined mark
            // it must come second, as in "!~".
            const bool as_typed = item.starts_with('~');
            if (as_typed) item.remove_prefix(1);
            // A capital letter in the listed word makes it exact. The command reader still finds
            // it by its lower-case form and reports the flag together with the original spelling.
            const bool exact = ascii_lower(item) != item;
            // One row per word and reader: a word the command reader takes
            // leads to this row, and the question reader's words of a
            // quantity are each listed once.
            auto command = units::command_unit_word(ascii_lower(item));
            // The command reader may still know the word, but from another row: "deg" is a
            // temperature in questions and an angle in commands. Only a hit on this same row is
            // wrong.
            if (question_only) {
                EXPECT_TRUE(!command || command->row != &row);
            } else {
                ASSERT_TRUE(command.has_value());
                EXPECT_EQ(command->row, &row);
                EXPECT_EQ(command->spelling, item);
                EXPECT_EQ(command->exact, exact);
                EXPECT_EQ(command->as_typed, as_typed);
            }
            const auto count = std::count_if(asked.begin(), asked.end(), [&](const auto& w) {
                return w.word == item && w.row == &row;
            });
            // Words for commands only and words with capitals must be missing from the question
            // list; all others must appear exactly once.
            EXPECT_EQ(count, command_only || exact ? 0 : 1);
        }
        // The check spans all rows of the quantity: the same word under two rows would leave a
        // question with two possible units.
        std::set<std::string_view> words;
        for (const units::QuestionUnitWord& w : asked)
            EXPECT_TRUE(words.insert(w.word).second) << row.quantity << ": " << w.word;
    }
    // The marks at work: "h" is a time for questions and the henry typed "H"
    // for commands; "deg" an angle for commands and a temperature for
    // questions; "kg" passed on as typed; "celsius" for questions only.
    auto h = units::command_unit_word("h");
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->row->symbol, "H");
    EXPECT_TRUE(h->exact);
    EXPECT_EQ(units::command_unit_word("deg")->row->quantity, "angle");
    EXPECT_TRUE(units::command_unit_word("kg")->as_typed);
    EXPECT_FALSE(units::command_unit_word("celsius").has_value());
    EXPECT_FALSE(units::command_unit_word("KG").has_value());  // looked up by the lower-case form
    auto said_of = [](std::string_view quantity) {
        std::set<std::string_view> out;
        for (const units::QuestionUnitWord& w : units::question_unit_words(quantity))
            out.insert(w.word);
        return out;
    };
    const auto time = said_of("time"), temperature = said_of("temperature");
    EXPECT_TRUE(time.count("h") && time.count("hour") && time.count("annum"));
    // Question words are taken as listed, with no plurals added: "hour" is there and "hours" is
    // not, while "ohms" is found because resistance lists it.
    EXPECT_FALSE(time.count("hours") || time.count("us"));
    EXPECT_TRUE(temperature.count("deg") && temperature.count("\u00B0") && temperature.count("k"));
    EXPECT_TRUE(said_of("resistance").count("ohms"));
    EXPECT_FALSE(said_of("fraction").count("percent"));
}

TEST(UnitTable, TheQuestionReaderTakesTheWordsOfItsQuantities) {
    // A reading table names its quantities; their unit words come from the
    // unit table (a "units" member is no longer read), a temperature scale
    // with an offset read as written.
    auto table = json::parse(
        R"({"quantities": {"time": {"dim": [0, 0, 1, 0, 0, 0, 0, 0],
                                    "units": {"fortnight": 1209600}},
                           "temperature": {"dim": [0, 0, 0, 0, 1, 0, 0, 0]},
                           "stiffness": {"dim": [1, 0, -2, 0, 0, 0, 0, 0]}}})");
    ASSERT_TRUE(table.ok());
    ask::Declarations d = ask::read_declarations(table.value());
    // The lookups below go by position, so the quantities must keep the order of the JSON text: 0
    // is time, 1 temperature, 2 stiffness. The size check guards those indexes.
    ASSERT_EQ(d.quantities.size(), 3u);
    auto factor_of = [&](std::size_t q, std::string_view word) -> std::optional<double> {
        for (const auto& [w, f] : d.quantities[q].units)
            if (w == word) return f;
        return std::nullopt;
    };
    EXPECT_EQ(factor_of(0, "hour"), 3600.0);
    EXPECT_EQ(factor_of(0, "ms"), 1e-3);
    // "fortnight" appears only in the ignored "units" member, so finding it would mean that member
    // was read after all.
    EXPECT_FALSE(factor_of(0, "fortnight").has_value());
    // A Fahrenheit degree is 5/9 of a kelvin, yet the factor wanted here is 1: the number is kept
    // as written and not scaled.
    EXPECT_EQ(factor_of(1, "\u00B0f"), 1.0);
    EXPECT_EQ(factor_of(1, "celsius"), 1.0);
    // Equal counts show that no time word from the unit table was dropped and none was added.
    // Stiffness ends up with an empty list, which is not an error: the quantity is still declared.
    EXPECT_EQ(d.quantities[0].units.size(), units::question_unit_words("time").size());
    EXPECT_TRUE(d.quantities[2].units.empty());
}

}  // namespace VN_FILE_ID
}  // namespace
