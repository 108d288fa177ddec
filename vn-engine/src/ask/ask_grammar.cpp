// The notation of a question read once into plain tokens: each rule of
// kRules, at the end of this file, rewrites the token list in the table's
// order, so a later rule reads what an earlier one made (scaled numbers read
// the "^" the superscripts became). Each rule says what it reads above it.
// Products, primes, Leibniz derivatives, subscripts and conditions stay in
// the tokens for ask_math, which reads them into pieces.
#include "ask/ask_grammar.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "ask/ask_roles.h"
#include "base/text.h"
#include "base/utf8.h"
#include "search/ask_numbers.h"
#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

namespace {

using Tokens = std::vector<Token>;

// A word, its lower-case form read from its text.
Token word(std::string_view s, bool sp) {
    return {.text = std::string(s),
            .lower = lower_text(s),
            .space_before = sp,
            .kind = TokenKind::Word};
}
Token punct(const std::string& s, bool sp) {
    return {.text = s, .lower = s, .space_before = sp, .kind = TokenKind::Punct};
}

// The tokens of a short text the rules write, the first one's blank set.
Tokens written(std::string_view text, bool space_before) {
    Tokens out = tokenize(text);
    out.front().space_before = space_before;
    return out;
}

// The tokens with [k, end) read as `read`.
Tokens spliced(Tokens tokens, std::size_t k, std::size_t end, const Tokens& read) {
    auto at = tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k),
                           tokens.begin() + static_cast<std::ptrdiff_t>(end));
    tokens.insert(at, read.begin(), read.end());
    return tokens;
}

// A word of the sentence: three letters or more after a blank, and no
// function name standing before its bracket ("sin(").
bool sentence_word(std::span<const Token> t, std::size_t k) {
    return t[k].kind == TokenKind::Word && t[k].space_before && t[k].text.size() >= 3 &&
           !(k + 1 < t.size() && t[k + 1].text == "(" && !t[k + 1].space_before);
}

// True when a role's cue is the one word `w` on the given side of its number
// (side > 0: after it; side <= 0: before it or either side).
bool role_cue_word(const Declarations& declared, std::string_view w, bool after) {
    for (const RoleDecl& role : declared.roles)
        for (const CuePhrase& cue : role.cues)
            if ((after ? cue.side > 0 : cue.side <= 0) && cue.words.size() == 1 &&
                cue.words[0] == w)
                return true;
    return false;
}

// The superscript digits, each at the place of its value.
constexpr std::string_view kSuperscriptDigits[] = {"⁰", "¹", "²", "³", "⁴",
                                                   "⁵", "⁶", "⁷", "⁸", "⁹"};

// The superscript digit a text begins with, or -1.
int leading_superscript(std::string_view text) {
    for (int d = 0; d < 10; ++d)
        if (text.starts_with(kSuperscriptDigits[d])) return d;
    return -1;
}

// The superscript digit a token is, or -1.
int superscript_digit(const Token& t) {
    const int d = leading_superscript(t.text);
    return d >= 0 && t.text.size() == kSuperscriptDigits[d].size() ? d : -1;
}

// What a rule reads at a position: how many tokens it takes and the tokens
// it reads them as.
struct Read {
    std::size_t used;
    Tokens tokens;
};

// The tokens with every place the rule reads (`at`, at least one token
// taken) replaced by its reading; the rest kept as written.
template <class At>
Tokens rewrite(Tokens& tokens, At at) {
    Tokens out;
    for (std::size_t k = 0; k < tokens.size();) {
        if (std::optional<Read> r = at(k)) {
            for (Token& t : r->tokens) out.push_back(std::move(t));
            k += r->used;
        } else {
            out.push_back(std::move(tokens[k++]));
        }
    }
    return out;
}

// A declared spelling ("halflife", "eigen value") is read as its declared
// form ("half-life", "eigenvalue").
Tokens spellings(const Declarations& declared, Tokens tokens) {
    // The written form as words ("eigen value") against the tokens at k.
    auto written_at = [&](const Tokens& form, std::size_t k) {
        if (form.empty() || k + form.size() > tokens.size()) return false;
        for (std::size_t i = 0; i < form.size(); ++i)
            if (tokens[k + i].kind != form[i].kind || tokens[k + i].lower != form[i].lower ||
                (i > 0 && tokens[k + i].space_before != form[i].space_before))
                return false;
        return true;
    };
    return rewrite(tokens, [&](std::size_t k) -> std::optional<Read> {
        for (const auto& [form, read] : declared.spelling_tokens)
            if (!read.empty() && written_at(form, k)) {
                Read r{form.size(), read};
                r.tokens[0].space_before = tokens[k].space_before;
                return r;
            }
        return std::nullopt;
    });
}

// A thousands suffix glued to a number said after a word, not in a formula
// ("y' = 3k" is 3 times k); "w/" standing apart.
Tokens abbreviations(const Declarations&, Tokens tokens) {
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        const Token* after = k + 2 < tokens.size() ? &tokens[k + 2] : nullptr;
        const Token& n = tokens[k];
        if (n.lower == "w" && tokens[k + 1].text == "/" && !tokens[k + 1].space_before &&
            (after == nullptr || after->space_before)) {
            tokens[k] = word("with", n.space_before);
        } else if (k > 0 && n.kind == TokenKind::Number && n.space_before &&
                   tokens[k + 1].text == "k" && !tokens[k + 1].space_before &&
                   tokens[k - 1].kind == TokenKind::Word &&
                   (after == nullptr || (after->kind == TokenKind::Word && after->space_before) ||
                    is_mark(*after, ",.;?"))) {
            tokens[k] = number_token(n.value * 1000.0, true);
        } else {
            continue;
        }
        tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(k + 1));
    }
    return tokens;
}

// A repetition word is a count where a role's cue writes "{} times"; "twice
// as fast" is a comparison.
Tokens repetition(const Declarations& declared, Tokens tokens) {
    if (!role_cue_word(declared, normalize_word("times"), true)) return tokens;
    // "once" opening a clause, or before a clause's subject or verb ("once
    // it is down to 25 mg"), is "when": it counts nothing. (Marked first:
    // the rewrite moves the tokens before k away.)
    std::vector<bool> idiom(tokens.size(), false);
    for (std::size_t k = 0; k < tokens.size(); ++k)
        idiom[k] =
            tokens[k].lower == "once" &&
            (k == 0 || tokens[k - 1].kind == TokenKind::Punct ||
             (k + 1 < tokens.size() && declared.is(WordClass::ClauseVerb, tokens[k + 1].lower)));
    return rewrite(tokens, [&](std::size_t k) -> std::optional<Read> {
        const std::string& w = tokens[k].lower;
        const double times = w == "once" ? 1.0 : w == "twice" ? 2.0 : w == "thrice" ? 3.0 : 0.0;
        if (times == 0.0 || idiom[k] || tokens[k].kind != TokenKind::Word ||
            (k + 1 < tokens.size() &&
             (tokens[k + 1].lower == "as" || tokens[k + 1].lower == "the")))
            return std::nullopt;
        return Read{1, {number_token(times, tokens[k].space_before), word("times", true)}};
    });
}

// Only ASCII digits, or (with `letters`) ASCII letters and digits.
bool ascii_only(std::string_view s, bool letters) {
    return std::all_of(s.begin(), s.end(), [letters](char c) {
        const auto u = static_cast<unsigned char>(c);
        return letters ? std::isalnum(u) != 0 : std::isdigit(u) != 0;
    });
}

// A word of short symbols joined by hyphens is a difference ("half-life",
// "x-axis" stay words); a number said in words joined to a declared unit is
// that many of the unit ("a half-kilogram mass": "half" after its article).
Tokens hyphens(const Declarations& declared, Tokens tokens) {
    return rewrite(tokens, [&](std::size_t k) -> std::optional<Read> {
        const Token& t = tokens[k];
        const std::vector<std::string_view> parts = text::hyphen_pieces(t.text);
        if (t.kind != TokenKind::Word || parts.size() < 2) return std::nullopt;
        if (parts.size() == 2 && !parts[0].empty()) {
            const std::string first = lower_text(parts[0]), unit = lower_text(parts[1]);
            std::array<std::string_view, 1> said{first};
            auto spoken = read_spoken_number(said, 0);
            if (((spoken && spoken->words == 1) || first == "half") && unit.size() > 1 &&
                declared.declares_unit_word(unit))
                return Read{1, {word(parts[0], t.space_before), word(parts[1], true)}};
        }
        if (!std::all_of(parts.begin(), parts.end(), [](std::string_view p) {
                return !p.empty() && p.size() <= 2 && ascii_only(p, true);
            }))
            return std::nullopt;
        Read r{1, {}};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) r.tokens.push_back(punct("-", false));
            const bool space = i == 0 && t.space_before;
            r.tokens.push_back(ascii_only(parts[i], false)
                                   ? number_token(std::stod(std::string(parts[i])), space)
                                   : word(parts[i], space));
        }
        return r;
    });
}

// "t²y": the power is the first letter's, times the rest; a word whose power
// is followed by anything but a letter is kept as written.
Tokens letter_power(const Declarations&, Tokens tokens) {
    return rewrite(tokens, [&](std::size_t k) -> std::optional<Read> {
        std::string_view text = tokens[k].text;
        Read r{1, {}};
        bool space = tokens[k].space_before;
        while (tokens[k].kind == TokenKind::Word) {
            // The first superscript digit of the word after its first byte.
            std::size_t at = 1;
            while (at < text.size() && leading_superscript(text.substr(at)) < 0) ++at;
            if (at >= text.size()) break;
            std::size_t end = at;
            std::string digits;
            int d;
            while ((d = leading_superscript(text.substr(end))) >= 0) {
                digits += static_cast<char>('0' + d);
                end += kSuperscriptDigits[d].size();
            }
            if (end < text.size() && !std::isalpha(static_cast<unsigned char>(text[end]))) break;
            r.tokens.push_back(word(std::string(text.substr(0, at)), space));
            r.tokens.push_back(punct("^", false));
            r.tokens.push_back(number_token(std::stod(digits), false));
            text.remove_prefix(end);
            space = false;
        }
        if (r.tokens.empty()) return std::nullopt;
        if (!text.empty()) r.tokens.push_back(word(std::string(text), false));
        return r;
    });
}

// A power in superscript signs raises what it is glued to; "k√h" is k times
// the root, which stands apart from what is written before it.
Tokens superscript(const Declarations&, Tokens tokens) {
    return rewrite(tokens, [&](std::size_t k) -> std::optional<Read> {
        const Token& t = tokens[k];
        const bool minus = t.text == "⁻" && k + 1 < tokens.size() && !tokens[k + 1].space_before &&
                           superscript_digit(tokens[k + 1]) >= 0;
        if (k > 0 && !t.space_before && (minus || superscript_digit(t) >= 0)) {
            std::size_t at = minus ? k + 1 : k;
            int value = 0;
            while (at < tokens.size() && !tokens[at].space_before &&
                   superscript_digit(tokens[at]) >= 0 && value < 1000)
                value = value * 10 + superscript_digit(tokens[at++]);
            Read r{at - k, {punct("^", false)}};
            if (minus) r.tokens.push_back(punct("-", false));
            r.tokens.push_back(number_token(value, false));
            return r;
        }
        if (t.text != "√" || k + 1 >= tokens.size() || tokens[k + 1].space_before)
            return std::nullopt;
        Token arg = tokens[k + 1];
        if (arg.text == "(" || (arg.kind != TokenKind::Word && arg.kind != TokenKind::Number))
            return Read{1, {word("sqrt", true)}};
        arg.space_before = false;
        return Read{2, {word("sqrt", true), punct("(", false), std::move(arg), punct(")", false)}};
    });
}

// A multiple of pi standing alone after "=" is a value; "= pi x" is not.
Tokens pi_value(const Declarations&, Tokens tokens) {
    auto is_pi = [](const Token& t) {
        return t.kind == TokenKind::Word && (t.lower == "pi" || t.text == "π");
    };
    return rewrite(tokens, [&](std::size_t k) -> std::optional<Read> {
        if (tokens[k].text != "=" || k + 1 >= tokens.size()) return std::nullopt;
        std::size_t at = k + 1;
        double factor = 1.0;
        if (at + 1 < tokens.size() && tokens[at].kind == TokenKind::Number && is_pi(tokens[at + 1]))
            factor = tokens[at++].value;
        if (!is_pi(tokens[at])) return std::nullopt;
        double value = factor * std::numbers::pi;
        std::size_t next = at + 1;
        if (next + 1 < tokens.size() && tokens[next].text == "/" && !tokens[next].space_before &&
            tokens[next + 1].kind == TokenKind::Number && tokens[next + 1].value != 0.0) {
            value /= tokens[next + 1].value;
            next += 2;
        }
        if (next < tokens.size() && tokens[next].kind == TokenKind::Word) return std::nullopt;
        return Read{next - k, {tokens[k], number_token(value, true)}};
    });
}

// "1.2 × 10⁻⁴", "2 x 10^-3", "5*10^6" at k (a number): the value and the
// tokens it takes. Superscript exponents were read as "^" before this rule.
std::optional<std::pair<double, std::size_t>> scientific_at(std::span<const Token> t,
                                                            std::size_t k) {
    const std::size_t at = k + 3;  // the "^"
    if (at + 1 >= t.size() || !(t[k + 1].text == "*" || t[k + 1].lower == "x") ||
        t[k + 2].kind != TokenKind::Number || t[k + 2].text != "10" || t[at].text != "^")
        return std::nullopt;
    const bool minus = t[at + 1].text == "-";
    const std::size_t e = minus ? at + 2 : at + 1;
    if (e >= t.size() || t[e].kind != TokenKind::Number || t[e].value != std::floor(t[e].value) ||
        std::abs(t[e].value) > 300)
        return std::nullopt;
    const double power = minus ? -t[e].value : t[e].value;
    return std::pair{t[k].value * std::pow(10.0, power), e + 1 - k};
}

// The word at w joined by a hyphen to the number before it ("30-term"): a
// declared unit or a role's cue word; "1-x", "2-cycle" and "x(2-x)" are not.
bool joined_word(const Declarations& declared, std::span<const Token> t, std::size_t w) {
    const Token& word_at = t[w];
    if (word_at.kind != TokenKind::Word || word_at.space_before || word_at.text.size() < 2)
        return false;
    if (w + 1 < t.size() && !t[w + 1].space_before && t[w + 1].kind == TokenKind::Punct &&
        !is_mark(t[w + 1], ",.?"))
        return false;
    return declared.declares_unit_word(word_at.lower) ||
           role_cue_word(declared, normalize_word(word_at.lower), false);
}

// "1.2 × 10⁻⁴" and "3 million" are one number, "30-term" is "30 term";
// "704 million years ... in millions of years" and "how many billion years
// ago" count in millions or billions: the scale word is dropped.
Tokens scaled_number(const Declarations& declared, Tokens tokens) {
    std::set<std::string> counted_in;
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        if (tokens[k].lower == "in" && tokens[k + 1].kind == TokenKind::Word)
            counted_in.insert(tokens[k + 1].lower);
        if (tokens[k].lower == "many" && tokens[k + 1].kind == TokenKind::Word)
            counted_in.insert(tokens[k + 1].lower + "s");
    }
    return rewrite(tokens, [&](std::size_t k) -> std::optional<Read> {
        const Token& t = tokens[k];
        if (t.kind != TokenKind::Number) return std::nullopt;
        if (auto e = scientific_at(tokens, k))
            return Read{e->second, {number_token(e->first, t.space_before)}};
        const std::string w = k + 1 < tokens.size() && tokens[k + 1].kind == TokenKind::Word
                                  ? tokens[k + 1].lower
                                  : "";
        const double scale = w == "thousand"  ? 1e3
                             : w == "million" ? 1e6
                             : w == "billion" ? 1e9
                                              : 0;
        const bool counted = counted_in.count(w + "s") != 0;
        if (scale > 0.0)
            return Read{2, {counted ? t : number_token(t.value * scale, t.space_before)}};
        if (k + 2 < tokens.size() && tokens[k + 1].text == "-" && !tokens[k + 1].space_before &&
            joined_word(declared, tokens, k + 2)) {
            tokens[k + 2].space_before = true;
            return Read{2, {t}};
        }
        return std::nullopt;
    });
}

// A clock time at t[k] ("8am", "8 a.m.", "3:30 pm", "15:00", "noon"): its
// hour of the day and how many tokens it takes.
std::optional<std::pair<double, std::size_t>> clock_time_at(std::span<const Token> t,
                                                            std::size_t k) {
    auto whole = [](const Token& x, double lo, double hi) {
        return x.kind == TokenKind::Number && x.value == std::floor(x.value) && x.value >= lo &&
               x.value <= hi && x.text.find_first_not_of("0123456789") == std::string::npos;
    };
    if (t[k].kind == TokenKind::Word && (t[k].lower == "noon" || t[k].lower == "midnight"))
        return std::pair{t[k].lower == "noon" ? 12.0 : 0.0, std::size_t{1}};
    if (!whole(t[k], 0, 23)) return std::nullopt;
    double hour = t[k].value;
    std::size_t n = 1;
    if (k + 2 < t.size() && t[k + 1].lower == ":" && !t[k + 1].space_before &&
        !t[k + 2].space_before && t[k + 2].text.size() == 2 && whole(t[k + 2], 0, 59)) {
        hour += t[k + 2].value / 60.0;
        n = 3;
    }
    // The half of the day: "am", "pm", or "a.m." / "p.m." as four tokens.
    std::optional<bool> pm;
    std::size_t half = 0;
    if (k + n < t.size() && t[k + n].kind == TokenKind::Word) {
        const std::string& w = t[k + n].lower;
        if (w == "am" || w == "pm") {
            pm = w == "pm";
            half = 1;
        } else if ((w == "a" || w == "p") && k + n + 2 < t.size() && t[k + n + 1].lower == "." &&
                   t[k + n + 2].lower == "m") {
            pm = w == "p";
            half = k + n + 3 < t.size() && t[k + n + 3].lower == "." ? 4 : 3;
        }
    }
    if (pm) {
        if (t[k].value < 1 || t[k].value > 12) return std::nullopt;
        if (t[k].value == 12) hour -= 12;
        if (*pm) hour += 12;
        return std::pair{hour, n + half};
    }
    if (n == 3) return std::pair{hour, n};
    return std::nullopt;
}

Tokens clock_times(const Declarations&, Tokens tokens) {
    struct Clock {
        std::size_t at, size;
        double hour;
    };
    std::vector<Clock> clocks;
    for (std::size_t k = 0; k < tokens.size();) {
        auto c = clock_time_at(tokens, k);
        if (c) clocks.push_back({k, c->second, c->first});
        k += c ? c->second : 1;
    }
    // "noon" or "midnight" alone with one written time is no pair of times.
    const bool written_time = std::any_of(clocks.begin(), clocks.end(), [&](const Clock& c) {
        return tokens[c.at].kind == TokenKind::Number;
    });
    if (clocks.size() < 2 || !written_time) return tokens;
    std::size_t i = 0;
    return rewrite(tokens, [&](std::size_t k) -> std::optional<Read> {
        if (i == clocks.size() || clocks[i].at != k) return std::nullopt;
        const Clock& c = clocks[i++];
        const bool space = tokens[k].space_before;
        if (i == 1) return Read{c.size, {word("the", space), word("start", true)}};
        double hours = c.hour - clocks[0].hour;
        if (hours <= 0) hours += 24;
        return Read{c.size, {number_token(hours, space), word("hours", true)}};
    });
}

// The tokens of an arrow at k ("->", "→", "↦"); 0 when there is none.
std::size_t arrow_at(std::span<const Token> t, std::size_t k) {
    if (t[k].text == "\u2192" || t[k].text == "\u21a6") return 1;
    if (k + 1 < t.size() && t[k].text == "-" && t[k + 1].text == ">" && !t[k + 1].space_before)
        return 2;
    return 0;
}

// The number an arrow at k goes from: written before it, with its unit
// ("95 °C ->"); none when a number does not stand there.
std::optional<std::size_t> arrow_from(std::span<const Token> t, std::size_t k) {
    for (std::size_t back = 1; back <= 3 && back <= k; ++back) {
        const Token& b = t[k - back];
        if (b.kind == TokenKind::Number) return k - back;
        if (b.kind != TokenKind::Word && b.text != "\u00b0" && b.text != "/") return std::nullopt;
    }
    return std::nullopt;
}

// The image of a map arrow runs to a clause mark outside brackets or to a
// word of the sentence; the first arrow whose image uses its letter is read.
// A letter that is a unit after a number ("95 °C -> 70 °C") maps nothing: an
// arrow from one value to another reads as "from ... to".
Tokens map_arrow(const Declarations&, Tokens tokens) {
    for (std::size_t k = 0; k + 2 < tokens.size(); ++k) {
        if (const std::size_t arrow = arrow_at(tokens, k); arrow > 0) {
            const std::optional<std::size_t> from = arrow_from(tokens, k);
            if (from && k + arrow < tokens.size() && tokens[k + arrow].kind == TokenKind::Number) {
                tokens = spliced(std::move(tokens), k, k + arrow, {word("to", true)});
                if (*from == 0 || tokens[*from - 1].lower != "from")
                    tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(*from),
                                  word("from", tokens[*from].space_before));
                continue;
            }
        }
        const Token& x = tokens[k];
        const std::size_t arrow = arrow_at(tokens, k + 1);
        const bool unit =
            k > 0 && (tokens[k - 1].kind == TokenKind::Number || tokens[k - 1].text == "\u00b0");
        if (x.kind != TokenKind::Word || x.text.size() != 1 ||
            !std::isalpha(static_cast<unsigned char>(x.text[0])) || arrow == 0 || unit)
            continue;
        std::size_t end = k + 1 + arrow;
        int depth = 0;
        bool uses_letter = false;
        for (; end < tokens.size(); ++end) {
            const Token& t = tokens[end];
            depth += opens(t) ? 1 : closes(t) ? -1 : 0;
            if (depth < 0) break;
            if (depth == 0 && is_mark(t, ":,?;")) break;
            if (sentence_word(tokens, end)) break;
            uses_letter = uses_letter || (t.kind == TokenKind::Word && t.text == x.text);
        }
        if (!uses_letter || end == k + 1 + arrow) continue;
        Tokens image = written(x.text + "_{n+1} =", x.space_before);
        for (std::size_t i = k + 1 + arrow; i < end; ++i)
            image.push_back(tokens[i].kind == TokenKind::Word && tokens[i].text == x.text
                                ? written(x.text + "_n", tokens[i].space_before).front()
                                : tokens[i]);
        return spliced(std::move(tokens), k, end, image);
    }
    return tokens;
}

// Where the expression before a step condition at k begins: back to the
// word of the sentence or the clause mark before it, outside brackets.
std::size_t condition_subject(std::span<const Token> t, std::size_t k) {
    std::size_t start = k;
    for (int depth = 0; start > 0; --start) {
        const Token& before = t[start - 1];
        depth += before.text == ")" ? 1 : before.text == "(" ? -1 : 0;
        if (depth < 0) break;
        if (depth == 0 && (is_mark(before, ",;:=") || sentence_word(t, start - 1))) break;
    }
    return start;
}

// A function of t - c said to start at c ("for t >= c", "when t > c", or
// "at t = c" with the step's own words after it) is delayed by a step; "and
// zero before", "(0 otherwise)", "seconds, zero earlier" are the step's own.
Tokens step_condition(const Declarations& declared, Tokens tokens) {
    auto word_at = [&](std::size_t i, std::initializer_list<std::string_view> words) {
        return i < tokens.size() &&
               std::find(words.begin(), words.end(), tokens[i].lower) != words.end();
    };
    for (std::size_t k = 1; k + 4 < tokens.size(); ++k) {
        const bool at_time = tokens[k].lower == "at";
        if (!(at_time || word_at(k, {"for", "when"})) || tokens[k + 1].lower != "t" ||
            tokens[k + 2].text != (at_time ? "=" : ">"))
            continue;
        const std::size_t at = !at_time && tokens[k + 3].text == "=" ? k + 4 : k + 3;
        if (tokens[at].kind != TokenKind::Number || !(tokens[at].value > 0)) continue;
        // "sin(t - c) switched on at t = c": the words between follow the step.
        std::size_t said = k;
        while (at_time && said > 1 && tokens[said - 1].kind == TokenKind::Word &&
               tokens[said - 1].space_before && !opens(tokens[said]))
            --said;
        const std::size_t start = condition_subject(tokens, said);
        const std::string shift = tokens[at].text;
        bool shifted = false;
        for (std::size_t j = start; j + 2 < said && !shifted; ++j)
            shifted = tokens[j].lower == "t" && tokens[j + 1].text == "-" &&
                      tokens[j + 2].kind == TokenKind::Number && tokens[j + 2].text == shift;
        if (!shifted || start == said) continue;
        std::size_t end = at + 1;
        std::size_t after = end + (end < tokens.size() &&
                                   declared.declares_unit_word(normalize_word(tokens[end].lower)));
        const bool bracket = word_at(after, {"("});
        while (word_at(after, {"(", "and", ",", "is"})) ++after;
        if (after + 1 < tokens.size() &&
            (tokens[after].lower == "zero" ||
             (tokens[after].kind == TokenKind::Number && tokens[after].value == 0.0)) &&
            declared.is(WordClass::ZeroBefore, tokens[after + 1].lower))
            end = after + 2 + (bracket && word_at(after + 2, {")"}));
        else if (at_time)
            continue;
        Tokens step = written("u(t - " + shift + ")", false);
        step.insert(step.end(), tokens.begin() + static_cast<std::ptrdiff_t>(said),
                    tokens.begin() + static_cast<std::ptrdiff_t>(k));
        return spliced(std::move(tokens), said, end, step);
    }
    return tokens;
}

}  // namespace

std::optional<std::string> index_digits(std::string_view w, std::size_t from) {
    const bool underscore = from < w.size() && w[from] == '_';
    std::string digits;
    for (std::size_t i = underscore ? from + 1 : from; i < w.size();) {
        const char32_t c = utf8::next(w, i);
        if (c >= U'\u2080' && c <= U'\u2089')
            digits += static_cast<char>('0' + (c - U'\u2080'));
        else if (underscore && c >= U'0' && c <= U'9')
            digits += static_cast<char>(c);
        else
            return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    return digits;
}

namespace {

// A letter with an index written as a subscript ("x_1", "x₁") is the letter
// with its digits ("x1"): one name for one unknown of a system.
Tokens indexed_letters(const Declarations&, Tokens tokens) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        const std::string_view w = t.text;
        // "T_1/2" is a half-life, no letter with an index.
        const bool fraction = k + 1 < tokens.size() && tokens[k + 1].text == "/";
        if (fraction || t.kind != TokenKind::Word || w.size() < 3 ||
            !std::isalpha(static_cast<unsigned char>(w[0])))
            continue;
        if (auto digits = index_digits(w, 1); digits && digits->size() <= 2)
            t = word(std::string(1, w[0]) + *digits, t.space_before);
    }
    return tokens;
}

// Two or more points in brackets standing apart, on a curve written "y =
// ..." (a letter, "=", then no number or list), are values of the curve's
// letter: "through (1, 52) and (6, 19)" is "through y(1) = 52 and y(6) = 19".
Tokens curve_points(const Declarations&, Tokens tokens) {
    std::string letter;
    for (std::size_t k = 0; k + 2 < tokens.size() && letter.empty(); ++k)
        if (tokens[k].kind == TokenKind::Word && tokens[k].text.size() == 1 &&
            std::isalpha(static_cast<unsigned char>(tokens[k].text[0])) &&
            tokens[k + 1].text == "=" && tokens[k + 2].kind == TokenKind::Word)
            letter = tokens[k].text;
    auto point = [](const Token& t) -> std::optional<json::Value> {
        auto p = t.kind == TokenKind::List && t.text.starts_with("(") && t.space_before
                     ? read_number_list(t.text)
                     : std::nullopt;
        if (p && p->items().size() == 2 && p->items()[0].is_number() && p->items()[1].is_number())
            return p;
        return std::nullopt;
    };
    if (letter.empty() || std::count_if(tokens.begin(), tokens.end(),
                                        [&](const Token& t) { return point(t).has_value(); }) < 2)
        return tokens;
    return rewrite(tokens, [&](std::size_t k) -> std::optional<Read> {
        const std::optional<json::Value> p = point(tokens[k]);
        if (!p) return std::nullopt;
        return Read{1, written(letter + "(" + json::write(p->items()[0]) +
                                   ") = " + json::write(p->items()[1]),
                               tokens[k].space_before)};
    });
}

// An interval said "on 0 to 3" or "over 1 to 2" is the interval "[0, 3]".
Tokens interval_words(const Declarations&, Tokens t) {
    return rewrite(t, [&](std::size_t k) -> std::optional<Read> {
        if (k + 3 >= t.size() || !(t[k].lower == "on" || t[k].lower == "over") ||
            t[k + 1].kind != TokenKind::Number || t[k + 2].lower != "to" ||
            t[k + 3].kind != TokenKind::Number)
            return std::nullopt;
        return Read{4, {t[k], written("[" + t[k + 1].text + ", " + t[k + 3].text + "]", true)[0]}};
    });
}

// The end of a condition's subject written at k: a letter, its primes and
// one bracketed argument ("y(0)", "y'(0)", "x'(2.5)"); k when there is none.
std::size_t condition_term_end(const Tokens& tokens, std::size_t k) {
    if (k >= tokens.size() || tokens[k].kind != TokenKind::Word) return k;
    std::size_t i = k + 1;
    while (i < tokens.size() && tokens[i].text == "'") ++i;
    if (i + 2 >= tokens.size() || tokens[i].text != "(" || tokens[i + 2].text != ")") return k;
    return i + 3;
}

// Conditions written as one chain share their value: "y(0) = y'(0) = 0" is
// "y(0) = 0, y'(0) = 0".
Tokens chained_conditions(const Declarations&, Tokens tokens) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const std::size_t a = condition_term_end(tokens, k);
        if (a == k || a >= tokens.size() || tokens[a].text != "=") continue;
        const std::size_t b = condition_term_end(tokens, a + 1);
        if (b == a + 1 || b + 1 >= tokens.size() || tokens[b].text != "=" ||
            tokens[b + 1].kind != TokenKind::Number)
            continue;
        const Token value = tokens[b + 1];
        tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(a + 1),
                      {value, punct(",", false)});
        k = a + 2;
    }
    return tokens;
}

// The precision asked after the number at k ("to 6 decimals", "4
// significant figures").
bool precision_after(const Declarations& d, std::span<const Token> t, std::size_t k) {
    std::vector<std::string> next;
    for (std::size_t j = k + 1; j < t.size() && j <= k + 3 && t[j].kind == TokenKind::Word; ++j) {
        next.push_back(t[j].lower);
        if (d.ends_phrase(WordClass::Precision, next, next.size() - 1)) return true;
    }
    return false;
}

// The tokens of a square matrix's size written at k after a word ("this
// 3x3", "a 2 x 2 system", "3 by 3"), not in mathematics ("x1' = -x1 +
// 2x2"); 0 when none stands there.
std::size_t matrix_size_at(std::span<const Token> t, std::size_t k) {
    const double n = t[k].value;
    if (t[k].kind != TokenKind::Number || n < 1.0 || n > 10.0 || n != std::trunc(n) || k == 0 ||
        t[k - 1].kind != TokenKind::Word || k + 1 >= t.size() || t[k + 1].kind != TokenKind::Word)
        return 0;
    const std::string& by = t[k + 1].lower;
    if (by == "x" + t[k].text && !t[k + 1].space_before) return 2;
    const bool times = by == "x" || by == "by" || by == "\u00d7";
    return times && k + 2 < t.size() && t[k + 2].kind == TokenKind::Number && t[k + 2].value == n
               ? 3
               : 0;
}

// The tokens of a question's label at k ("Example 3", "Sheet item 7",
// "Review Q14", "review #21"): label words, then a number, a "#" and a
// number, or a label word with its number glued on ("Q14"), and a dash or a
// colon after it ("Sheet item 7 - dy/dt = ...": no minus sign); 0 when none
// stands there.
std::size_t label_at(const Declarations& d, std::span<const Token> t, std::size_t k) {
    auto glued = [&](const Token& w) {
        const std::size_t digits = w.lower.find_first_of("0123456789");
        return digits != std::string::npos && digits > 0 &&
               w.lower.find_first_not_of("0123456789", digits) == std::string::npos &&
               d.is(WordClass::Label, w.lower.substr(0, digits));
    };
    std::size_t j = k;
    while (j < t.size() && t[j].kind == TokenKind::Word && d.is(WordClass::Label, t[j].lower)) ++j;
    if (j == k || j >= t.size()) return 0;
    if (t[j].text == "#" && j + 1 < t.size() && t[j + 1].kind == TokenKind::Number) ++j;
    if (t[j].kind != TokenKind::Number && !(t[j].kind == TokenKind::Word && glued(t[j]))) return 0;
    ++j;
    if (j < t.size() && t[j].kind == TokenKind::Word && !t[j].space_before && t[j].text.size() == 1)
        ++j;  // a part's letter: "problem 3b"
    if (j < t.size() && (is_mark(t[j], "-:") || t[j].text == "\u2013" || t[j].text == "\u2014"))
        ++j;
    return j - k;
}

// The end of the asker's own working that starts at k, after a phrase that
// reports it: an equation or an estimate written within a few tokens ("I got
// y = 4/(1 - 2t), which ...", "I got k ≈ 0.3 but ...") runs to the end of its
// clause, a mark or a clause-ending word; k when none is written there, when
// a word of its own follows the phrase ("I got stuck on y' = 2y"), or when
// what is reported is a differential equation, the question's own ("i get
// X'' + lambda X = 0").
std::size_t working_end(const Declarations& d, std::span<const Token> t, std::size_t k) {
    constexpr std::size_t kEquationWithin = 10;
    constexpr std::size_t kLongest = 40;
    if (k < t.size() && t[k].kind == TokenKind::Word && char_count(t[k].lower) >= 4 &&
        !d.is(WordClass::Determiner, t[k].lower))
        return k;
    std::size_t end = k;
    while (end < t.size() && end - k < kLongest && !is_mark(t[end], ".?!;,") &&
           !(t[end].kind == TokenKind::Word && d.is(WordClass::ClauseEnd, t[end].lower)))
        ++end;
    // Prime signs reach the tokens as apostrophes ("y′" is "y'").
    auto derivative = [](const Token& x) { return x.text.find('\'') != std::string::npos; };
    if (std::any_of(t.begin() + static_cast<std::ptrdiff_t>(k),
                    t.begin() + static_cast<std::ptrdiff_t>(end), derivative))
        return k;
    for (std::size_t j = k; j < end && j - k < kEquationWithin; ++j)
        if (t[j].text == "=" || t[j].text == "\u2248") return end;
    return k;
}

// The place of the "(" of a call "y(0.8)" that ends the tokens, plus one
// (its name stands before it); 0 when they end in none.
std::size_t call_before(const Tokens& out) {
    if (out.empty() || out.back().text != ")") return 0;
    for (std::size_t j = out.size() - 1; j > 1 && out.size() - j < 8; --j)
        if (out[j - 1].text == "(")
            return out[j - 2].kind == TokenKind::Word && !out[j - 1].space_before ? j : 0;
    return 0;
}

// A number said right after a phrase that reports the asker's own result
// ("I get around 55 m/s for terminal", "my program prints 0.2889"), or
// before the precision the answer is asked to, is no value given: it is left
// out with its unit, and an equation reported so with the rest of its clause;
// so are a matrix's size and a question's label. After a clause verb the
// phrase asks ("what do I get after 4 steps", "how do i get y(2)").
Tokens reported_values(const Declarations& d, Tokens tokens) {
    Tokens out;
    std::vector<std::string> words;
    std::size_t reported = 0;  // tokens after the phrase a reported number may start at
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.kind == TokenKind::Number && precision_after(d, tokens, k)) continue;
        if (const std::size_t size = std::max(matrix_size_at(tokens, k), label_at(d, tokens, k));
            size > 0) {
            k += size - 1;
            continue;
        }
        if (reported > 0 && t.kind == TokenKind::Number) {
            k += number_quantity(d, tokens, k).tokens;
            continue;
        }
        reported = reported > 0 && !is_mark(t, ".?!;,") ? reported - 1 : 0;
        // A clause verb of the sentence before asks nothing of this one
        // ("what is b3? I got 1.47").
        if (is_mark(t, ".?!")) words.clear();
        // A function's value at a point said to be about a number ("so y(0.8)
        // ≈ 0.60?") is the asker's estimate of it, no condition: left out.
        if (const std::size_t open = call_before(out); t.text == "\u2248" && open > 0 &&
                                                       k + 1 < tokens.size() &&
                                                       tokens[k + 1].kind == TokenKind::Number) {
            out.resize(open - 2);
            k += 1 + number_quantity(d, tokens, k + 1).tokens;
            continue;
        }
        out.push_back(t);
        if (t.kind != TokenKind::Word) continue;
        words.push_back(without_apostrophes(t.lower));
        const std::size_t n = words.size();
        const bool asks = (n >= 3 && d.is(WordClass::ClauseVerb, words[n - 3])) ||
                          (n >= 4 && d.is(WordClass::ClauseVerb, words[n - 4]));
        if (asks || !d.ends_phrase(WordClass::Reported, words, n - 1)) continue;
        reported = 3;
        if (const std::size_t end = working_end(d, tokens, k + 1); end > k + 1) {
            k = end - 1;
            reported = 0;
        }
    }
    return out;
}

struct Rule {
    Tokens (*read)(const Declarations&, Tokens);
    bool number;  // one of the rules of numbers written in pieces
};

constexpr Rule kRules[] = {
    {spellings, false},       {abbreviations, true},
    {repetition, true},       {hyphens, true},
    {letter_power, true},     {superscript, true},
    {pi_value, true},         {scaled_number, true},
    {reported_values, false}, {clock_times, false},
    {map_arrow, false},       {step_condition, false},
    {indexed_letters, false}, {curve_points, false},
    {interval_words, false},  {chained_conditions, false},
};

}  // namespace

std::vector<Token> read_notation(const Declarations& declared, std::vector<Token> tokens) {
    for (const Rule& rule : kRules) tokens = rule.read(declared, std::move(tokens));
    return tokens;
}

std::vector<Token> read_written_numbers(const Declarations& declared, std::vector<Token> tokens) {
    for (const Rule& rule : kRules)
        if (rule.number) tokens = rule.read(declared, std::move(tokens));
    return tokens;
}

Token number_token(double v, bool sp) {
    const std::string s = shortest_text(v);
    return {.text = s, .lower = s, .value = v, .space_before = sp, .kind = TokenKind::Number};
}

bool opens(const Token& t) { return t.text == "(" || t.text == "[" || t.text == "{"; }
bool closes(const Token& t) { return t.text == ")" || t.text == "]" || t.text == "}"; }

bool is_mark(const Token& t, std::string_view marks) {
    return t.kind == TokenKind::Punct && t.text.size() == 1 &&
           marks.find(t.text[0]) != std::string_view::npos;
}

std::vector<Token> read_clock_times(std::vector<Token> tokens) {
    return clock_times(Declarations{}, std::move(tokens));
}

}  // namespace ask
