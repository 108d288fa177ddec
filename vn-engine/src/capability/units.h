// Units and dimensions: reads a unit text ("km/h", "µF", "°C", "m^(1/2)") into
// a dimension vector of exact rational exponents, a factor to SI and an offset;
// and the unit table (capability/unit_table.inc), the one list of units whose
// symbols this reader reads and whose words the command and question readers
// read. Every operation is a pure function of its text; nothing is kept or
// logged.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace units {

// One exponent: numerator and denominator in lowest terms, denominator > 0.
struct Exponent {
    std::int64_t num = 0;
    std::int64_t den = 1;
    bool operator==(const Exponent&) const = default;
};

// Exponents of kg, m, s, A, K, mol, cd, angle in that order. Two vectors are
// equal exactly when all sixteen integers are equal.
struct DimensionVector {
    std::array<Exponent, 8> e{};
    bool operator==(const DimensionVector&) const = default;
};

// A quantity q in this unit is q * factor + offset in SI.
struct Unit {
    DimensionVector dim;
    double factor = 1.0;
    double offset = 0.0;
};

// What a spelling of the unit table names for this reader.
struct UnitSymbol {
    std::array<std::int64_t, 8> exps{};
    double factor = 1.0;
    double offset = 0.0;
    bool takes_prefix = false;
};

// Reads a whole unit expression (no number). Errors: "empty or oversized unit",
// "not a unit: {text}", "unknown unit: {word}", "unbalanced parenthesis",
// "an offset unit cannot be combined with another unit",
// "an offset unit cannot be raised to a power".
vn::Result<Unit, std::string> parse_unit(std::string_view text);

// The first mapping step: ² -> "^2", ³ -> "^3", · and ⋅ -> "*", − -> "-",
// every other character as itself (UTF-8).
std::string normalize_char(char32_t c);

// The grammar's two mutually recursive steps over the token list; both advance
// pos. `text` is the caller's unchanged text, quoted by "not a unit: {}".
vn::Result<Unit, std::string> parse_product(const std::vector<std::string>& tokens,
                                            std::size_t& pos, std::string_view text);
vn::Result<Unit, std::string> parse_factor(const std::vector<std::string>& tokens, std::size_t& pos,
                                           std::string_view text);

// The unit a spelling names (exact, case-sensitive: a spelling of a row's
// `engine` column of the unit table), or none.
std::optional<UnitSymbol> lookup_unit_symbol(std::string_view word);

// An exponent text ("2", "-3/2", "1.5", ".5") as (numerator, denominator) in
// lowest terms with the sign on the numerator; none when unreadable or when it
// does not fit 64 bits.
std::optional<std::pair<std::int64_t, std::int64_t>> parse_rational(std::string_view text);

// The unit with every exponent multiplied by p/q (q != 0); none when a reduced
// exponent does not fit 64 bits.
std::optional<Unit> scale_exponents(const Unit& u, std::int64_t p, std::int64_t q);

// --- The unit table ----------------------------------------------------------

// One row of the unit table, capability/unit_table.inc, whose header explains
// every column and the marks of the words.
struct UnitRow {
    std::string_view symbol;             // one per row ("kohm", "uF", "h")
    std::string_view quantity;           // as reading tables name them ("time")
    std::array<std::int64_t, 8> exps{};  // kg, m, s, A, K, mol, cd, angle
    double factor = 1.0;                 // q in the unit is q * factor + offset in SI
    double offset = 0.0;
    std::string_view engine;  // the spellings parse_unit reads, blank-separated
    bool prefixed = false;    // whether those take a metric prefix
    std::string_view base;    // the symbol the command reader converts to, or ""
    std::string_view words;   // the words, with their marks
};

// Every row, in the table's order.
std::span<const UnitRow> unit_rows();

// The row whose symbol is `symbol` (exact), or none.
const UnitRow* unit_with_symbol(std::string_view symbol);

// A word of the table as the command reader takes it.
struct CommandUnitWord {
    const UnitRow* row = nullptr;
    std::string_view spelling;  // as the table writes it, without its marks
    bool exact = false;         // only this spelling names the unit ("A", "mF")
    bool as_typed = false;      // passed on as typed, not as the symbol ("kg", "mJ")
};

// The word of the table whose lower-case form is `lower` and that the command
// reader takes (no word marked for the question reader only), or none.
std::optional<CommandUnitWord> command_unit_word(std::string_view lower);

// A word of the table as the question reader takes it: lower case, of a row
// whose quantity it reads.
struct QuestionUnitWord {
    std::string_view word;
    const UnitRow* row = nullptr;
};

// The words the question reader takes for a quantity ("time"): those of the
// rows of that quantity, but the command reader's own and those spelled with
// a capital letter, in the table's order.
std::vector<QuestionUnitWord> question_unit_words(std::string_view quantity);

// --- Small text helpers shared by the engine's readers ---------------------

// The decimal reading of a number text: an optional sign, then digits with an
// optional point and exponent (at least one mantissa digit), or inf, infinity,
// nan in any letter case; nothing else (no blanks, separators or hexadecimal).
// The nearest double; too large gives an infinity, too small a zero.
std::optional<double> read_decimal(std::string_view text);

}  // namespace units
