// Value placement: numbers said in words ("a dozen", "two", "three point
// two", "a quarter"), grouped digits ("12,500"), quotients ("8/3"), ordinals
// ("the 3rd") and percent words, folded into number tokens for the later
// steps.
#include <algorithm>
#include <cmath>

#include "ask/ask_grammar.h"
#include "ask/ask_place.h"
#include "search/ask_numbers.h"
#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

namespace {

// A number and up to two words naming what it counts end just before
// position k ("300 trout", "12 new cases"): an article there says "per".
bool counted_before(std::span<const Token> t, std::size_t k) {
    std::size_t j = k;
    while (j > 0 && k - j < 2 && t[j - 1].kind == TokenKind::Word && !is_stop_word(t[j - 1].lower))
        --j;
    return j < k && j > 0 && t[j - 1].kind == TokenKind::Number;
}

// ---- Numbers in words -----------------------------------------------------------------------

bool joined_to_word(std::span<const Token> t, std::size_t k) {
    // "carbon-14", "period-2", "5-year": a number joined to a word by a hyphen.
    bool before = k >= 2 && t[k - 1].text == "-" && !t[k - 1].space_before && !t[k].space_before &&
                  t[k - 2].kind == TokenKind::Word;
    bool after = k + 2 < t.size() && t[k + 1].text == "-" && !t[k + 1].space_before &&
                 !t[k + 2].space_before && t[k + 2].kind == TokenKind::Word;
    return before || after;
}

// A unit word the model declares for one of its quantities ("week",
// "hours").
bool is_declared_unit(const PlaceState& s, std::string_view lower) {
    if (s.decl == nullptr) return false;
    const std::string n = normalize_word(lower);
    const Declarations& d = s.index.declared;
    return (lower.size() > 1 && d.declares_unit_word(lower)) ||
           (n.size() > 1 && d.declares_unit_word(n));
}

// One to three digits without a leading zero (the first group of "12,500"),
// or exactly three digits (a later group).
bool is_digit_group(std::string_view text, bool later) {
    if (text.empty() || text.size() > 3 || (later && text.size() != 3)) return false;
    if (!later && text[0] == '0') return false;
    return std::all_of(text.begin(), text.end(), text::is_digit);
}

// The question's tokens as folding writes them again, each with its marks.
// Tokens keep their places: a number folded from several tokens takes the
// first place and the others stay behind as used fillers (no text), which
// the readers of units and of the word stream pass over.
struct Folded {
    std::span<const Token> t;
    std::vector<Token> out;
    std::vector<bool> used, soft, worded;

    void push(Token tok, bool is_soft, bool is_used = false) {
        out.push_back(std::move(tok));
        used.push_back(is_used);
        soft.push_back(is_soft);
        worded.push_back(false);
    }
    void keep(std::size_t k, bool is_used = false) { push(t[k], false, is_used); }
    // The last token written is a number, its fillers passed over.
    bool after_number() const {
        auto it = std::find_if(out.rbegin(), out.rend(), [](const Token& tok) {
            return tok.kind != TokenKind::Punct || !tok.text.empty();
        });
        return it != out.rend() && it->kind == TokenKind::Number;
    }
    void push_over(Token tok, bool is_soft, std::size_t from, std::size_t count) {
        push(std::move(tok), is_soft);
        for (std::size_t j = from + 1; j < from + count && j < t.size(); ++j) {
            Token filler;
            filler.kind = TokenKind::Punct;
            filler.space_before = t[j].space_before;
            push(std::move(filler), false, true);
        }
    }
};

// A token no earlier step took and no written mathematics holds.
bool free_to_fold(const PlaceState& s, std::size_t k) {
    return k < s.words.size() && !s.used[k] && !(k < s.math_token.size() && s.math_token[k]);
}

// A number token at k: grouped digits, a quotient, an ordinal ending or a
// percent word after it are folded into it. Returns the next place.
std::size_t fold_number(PlaceState& s, Folded& f, std::size_t k) {
    std::span<const Token> t = f.t;
    auto free = [&](std::size_t j) { return free_to_fold(s, j); };
    const Token& tok = t[k];
    if (joined_to_word(t, k)) {  // a name, never a stated value
        f.keep(k, true);
        return k + 1;
    }
    // "12,500" and "1,600": groups of three digits after a comma with no
    // blank are one number.
    auto group_after = [&](std::size_t j) {
        return free(j + 1) && free(j + 2) && t[j + 1].text == "," && !t[j + 1].space_before &&
               !t[j + 2].space_before && is_digit_group(t[j + 2].text, true);
    };
    if (is_digit_group(tok.text, false) && group_after(k)) {
        double value = tok.value;
        std::size_t end = k;
        for (; group_after(end); end += 2) value = value * 1000.0 + t[end + 2].value;
        f.push_over(number_token(value, tok.space_before), false, k, end + 1 - k);
        return end + 1;
    }
    // "8/3": one number, never the numerator alone.
    if (free(k + 1) && free(k + 2) && t[k + 1].text == "/" && t[k + 2].kind == TokenKind::Number &&
        !t[k + 2].text.starts_with('-') && !t[k + 2].text.starts_with('+') &&
        t[k + 2].value != 0.0 && !(k > 0 && t[k - 1].text == "^")) {
        f.push_over(number_token(tok.value / t[k + 2].value, tok.space_before), false, k, 3);
        return k + 3;
    }
    // "1/(s + 1)": the numerator of a quotient that is not read.
    if (free(k + 1) && t[k + 1].text == "/" && free(k + 2) && t[k + 2].text == "(") {
        f.keep(k, true);
        ++s.reading.unread;
        return k + 1;
    }
    // "3rd": an ordinal, a whole number that may stay unplaced.
    if (free(k + 1) && t[k + 1].kind == TokenKind::Word && !t[k + 1].space_before &&
        ordinal_value(tok.lower + t[k + 1].lower)) {
        f.push_over(number_token(tok.value, tok.space_before), true, k, 2);
        return k + 2;
    }
    f.keep(k);
    // "40 percent", "40 per cent": the percent sign.
    std::size_t said = 0;
    for (const std::vector<std::string>& p :
         s.index.declared.words[static_cast<std::size_t>(WordClass::Percent)])
        for (std::size_t j = 0; j < p.size() && free(k + 1 + j) && t[k + 1 + j].lower == p[j]; ++j)
            if (j + 1 == p.size()) said = p.size();
    if (said == 0) return k + 1;
    Token pct = t[k + 1];
    pct.text = pct.lower = "%";
    pct.kind = TokenKind::Punct;
    f.push_over(pct, false, k + 1, said);
    return k + 1 + said;
}

// A number said in words over the free words from k ("two hundred fifty",
// "a dozen"): folded, or the words kept where they count things or are a
// pronoun. Returns the next place; none when the words say no number.
std::optional<std::size_t> fold_spoken(PlaceState& s, Folded& f, std::size_t k,
                                       std::span<const std::string_view> run) {
    std::span<const Token> t = f.t;
    auto spoken = read_spoken_number(run, 0);
    // "a half life", "its half lives": number words that begin a compound
    // noun name a quantity, not its value.
    if (spoken && spoken->words < run.size() &&
        (run[spoken->words] == "life" || run[spoken->words] == "lives"))
        spoken.reset();
    if (!spoken) return std::nullopt;
    // "the two equilibria", "its three inner points": a small count said in
    // words after a determiner, before a noun that is neither a unit nor a
    // word of any role (as "steps", "terms" are), counts things; it is no
    // value ("a thousand beetles" is an amount, "sigma equal to ten" a value).
    const bool determined = k > 0 && t[k - 1].kind == TokenKind::Word &&
                            s.index.declared.is(WordClass::Determiner, t[k - 1].lower);
    if (determined && spoken->value >= 2.0 && spoken->value <= 10.0 &&
        spoken->value == std::trunc(spoken->value) && k + spoken->words < t.size() &&
        t[k + spoken->words].kind == TokenKind::Word &&
        !names_a_count(s, t, k + spoken->words, 4, true)) {
        for (std::size_t j = 0; j < spoken->words; ++j) f.keep(k + j, true);
        return k + spoken->words;
    }
    // "the 2nd one", "the second one": a pronoun after an ordinal.
    const bool after_ordinal =
        (k >= 2 && t[k - 2].kind == TokenKind::Number &&
         ordinal_value(t[k - 2].lower + t[k - 1].lower)) ||
        (k >= 1 && t[k - 1].kind == TokenKind::Word && ordinal_value(t[k - 1].lower));
    if (after_ordinal && spoken->words == 1 && run[0] == "one") {
        f.keep(k);
        return k + 1;
    }
    // "one" alone is mostly a pronoun ("one end"); "one hour" is a value.
    const std::size_t after = k + spoken->words;
    bool lone_one = spoken->words == 1 && run[0] == "one" &&
                    !(after < t.size() && t[after].kind == TokenKind::Word &&
                      is_declared_unit(s, t[after].lower)) &&
                    !names_a_count(s, t, after, 5);
    // "a quarter of a second": a part of one unit is that part in the unit.
    std::size_t words = spoken->words;
    if (spoken->value < 1.0 && words + 2 < run.size() && run[words] == "of" &&
        s.index.declared.is(WordClass::Article, run[words + 1]) &&
        is_declared_unit(s, run[words + 2]))
        words += 2;
    f.push_over(number_token(spoken->value, t[k].space_before), lone_one, k, words);
    f.worded[f.out.size() - words] = true;
    return k + words;
}

// A word token at k: pi, "a" or "an" for one of a unit, a number said in
// words or an ordinal before a noun. Returns the next place.
std::size_t fold_word(PlaceState& s, Folded& f, std::size_t k) {
    std::span<const Token> t = f.t;
    const Token& tok = t[k];
    if (tok.lower == "pi" || tok.lower == "\u03c0") {
        f.push(number_token(3.141592653589793, tok.space_before), false);  // "L = pi"
        return k + 1;
    }
    // "for a week", "an hour later": one of a unit the model declares,
    // unless the article follows a number ("3% a year" is a rate), also
    // with the counted things between ("catch 300 trout a year").
    if (s.index.declared.is(WordClass::Article, tok.lower) && free_to_fold(s, k + 1) &&
        t[k + 1].kind == TokenKind::Word && is_declared_unit(s, t[k + 1].lower) &&
        !(k > 0 && (t[k - 1].kind == TokenKind::Number || t[k - 1].text == "%" ||
                    is_declared_unit(s, t[k - 1].lower))) &&
        !counted_before(t, k)) {
        // "an hour and a half later": one and a part of the unit.
        std::optional<SpokenNumber> part;
        if (k + 4 < t.size() && t[k + 2].lower == "and" && free_to_fold(s, k + 3)) {
            const std::string_view tail[] = {t[k + 3].lower, t[k + 4].lower};
            part = read_spoken_number(tail, 0);
        }
        if (!part || part->words != 2 || part->value >= 1.0) {
            f.push(number_token(1.0, tok.space_before), false);
            return k + 1;
        }
        f.push(number_token(1.0 + part->value, tok.space_before), false);
        f.push_over(t[k + 1], false, k + 1, 4);
        return k + 5;
    }
    // A run of free word tokens read as a number said in words.
    std::vector<std::string> lowered;
    for (std::size_t j = k; j < t.size() && free_to_fold(s, j) && t[j].kind == TokenKind::Word; ++j)
        lowered.push_back(without_apostrophes(t[j].lower));
    const std::vector<std::string_view> run(lowered.begin(), lowered.end());
    if (auto next = fold_spoken(s, f, k, run)) return *next;
    // "the second eigenvalue": an ordinal before a noun, not after a number,
    // nor a unit after "per" ("metre per second").
    const bool after_per = k > 0 && s.index.declared.is(WordClass::Per, t[k - 1].lower);
    if (auto ord = ordinal_value(tok.lower);
        ord && lowered.size() >= 2 && !after_per && !f.after_number()) {
        f.push(number_token(static_cast<double>(*ord), tok.space_before), true);
        return k + 1;
    }
    f.keep(k);
    return k + 1;
}

}  // namespace

void fold_written_numbers(PlaceState& s) {
    Folded f;
    f.t = s.tokens();
    for (std::size_t k = 0; k < f.t.size();) {
        if (free_to_fold(s, k) && f.t[k].kind == TokenKind::Number) {
            k = fold_number(s, f, k);
        } else if (free_to_fold(s, k) && f.t[k].kind == TokenKind::Word) {
            k = fold_word(s, f, k);
        } else {
            // Used tokens, and the tokens of written mathematics, stay as they are.
            f.keep(k, s.used[k]);
            ++k;
        }
    }
    s.words = std::move(f.out);
    s.used = std::move(f.used);
    s.soft = std::move(f.soft);
    s.worded = std::move(f.worded);
}

bool names_a_count(const PlaceState& s, std::span<const Token> t, std::size_t after,
                   std::size_t words, bool any_role) {
    const Declarations& d = s.index.declared;
    std::size_t content = 0;
    for (std::size_t j = after; j < t.size() && content < words; ++j) {
        if (t[j].kind != TokenKind::Word) break;
        if (any_role && is_declared_unit(s, t[j].lower)) return true;
        const std::string n = normalize_word(t[j].lower);
        if (is_stop_word(n)) continue;
        ++content;
        for (const RoleDecl& role : d.roles)
            for (const CuePhrase& cue : role.cues)
                if (any_role ? has(cue.words, n)
                             : d.counts(role) && cue.words.size() == 1 && cue.words[0] == n)
                    return true;
    }
    return false;
}

}  // namespace ask
