// The declared steps of value placement (ask_roles.h).
//
// Index: [word stream] [units and quantities] [written mathematics]
// [stated conditions] [links] [numbers by role] [implied values] [asked points]
#include "ask/ask_roles.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <numbers>
#include <ranges>

#include "ask/ask_context.h"
#include "ask/ask_grammar.h"
#include "ask/ask_math.h"
#include "base/utf8.h"
#include "search/ask_numbers.h"
#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

namespace {

// ---- [units and quantities] -------------------------------------------------------------------

std::optional<std::size_t> quantity_of_dim(const Declarations& d,
                                           const units::DimensionVector& dim) {
    // A quantity with unit words or a dimension: the first declared with the dimension.
    for (std::size_t k = 0; k < d.quantities.size(); ++k)
        if (d.quantities[k].dim == dim && !is_dimensionless(dim)) return k;
    return std::nullopt;
}

// "°C" is two tokens: the degree sign with the scale's letter glued to it.
bool degree_sign(std::span<const Token> t, std::size_t k) {
    return t[k].text == "\u00b0" && k + 1 < t.size() && !t[k + 1].space_before;
}

// A unit word the declarations list, at token k: (quantity, factor).
std::optional<std::pair<std::size_t, double>> declared_unit(const Declarations& d,
                                                            std::span<const Token> t,
                                                            std::size_t k) {
    if (k >= t.size()) return std::nullopt;
    std::string w = t[k].lower;
    if (degree_sign(t, k)) w += t[k + 1].lower;
    if (t[k].kind != TokenKind::Word && t[k].text != "\u00b0") return std::nullopt;
    std::string n = normalize_word(without_apostrophes(w));
    for (std::size_t q = 0; q < d.quantities.size(); ++q)
        for (const auto& [unit, factor] : d.quantities[q].units)
            if (unit == w || unit == n) return std::pair{q, factor};
    return std::nullopt;
}

// The factor to seconds of a unit the unit parser reads as a time ("min").
std::optional<double> parsed_time_factor(std::string_view text) {
    units::DimensionVector seconds;
    seconds.e[2] = units::Exponent{1, 1};
    auto parsed = units::parse_unit(text);
    if (parsed.ok() && parsed.value().dim == seconds) return parsed.value().factor;
    return std::nullopt;
}

// A time unit word at k ("day", "hours", "yr"): its factor.
std::optional<double> time_unit(const Declarations& d, std::span<const Token> t, std::size_t k) {
    auto u = declared_unit(d, t, k);
    if (u && d.time && u->first == *d.time) return u->second;
    if (k < t.size() && t[k].kind == TokenKind::Word) return parsed_time_factor(t[k].text);
    return std::nullopt;
}

// The declared quantity of a quantity per a unit of dimension `by` ("lb per
// gallon", "N per m/s"); none when the quotient is none or not whole.
std::optional<std::size_t> quotient_quantity(const Declarations& d, std::size_t quantity,
                                             const units::DimensionVector& by) {
    units::DimensionVector dim = d.quantities[quantity].dim;
    for (std::size_t i = 0; i < dim.e.size(); ++i) {
        if (dim.e[i].den != 1 || by.e[i].den != 1) return std::nullopt;
        dim.e[i].num -= by.e[i].num;
    }
    return quantity_of_dim(d, dim);
}

// A unit written after "per": where it ends, its dimension and factor.
struct PerUnit {
    std::size_t end = 0;
    units::DimensionVector dim;
    double factor = 1.0;
};

// The dimension and factor of the unit word at k, by the unit parser or the
// declarations' unit words ("metre").
std::optional<std::pair<units::DimensionVector, double>> unit_dim(const Declarations& d,
                                                                  std::span<const Token> t,
                                                                  std::size_t k) {
    if (k >= t.size() || t[k].kind != TokenKind::Word) return std::nullopt;
    if (auto u = units::parse_unit(t[k].text); u.ok())
        return std::pair{u.value().dim, u.value().factor};
    if (auto w = declared_unit(d, t, k)) return std::pair{d.quantities[w->first].dim, w->second};
    return std::nullopt;
}

// The unit written right after the number at `position`, from k: a percent
// sign, a unit the unit parser knows ("kg/L") or a unit word the
// declarations list ("days"). Moves k past it.
void read_number_unit(const Declarations& declared, std::span<const Token> t, std::size_t position,
                      std::size_t& k, NumberQuantity& q) {
    auto parsed = read_spaced_unit_after_number(t, position);
    auto word = declared_unit(declared, t, k);
    const std::size_t word_tokens = !word ? 0 : degree_sign(t, k) ? 2 : 1;
    const auto parsed_quantity =
        parsed ? quantity_of_dim(declared, parsed->unit.dim) : std::nullopt;
    if (k < t.size() && t[k].text == "%") {
        q.percent = true;
        q.tokens = 1;
        k += 1;
    } else if (parsed_quantity && parsed->tokens_used > word_tokens) {
        // A unit the unit parser reads over more tokens than a declared unit
        // word, or with no such word ("kg/L", "N/m", "m^2/s").
        q.quantity = parsed_quantity;
        q.factor = parsed->unit.factor;
        q.tokens = parsed->tokens_used;
        q.unit = parsed->text;
        k += q.tokens;
        // A quantity per a time unit ("L/min") counts in that time unit, as
        // "per minute" does.
        if (auto slash = q.unit.rfind('/'); slash != std::string::npos)
            if (auto per = parsed_time_factor(q.unit.substr(slash + 1))) {
                q.time_factor = *per;
                q.compound = true;
            }
    } else if (word) {
        q.quantity = word->first;
        q.factor = word->second;
        q.tokens = word_tokens;
        q.unit = t[k].text;
        k += q.tokens;
        if (declared.time == word->first) q.time_factor = word->second;
    }
}

// A word that makes a quantity one for each of a unit: "/", "per", "a".
bool says_per(const Declarations& d, const Token& t) {
    return t.text == "/" || d.is(WordClass::Per, t.lower) || d.is(WordClass::Article, t.lower);
}

// The unit a quantity is for each of, from `at`: "m/s", or words such as
// "metre per second".
std::optional<PerUnit> unit_it_is_per(const Declarations& declared, std::span<const Token> t,
                                      std::size_t at) {
    std::optional<PerUnit> by;
    std::string text;
    for (std::size_t i = at; i < t.size() && i < at + 4; ++i) {
        if (t[i].kind == TokenKind::Number) break;
        text += declared.is(WordClass::Per, t[i].lower) ? std::string("/") : t[i].text;
        if (text.back() == '/') continue;
        if (auto u = units::parse_unit(text); u.ok())
            by = PerUnit{i + 1, u.value().dim, u.value().factor};
    }
    if (by || !(at + 2 < t.size() && declared.is(WordClass::Per, t[at + 1].lower))) return by;
    auto a = unit_dim(declared, t, at);
    auto b = unit_dim(declared, t, at + 2);
    if (!a || !b) return by;
    units::DimensionVector dim = a->first;
    for (std::size_t i = 0; i < dim.e.size(); ++i) dim.e[i].num -= b->first.e[i].num;
    return PerUnit{at + 3, dim, a->second / b->second};
}

// A quantity per a unit of another: their quotient. A concentration names a
// declared unit after "per", "/" or "a", with "of" and up to two words
// before ("2 lb of salt per gallon", "0.1 kg per litre"); a quantity for
// each unit of another any unit after "per" or "for each" ("0.1 N for each
// m/s", "0.4 newtons for every metre per second"). A time unit makes a rate.
void read_per_unit(const Declarations& declared, std::span<const Token> t, std::size_t position,
                   std::size_t& k, NumberQuantity& q, bool concentration) {
    if (!q.quantity || q.percent || q.time_factor != 0.0 || k + 1 >= t.size()) return;
    std::size_t at = k;
    std::optional<PerUnit> by;
    if (concentration) {
        if (t[at].lower == "of") {
            at += 1;
            for (std::size_t n = 0; n < 2 && at < t.size() && t[at].kind == TokenKind::Word;
                 ++n, ++at)
                if (declared.is(WordClass::Per, t[at].lower)) break;
        }
        if (at + 1 < t.size() && says_per(declared, t[at++]))
            if (const auto unit = declared_unit(declared, t, at))
                by = PerUnit{at + 1, declared.quantities[unit->first].dim, unit->second};
    } else {
        if (t[at].lower == "for" && at + 1 < t.size() &&
            declared.is(WordClass::Per, t[at + 1].lower))
            at += 2;
        else if (declared.is(WordClass::Per, t[at].lower))
            at += 1;
        if (at != k) by = unit_it_is_per(declared, t, at);
    }
    std::optional<std::size_t> r;
    if (by && !(declared.time && quantity_of_dim(declared, by->dim) == *declared.time))
        r = quotient_quantity(declared, *q.quantity, by->dim);
    if (!r) return;
    q.quantity = r;
    q.factor /= by->factor;
    q.tokens = by->end - 1 - position;
    q.unit += " per";
    for (std::size_t i = at; i < by->end; ++i) q.unit += " " + t[i].text;
    k = by->end;
}

// A rate: "per day", "/ h", "a year", "each minute".
void read_per_time(const Declarations& declared, std::span<const Token> t, std::size_t position,
                   std::size_t k, NumberQuantity& q) {
    if (k + 1 >= t.size() || !says_per(declared, t[k])) return;
    auto f = time_unit(declared, t, k + 1);
    if (!f) return;
    units::DimensionVector dim =
        q.quantity ? declared.quantities[*q.quantity].dim : units::DimensionVector{};
    dim.e[2].num -= dim.e[2].den;  // the power of seconds one lower: per unit of time
    if (auto r = quantity_of_dim(declared, dim)) {
        q.quantity = r;
        q.factor /= *f;
        q.time_factor = *f;
        q.tokens = k + 1 - position;
        q.unit += " per " + t[k + 1].text;
    }
}

}  // namespace

NumberQuantity number_quantity(const Declarations& declared, std::span<const Token> t,
                               std::size_t position) {
    NumberQuantity q;
    // Fillers a folded number left behind ("1,600": the "," and "600").
    std::size_t skip = 0;
    while (position + 1 + skip < t.size() && t[position + 1 + skip].kind == TokenKind::Punct &&
           t[position + 1 + skip].text.empty())
        ++skip;
    position += skip;
    std::size_t k = position + 1;
    // A letter given a value of its own ("m=1 c=2") is a symbol, no unit.
    if (k + 1 < t.size() && t[k].kind == TokenKind::Word && t[k + 1].text == "=") return q;
    read_number_unit(declared, t, position, k, q);
    read_per_unit(declared, t, position, k, q, true);
    read_per_unit(declared, t, position, k, q, false);
    read_per_time(declared, t, position, k, q);
    // A count of things per a time unit ("900 fish per year", "2 doses a
    // day") is a rate, never a time nor a count; a declared link reads its
    // own ("1 cycle per second").
    auto linked = [&](const std::string& w) {
        return std::ranges::any_of(declared.links, [&](const LinkDecl& l) {
            return std::ranges::any_of(l.phrases, [&](const LinkPhrase& p) {
                return !p.after.empty() && normalize_word(p.after[0]) == normalize_word(w);
            });
        });
    };
    if (!q.quantity && !q.percent && k + 2 < t.size() && t[k].kind == TokenKind::Word &&
        t[k].lower.size() >= 3 && !declared.is(WordClass::Per, t[k].lower) && !linked(t[k].lower))
        read_per_time(declared, t, position, k + 1, q);
    if (q.tokens > 0 || q.percent) q.tokens += skip;
    // A time counted by its unit word written first ("on day 7", "at hour
    // 3"), the word no other number's unit nor after "per" or "a".
    const std::size_t u = position - skip;
    if (q.quantity || q.percent || !declared.time || u < 1 || t[u - 1].lower.size() < 3) return q;
    if (u >= 2 && (t[u - 2].kind == TokenKind::Number || says_per(declared, t[u - 2]))) return q;
    if (auto w = declared_unit(declared, t, u - 1); w && w->first == *declared.time) {
        q.quantity = declared.time;
        q.factor = q.time_factor = w->second;
        q.unit = t[u - 1].text;
    }
    return q;
}

// ---- [word stream] ---------------------------------------------------------------------------

std::vector<StreamWord> word_stream(std::span<const Token> tokens) {
    std::vector<StreamWord> out;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Number) {
            out.push_back({t.lower, k, true});
            continue;
        }
        // A sentence end, a comma, or "and": the words on its two sides
        // describe two different values.
        if (t.kind == TokenKind::Word ? t.lower == "and" : is_mark(t, ".?!;,:")) {
            out.push_back({"", k, false});
            continue;
        }
        if (t.kind != TokenKind::Word) continue;
        const std::string w = without_apostrophes(t.lower);
        for (std::string_view piece : hyphen_pieces(w))
            if (!piece.empty()) out.push_back({normalize_word(piece), k, false});
    }
    return out;
}

bool phrase_at(std::span<const StreamWord> stream, std::size_t at, const Phrase& phrase) {
    if (phrase.empty() || at + phrase.size() > stream.size()) return false;
    return std::equal(phrase.begin(), phrase.end(), stream.subspan(at).begin(),
                      [](const std::string& w, const StreamWord& s) { return s.word == w; });
}

bool phrase_before(std::span<const StreamWord> stream, std::size_t token, const Phrase& phrase) {
    std::size_t here = 0;
    while (here < stream.size() && stream[here].token < token) ++here;
    return phrase.size() <= here && phrase_at(stream, here - phrase.size(), phrase);
}

bool phrase_in(std::span<const StreamWord> stream, const Phrase& phrase) {
    for (std::size_t at = 0; at < stream.size(); ++at)
        if (phrase_at(stream, at, phrase)) return true;
    return false;
}

bool role_has_quantity(const Declarations& d, const RoleDecl& role, std::size_t quantity) {
    return std::ranges::any_of(role.quantities, [&](std::size_t k) {
        return d.quantities[k].dim == d.quantities[quantity].dim;
    });
}

namespace {

// ---- [numbers by role] -----------------------------------------------------------------------

bool is_expression_role(const Declarations& d, const RoleDecl& role) {
    return std::ranges::any_of(role.quantities,
                               [&](std::size_t k) { return d.quantities[k].name == "expression"; });
}

// True when the role takes the number x read as q: a count only a whole
// number, a role that is never zero or negative only a positive one, a
// percentage only a role of a percent quantity; a plain number any role.
bool role_takes(const Declarations& d, const RoleDecl& role, const NumberQuantity& q, double x) {
    if (d.counts(role) && (!is_whole(x) || q.percent)) return false;
    if (role.positive && !(x > 0.0)) return false;
    if (q.percent)
        return std::ranges::any_of(role.quantities,
                                   [&](std::size_t k) { return d.quantities[k].percent; });
    return !q.quantity || role_has_quantity(d, role, *q.quantity);
}

// The stream positions around the number at token `position` (its unit's
// tokens skipped): up to 6 words before, 4 after, each side stopped by a
// boundary or another number.
struct Window {
    std::vector<std::pair<std::size_t, float>> before, after;  // stream position, weight
};

Window window_of(const Declarations& d, std::span<const StreamWord> stream, std::size_t position,
                 std::size_t span) {
    Window w;
    std::size_t at = 0;
    while (at < stream.size() && stream[at].token < position) ++at;
    for (std::size_t i = at; i > 0 && w.before.size() < 6; --i) {
        const StreamWord& s = stream[i - 1];
        if (s.number || s.word.empty()) break;
        w.before.emplace_back(i - 1, w.before.size() < 2 ? 1.0f : 0.8f);
    }
    std::size_t after = at;
    while (after < stream.size() && stream[after].token <= position + span) ++after;
    std::size_t taken = 0;
    for (std::size_t i = after; i < stream.size() && taken < 4; ++i) {
        const StreamWord& s = stream[i];
        if (s.number || s.word.empty()) break;
        w.after.emplace_back(i, taken == 0 ? 1.5f : 0.5f);
        // The words of a partitive ("0.1% of the population is infected")
        // take no place of the window.
        if (taken > 0 && (s.word == "of" || d.is(WordClass::Determiner, s.word))) continue;
        ++taken;
    }
    return w;
}

// How much the declared cue phrases point to the input from the number's
// window: each phrase once, with the weight of the window place it ends at
// (before the number) or starts at (after it); a longer phrase counts more.
// With `beside`, only phrases that end right before the number or start
// right after it (its unit skipped) count.
float cue_score(std::span<const StreamWord> stream, const Window& w,
                const std::vector<CuePhrase>& cues, bool beside = false) {
    // Each cue phrase's best place near the number.
    struct Found {
        std::size_t start = 0, size = 0;
        float weight = 0.0f;
    };
    std::vector<Found> found;
    // Only the first place on each side counts with `beside`.
    const std::size_t before = beside ? std::min<std::size_t>(1, w.before.size()) : w.before.size();
    const std::size_t after = beside ? std::min<std::size_t>(1, w.after.size()) : w.after.size();
    for (const CuePhrase& c : cues) {
        const Phrase& cue = c.words;
        Found best;
        // A phrase that ends inside a hyphenated word says nothing ("per
        // rabbit" in "per rabbit-fox meeting").
        auto consider = [&](std::size_t start, float weight) {
            const std::size_t end = start + cue.size();
            if (weight > best.weight && phrase_at(stream, start, cue) &&
                !(end < stream.size() && stream[end].token == stream[end - 1].token))
                best = {start, cue.size(), weight};
        };
        // Before the number, the phrase lies wholly inside the window.
        for (std::size_t i = 0; c.side <= 0 && i < before; ++i) {
            const auto [pos, weight] = w.before[i];
            if (pos + 1 >= cue.size() && pos + 1 - cue.size() >= w.before.back().first)
                consider(pos + 1 - cue.size(), weight);
        }
        // After it, a phrase that leads straight into the next number is said
        // of that number ("at 95 C cools to 50 C").
        for (std::size_t i = 0; c.side >= 0 && i < after; ++i) {
            const auto [pos, weight] = w.after[i];
            const std::size_t end = pos + cue.size();
            if (end <= w.after.back().first + 1 && !(end < stream.size() && stream[end].number))
                consider(pos, weight);
        }
        if (best.weight > 0.0f) found.push_back(best);
    }
    // A phrase said inside a longer one of the same role counts once, with
    // the longer ("at" inside "is at").
    float total = 0.0f;
    for (const Found& f : found) {
        const bool within = std::ranges::any_of(found, [&](const Found& g) {
            return g.size > f.size && g.start <= f.start && f.start + f.size <= g.start + g.size;
        });
        if (!within) total += f.weight * (1.0f + 0.5f * static_cast<float>(f.size - 1));
    }
    return total;
}

const Phrase* said_phrase(std::span<const StreamWord> stream, const std::vector<Phrase>& phrases) {
    for (const Phrase& p : phrases)
        if (phrase_in(stream, p)) return &p;
    return nullptr;
}

// A value the reading cannot take: a number nothing placed, or a piece of
// mathematics nothing read.
void note_unread(PlaceState& s, DoubtKind kind, std::string word) {
    ++s.reading.unread;
    s.reading.doubts.push_back({kind, std::move(word)});
}

// Marks the number at token k used, with the tokens of its unit.
void use_number(PlaceState& s, std::size_t k) {
    use_tokens(s, k, k + 1 + number_quantity(s.index.declared, s.tokens(), k).tokens);
}

void put_number(PlaceState& s, const pack::InputSpec& in, double x) {
    place_value(s, in,
                in.input_type() == pack::InputType::Integer
                    ? engine::InputValue::integer(static_cast<std::int64_t>(std::llround(x)))
                    : engine::InputValue::real(x));
}

std::optional<double> placed_number_of(const PlaceState& s, const std::string& name) {
    auto it = s.placed.find(name);
    return it == s.placed.end() ? std::nullopt : placed_number(it->second);
}

// The procedure's input of the declared one while it has no value yet.
const pack::InputSpec* open_spec(const PlaceState& s, const InputDecl& in) {
    const pack::InputSpec* spec = input_named(s.procedure, in.symbol);
    return spec != nullptr && s.placed.count(in.symbol) == 0 ? spec : nullptr;
}

// The time unit of the question, as its factor to seconds: the unit it asks
// a time in ("how many days until ..."), so that the answer comes in it;
// else the unit it says its time variable is counted in ("t in seconds");
// else the first time unit written (of a time or of a rate, or of a unit
// written alone: "(speed of sound, m/s)"); 0 when none is written. Read once
// per placement.
double question_time_unit(const PlaceState& s) {
    const Declarations& d = s.index.declared;
    std::span<const Token> t = s.tokens();
    std::vector<std::string> before;
    for (std::size_t k = 0; k < t.size() && !s.time_unit; ++k) {
        if (t[k].kind != TokenKind::Word) continue;
        if (!before.empty() && d.ends_phrase(WordClass::AskedIn, before, before.size() - 1))
            s.time_unit = time_unit(d, t, k);
        before.push_back(t[k].lower);
    }
    for (std::size_t k = 0; k + 2 < t.size() && !s.time_unit; ++k)
        if ((t[k].text == "t" || t[k].lower == "time") && t[k + 1].lower == "in")
            s.time_unit = time_unit(d, t, k + 2);
    for (std::size_t k = 0; k < t.size() && !s.time_unit; ++k) {
        if (t[k].kind == TokenKind::Number)
            if (const double f = number_quantity(d, t, k).time_factor; f > 0.0) s.time_unit = f;
        // A unit per a time written without a number ("m/s").
        if (t[k].text == "/" && k > 0 && t[k - 1].kind == TokenKind::Word && !t[k].space_before &&
            (k < 2 || t[k - 2].kind != TokenKind::Number) && units::parse_unit(t[k - 1].text).ok())
            if (auto f = time_unit(d, t, k + 1)) s.time_unit = *f;
    }
    if (!s.time_unit) s.time_unit = 0.0;
    return *s.time_unit;
}

// True when two dimensions share a base unit other than time.
bool share_base(const units::DimensionVector& a, const units::DimensionVector& b) {
    for (std::size_t i = 0; i < a.e.size(); ++i)
        if (i != 2 && a.e[i].num != 0 && b.e[i].num != 0) return true;
    return false;
}

// True when the question writes another value in a unit of SI (factor 1)
// that shares a base unit (time left aside) with the dimension ("1.5 m/s"
// beside "10 cm"), and no value in another unit of another size that shares
// one ("500 L" beside "0.2 kg/L": the question counts in litres).
bool question_writes_si(const Declarations& d, std::span<const Token> t,
                        const units::DimensionVector& dim, std::string_view unit) {
    bool si = false;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != TokenKind::Number) continue;
        // A letter glued to a number inside an expression ("cos(10t)", "2t +
        // 1") is a product, not a unit (t for tonnes).
        if (k + 2 < t.size() && t[k + 1].kind == TokenKind::Word && !t[k + 1].space_before &&
            t[k + 1].text.size() == 1 && (is_mark(t[k + 2], ")+-") || t[k + 2].text == "\u2212"))
            continue;
        NumberQuantity q = number_quantity(d, t, k);
        if (!q.quantity) continue;
        // A time in another unit than the second ("after 2 hours") keeps a
        // value per that unit ("0.04 m^2/h") as written.
        if (q.time_factor > 0.0 && !q.compound) {
            if (dim.e[2].num != 0 && std::fabs(q.time_factor - 1.0) > 1e-12) return false;
            continue;
        }
        // The base units the written unit names, also those its quotient
        // cancels ("N/m" names metres though a stiffness holds none).
        bool shares = share_base(d.quantities[*q.quantity].dim, dim);
        for (const std::string& piece : math_names(q.unit))
            if (auto u = units::parse_unit(piece); u.ok())
                shares = shares || share_base(u.value().dim, dim);
        if (!shares) continue;
        const bool in_si = std::fabs(q.factor - 1.0) <= 1e-12;
        if (!in_si && q.unit != unit) return false;
        si = si || in_si;
    }
    return si;
}

// The best total of a one-to-one assignment of rows to columns (a row may
// stay unassigned), with one cell forbidden; the pairs through `pairs`.
float best_total(const ScoreRows& scores, std::size_t columns,
                 std::optional<std::pair<std::size_t, std::size_t>> forbid,
                 std::vector<std::pair<std::size_t, std::size_t>>* pairs,
                 std::span<const std::size_t> group = {}) {
    auto same = [&](std::size_t c, std::size_t e) {
        return group.empty() ? c == e : group[c] == group[e];
    };
    const std::size_t rows = scores.size();
    const std::size_t states = std::size_t{1} << columns;
    std::vector<std::vector<float>> best(rows + 1, std::vector<float>(states, -1.0f));
    std::vector<std::vector<int>> choice(rows + 1, std::vector<int>(states, -1));
    best[rows].assign(states, 0.0f);
    for (std::size_t r = rows; r-- > 0;) {
        for (std::size_t mask = 0; mask < states; ++mask) {
            float top = best[r + 1][mask];  // the row stays unassigned
            int pick = -1;
            for (std::size_t c = 0; c < columns; ++c) {
                if ((mask >> c) & 1U) continue;
                if (forbid && forbid->first == r && same(forbid->second, c)) continue;
                if (!(scores[r][c] > 0.0f)) continue;
                float v = scores[r][c] + best[r + 1][mask | (std::size_t{1} << c)];
                if (v > top) {
                    top = v;
                    pick = static_cast<int>(c);
                }
            }
            best[r][mask] = top;
            choice[r][mask] = pick;
        }
    }
    if (pairs != nullptr) {
        std::size_t mask = 0;
        for (std::size_t r = 0; r < rows; ++r) {
            int c = choice[r][mask];
            if (c < 0) continue;
            pairs->emplace_back(r, static_cast<std::size_t>(c));
            mask |= std::size_t{1} << c;
        }
    }
    return best[0][0];
}

// The assignment of the largest total score; a pair is kept only when every
// assignment without it totals at least half its own score less (the words
// point to it clearly, not about as much to another way of reading them).
// Columns of one group (inputs alike in role and words) are one choice: a
// row is kept on the group when it points to it clearly.
Assignment assign_by_total(const ScoreRows& scores, std::size_t columns,
                           std::span<const std::size_t> group = {}) {
    Assignment a;
    std::vector<bool> row_done(scores.size(), false), column_done(columns, false);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    // More than 16 columns are too many to weigh every assignment: all stay left.
    const float total = scores.empty() || columns == 0 || columns > 16
                            ? 0.0f
                            : best_total(scores, columns, std::nullopt, &pairs);
    for (const auto& [r, c] : pairs) {
        const float without = best_total(scores, columns, std::pair{r, c}, nullptr, group);
        if (total - without < 0.5f * scores[r][c]) continue;
        a.pairs.emplace_back(r, c);
        row_done[r] = true;
        column_done[c] = true;
    }
    for (std::size_t r = 0; r < scores.size(); ++r)
        if (!row_done[r]) a.rows_left.push_back(r);
    for (std::size_t c = 0; c < columns; ++c)
        if (!column_done[c]) a.columns_left.push_back(c);
    return a;
}

// ---- [written mathematics] ----------------------------------------------------------------------

// A function of the capability's variable named by a letter that is none of
// its unknowns ("F(t) = 12 cos 2t", "E(t) = 12cos(10t)"): a term written
// with a name, read as its right side.
bool defines_function(const MathPiece& p, const UnknownLetters& unknowns) {
    return p.equals && !p.differential() && p.calls.size() == 1 && p.lhs == p.calls[0].name &&
           p.calls[0].order == 0 && p.calls[0].args.size() == 1 &&
           has(unknowns.variables, p.calls[0].args[0]) &&
           !has(unknowns.letters, p.calls[0].letter) && !p.rhs.empty();
}

// A term's text without a unit written after it ("10 cos(wt) N", "F(t) =
// 5cos(3t) N"): the unit is no factor of it.
std::string without_unit_after(const Declarations& declared, const UnknownLetters& unknowns,
                               std::span<const Token> tokens, const MathPiece& p,
                               std::string text) {
    const Token& last = tokens[p.end - 1];
    if (p.end > p.start + 1 && last.kind == TokenKind::Word && last.space_before &&
        !has(unknowns.letters, last.text) && !has(unknowns.variables, last.text) &&
        (declared.declares_unit_word(last.text) || units::parse_unit(last.text).ok())) {
        const std::string tail = "* " + last.text;
        if (text.size() > tail.size() && text.ends_with(tail))
            text.erase(text.size() - tail.size());
    }
    return text;
}

// A value given to a name ("beta = 8/3"): read as a stated value.
bool gives_a_value(const MathPiece& p) {
    if (!p.equals || !p.calls.empty() || p.differential()) return false;
    const std::vector<std::string> names = math_names(p.lhs);
    return names.size() == 1 && names[0] == p.lhs;
}

}  // namespace

UnknownLetters unknown_letters(const CapabilityDecl& decl) {
    UnknownLetters out;
    std::string word;
    bool inside = false;
    for (char c : decl.vars + " ") {
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        if (!inside && word.size() == 1) out.letters.push_back(word);
        if (inside && !word.empty()) out.variables.push_back(word);
        word.clear();
        if (c == '(' || c == ')') inside = c == '(';
    }
    return out;
}

namespace {

// A part of the problem the capability takes at a value ("the bottom edge"
// of a plate whose top edge alone is read) said with a value after it in its
// clause ("the bottom edge at u = 50x(2 - x)"): that value is no input's, and
// one other than the part's is doubted. The pieces of mathematics so given
// are returned, for the equations to leave.
std::vector<bool> read_assumed_parts(PlaceState& s) {
    const std::vector<MathPiece>& pieces = s.question.math;
    std::vector<bool> aside(pieces.size(), false);
    std::span<const Token> t = s.tokens();
    const std::vector<StreamWord> stream = word_stream(t);
    // The words that may stand between a part and its value ("held at
    // temperature u =").
    constexpr std::size_t kMostWords = 5;
    for (const AssumedDecl& assumed : s.decl->assumes)
        for (const Phrase& part : assumed.parts)
            for (std::size_t at = 0; at < stream.size(); ++at) {
                // A part said to be absent ("no damping") is at its value.
                if (!phrase_at(stream, at, part) ||
                    (at > 0 && s.index.declared.is(WordClass::Negation, stream[at - 1].word)))
                    continue;
                const std::size_t last = stream[at + part.size() - 1].token;
                for (std::size_t j = at + part.size();
                     j < stream.size() && !stream[j].word.empty() &&
                     j <= at + part.size() + kMostWords;
                     ++j) {
                    const std::size_t k = stream[j].token;
                    const MathPiece* p = piece_holding(pieces, k);
                    if (!stream[j].number && p == nullptr) continue;
                    const std::size_t from = p == nullptr ? k : p->start;
                    const std::size_t end = p == nullptr ? k + 1 : p->end;
                    if (!tokens_free(s, from, end)) break;
                    std::optional<double> v = t[k].value;
                    if (p != nullptr) {
                        v = plain_number(p->equals ? p->rhs : p->lhs);
                        aside[static_cast<std::size_t>(p - pieces.data())] = true;
                    }
                    use_tokens(s, from, end);
                    if (v != assumed.value)
                        s.reading.doubts.push_back(
                            {DoubtKind::AssumedOtherwise,
                             lower_text(written_text(t, stream[at].token, last + 1)),
                             shortest_text(assumed.value)});
                    break;
                }
            }
    return aside;
}

}  // namespace

void read_written_math(PlaceState& s) {
    if (s.decl == nullptr) return;
    const std::vector<MathPiece>& pieces = s.question.math;
    s.math_read.assign(pieces.size(), false);
    s.math_token.assign(s.tokens().size(), false);
    for (const MathPiece& p : pieces) {
        if (gives_a_value(p)) continue;
        for (std::size_t t = p.start; t < p.end && t < s.math_token.size(); ++t)
            s.math_token[t] = true;
    }
    s.math = match_declared(*s.decl, s.procedure, pieces, read_assumed_parts(s));
    const UnknownLetters unknowns = unknown_letters(*s.decl);
    const MathMatch& m = s.math;
    for (std::size_t k : m.pieces) s.math_read[k] = true;
    // The tokens of every piece read are used; so are those of an equation or
    // a condition of the question that the capability does not read (its
    // numbers are not values to place by words).
    // A transform sign alone ("L^-1 of ...") is read with the piece after it.
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k)
        if (pieces[k].transform_mark && s.math_read[k + 1]) s.math_read[k] = true;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const MathPiece& p = pieces[k];
        const bool read = s.math_read[k];
        // "find f(t)": a function named with its variables is no value.
        const bool named =
            !p.equals && p.calls.size() == 1 && p.lhs == p.calls[0].name &&
            std::ranges::all_of(p.calls[0].args, [](const std::string& a) {
                return a.size() == 1 && std::isalpha(static_cast<unsigned char>(a[0]));
            });
        const bool assignment = gives_a_value(p);
        // A named function whose right side is a term of the capability's
        // equations is left to the terms read later.
        const bool term =
            !read && defines_function(p, unknowns) &&
            match_term(*s.decl, s.procedure,
                       without_unit_after(s.index.declared, unknowns, s.tokens(), p, p.rhs))
                .has_value();
        // The same equation or condition written again ("so y' + 2y = 6,
        // y(0) = 5" after it) is said again.
        const bool again =
            std::ranges::any_of(std::views::iota(std::size_t{0}, k), [&](std::size_t j) {
                return s.math_read[j] && pieces[j].lhs == p.lhs && pieces[j].rhs == p.rhs;
            });
        const bool counted = !read && !assignment && !named && !term && !again &&
                             (p.differential() || !p.calls.empty() || p.transform != 0);
        if (!read && !counted && !again) continue;
        for (std::size_t t = p.start; t < p.end && t < s.used.size(); ++t) {
            s.used[t] = true;
            if (s.words[t].kind == TokenKind::Word) s.formula_words.insert(s.words[t].lower);
        }
        if (counted) note_unread(s, DoubtKind::EquationUnread, p.written);
    }
    const std::vector<std::string> broken = sign_breaks(m, *s.decl, s.index.declared);
    for (const auto& [kind, items] : {std::pair{DoubtKind::PartDropped, &m.dropped},
                                      {DoubtKind::ComputedGiven, &m.unused},
                                      {DoubtKind::GivenTwice, &m.conflicts},
                                      {DoubtKind::SignBroken, &broken}})
        for (const std::string& item : *items) s.reading.doubts.push_back({kind, item});
    for (const MatchedValue& v : m.values) {
        const pack::InputSpec* in = input_named(s.procedure, v.input);
        if (in == nullptr) continue;
        if (v.number && is_number_type(in->input_type())) {
            put_number(s, *in, *v.number);
        } else if (v.number && in->input_type() == pack::InputType::Text) {
            s.placed.insert_or_assign(in->symbol,
                                      engine::InputValue::str(shortest_text(*v.number)));
        } else if (!v.number) {
            s.placed.insert_or_assign(in->symbol, v.list.is_null()
                                                      ? engine::InputValue::str(v.text)
                                                      : engine::InputValue::json(v.list));
        }
    }
    s.equation_read = m.equations > 0 && m.dropped.empty();
    s.reading.equations = m.dropped.empty() ? m.equations : 0;
    s.reading.zero_terms = m.zero_terms;
    s.reading.pieces = m.pieces.size();
    s.reading.slots = m.slots;
    s.reading.scale_assumed = m.scale_assumed;
    s.reading.renamed = m.renamed;
    s.reading.derived = m.derived;
}

// ---- [points, intervals and indices] ------------------------------------------------------------

namespace {

// The names inside "(t, y)" or "[0, L]": the texts between the commas.
std::vector<std::string> bracket_items(std::string_view text) {
    std::vector<std::string> out;
    std::string item;
    for (char c : text) {
        if (c == '(' || c == '[' || c == ' ') continue;
        if (c == ',' || c == ')' || c == ']') {
            if (!item.empty()) out.push_back(item);
            item.clear();
            continue;
        }
        item += c;
    }
    return out;
}

// A multiple of pi as an interval's end is written: "pi", "2pi", "2 pi",
// "2*pi", "pi/2", "3pi/2", "π".
std::optional<double> pi_multiple(std::string_view text) {
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '*')
            t += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // "π" is read as "pi".
    if (const std::size_t sign = t.find("\u03c0"); sign != std::string::npos)
        t.replace(sign, std::string_view("\u03c0").size(), "pi");
    const std::size_t at = t.find("pi");
    if (at == std::string::npos) return std::nullopt;
    // The factor before "pi" and the divisor after its "/", 1 when not written.
    const std::string rest = t.substr(at + 2);
    const auto factor = at == 0 ? std::optional(1.0) : plain_number(t.substr(0, at));
    const auto divisor = rest.empty()     ? std::optional(1.0)
                         : rest[0] == '/' ? plain_number(rest.substr(1))
                                          : std::nullopt;
    if (!factor || !divisor || *divisor == 0.0) return std::nullopt;
    return *factor * std::numbers::pi / *divisor;
}

// The numbers of a list token "(1, 3)" or "[0, 2]" with its bracket; an
// interval's ends may be multiples of pi ("[0, pi]").
std::optional<std::vector<double>> list_numbers(const Token& t, char open) {
    if (t.kind != TokenKind::List || t.text.empty() || t.text[0] != open) return std::nullopt;
    std::vector<double> out;
    if (auto list = read_number_list(t.text); list && list->is_array()) {
        for (const json::Value& v : list->items()) {
            auto x = v.to_f64();
            if (!x) return std::nullopt;
            out.push_back(*x);
        }
        return out;
    }
    for (const std::string& item : bracket_items(t.text)) {
        std::optional<double> x = plain_number(item);
        if (!x) x = pi_multiple(item);
        if (!x) return std::nullopt;
        out.push_back(*x);
    }
    return out;
}

// Binds the declared names to the written numbers: a declared number must
// be written as itself; a name of an input takes the number.
using BoundValues = std::vector<std::pair<const pack::InputSpec*, double>>;

bool bind_items(PlaceState& s, const std::vector<std::string>& names,
                const std::vector<double>& values, BoundValues& out) {
    if (names.size() != values.size()) return false;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (const pack::InputSpec* in = input_named(s.procedure, names[k]))
            out.emplace_back(in, values[k]);
        else if (plain_number(names[k]) != values[k])
            return false;
    }
    return true;
}

// An asked point "(t, y)", or the point of an asked value of several
// variables ("u(x, y)"): a pair written in brackets ("at (1.5, 1)").
void place_asked_pair(PlaceState& s) {
    std::span<const Token> t = s.tokens();
    for (const std::string& ask : s.decl->asks) {
        const std::size_t open = ask.find('(');
        if (open == std::string::npos) continue;
        std::vector<std::string> names = bracket_items(std::string_view(ask).substr(open));
        if (open != 0 && names.size() < 2) continue;
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (s.used[k]) continue;
            auto values = list_numbers(t[k], '(');
            BoundValues bound;
            if (!values || !bind_items(s, names, *values, bound)) continue;
            for (const auto& [in, x] : bound) put_number(s, *in, x);
            s.used[k] = true;
            break;
        }
    }
}

// The names of each side of the declared interval: one side for "[0, L]",
// two for the rectangle "[0, a] x [0, b]".
std::vector<std::vector<std::string>> interval_sides(std::string_view interval) {
    std::vector<std::vector<std::string>> sides;
    for (std::size_t open = interval.find('['); open != std::string_view::npos;
         open = interval.find('[', open + 1))
        sides.push_back(bracket_items(interval.substr(open, interval.find(']', open) - open + 1)));
    return sides;
}

// The end of a range "0 < x < 2" at j, after its second "<": a number, or a
// multiple of pi ("2 pi", "pi/2"); `last` is its last token.
std::optional<double> range_end(std::span<const Token> t, std::size_t j, std::size_t& last) {
    last = j;
    if (t[j].kind == TokenKind::Word) return pi_multiple(t[j].text);
    if (t[j].kind != TokenKind::Number) return std::nullopt;
    if (j + 1 < t.size() && t[j + 1].kind == TokenKind::Word && !t[j + 1].space_before &&
        (t[j + 1].lower == "pi" || t[j + 1].text == "\u03c0")) {
        last = j + 1;
        return pi_multiple(t[j].text + t[j + 1].text);
    }
    return t[j].value;
}

// "0 < x < 2", "0 <= x <= 2", "0 ≤ x ≤ pi" for one interval; for a rectangle
// one such range per side, x for the first and y for the second; read when
// every side is.
void place_interval_ranges(PlaceState& s, const std::vector<std::vector<std::string>>& sides) {
    std::span<const Token> t = s.tokens();
    BoundValues bound;
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<bool> side_read(sides.size(), false);
    auto less = [&](std::size_t& at) {
        if (at >= t.size() || t[at].text != "<") return false;
        ++at;
        if (at < t.size() && t[at].text == "=") ++at;
        return true;
    };
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (s.used[k] || t[k].kind != TokenKind::Number) continue;
        std::size_t j = k + 1;
        if (!less(j) || j >= t.size() || t[j].kind != TokenKind::Word || t[j].text.size() != 1)
            continue;
        std::size_t side = 0;
        if (sides.size() > 1) {
            side = t[j].lower == "x" ? 0 : t[j].lower == "y" ? 1 : sides.size();
            if (side >= sides.size()) continue;
        }
        ++j;
        if (!less(j) || j >= t.size()) continue;
        std::size_t last = j;
        std::optional<double> high = range_end(t, j, last);
        if (!high || side_read[side]) continue;
        BoundValues one;
        if (!bind_items(s, sides[side], {t[k].value, *high}, one)) continue;
        bound.insert(bound.end(), one.begin(), one.end());
        spans.emplace_back(k, last);
        side_read[side] = true;
    }
    if (has(side_read, false)) return;
    for (const auto& [in, x] : bound) put_number(s, *in, x);
    for (const auto& [from, to] : spans) use_tokens(s, from, to + 1);
}

// The numbers of an interval written at `at`: a list token "[0, 2]" (or
// "(0, pi)" after a word that says it is one: "on", "over", "interval"), or
// a bracket written as its pieces around a word, read up to its closing
// bracket; `last` is its last token.
std::optional<std::vector<double>> interval_at(const PlaceState& s, bool one_side, std::size_t at,
                                               std::size_t& last) {
    std::span<const Token> t = s.tokens();
    last = at;
    auto values = list_numbers(t[at], '[');
    const bool open =
        one_side && at > 0 &&
        (t[at - 1].lower == "on" || t[at - 1].lower == "over" || t[at - 1].lower == "interval");
    if (!values && open) values = list_numbers(t[at], '(');
    if (values || t[at].kind != TokenKind::Punct ||
        !(t[at].text == "[" || (open && t[at].text == "(")))
        return values;
    const std::string close = t[at].text == "[" ? "]" : ")";
    Token joined;
    joined.kind = TokenKind::List;
    joined.text = t[at].text;
    for (std::size_t j = at + 1; j < t.size() && j <= at + 6; ++j) {
        if (s.used[j] || t[j].text == "(" || t[j].text == "[") break;
        joined.text += t[j].text;
        if (t[j].text == close) {
            last = j;
            return list_numbers(joined, joined.text[0]);
        }
    }
    return values;
}

// An interval "on [0, 2]", a rectangle "[0,1]x[0,1]" written in brackets.
void place_interval_brackets(PlaceState& s, const std::vector<std::vector<std::string>>& sides) {
    std::span<const Token> t = s.tokens();
    for (std::size_t k = 0; k + 2 * (sides.size() - 1) < t.size(); ++k) {
        BoundValues bound;
        bool fits = true;
        std::size_t last = k;
        for (std::size_t g = 0; g < sides.size() && fits; ++g) {
            const std::size_t at = g == 0 ? k : last + 2;
            // The sides of a rectangle stand apart by a product sign.
            if (g > 0) fits = at < t.size() && (t[at - 1].lower == "x" || t[at - 1].text == "*");
            std::optional<std::vector<double>> values;
            if (fits && !s.used[at]) values = interval_at(s, sides.size() == 1, at, last);
            fits = values && bind_items(s, sides[g], *values, bound);
        }
        if (!fits) continue;
        for (const auto& [in, x] : bound) put_number(s, *in, x);
        use_tokens(s, k, last + 1);
        break;
    }
}

namespace {

// A symbol as the ASCII it stands for: a leading Greek letter by its name,
// a subscript after it as digits after an underscore ("λ₂" is "lambda_2").
std::string plain_symbol(std::string_view w) {
    std::size_t i = 0;
    if (!w.empty()) (void)utf8::next(w, i);
    const auto g = greek_name(w.substr(0, i));
    if (!g) return std::string(w);
    const auto digits = index_digits(w, i);
    return std::string(*g) + (digits ? "_" + *digits : std::string(w.substr(i)));
}

}  // namespace

// An index written on the asked symbol: "b_2", "b2", "b_{2}", "λ₂" for "b_n"
// or "lambda_n".
void place_asked_index(PlaceState& s) {
    std::span<const Token> t = s.tokens();
    for (const std::string& ask : s.decl->asks) {
        std::size_t u = ask.find('_');
        if (u == std::string::npos || ask.find('(') != std::string::npos) continue;
        const std::string stem = lower_text(ask.substr(0, u));
        // An index said in words too ("the second eigenvalue λ_2") is said
        // again; another one is given twice.
        const pack::InputSpec* in = input_named(s.procedure, ask.substr(u + 1));
        if (in == nullptr) continue;
        for (std::size_t k = 0; k < t.size(); ++k) {
            const std::string word = plain_symbol(t[k].lower);
            if (s.used[k] || t[k].kind != TokenKind::Word || !word.starts_with(stem)) continue;
            std::string rest = word.substr(stem.size());
            std::size_t end = k + 1;
            if (rest == "_" && k + 3 < t.size() && t[k + 1].text == "{" &&
                t[k + 2].kind == TokenKind::Number && t[k + 3].text == "}") {
                rest = t[k + 2].text;
                end = k + 4;
            }
            if (!rest.empty() && rest[0] == '_') rest = rest.substr(1);
            if (rest.empty() || rest.size() > 3 || !std::ranges::all_of(rest, text::is_digit))
                continue;
            put_number(s, *in, std::stod(rest));
            use_tokens(s, k, end);
            // The indexed symbol of a result ("λ₂" of lambda_n) asks for it.
            if (output_of(s.procedure, ask) != nullptr) {
                s.reading.target = ask;
                s.asked_in_math = true;
                s.asked_symbol = t[k].lower;
            }
            break;
        }
    }
}

// ---- [stated conditions] ---------------------------------------------------------------------

// A given condition that holds a value at a time: "y(t1) = y1" (the time an
// input) or "T(0) = T0" (a fixed time).
struct ConditionSlot {
    const pack::InputSpec* value = nullptr;
    const pack::InputSpec* time = nullptr;
    double fixed = 0.0;
    bool filled = false;
};

// A declared condition that holds a value at one point, "y(t1) = y1" or
// "T(0) = T0": the unknown's letter, the point as written and the value's
// symbol.
struct PointCondition {
    std::string letter, point, value;
};

// The capability's conditions that hold a value at one point, in order.
std::vector<PointCondition> point_conditions(const CapabilityDecl& decl) {
    std::vector<PointCondition> out;
    for (const GivenDecl& g : decl.given)
        for (const std::string& text : g.given) {
            MathPiece d = read_declared_math(text);
            if (!d.equals || d.calls.size() != 1 || d.lhs != d.calls[0].name) continue;
            const MathCall& c = d.calls[0];
            if (c.order == 0 && c.partial.empty() && c.args.size() == 1)
                out.push_back({c.letter, c.args[0], d.rhs});
        }
    return out;
}

std::vector<ConditionSlot> condition_slots(const PlaceState& s) {
    std::vector<ConditionSlot> out;
    for (const PointCondition& at : point_conditions(*s.decl)) {
        ConditionSlot slot;
        slot.value = input_named(s.procedure, at.value);
        if (slot.value == nullptr || !is_number_type(slot.value->input_type())) continue;
        slot.time = input_named(s.procedure, at.point);
        // A fixed time is a number; a time that is an input takes one.
        const std::optional<double> fixed = plain_number(at.point);
        if (slot.time == nullptr ? !fixed : !is_number_type(slot.time->input_type())) continue;
        slot.fixed = fixed.value_or(0.0);
        out.push_back(slot);
    }
    return out;
}

// A value at a time stated in words: the tokens of the two numbers (the time
// token none for a shape that gives its time) and the stream places covered.
std::optional<StatedCondition> condition_at(const Declarations& d, std::span<const Token> tokens,
                                            const std::vector<bool>& used,
                                            std::span<const StreamWord> stream, std::size_t at,
                                            const ConditionShape& shape) {
    using Item = ConditionShape::Item;
    StatedCondition found;
    auto free_number = [&](std::size_t p) {
        return p < stream.size() && stream[p].number &&
               !(stream[p].token < used.size() && used[stream[p].token]);
    };
    auto plain_word = [&](std::size_t p) {
        return p < stream.size() && !stream[p].number && !stream[p].word.empty();
    };
    std::function<bool(std::size_t, std::size_t)> match = [&](std::size_t i,
                                                              std::size_t p) -> bool {
        if (i == shape.items.size()) {
            found.end = p;
            return true;
        }
        const auto& [kind, word] = shape.items[i];
        if (kind == Item::Word)
            return plain_word(p) && stream[p].word == word && match(i + 1, p + 1);
        // A time unit word may stand before its number ("by day 7").
        const bool unit_first =
            kind == Item::Time && !free_number(p) && plain_word(p) && free_number(p + 1);
        if (unit_first) ++p;
        if (!free_number(p)) return false;
        NumberQuantity q = number_quantity(d, tokens, stream[p].token);
        const bool timed = d.time && q.quantity == d.time;
        // The stream place after the number's unit tokens.
        std::size_t next = p + 1;
        while (plain_word(next) && stream[next].token <= stream[p].token + q.tokens) ++next;
        if (kind == Item::Value) {
            if (timed) return false;
            found.value = stream[p].token;
            // A noun or two may stand between the value and the shape's words.
            const std::size_t nouns = i + 1 == shape.items.size() ? 0 : 2;
            for (std::size_t skip = 0; skip <= nouns; ++skip) {
                if (skip > 0 && !plain_word(next + skip - 1)) break;
                if (match(i + 1, next + skip)) return true;
            }
            return false;
        }
        if (unit_first && q.tokens != 0) return false;
        // "at t = 0", "at time 0": the shape's own word names the time.
        const bool after_t =
            i > 0 && shape.items[i - 1].first == Item::Word &&
            (shape.items[i - 1].second == "t" || shape.items[i - 1].second == "time");
        if (!after_t && !timed) return false;
        found.time = stream[p].token;
        return match(i + 1, next);
    };
    if (!match(0, at)) return std::nullopt;
    if (!found.time) found.at = shape.time.value_or(0.0);
    return found;
}

// The start said per numbered component ("10 kg in tank 1 and none in tank
// 2"): every value in the components' order, each before a word and its
// component's number; anything less says too little to tell which is whose.
bool numbered_start(PlaceState& s, std::size_t n, json::Value& values) {
    std::span<const Token> t = s.tokens();
    std::vector<std::size_t> taken;  // each value's token, then its component's number
    for (std::size_t k = 0; k < t.size() && taken.size() < 2 * n; ++k) {
        const bool absent =
            t[k].kind == TokenKind::Word && s.index.declared.is(WordClass::Absence, t[k].lower);
        if (s.used[k] || (t[k].kind != TokenKind::Number && !absent)) continue;
        // The component's number: the next number, after a word, within six tokens.
        std::size_t j = k + 1;
        while (j < t.size() && j < k + 6 && t[j].kind != TokenKind::Number) ++j;
        if (j >= t.size() || s.used[j] || t[j].kind != TokenKind::Number ||
            t[j].value != static_cast<double>(taken.size() / 2 + 1) ||
            t[j - 1].kind != TokenKind::Word)
            continue;
        values.push_back(json_number(absent ? 0.0 : t[k].value));
        taken.insert(taken.end(), {k, j});
        k = j;
    }
    if (taken.size() != 2 * n) {
        values = json::Value::array();
        return false;
    }
    for (std::size_t k : taken) use_number(s, k);
    // A component named again ("how much is in tank 1") is no value.
    for (std::size_t k = 1; k < t.size(); ++k)
        if (t[k].kind == TokenKind::Number && t[k].value >= 1.0 &&
            t[k].value <= static_cast<double>(n) && t[k - 1].lower == t[taken[1] - 1].lower)
            use_tokens(s, k, k + 1);
    return true;
}

// One component's start given to its letter ("let go at x = 1").
std::optional<double> letter_start(PlaceState& s, const std::string& letter) {
    for (const MathPiece& p : s.question.math) {
        const std::optional<double> x = plain_number(p.rhs);
        if (p.lhs != letter || !gives_a_value(p) || !x || !tokens_free(s, p.start, p.end)) continue;
        use_tokens(s, p.start, p.end);
        return x;
    }
    return std::nullopt;
}

// One component's start said by the noun that names it, right before its
// letter or after it ("x is the position and y the velocity"), and a phrase
// that implies a value of a role of that noun ("from rest": a velocity of 0).
std::optional<double> noun_start(const PlaceState& s, std::span<const StreamWord> stream,
                                 const std::string& letter) {
    std::span<const Token> t = s.tokens();
    std::vector<std::string> nouns;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].text != letter || s.math_token[k]) continue;
        std::size_t j = k + 1;
        while (j < t.size() && j < k + 4 && is_stop_word(t[j].lower)) ++j;
        for (std::size_t w : {k - 1, j})
            if (w < t.size() && t[w].kind == TokenKind::Word && char_count(t[w].lower) > 1 &&
                !is_stop_word(t[w].lower))
                nouns.push_back(normalize_word(t[w].lower));
    }
    std::optional<double> out;
    for (const RoleDecl& role : s.index.declared.roles)
        for (const CuePhrase& cue : role.cues)
            for (const ImpliedDecl& implied : role.implied) {
                const std::optional<double> v = implied.value.to_f64();
                if (cue.words.size() != 1 || !has(nouns, cue.words[0]) || !v ||
                    said_phrase(stream, implied.phrases) == nullptr)
                    continue;
                if (out && *out != *v) return std::nullopt;
                out = v;
            }
    return out;
}

// The start said per component by its letter ("let go at x = 1") or by its
// noun ("y the velocity ... from rest"), the components in the order of the
// written equations ("u' = v, v' = -4u": u, then v); every one of them.
bool lettered_start(PlaceState& s, std::size_t n, json::Value& values) {
    std::vector<std::string> letters;
    for (std::size_t k : s.math.pieces)
        if (const MathPiece& p = s.question.math[k]; p.differential())
            add_once(letters, p.unknowns[0]);
    if (letters.size() != n) return false;
    const std::vector<StreamWord> stream = word_stream(s.tokens());
    const std::vector<bool> used = s.used;
    for (const std::string& letter : letters) {
        std::optional<double> v = letter_start(s, letter);
        if (!v) v = noun_start(s, stream, letter);
        if (!v) {
            s.used = used;
            return false;
        }
        values.push_back(json_number(*v));
    }
    return true;
}

// The start given to indexed components ("x1 = 40 and x2 = 0", "x_1 = 1"):
// one letter with the indices 1 to n, each set equal to a free number.
bool indexed_start(PlaceState& s, std::size_t n, json::Value& values) {
    std::span<const Token> t = s.tokens();
    std::string letter;
    std::vector<std::size_t> taken;
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t before = taken.size();
        for (std::size_t k = 0; k + 2 < t.size() && taken.size() == before; ++k) {
            const std::string& w = t[k].lower;
            const std::string index = std::to_string(i);
            if (t[k].kind != TokenKind::Word || !w.ends_with(index) || t[k + 1].text != "=" ||
                t[k + 2].kind != TokenKind::Number || s.used[k + 2])
                continue;
            std::string stem = w.substr(0, w.size() - index.size());
            if (stem.ends_with('_')) stem.pop_back();
            if (stem.empty() || !std::ranges::all_of(stem, text::is_letter) ||
                (!letter.empty() && stem != letter))
                continue;
            letter = stem;
            taken.push_back(k);
        }
        if (taken.size() == before) return false;
    }
    for (std::size_t k : taken) {
        values.push_back(json_number(t[k + 2].value));
        use_tokens(s, k, k + 3);
    }
    return true;
}

}  // namespace

void place_declared_shapes(PlaceState& s) {
    if (s.decl == nullptr) return;
    place_asked_pair(s);
    if (!s.decl->interval.empty()) {
        const std::vector<std::vector<std::string>> sides = interval_sides(s.decl->interval);
        // Both forms are read: one written in both ("on [0, 2] ... 0 < x < 2")
        // is said again.
        place_interval_ranges(s, sides);
        place_interval_brackets(s, sides);
    }
    place_asked_index(s);
}

std::vector<StatedCondition> stated_conditions(const Declarations& d, std::span<const Token> tokens,
                                               const std::vector<bool>& used) {
    std::vector<StatedCondition> out;
    std::vector<StreamWord> stream = word_stream(tokens);
    for (std::size_t at = 0; at < stream.size();) {
        std::optional<StatedCondition> found;
        for (const ConditionShape& shape : d.conditions)
            if ((found = condition_at(d, tokens, used, stream, at, shape))) break;
        at = found ? std::max(found->end, at + 1) : at + 1;
        if (found) out.push_back(*found);
    }
    return out;
}

void place_vector_start(PlaceState& s) {
    if (s.decl == nullptr || !s.equation_read) return;
    const std::vector<std::string> letters = unknown_letters(*s.decl).letters;
    const InputDecl* in = nullptr;
    for (const PointCondition& at : point_conditions(*s.decl))
        if (at.point == "0" && letters.size() >= 2 && at.letter == letters[0])
            in = s.decl->input(at.value);
    const pack::InputSpec* spec = in == nullptr ? nullptr : open_spec(s, *in);
    if (spec == nullptr || spec->input_type() != pack::InputType::Vector) return;
    json::Value values = json::Value::array();
    if (numbered_start(s, letters.size(), values) || lettered_start(s, letters.size(), values) ||
        indexed_start(s, letters.size(), values))
        s.placed.insert_or_assign(in->symbol, engine::InputValue::json(std::move(values)));
}

std::size_t timed_conditions(const CapabilityDecl& decl) {
    std::size_t n = 0;
    for (const PointCondition& at : point_conditions(decl))
        if (decl.input(at.point) != nullptr && decl.input(at.value) != nullptr) ++n;
    return n;
}

void place_stated_conditions(PlaceState& s) {
    if (s.decl == nullptr || s.index.declared.conditions.empty()) return;
    std::vector<ConditionSlot> slots = condition_slots(s);
    if (std::ranges::none_of(slots, [](const ConditionSlot& c) { return c.time != nullptr; }))
        return;
    for (ConditionSlot& c : slots) c.filled = s.placed.count(c.value->symbol) != 0;
    const Declarations& d = s.index.declared;
    std::span<const Token> t = s.tokens();
    const std::vector<StatedCondition> stated_list = stated_conditions(d, t, s.used);
    // One measurement is no pair: where two or more conditions are at times
    // the question gives, a lone stated one is left to the other steps.
    const auto open_timed = std::ranges::count_if(
        slots, [](const ConditionSlot& c) { return !c.filled && c.time != nullptr; });
    if (open_timed >= 2 && stated_list.size() == 1) return;
    auto stated = [&](std::size_t k) {
        return role_value(s, number_quantity(d, t, k), t[k].value, false);
    };
    for (const StatedCondition& found : stated_list) {
        const double value = stated(found.value);
        const double time = found.time ? stated(*found.time) : found.at;
        // A value at a fixed time goes to its condition; any other to the next
        // condition whose time is an input.
        ConditionSlot* slot = nullptr;
        for (ConditionSlot& c : slots)
            if (!c.filled && c.time == nullptr && c.fixed == time) slot = &c;
        if (slot == nullptr)
            for (ConditionSlot& c : slots)
                if (slot == nullptr && !c.filled && c.time != nullptr) slot = &c;
        if (slot == nullptr) break;
        slot->filled = true;
        put_number(s, *slot->value, value);
        if (slot->time != nullptr) {
            put_number(s, *slot->time, time);
            s.timed_read = true;
        }
        use_number(s, found.value);
        if (found.time) use_number(s, *found.time);
    }
    // Points written as pairs ("through (1.5, 62.4) and (4, 23.1)"): each
    // (time, value) fills the next condition whose time is an input, when the
    // question writes one pair for each.
    std::vector<std::pair<std::size_t, std::vector<double>>> points;
    for (std::size_t k = 0; k < t.size(); ++k)
        if (auto p = s.used[k] ? std::nullopt : list_numbers(t[k], '('); p && p->size() == 2)
            points.emplace_back(k, std::move(*p));
    std::vector<ConditionSlot*> unfilled;
    for (ConditionSlot& c : slots)
        if (!c.filled && c.time != nullptr) unfilled.push_back(&c);
    if (points.size() >= 2 && points.size() == unfilled.size())
        for (std::size_t i = 0; i < points.size(); ++i) {
            put_number(s, *unfilled[i]->time, points[i].second[0]);
            put_number(s, *unfilled[i]->value, points[i].second[1]);
            unfilled[i]->filled = true;
            use_tokens(s, points[i].first, points[i].first + 1);
            s.timed_read = true;
        }
    // The asked value at a fixed time ("y(0)") said in words ("the count on
    // day 0", "what was it at t = 0"): a time of that value is its point, no
    // value.
    const std::vector<std::string> variables = unknown_letters(*s.decl).variables;
    auto at_a_time = [&](std::size_t k) {
        return number_quantity(d, t, k).quantity == d.time ||
               (k >= 2 && t[k - 1].text == "=" && has(variables, t[k - 2].text));
    };
    for (const std::string& ask : s.decl->asks) {
        const std::size_t open = ask.find('('), close = ask.find(')', open);
        if (close == std::string::npos) continue;
        const std::optional<double> at = plain_number(ask.substr(open + 1, close - open - 1));
        if (!at) continue;
        for (std::size_t k = 0; k < t.size(); ++k)
            if (t[k].kind == TokenKind::Number && !s.used[k] && t[k].value == *at && at_a_time(k))
                use_tokens(s, k, k + 1);
    }
}

// ---- [links] -----------------------------------------------------------------------------------

namespace {

// Where a link phrase stands at stream position `at` with a free number in
// its slot: the first token, the number's token and its quantity.
struct LinkAt {
    std::size_t first = 0, number = 0;
    NumberQuantity q;
};

std::optional<LinkAt> link_at(const PlaceState& s, std::span<const StreamWord> stream,
                              std::size_t at, const LinkPhrase& phrase) {
    std::span<const Token> t = s.tokens();
    if (!phrase.before.empty() && !phrase_at(stream, at, phrase.before)) return std::nullopt;
    const std::size_t slot = at + phrase.before.size();
    if (slot >= stream.size() || !stream[slot].number) return std::nullopt;
    const std::size_t k = stream[slot].token;
    if (s.used[k] || (k > 0 && t[k - 1].text == "^")) return std::nullopt;
    NumberQuantity q = number_quantity(s.index.declared, t, k);
    // The words after the slot follow the number's unit.
    std::size_t after = slot + 1;
    while (after < stream.size() && stream[after].token <= k + q.tokens) ++after;
    if (!phrase.after.empty() && !phrase_at(stream, after, phrase.after)) return std::nullopt;
    return LinkAt{phrase.before.empty() ? k : stream[at].token, k, q};
}

// Marks the link phrase used, up to its number's unit.
void use_link(PlaceState& s, const LinkAt& l) { use_tokens(s, l.first, l.number + l.q.tokens + 1); }

// The values a link's formula names besides its number x: a named role
// ("initial_amount*x", "an eighth of its starting value") takes the value of
// this capability's input of that role; a named quantity ("length/x": "a 2 m
// rod divided into 100 cells") an input of it already placed, else one free
// number of it, which stays for this capability's own input of that quantity
// when it has one. `missing` when one has no value; `waiting` when that value
// is an input's that the numbers by role may still place.
struct LinkTerms {
    std::vector<std::pair<std::string, double>> stated;
    std::vector<std::size_t> stated_at;
    bool missing = false, waiting = false;
};

LinkTerms link_terms(PlaceState& s, const InputDecl& in, const LinkDecl& link, const LinkAt& l,
                     bool second_pass) {
    const Declarations& d = s.index.declared;
    std::span<const Token> t = s.tokens();
    LinkTerms terms;
    for (const std::string& name : math_names(link.value)) {
        if (name == "x") continue;
        const auto quantity = d.quantity_named(name);
        bool of_input = false;
        std::optional<double> value;
        for (const InputDecl& other : s.decl->inputs) {
            const RoleDecl& r = d.role_of(other);
            const bool fits = quantity ? has(r.quantities, *quantity) : r.name == name;
            if (&other == &in || !fits) continue;
            of_input = true;
            if (auto held = placed_number_of(s, other.symbol)) value = held;
        }
        for (std::size_t j = 0; quantity && j < t.size() && !value; ++j) {
            if (j == l.number || s.used[j] || t[j].kind != TokenKind::Number) continue;
            NumberQuantity nq = number_quantity(d, t, j);
            if (nq.quantity != quantity) continue;
            value = role_value(s, nq, t[j].value, false);
            if (!of_input) terms.stated_at.push_back(j);
        }
        if (!value) {
            terms.missing = true;
            terms.waiting = !quantity && of_input && !second_pass;
            return terms;
        }
        terms.stated.emplace_back(name, *value);
    }
    return terms;
}

// The input's value by one link phrase said at stream place `at`: placed,
// or its tokens set aside while the link waits for another input. True when
// the phrase is read either way.
bool place_link_at(PlaceState& s, const pack::InputSpec& spec, const InputDecl& in,
                   const LinkDecl& link, const LinkPhrase& phrase,
                   std::span<const StreamWord> stream, std::size_t at, bool second_pass) {
    std::span<const Token> t = s.tokens();
    auto l = link_at(s, stream, at, phrase);
    if (!l || (link.percent && !l->q.percent)) return false;
    double x = l->q.percent ? t[l->number].value / 100.0 : t[l->number].value;
    if (l->q.time_factor > 0.0) x = role_value(s, l->q, t[l->number].value, false);
    LinkTerms terms = link_terms(s, in, link, *l, second_pass);
    if (terms.waiting) {
        use_link(s, *l);
        s.waiting_links.emplace_back(l->first, l->number + l->q.tokens);
        return true;
    }
    if (terms.missing) return false;
    terms.stated.insert(terms.stated.begin(), {"x", x});
    auto v = evaluate_declared(link.value, terms.stated);
    if (!v) return false;
    put_number(s, spec, *v);
    use_link(s, *l);
    for (std::size_t j : terms.stated_at) use_number(s, j);
    return true;
}

}  // namespace

void place_assumed_values(PlaceState& s) {
    if (s.decl == nullptr) return;
    std::span<const Token> t = s.tokens();
    std::vector<StreamWord> stream = word_stream(t);
    // A number inside the capability's own name as the question says it
    // ("period 2 cycle", "2-cycle") is no value.
    for (const Phrase& cue : s.decl->cues)
        for (std::size_t at = 0; at < stream.size() && cue.size() >= 2; ++at)
            if (phrase_at(stream, at, cue))
                for (std::size_t k = at; k < at + cue.size(); ++k)
                    if (stream[k].number) s.used[stream[k].token] = true;
    for (const AssumedDecl& assumed : s.decl->assumes)
        for (const LinkPhrase& phrase : assumed.phrases)
            for (std::size_t at = 0; at < stream.size(); ++at)
                if (auto l = link_at(s, stream, at, phrase);
                    l && t[l->number].value == assumed.value)
                    use_link(s, *l);
    // "closed at t = 0": 0 given to the variable outside the asked clause is
    // the time of a start condition at 0, unless a capability assumes it as
    // the time of something else ("a kick at t = 0").
    const UnknownLetters names = unknown_letters(*s.decl);
    const std::vector<PointCondition> points = point_conditions(*s.decl);
    if (names.letters.empty() || std::ranges::none_of(points, [&](const PointCondition& p) {
            return p.point == "0" && p.letter == names.letters[0];
        }))
        return;
    const auto [asked, asked_end] = asked_span(s.index.declared, t);
    for (std::size_t k = 0; k + 2 < t.size(); ++k) {
        if (!has(names.variables, t[k].text) || t[k + 1].text != "=" ||
            t[k + 2].kind != TokenKind::Number || t[k + 2].value != 0.0 ||
            !tokens_free(s, k, k + 3) || (k >= asked && k < asked_end))
            continue;
        bool other = false;
        for (const auto& [key, c] : s.index.declared.capabilities)
            for (const AssumedDecl& assumed : c.assumes)
                for (const LinkPhrase& phrase : assumed.phrases)
                    for (std::size_t at = 0; at < stream.size() && !other; ++at)
                        if (auto l = link_at(s, stream, at, phrase)) other = l->number == k + 2;
        if (!other) use_tokens(s, k, k + 3);
    }
}

void place_linked_values(PlaceState& s) {
    const Declarations& d = s.index.declared;
    // The second pass, after the numbers by role: the numbers of links that
    // waited for an input are read again.
    const bool second_pass = s.links_read;
    s.links_read = true;
    for (auto [from, to] : s.waiting_links)
        for (std::size_t j = from; j <= to && j < s.used.size(); ++j) s.used[j] = false;
    s.waiting_links.clear();
    std::vector<StreamWord> stream = word_stream(s.tokens());
    for (const InputDecl& in : s.decl->inputs) {
        const pack::InputSpec* spec = open_spec(s, in);
        if (spec == nullptr || !is_number_type(spec->input_type())) continue;
        // The first link phrase said, at its first place, reads the input.
        auto read_by = [&](const LinkDecl& link) {
            for (const LinkPhrase& phrase : link.phrases)
                for (std::size_t at = 0; at < stream.size(); ++at)
                    if (place_link_at(s, *spec, in, link, phrase, stream, at, second_pass))
                        return true;
            return false;
        };
        for (std::size_t li : d.role_of(in).links)
            if (read_by(d.links[li])) break;
    }
}

// ---- [numbers by role] ---------------------------------------------------------------------

namespace {

// The argument of the capability's asked value when it is an expression of
// its inputs ("t0 + n*h" of "y(t0 + n*h)") and the computed result `out` is
// a time: a stated time of that result is the asked point.
std::optional<std::string> asked_time_point(const PlaceState& s, const InputDecl& out) {
    const Declarations& d = s.index.declared;
    if (!d.time || !has(d.role_of(out).quantities, *d.time)) return std::nullopt;
    for (const std::string& ask : s.decl->asks) {
        const std::size_t open = ask.find('('), close = ask.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        const std::string arg = ask.substr(open + 1, close - open - 1);
        if (arg.find(',') != std::string::npos || input_named(s.procedure, arg)) continue;
        const std::vector<std::string> names = math_names(arg);
        if (!names.empty() && std::ranges::all_of(names, [&](const std::string& n) {
                return input_named(s.procedure, n) != nullptr;
            }))
            return arg;
    }
    return std::nullopt;
}

// A whole number followed, after at most one other word, by a plural noun.
bool counts_things(std::span<const Token> t, std::size_t k) {
    const double x = t[k].value;
    if (!(x >= 1.0) || x != std::floor(x)) return false;
    for (std::size_t j = k + 1; j < t.size() && j <= k + 2; ++j) {
        if (t[j].kind != TokenKind::Word) return false;
        if (t[j].lower.size() > 3 && t[j].lower.ends_with("s") && !t[j].lower.ends_with("ss"))
            return true;
    }
    return false;
}

// The free numbers of the question and the inputs (then the results in a
// role) they may go to, with the score of each pair.
struct RoleTable {
    struct Row {
        std::size_t position;
        NumberQuantity q;
        Window window;
        bool soft;
    };
    std::vector<StreamWord> stream;
    std::vector<Row> rows;
    std::vector<const InputDecl*> open;
    std::size_t inputs_open = 0;     // the columns from here on are results
    std::vector<std::string> nouns;  // of the unknown each input column starts
    ScoreRows scores;

    bool computed(std::size_t c) const { return c >= inputs_open; }
};

// The numbers no step placed yet: a number inside an expression in letters
// ("0.002v^2", "2cos(3t)") or an exponent is no value by itself.
void role_rows(const PlaceState& s, RoleTable& table) {
    const Declarations& d = s.index.declared;
    std::span<const Token> t = s.tokens();
    std::vector<bool> in_expression(t.size(), false);
    for (const MathPiece& p : s.question.math)
        if (!p.equals && p.calls.empty() && !p.differential() && !math_names(p.lhs, true).empty())
            for (std::size_t j = p.start; j < p.end && j < t.size(); ++j) in_expression[j] = true;
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != TokenKind::Number || s.used[k] || in_expression[k]) continue;
        if (k > 0 && t[k - 1].text == "^") continue;
        NumberQuantity q = number_quantity(d, t, k);
        table.rows.push_back({k, q, window_of(d, table.stream, k, q.tokens), s.soft[k]});
    }
}

// The noun the question names the unknown by whose start the input is
// ("Rabbits x and foxes y evolve by ...": x0 is said as "40 rabbits"): a
// word right before the unknown's letter standing alone.
std::string start_noun(const PlaceState& s, std::span<const PointCondition> conditions,
                       const InputDecl& in) {
    std::span<const Token> t = s.tokens();
    for (const PointCondition& at : conditions) {
        if (at.value != in.symbol) continue;
        for (std::size_t k = 1; k < t.size(); ++k) {
            const Token& noun = t[k - 1];
            if (t[k].text != at.letter || !t[k].space_before || noun.kind != TokenKind::Word ||
                is_stop_word(noun.lower) || is_asking_verb(s.index.declared, noun.lower) ||
                (k < s.math_token.size() && s.math_token[k]) ||
                (k + 1 < t.size() && t[k + 1].kind != TokenKind::Word && !is_mark(t[k + 1], ",.;")))
                continue;
            return normalize_word(noun.lower);
        }
    }
    return "";
}

// The inputs still open that take a number (or a constant expression), then
// the results in a role: a number they take is stated for something the
// capability computes.
void role_columns(const PlaceState& s, RoleTable& table) {
    const Declarations& d = s.index.declared;
    const std::vector<PointCondition> conditions = point_conditions(*s.decl);
    for (const InputDecl& in : s.decl->inputs) {
        const pack::InputSpec* spec = open_spec(s, in);
        if (spec == nullptr ||
            !(is_number_type(spec->input_type()) || (spec->input_type() == pack::InputType::Text &&
                                                     is_expression_role(d, d.role_of(in)))))
            continue;
        table.open.push_back(&in);
        table.nouns.push_back(start_noun(s, conditions, in));
    }
    table.inputs_open = table.open.size();
    for (const InputDecl& out : s.decl->computes) table.open.push_back(&out);
}

// How much the words around each number point to each column: its role's
// cue phrases, a lone open input of the number's quantity, a count before a
// plural noun, and the noun of the unknown an input starts after the number.
void role_scores(const PlaceState& s, RoleTable& table) {
    const Declarations& d = s.index.declared;
    std::span<const Token> t = s.tokens();
    const std::vector<const InputDecl*>& open = table.open;
    table.scores.assign(table.rows.size(), std::vector<float>(open.size(), 0.0f));
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const RoleTable::Row& row = table.rows[r];
        const double x = t[row.position].value;
        // The one open input of the number's quantity takes it without words.
        std::size_t same_quantity = 0;
        if (row.q.quantity)
            for (std::size_t c = 0; c < table.inputs_open; ++c)
                if (role_has_quantity(d, d.role_of(*open[c]), *row.q.quantity)) ++same_quantity;
        for (std::size_t c = 0; c < open.size(); ++c) {
            const InputDecl& in = *open[c];
            const RoleDecl& role = d.role_of(in);
            // An expression input takes a constant only when its words say so
            // ("starts at 50 degrees throughout") right beside the number
            // ("transform of 5"), not a few words off ("of sin(x) from 0").
            if (is_expression_role(d, role)) {
                table.scores[r][c] =
                    row.soft ? 0.0f : cue_score(table.stream, row.window, in.cues, true);
                continue;
            }
            if (!role_takes(d, role, row.q, x)) continue;
            if (row.soft && !d.counts(role)) continue;
            // A number of things ("10000 cells") is never a time.
            if (!row.q.quantity && d.time && role_has_quantity(d, role, *d.time) &&
                counts_things(t, row.position))
                continue;
            float score = cue_score(table.stream, row.window, in.cues);
            if (row.q.quantity && same_quantity == 1 && !table.computed(c) && !row.soft)
                score += 1.0f;
            // "ten equal steps", "20 terms": a whole number before a plural
            // noun counts things, so a count takes it before a size whose
            // words ("step") it shares.
            if (score > 0.0f && counts_things(t, row.position) && d.counts(role)) score += 0.5f;
            if (c < table.nouns.size() && !table.nouns[c].empty() && !row.window.after.empty() &&
                table.stream[row.window.after[0].first].word == table.nouns[c])
                score += 1.5f;
            table.scores[r][c] = score;
        }
    }
}

// The assignment of the largest total. The same number with the same unit
// said again ("in at 5 L/min ... out at 5 L/min", "after 8 s ... after 8
// seconds") is one value: only its first place competes, so that the repeat
// does not make the choice look unclear. `repeated` keeps each repeat's scores.
Assignment assign_roles(std::span<const Token> t, RoleTable& table, ScoreRows& repeated) {
    std::span<const RoleTable::Row> rows = table.rows;
    repeated.assign(rows.size(), {});
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t e = 0; e < r; ++e) {
            const RoleTable::Row& a = rows[e];
            const RoleTable::Row& b = rows[r];
            // The unit written alike, or another name of it ("8 s", "8 seconds").
            const bool same_unit =
                a.q.unit == b.q.unit ||
                (a.q.quantity && a.q.quantity == b.q.quantity && a.q.factor == b.q.factor);
            // A bare number said again with the same noun after it ("hit
            // 10000 cells? ... until there are 10000 cells").
            const bool same_noun = b.q.unit.empty() && b.position + 1 < t.size() &&
                                   t[b.position + 1].kind == TokenKind::Word &&
                                   t[a.position + 1].lower == t[b.position + 1].lower &&
                                   counts_things(t, b.position);
            if (repeated[e].empty() && t[a.position].value == t[b.position].value && same_unit &&
                a.q.percent == b.q.percent && a.soft == b.soft &&
                (!b.q.unit.empty() || same_noun)) {
                repeated[r] = table.scores[r];
                std::ranges::fill(table.scores[r], 0.0f);
                break;
            }
        }
    // Inputs of one role with the same cue phrases ("grows at rate 3 ...;
    // sheep grow at rate 2") take their numbers in the order of the inputs,
    // unless they start unknowns the question names apart.
    std::vector<std::size_t> group(table.open.size());
    for (std::size_t c = 0; c < group.size(); ++c) {
        group[c] = c;
        for (std::size_t e = 0; e < c && c < table.inputs_open && group[c] == c; ++e) {
            const InputDecl& x = *table.open[e];
            const InputDecl& y = *table.open[c];
            auto same = [](const CuePhrase& p, const CuePhrase& q) {
                return p.words == q.words && p.side == q.side;
            };
            if (x.role == y.role && !x.cues.empty() && table.nouns[e] == table.nouns[c] &&
                std::ranges::equal(x.cues, y.cues, same))
                group[c] = e;
        }
    }
    Assignment a = assign_by_total(table.scores, table.open.size(), group);
    // The pairs come in question order: a group's columns are given to its
    // rows in their own order.
    for (std::size_t g = 0; g < group.size(); ++g) {
        std::vector<std::size_t> cs;
        for (const auto& pair : a.pairs)
            if (group[pair.second] == g) cs.push_back(pair.second);
        std::ranges::sort(cs);
        std::size_t i = 0;
        for (auto& pair : a.pairs)
            if (group[pair.second] == g) pair.second = cs[i++];
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (!repeated[r].empty()) table.scores[r] = repeated[r];
    return a;
}

// A lone number left and a lone required input left that takes it are a
// pair, unless the number is plainly no value of that input.
void pair_lone_number(const PlaceState& s, const RoleTable& table, const ScoreRows& repeated,
                      Assignment& a) {
    const Declarations& d = s.index.declared;
    std::span<const Token> t = s.tokens();
    const std::vector<const InputDecl*>& open = table.open;
    std::vector<std::size_t> hard_left;
    for (std::size_t r : a.rows_left)
        if (!table.rows[r].soft && repeated[r].empty()) hard_left.push_back(r);
    std::vector<std::size_t> required_left;
    for (std::size_t c : a.columns_left) {
        const pack::InputSpec* spec = input_named(s.procedure, open[c]->symbol);
        if (spec != nullptr && spec->required) required_left.push_back(c);
    }
    // An ordinal alone ("the 2nd one") for the one count left open; a lone "one" is no value.
    if (hard_left.empty() && a.rows_left.size() == 1 && required_left.size() == 1 &&
        !s.worded[table.rows[a.rows_left[0]].position] &&
        d.counts(d.role_of(*open[required_left[0]])))
        hard_left.push_back(a.rows_left[0]);
    if (hard_left.size() != 1 || required_left.size() != 1) return;
    const RoleTable::Row& row = table.rows[hard_left[0]];
    const InputDecl& in = *open[required_left[0]];
    // A number in words is no expression left over ("of order zero"); a
    // bare number is no time left over where the question writes its
    // times with a unit ("25% per hour ... when will there be 10000").
    const bool untimed = d.time && !row.q.quantity &&
                         role_has_quantity(d, d.role_of(in), *d.time) &&
                         question_time_unit(s) > 0.0;
    // Nor is a number whose words plainly name another role of the model
    // ("grow to 5000" beside a lone initial amount).
    float elsewhere = 0.0f;
    for (std::size_t k = 0; k < d.roles.size(); ++k) {
        if (k == in.role) continue;
        std::vector<CuePhrase> phrases;
        for (const CuePhrase& c : d.roles[k].cues)
            if (c.words.size() >= 2) phrases.push_back(c);
        elsewhere = std::max(elsewhere, cue_score(table.stream, row.window, phrases));
    }
    const bool named_elsewhere =
        elsewhere >= 1.5f && cue_score(table.stream, row.window, in.cues) < 0.5f;
    // Nor is it the value of an input the question gives in words ("a square
    // plate ... the other three edges": the height is the width, not 3).
    const bool implied_said = std::ranges::any_of(in.implied, [&](const ImpliedDecl& i) {
        return said_phrase(table.stream, i.phrases) != nullptr;
    });
    if (!(is_expression_role(d, d.role_of(in)) && s.worded[row.position]) && !untimed &&
        !named_elsewhere && !implied_said &&
        role_takes(d, d.role_of(in), row.q, t[row.position].value)) {
        a.pairs.emplace_back(hard_left[0], required_left[0]);
        std::erase(a.rows_left, hard_left[0]);
    }
}

// Each pair's number goes on its input; a number stated for a result is the
// asked point when the result is a time of it, else a doubt.
void place_role_pairs(PlaceState& s, const RoleTable& table, const Assignment& a) {
    const Declarations& d = s.index.declared;
    std::span<const Token> t = s.tokens();
    for (const auto& [r, c] : a.pairs) {
        const RoleTable::Row& row = table.rows[r];
        const InputDecl& in = *table.open[c];
        if (table.computed(c)) {
            use_number(s, row.position);
            // The time the capability reaches at its asked point ("after 5
            // years" for y(t0 + n*h)) states that point: the inputs it
            // depends on are solved for it.
            if (auto point = asked_time_point(s, in)) {
                s.math.pending.push_back(
                    {*point, role_value(s, row.q, t[row.position].value, false), 0});
                continue;
            }
            note_unread(s, DoubtKind::ComputedGiven, in.symbol);
            continue;
        }
        const pack::InputSpec* spec = input_named(s.procedure, in.symbol);
        // A decrease word anywhere in the question ("decay from 5000 to 1000
        // at a rate of 6%": the rate is the decay's).
        const bool decrease =
            d.role_of(in).decrease && said_phrase(table.stream, d.decrease) != nullptr;
        if (spec->input_type() == pack::InputType::Text) {
            place_value(s, *spec, engine::InputValue::str(t[row.position].text));
        } else {
            put_number(s, *spec, role_value(s, row.q, t[row.position].value, decrease));
            if (row.q.quantity) s.unit_quantity[in.symbol] = *row.q.quantity;
        }
        use_number(s, row.position);
    }
}

// A number left over is unread, unless it is said in words without a unit
// or is a value said again.
void count_role_rows_left(PlaceState& s, const RoleTable& table, const Assignment& a) {
    const Declarations& d = s.index.declared;
    std::span<const Token> t = s.tokens();
    for (std::size_t r : a.rows_left) {
        const RoleTable::Row& row = table.rows[r];
        // A number said in words is left out quietly ("of order two"),
        // unless it carries a unit ("one second later" is a stated time).
        if (row.soft || (s.worded[row.position] && !row.q.quantity)) continue;
        // The same number with the same unit said again for an input that
        // took it ("runs in at 5 L/min ... leaves at 5 L/min").
        bool again = std::ranges::any_of(a.pairs, [&](const auto& pair) {
            const RoleTable::Row& placed = table.rows[pair.first];
            return t[placed.position].value == t[row.position].value &&
                   placed.q.unit == row.q.unit && placed.q.percent == row.q.percent &&
                   table.scores[r][pair.second] > 0.0f;
        });
        // Or a bare number a follow-up writes again in its mathematics.
        if (!row.q.quantity) again = again || has(s.question.restated, t[row.position].value);
        // Or a value with its unit said again for an input placed another
        // way ("after a day (t = 24)").
        if (!again && row.q.quantity)
            for (const InputDecl& in : s.decl->inputs) {
                const std::optional<double> x = placed_number_of(s, in.symbol);
                if (!x || !role_takes(d, d.role_of(in), row.q, t[row.position].value)) continue;
                const double said = role_value(s, row.q, t[row.position].value, false, false);
                if (std::fabs(*x - said) <= 1e-9 * std::max(1.0, std::fabs(said))) again = true;
            }
        // Or a bare number said again right beside a cue of the input that
        // holds it ("a rod of length 1.8 ... X'(1.8) = 0").
        if (!again && !row.q.quantity)
            for (const InputDecl& in : s.decl->inputs) {
                const std::optional<double> x = placed_number_of(s, in.symbol);
                if (x && *x == t[row.position].value &&
                    cue_score(table.stream, row.window, d.role_of(in).cues, true) > 0.0f)
                    again = true;
            }
        if (again)
            use_number(s, row.position);
        else
            ++s.reading.unread;
    }
}

}  // namespace

double role_value(PlaceState& s, const NumberQuantity& q, double x, bool decrease, bool noted) {
    const Declarations& d = s.index.declared;
    double v = q.percent ? x / 100.0 : x;
    bool si = false;
    if (q.quantity && (q.time_factor == 0.0 || q.compound) && std::fabs(q.factor - 1.0) > 1e-12 &&
        question_writes_si(d, s.tokens(), d.quantities[*q.quantity].dim, q.unit)) {
        v *= q.factor;
        si = true;
        if (noted)
            s.reading.notes.push_back("a value in " + q.unit +
                                      " is read in SI units, as the question's other units");
    }
    if (q.time_factor > 0.0 && !si) {
        const double unit = question_time_unit(s);
        if (unit > 0.0 && unit != q.time_factor) {
            const bool is_time = d.time && q.quantity == d.time;
            v = is_time ? v * q.time_factor / unit : v * unit / q.time_factor;
            if (noted)
                s.reading.notes.push_back(
                    "times and rates are read in one time unit: the one a time is asked in, else "
                    "the one the question counts t in, else the first one written");
        }
    }
    if (decrease && v > 0.0) v = -v;
    return v;
}

void place_numbers_by_role(PlaceState& s) {
    RoleTable table;
    table.stream = word_stream(s.tokens());
    role_rows(s, table);
    role_columns(s, table);
    role_scores(s, table);
    ScoreRows repeated;
    Assignment a = assign_roles(s.tokens(), table, repeated);
    pair_lone_number(s, table, repeated, a);
    place_role_pairs(s, table, a);
    count_role_rows_left(s, table, a);
}

// ---- [expressions] ---------------------------------------------------------------------------

std::vector<WrittenTerm> written_terms(const Declarations& declared, const CapabilityDecl& decl,
                                       std::span<const Token> tokens,
                                       std::span<const MathPiece> pieces) {
    std::vector<WrittenTerm> out;
    const UnknownLetters unknowns = unknown_letters(decl);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const MathPiece& p = pieces[k];
        if (p.differential() || p.transform != 0 || p.transform_mark) continue;
        // A bare expression, or the right side of a function it defines.
        if (p.equals ? !defines_function(p, unknowns) : !p.calls.empty()) continue;
        const std::string text =
            without_unit_after(declared, unknowns, tokens, p, p.equals ? p.rhs : p.lhs);
        // A term has a name in it; the unknown written alone ("the
        // inflection point of P(t)") is no term of its equation.
        const std::vector<std::string> names = math_names(text, true);
        if (names.empty() ||
            (!p.equals && names.size() == 1 && text == names[0] && has(unknowns.letters, text)))
            continue;
        out.push_back({p.start, p.end, text, k});
    }
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        const Token& n = tokens[k];
        const Token& w = tokens[k + 1];
        if (n.kind != TokenKind::Number || w.kind != TokenKind::Word || w.space_before) continue;
        if (!has(unknowns.letters, w.text)) continue;
        if (piece_holding(pieces, k) != nullptr) continue;
        NumberQuantity q = number_quantity(declared, tokens, k);
        if (q.quantity || q.percent) continue;
        out.push_back({k, k + 2, n.text + "*" + w.text, std::nullopt});
    }
    std::ranges::sort(out,
                      [](const WrittenTerm& a, const WrittenTerm& b) { return a.start < b.start; });
    return out;
}

namespace {

// A free symbol the written term gives a value ("5cos(3t)": w = 3) keeps the
// capability's relations with the inputs ("w^2*m = k"): each is checked, or
// solved for the one input left open, once the words have placed the rest.
void hold_relations(PlaceState& s, const std::string& symbol, double value) {
    for (const std::string& relation : s.decl->where) {
        const std::size_t eq = relation.find('=');
        if (eq == std::string::npos || !has(math_names(relation), symbol)) continue;
        s.math.pending.push_back(
            {.expression = "(" + relation.substr(0, eq) + ") - (" + relation.substr(eq + 1) + ")",
             .value = 0.0,
             .given = {{symbol, value}}});
    }
}

}  // namespace

void place_declared_terms(PlaceState& s) {
    const UnknownLetters unknowns = unknown_letters(*s.decl);
    // A letter of its own in a term ("the usual guess Ae^(-0.7t)") makes it a
    // form, not a value.
    auto free_letter = [&](const std::string& n) {
        return n.size() == 1 && n != "e" && !has(unknowns.letters, n) &&
               !has(unknowns.variables, n) && input_named(s.procedure, n) == nullptr;
    };
    // A term written with its size ("0.27v^2") comes before one that names
    // only its form ("v^2 drag"), whose size of 1 fills no input given one.
    auto sized = [](const WrittenTerm& term) {
        const std::size_t lead = term.text.starts_with("-") ? 1 : 0;
        return term.text.size() > lead && std::isdigit(static_cast<unsigned char>(term.text[lead]));
    };
    std::vector<WrittenTerm> terms =
        written_terms(s.index.declared, *s.decl, s.tokens(), s.question.math);
    std::ranges::stable_partition(terms, sized);
    for (const WrittenTerm& term : terms) {
        if (term.piece && s.math_read.size() > *term.piece && s.math_read[*term.piece]) continue;
        if (!tokens_free(s, term.start, term.end)) continue;
        const std::vector<std::string> names = math_names(term.text);
        if (std::ranges::any_of(names, free_letter)) continue;
        auto values = match_term(*s.decl, s.procedure, term.text);
        if (!values) continue;
        for (const MatchedValue& v : *values) {
            const pack::InputSpec* in = input_named(s.procedure, v.input);
            if (in == nullptr && v.number) hold_relations(s, v.input, *v.number);
            if (in == nullptr || !v.number || !is_number_type(in->input_type())) continue;
            if (!sized(term) && s.placed.count(in->symbol) != 0) continue;
            put_number(s, *in, *v.number);
            s.term_read = true;
        }
        use_tokens(s, term.start, term.end);
        if (term.piece && s.math_read.size() > *term.piece && !s.math_read[*term.piece]) {
            s.math_read[*term.piece] = true;
            // A term written with its size ("2cos(wt)", not "x^2") reads the
            // piece as its equations would.
            if (sized(term)) ++s.reading.pieces;
        }
    }
}

void note_unread_terms(PlaceState& s) {
    const UnknownLetters unknowns = unknown_letters(*s.decl);
    for (const WrittenTerm& term :
         written_terms(s.index.declared, *s.decl, s.tokens(), s.question.math)) {
        if (term.piece && s.math_read.size() > *term.piece && s.math_read[*term.piece]) continue;
        if (!tokens_free(s, term.start, term.end)) continue;
        // Only a term in the letter of an unknown of the capability says
        // something its equations should have read: a number glued to the
        // letter ("16v") always is one.
        const std::vector<std::string> names = math_names(term.text, true);
        if (term.piece && std::ranges::none_of(names, [&](const std::string& n) {
                return has(unknowns.letters, n);
            }))
            continue;
        use_tokens(s, term.start, term.end);
        note_unread(s, DoubtKind::EquationUnread,
                    term.piece ? s.question.math[*term.piece].written
                               : s.tokens()[term.start].text + s.tokens()[term.start + 1].text);
    }
}

void note_unread_expressions(PlaceState& s) {
    // A written expression with a number in it that nothing took ("driven
    // by 10 cos(wt)" for a capability without a force) states a value this
    // reading leaves out.
    const std::vector<MathPiece>& pieces = s.question.math;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const MathPiece& p = pieces[k];
        const std::vector<std::string> names = math_names(p.lhs, true);
        if (p.equals || !p.calls.empty() || p.differential() || p.transform != 0 ||
            p.transform_mark || p.numbers.empty() || names.empty())
            continue;
        if (k < s.math_read.size() && s.math_read[k]) continue;
        // Only a function of time with a stated size ("10 cos(wt)", "3 sin
        // 2t"): a quantity written with its unit letters, or a form the
        // question guesses ("Ce^(2t)"), is no such expression.
        if (!has(names, "t") || p.lhs.find('(') == std::string::npos ||
            p.start >= s.tokens().size() || s.tokens()[p.start].kind != TokenKind::Number)
            continue;
        if (!tokens_free(s, p.start, p.end)) continue;
        use_tokens(s, p.start, p.end);
        note_unread(s, DoubtKind::EquationUnread, p.written);
    }
}

namespace {

// A combination of the expressions written at a point ("(f * g)(2)"): the
// point is their variable's value, when that variable is an input.
void place_combination_point(PlaceState& s) {
    const pack::InputSpec* v = nullptr;
    for (const InputDecl& in : s.decl->inputs)
        if (in.of.size() == 1 && v == nullptr) v = input_named(s.procedure, in.of[0]);
    if (v == nullptr) return;
    for (const MathPiece& p : s.question.math) {
        const std::size_t at = p.lhs.rfind(")(");
        if (s.placed.count(v->symbol) != 0 || p.equals || !p.lhs.starts_with('(') ||
            at == std::string::npos || p.numbers.size() != 1)
            continue;
        const auto x = plain_number(std::string_view(p.lhs).substr(at + 2, p.lhs.size() - at - 3));
        if (!x) continue;
        put_number(s, *v, *x);
        use_tokens(s, p.start, p.end);
    }
}

// An expression that is its variable alone, said right after a cue of the
// input with its slot ("convolution of t and sin(t)": f(t) = t).
void place_lone_variables(PlaceState& s) {
    std::span<const Token> t = s.tokens();
    const std::vector<StreamWord> stream = word_stream(t);
    for (const InputDecl& in : s.decl->inputs) {
        const pack::InputSpec* spec = open_spec(s, in);
        if (spec == nullptr || spec->input_type() != pack::InputType::Text || in.of.size() != 1)
            continue;
        for (std::size_t k = 0; k < t.size() && s.placed.count(in.symbol) == 0; ++k) {
            // The variable glued to a bracket or an operator is part of an
            // expression; a mark after it ends the sentence ("the input is t.").
            if (t[k].kind != TokenKind::Word || t[k].lower != in.of[0] || s.used[k] ||
                (k + 1 < t.size() && t[k + 1].kind == TokenKind::Punct &&
                 !is_mark(t[k + 1], ".?!;,") && (!t[k + 1].space_before || t[k + 1].text == "=")))
                continue;
            if (std::ranges::none_of(in.cues, [&](const CuePhrase& c) {
                    return c.side == -1 && phrase_before(stream, k, c.words);
                }))
                continue;
            place_value(s, *spec, engine::InputValue::str(t[k].lower));
            use_tokens(s, k, k + 1);
        }
    }
}

}  // namespace

void place_expressions_by_role(PlaceState& s) {
    const Declarations& d = s.index.declared;
    const std::vector<MathPiece>& pieces = s.question.math;
    std::vector<StreamWord> stream = word_stream(s.tokens());
    place_combination_point(s);
    place_lone_variables(s);
    std::vector<const InputDecl*> open;
    for (const InputDecl& in : s.decl->inputs) {
        const pack::InputSpec* spec = open_spec(s, in);
        if (spec != nullptr && spec->input_type() == pack::InputType::Text && !in.of.empty() &&
            is_expression_role(d, d.role_of(in)))
            open.push_back(&in);
    }
    if (open.empty()) return;
    // Bare expressions no declaration read: "x(3 - x)", "exp(-x^2)", "cos(x)";
    // and one given to the unknown's letter alone, "u = x on the top edge".
    const UnknownLetters unknowns = unknown_letters(*s.decl);
    std::vector<std::size_t> rows;
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const MathPiece& p = pieces[k];
        if (s.math_read.size() > k && s.math_read[k]) continue;
        if (!p.calls.empty() || p.differential() || p.transform != 0 || p.transform_mark) continue;
        if (p.equals && !has(unknowns.letters, p.lhs)) continue;
        const std::string& text = p.equals ? p.rhs : p.lhs;
        if (tokens_free(s, p.start, p.end) && !math_names(text, true).empty()) {
            rows.push_back(k);
            texts.push_back(text);
        }
    }
    ScoreRows scores(rows.size(), std::vector<float>(open.size(), 0.0f));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const MathPiece& p = pieces[rows[r]];
        std::vector<std::string> names = math_names(texts[r], true);
        Window w = window_of(d, stream, p.start, p.end - p.start - 1);
        for (std::size_t c = 0; c < open.size(); ++c) {
            const std::vector<std::string>& of = open[c]->of;
            const bool fits =
                std::ranges::all_of(names, [&](const std::string& n) { return has(of, n); });
            // An expression whose variables the input takes counts a little by
            // itself, and more by the words before it.
            if (fits) scores[r][c] = 0.25f + cue_score(stream, w, open[c]->cues);
        }
    }
    Assignment a = assign_by_total(scores, open.size());
    for (const auto& [r, c] : a.pairs) {
        const MathPiece& p = pieces[rows[r]];
        const pack::InputSpec* spec = input_named(s.procedure, open[c]->symbol);
        place_value(s, *spec, engine::InputValue::str(texts[r]));
        use_tokens(s, p.start, p.end);
        if (s.math_read.size() > rows[r]) s.math_read[rows[r]] = true;
    }
}

// ---- [implied values] --------------------------------------------------------------------------

void place_implied_values(PlaceState& s) {
    std::vector<StreamWord> stream = word_stream(s.tokens());
    for (const InputDecl& in : s.decl->inputs) {
        const pack::InputSpec* spec = open_spec(s, in);
        if (spec == nullptr) continue;
        // The first value whose phrase is said.
        for (const ImpliedDecl& implied : in.implied) {
            const Phrase* said = said_phrase(stream, implied.phrases);
            if (said == nullptr) continue;
            if (implied.value.is_string() && is_number_type(spec->input_type())) {
                // A formula of other inputs ("1 - I0" for "the rest").
                std::vector<std::pair<std::string, double>> known;
                for (const auto& [name, value] : s.placed)
                    if (auto x = placed_number(value)) known.emplace_back(name, *x);
                auto v = evaluate_declared(implied.value.as_string(), known);
                if (!v) continue;
                put_number(s, *spec, *v);
            } else if (implied.value.is_string()) {
                s.placed.insert_or_assign(in.symbol,
                                          engine::InputValue::str(implied.value.as_string()));
            } else if (auto v = implied.value.to_f64(); v && is_number_type(spec->input_type())) {
                put_number(s, *spec, *v);
            }
            // Its words gave a value ("the smallest eigenvalue": n = 1).
            for (const std::string& w : *said) s.implied_words.insert(w);
            break;
        }
    }
    // A position said as a part of a length from 0 ("the middle"), or of
    // the way between two ends ("of": "xa, xb"; "halfway").
    for (const InputDecl& in : s.decl->inputs) {
        const pack::InputSpec* spec = in.point.empty() ? nullptr : open_spec(s, in);
        std::vector<double> ends = {0.0};
        for (const std::string& name : math_names(in.point_of))
            if (auto x = placed_number_of(s, name)) ends.push_back(*x);
        if (spec == nullptr || ends.size() != math_names(in.point_of).size() + 1) continue;
        const double from = ends[ends.size() - 2], to = ends.back();
        for (const auto& [name, point] : s.index.declared.points)
            if (name == in.point && said_phrase(stream, point.phrases) != nullptr)
                put_number(s, *spec, from + (to - from) * point.fraction);
    }
}

// ---- [asked points] -----------------------------------------------------------------------------

void place_pending_points(PlaceState& s) {
    for (const PendingPoint& pending : s.math.pending) {
        std::vector<std::pair<std::string, double>> known = pending.given;
        std::vector<std::string> open;
        for (const std::string& name : math_names(pending.expression)) {
            if (std::ranges::any_of(known, [&](const auto& g) { return g.first == name; }))
                continue;
            if (auto x = placed_number_of(s, name))
                known.emplace_back(name, *x);
            else
                open.push_back(name);
        }
        if (open.empty()) {
            auto v = evaluate_declared(pending.expression, known);
            if (!v || std::fabs(*v - pending.value) > 1e-9 * std::max(1.0, std::fabs(*v)))
                ++s.reading.unread;
            continue;
        }
        // The one input left open is solved for: a positive value, and a
        // whole one of at least 1 for an integer input.
        const pack::InputSpec* spec =
            open.size() == 1 ? input_named(s.procedure, open[0]) : nullptr;
        std::optional<double> v;
        if (spec != nullptr) v = solve_declared(pending.expression, open[0], pending.value, known);
        if (v && spec->input_type() == pack::InputType::Integer) {
            const double whole = std::round(*v);
            v = std::fabs(*v - whole) <= 1e-9 * std::max(1.0, whole) && whole >= 1.0
                    ? std::optional(whole)
                    : std::nullopt;
        }
        if (v && *v > 0.0)
            put_number(s, *spec, *v);
        else
            ++s.reading.unread;
    }
}

// ---- [directions] -------------------------------------------------------------------------------

void place_toward_start(PlaceState& s) {
    const Declarations& d = s.index.declared;
    const std::vector<StreamWord> stream = word_stream(s.tokens());
    for (const InputDecl& in : s.decl->inputs) {
        const RoleDecl& role = d.role_of(in);
        const std::optional<double> v = placed_number_of(s, in.symbol);
        if (!v || said_phrase(stream, role.toward) == nullptr) continue;
        for (const InputDecl& start : s.decl->inputs) {
            const std::optional<double> x = placed_number_of(s, start.symbol);
            if (x && *x != 0.0 && has(role.toward_of, d.role_of(start).name)) {
                s.placed.insert_or_assign(in.symbol,
                                          engine::InputValue::real(-std::copysign(*v, *x)));
                break;
            }
        }
    }
}

}  // namespace ask
