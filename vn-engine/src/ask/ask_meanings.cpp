// Word problems: the meaning words that the surroundings of a stated number
// imply, read from constant tables of how students write quantities.
//
// Index: [tables] [units in words and rates] [the window around a number]
// [decrease, zero values]
#include "ask/ask_meanings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

namespace {

// ---- Tables ------------------------------------------------------------------------------------

// What a unit or a unit word says a number measures.
enum class Quantity : std::uint8_t {
    None,
    Time,
    Temperature,
    Volume,
    Concentration,
    Flow,
    Mass,
    Length,
    Rate,
    Count,
};

struct UnitWord {
    std::string_view word;
    Quantity quantity;
};

// Units written as words, which the unit reader does not take ("days",
// "litres", "degrees"), and counted things ("people").
constexpr UnitWord kUnitWords[] = {
    {"s", Quantity::Time},
    {"sec", Quantity::Time},
    {"secs", Quantity::Time},
    {"second", Quantity::Time},
    {"seconds", Quantity::Time},
    {"min", Quantity::Time},
    {"mins", Quantity::Time},
    {"minute", Quantity::Time},
    {"minutes", Quantity::Time},
    {"h", Quantity::Time},
    {"hr", Quantity::Time},
    {"hrs", Quantity::Time},
    {"hour", Quantity::Time},
    {"hours", Quantity::Time},
    {"day", Quantity::Time},
    {"days", Quantity::Time},
    {"week", Quantity::Time},
    {"weeks", Quantity::Time},
    {"month", Quantity::Time},
    {"months", Quantity::Time},
    {"year", Quantity::Time},
    {"years", Quantity::Time},
    {"yr", Quantity::Time},
    {"yrs", Quantity::Time},
    {"degree", Quantity::Temperature},
    {"degrees", Quantity::Temperature},
    {"deg", Quantity::Temperature},
    {"celsius", Quantity::Temperature},
    {"fahrenheit", Quantity::Temperature},
    {"c", Quantity::Temperature},
    {"f", Quantity::Temperature},
    {"litre", Quantity::Volume},
    {"litres", Quantity::Volume},
    {"liter", Quantity::Volume},
    {"liters", Quantity::Volume},
    {"gallon", Quantity::Volume},
    {"gallons", Quantity::Volume},
    {"gal", Quantity::Volume},
    {"gram", Quantity::Mass},
    {"grams", Quantity::Mass},
    {"kilogram", Quantity::Mass},
    {"kilograms", Quantity::Mass},
    {"milligram", Quantity::Mass},
    {"milligrams", Quantity::Mass},
    {"pound", Quantity::Mass},
    {"pounds", Quantity::Mass},
    {"lb", Quantity::Mass},
    {"lbs", Quantity::Mass},
    {"tons", Quantity::Mass},
    {"tonnes", Quantity::Mass},
    {"foot", Quantity::Length},
    {"feet", Quantity::Length},
    {"metre", Quantity::Length},
    {"metres", Quantity::Length},
    {"meter", Quantity::Length},
    {"meters", Quantity::Length},
    {"inch", Quantity::Length},
    {"inches", Quantity::Length},
    {"people", Quantity::Count},
    {"persons", Quantity::Count},
    {"residents", Quantity::Count},
    {"inhabitants", Quantity::Count},
    {"students", Quantity::Count},
    {"individuals", Quantity::Count},
};

// The meaning words a quantity implies, as the input descriptions write them.
std::span<const std::string_view> quantity_words(Quantity q) {
    static constexpr std::string_view kTime[] = {"time"};
    static constexpr std::string_view kTemperature[] = {"temperature"};
    static constexpr std::string_view kVolume[] = {"volume"};
    static constexpr std::string_view kConcentration[] = {"concentration"};
    static constexpr std::string_view kFlow[] = {"flow", "rate"};
    static constexpr std::string_view kMass[] = {"mass"};
    static constexpr std::string_view kLength[] = {"length", "height"};
    static constexpr std::string_view kRate[] = {"rate"};
    switch (q) {
    case Quantity::None:
        return {};
    case Quantity::Time:
        return kTime;
    case Quantity::Temperature:
        return kTemperature;
    case Quantity::Volume:
        return kVolume;
    case Quantity::Concentration:
        return kConcentration;
    case Quantity::Flow:
        return kFlow;
    case Quantity::Mass:
        return kMass;
    case Quantity::Length:
        return kLength;
    case Quantity::Rate:
        return kRate;
    case Quantity::Count:  // people count a population or a capacity alike
        return {};
    }
    return {};
}

// Words beside a number and the meaning word they stand for: the room a body
// cools in is the ambient, a village of N people is the capacity a rumour
// fills, the salt in a tank is the solute.
struct Cue {
    std::string_view word;
    std::string_view meaning;
};

constexpr Cue kCues[] = {
    {"initially", "initial"},   {"start", "initial"},       {"starts", "initial"},
    {"starting", "initial"},    {"started", "initial"},     {"begin", "initial"},
    {"begins", "initial"},      {"beginning", "initial"},   {"originally", "initial"},
    {"original", "initial"},    {"dose", "initial"},        {"reading", "initial"},
    {"contains", "initial"},    {"room", "ambient"},        {"surroundings", "ambient"},
    {"surrounding", "ambient"}, {"kitchen", "ambient"},     {"office", "ambient"},
    {"air", "ambient"},         {"environment", "ambient"}, {"outside", "ambient"},
    {"outdoors", "ambient"},    {"fridge", "ambient"},      {"refrigerator", "ambient"},
    {"freezer", "ambient"},     {"bath", "ambient"},        {"medium", "ambient"},
    {"maximum", "capacity"},    {"max", "capacity"},        {"carrying", "capacity"},
    {"village", "capacity"},    {"town", "capacity"},       {"school", "capacity"},
    {"city", "capacity"},       {"island", "capacity"},     {"community", "capacity"},
    {"campus", "capacity"},     {"college", "capacity"},    {"reach", "target"},
    {"reaches", "target"},      {"goal", "target"},         {"after", "time"},
    {"later", "time"},          {"elapsed", "time"},        {"within", "time"},
    {"temp", "temperature"},    {"hot", "temperature"},     {"harvested", "harvest"},
    {"harvesting", "harvest"},  {"caught", "harvest"},      {"fished", "harvest"},
    {"removed", "harvest"},     {"salt", "solute"},         {"sugar", "solute"},
    {"dye", "solute"},          {"chemical", "solute"},     {"pollutant", "solute"},
    {"weighs", "mass"},         {"weighing", "mass"},       {"weight", "mass"},
    {"grows", "growth"},        {"growing", "growth"},
};

// Words that open the phrase after a number's own words ("90 C in a room").
constexpr std::string_view kPhraseOpeners[] = {
    "in",   "into", "at",    "with", "for",   "after",  "from", "to",  "on",  "by",
    "when", "if",   "while", "then", "until", "before", "is",   "was", "are", "were",
};

// Words that say a quantity decreases.
constexpr std::string_view kDecreaseWords[] = {
    "decay",   "decays",   "decaying",  "decrease",   "decreases",   "decreasing",
    "decline", "declines", "declining", "lose",       "loses",       "losing",
    "shrink",  "shrinks",  "shrinking", "depreciate", "depreciates", "dies",
};

template <std::size_t N>
bool listed(const std::string_view (&list)[N], std::string_view word) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

// ---- Units in words and rates ----------------------------------------------------------------

std::optional<Quantity> unit_word_quantity(const Token& t) {
    if (t.kind != TokenKind::Word) return std::nullopt;
    for (const UnitWord& u : kUnitWords)
        if (u.word == t.lower) return u.quantity;
    return std::nullopt;
}

// What a unit read by the unit reader measures, by its dimension (kg, m, s,
// A, K, mol, cd, angle); "C" and "F" after a number in a word problem are
// degrees, not coulombs or farads.
Quantity unit_quantity(const UnitReading& unit) {
    if (unit.text == "C" || unit.text == "F" || unit.text == "\u00B0C" || unit.text == "\u00B0F" ||
        unit.text == "\u00B0")
        return Quantity::Temperature;
    std::array<std::int64_t, 8> e{};
    for (std::size_t k = 0; k < e.size(); ++k) {
        if (unit.unit.dim.e[k].den != 1) return Quantity::None;
        e[k] = unit.unit.dim.e[k].num;
    }
    using E = std::array<std::int64_t, 8>;
    if (e == E{0, 0, 1}) return Quantity::Time;
    if (e == E{0, 0, 0, 0, 1}) return Quantity::Temperature;
    if (e == E{0, 3}) return Quantity::Volume;
    if (e == E{1, -3}) return Quantity::Concentration;
    if (e == E{0, 3, -1}) return Quantity::Flow;
    if (e == E{1}) return Quantity::Mass;
    if (e == E{0, 1}) return Quantity::Length;
    if (e == E{0, 0, -1}) return Quantity::Rate;
    return Quantity::None;
}

// "per day", "/ h", "a year", "each minute", "per litre" at position k: the
// tokens it takes and whether it divides by a time or by a volume.
struct PerPhrase {
    std::size_t tokens = 0;
    Quantity per = Quantity::None;
};

PerPhrase per_phrase(std::span<const Token> tokens, std::size_t k) {
    if (k + 1 >= tokens.size()) return {};
    const Token& a = tokens[k];
    const bool per = a.lower == "per" || a.text == "/" || a.lower == "a" || a.lower == "an" ||
                     a.lower == "each" || a.lower == "every";
    if (!per) return {};
    std::optional<Quantity> q = unit_word_quantity(tokens[k + 1]);
    if (!q) {
        if (a.lower != "per" && a.text != "/") return {};
        auto unit = units::parse_unit(tokens[k + 1].text);
        if (!unit.ok()) return {};
        q = unit_quantity(UnitReading{tokens[k + 1].text, 1, unit.value()});
    }
    if (*q == Quantity::Time) return {2, Quantity::Time};
    if (*q == Quantity::Volume && (a.lower == "per" || a.text == "/")) return {2, Quantity::Volume};
    return {};
}

// The quantity of the number at `position` and the tokens its unit words
// and rate take after the `extra` tokens already read.
struct NumberQuantity {
    Quantity quantity = Quantity::None;
    std::size_t word_tokens = 0;
};

NumberQuantity number_quantity(std::span<const Token> tokens, std::size_t position,
                               std::size_t extra) {
    NumberQuantity out;
    std::size_t k = position + extra + 1;
    if (extra > 0 && tokens[position + 1].text != "%") {
        if (auto unit = read_unit_after_number(tokens, position);
            unit && unit->tokens_used == extra)
            out.quantity = unit_quantity(*unit);
    } else if (extra == 0 && k < tokens.size()) {
        if (auto q = unit_word_quantity(tokens[k])) {
            out.quantity = *q;
            ++out.word_tokens;
            ++k;
        }
    }
    // "of" between a unit and its rate is rare; a rate follows the unit directly.
    PerPhrase per = per_phrase(tokens, k);
    if (per.per == Quantity::Time) {
        out.quantity = out.quantity == Quantity::Volume ? Quantity::Flow : Quantity::Rate;
        out.word_tokens += per.tokens;
    } else if (per.per == Quantity::Volume && out.quantity == Quantity::Mass) {
        out.quantity = Quantity::Concentration;
        out.word_tokens += per.tokens;
    }
    return out;
}

// ---- The window around a number -----------------------------------------------------------------

bool ends_window(const Token& t) {
    if (t.kind == TokenKind::Number || t.kind == TokenKind::List) return true;
    if (t.kind == TokenKind::Punct)
        return t.text.size() == 1 &&
               std::string_view(".?!;,").find(t.text[0]) != std::string_view::npos;
    return t.lower == "and";
}

void add_word(const Token& t, float weight, std::vector<ContextWord>& out) {
    std::string_view lower = t.lower;
    std::size_t start = 0;
    while (start <= lower.size()) {
        std::size_t dash = lower.find('-', start);
        std::string_view piece = lower.substr(
            start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
        std::string clean;
        for (char c : piece)
            if (c != '\'') clean += c;
        std::string n = normalize_word(clean);
        // A cue counts even when it is a stop word ("after").
        for (const Cue& cue : kCues)
            if (cue.word == clean || normalize_word(cue.word) == n)
                out.push_back({std::string(cue.meaning), weight});
        if (!is_stop_word(n)) out.push_back({std::move(n), weight});
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
}

}  // namespace

std::size_t word_unit_length(std::span<const Token> tokens, std::size_t position,
                             std::size_t extra) {
    if (position + extra + 1 > tokens.size()) return 0;
    return number_quantity(tokens, position, extra).word_tokens;
}

std::vector<ContextWord> meaning_context(std::span<const Token> tokens, std::size_t position,
                                         std::size_t extra) {
    std::vector<ContextWord> before, after;
    std::size_t taken = 0;
    for (std::size_t i = position; i > 0 && taken < 6; --i) {
        const Token& t = tokens[i - 1];
        if (ends_window(t)) break;
        if (t.kind != TokenKind::Word) continue;
        add_word(t, taken < 2 ? 1.0f : 0.8f, before);
        ++taken;
        // "height after 2": the words before "after" describe the asked result.
        if (t.lower == "after" || t.lower == "within") break;
    }
    const NumberQuantity q = number_quantity(tokens, position, extra);
    taken = 0;
    for (std::size_t i = position + extra + q.word_tokens + 1; i < tokens.size() && taken < 3;
         ++i) {
        const Token& t = tokens[i];
        if (ends_window(t) || listed(kPhraseOpeners, t.lower)) break;
        if (t.kind != TokenKind::Word) continue;
        add_word(t, taken == 0 ? 1.5f : 0.5f, after);
        ++taken;
    }
    std::vector<ContextWord> out = std::move(before);
    for (std::string_view w : quantity_words(q.quantity)) out.push_back({std::string(w), 1.5f});
    // "from 1000 to 5000": the start and the target of a change.
    if (position > 0 && tokens[position - 1].lower == "from") out.push_back({"initial", 1.5f});
    if (position > 1 && tokens[position - 1].lower == "to") {
        const std::string& verb = tokens[position - 2].lower;
        if (verb != "equal" && verb != "proportional" && verb != "up" && verb != "close" &&
            verb != "set")
            out.push_back({"target", 1.0f});
    }
    for (ContextWord& w : after) out.push_back(std::move(w));
    return out;
}

bool quantity_fits(std::span<const Token> tokens, std::size_t position, std::size_t extra,
                   const WordSet& input_words) {
    if (position + extra + 1 > tokens.size()) return true;
    const Quantity q = number_quantity(tokens, position, extra).quantity;
    if (q == Quantity::None) return true;
    bool claims_any = false;
    for (Quantity other :
         {Quantity::Time, Quantity::Temperature, Quantity::Volume, Quantity::Concentration,
          Quantity::Flow, Quantity::Mass, Quantity::Length, Quantity::Rate, Quantity::Count}) {
        std::span<const std::string_view> words = quantity_words(other);
        bool claims = std::any_of(words.begin(), words.end(), [&](std::string_view w) {
            return input_words.find(w) != input_words.end();
        });
        if (claims && other == q) return true;
        claims_any = claims_any || claims;
    }
    return !claims_any;
}

bool describes_decrease(std::span<const ContextWord> context) {
    return std::any_of(context.begin(), context.end(), [](const ContextWord& c) {
        return std::any_of(std::begin(kDecreaseWords), std::end(kDecreaseWords),
                           [&](std::string_view w) { return normalize_word(w) == c.word; });
    });
}

bool negative_for_decrease(std::string_view meaning) {
    const std::string m = lower_text(meaning);
    return m.find("negative for decay") != std::string::npos ||
           m.find("negative for a decrease") != std::string::npos ||
           m.find("negative for decrease") != std::string::npos;
}

std::vector<std::string_view> zero_meanings(std::span<const Token> tokens) {
    std::vector<std::string_view> out;
    auto add = [&](std::string_view phrase) {
        if (std::find(out.begin(), out.end(), phrase) == out.end()) out.push_back(phrase);
    };
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const std::string& w = tokens[k].lower;
        const std::string prev = k > 0 ? tokens[k - 1].lower : std::string();
        // "starting from rest", "at rest", "released": no initial velocity.
        if ((w == "rest" && (prev == "from" || prev == "at")) || w == "released")
            add("initial velocity");
        // "holds pure water": no solute at first.
        if (w == "water" && (prev == "pure" || prev == "fresh" || prev == "clean"))
            add("initial amount");
    }
    return out;
}

}  // namespace ask
