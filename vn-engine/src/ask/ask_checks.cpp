// Value placement, the checks of the wording: the question against the
// capability. The asked output becomes the reading's target and is scored;
// every word the capability does not explain becomes a doubt.
#include <algorithm>

#include "ask/ask_context.h"
#include "ask/ask_grammar.h"
#include "ask/ask_inputs.h"
#include "ask/ask_output.h"
#include "ask/ask_place.h"
#include "base/utf8.h"
#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

namespace {

// A word of at least 2 characters, all capitals or ASCII digits, one a letter.
bool is_acronym(const Token& t) {
    if (t.kind != TokenKind::Word) return false;
    std::size_t i = 0, n = 0;
    bool letter = false;
    while (i < t.text.size()) {
        char32_t c = utf8::next(t.text, i);
        ++n;
        if (!is_upper(c) && (c < '0' || c > '9')) return false;
        letter = letter || is_upper(c);
    }
    return n >= 2 && letter;
}

// A word of a declared asking phrase written at token `at` ("how long",
// "what kind of"): it says which kind of result is asked, not a word of the
// capability.
bool asking_word(const Declarations& d, std::span<const Token> t, std::size_t at,
                 std::string_view w) {
    return std::any_of(d.asking.begin(), d.asking.end(), [&](const AskingDecl& a) {
        for (std::size_t k = 0; k < a.words.size(); ++k)
            if (at + k >= t.size() || t[at + k].lower != a.words[k]) return false;
        if (has(a.words, w)) return true;
        // A word it must be said with ("how much ... left").
        if (has(a.with, w)) return asking_said_at(a, t, at);
        // The unit word that completes it ("how many years").
        const std::size_t unit = at + a.words.size();
        return !a.unit_words.empty() && unit < t.size() && t[unit].lower == w &&
               asking_said_at(a, t, at);
    });
}

// The asked phrase: the noun phrase after the asking verb of the asked
// clause (from its start without one); empty when there are no asked words.
PhraseWords asked_phrase(const Declarations& declared, std::span<const Token> tokens) {
    auto [start, end] = asked_span(declared, tokens);
    // "Where is it at t = 2?" asks for a position: the last sentence that
    // begins with "where" is the asked one.
    for (std::size_t k = tokens.size(); k-- > 0;) {
        if (tokens[k].lower != "where" || (k > 0 && !is_sentence_end(tokens[k - 1]))) continue;
        std::size_t stop = k + 1;
        while (stop < tokens.size() && !is_sentence_end(tokens[stop])) ++stop;
        PhraseWords p = phrase_words(declared, tokens, k + 1, stop);
        if (p.head.empty()) p.head.push_back("position");
        return p;
    }
    if (asked_words(declared, tokens).empty()) return {};
    const bool verb =
        tokens[start].kind == TokenKind::Word && is_asking_verb(declared, tokens[start].lower);
    return phrase_words(declared, tokens, verb ? start + 1 : start, end);
}

// The word as the question types it: the first word token of the asked
// clause whose lower-case text is `lower`.
std::string typed_word(const PlaceState& s, std::string_view lower) {
    auto [start, end] = asked_span(s.index.declared, s.tokens());
    for (std::size_t i = start; i < end && i < s.tokens().size(); ++i)
        if (s.tokens()[i].kind == TokenKind::Word && s.tokens()[i].lower == lower)
            return s.tokens()[i].text;
    return std::string(lower);
}

// A word of the question that is a value given to an input ("n = 2") or a
// word of the mathematics read first ("sin", "exp"): no asked quantity.
bool read_as_value(const PlaceState& s, std::string_view lower) {
    return s.formula_words.count(lower) != 0 || s.stated_symbols.count(typed_word(s, lower)) != 0 ||
           s.implied_words.count(normalize_word(lower)) != 0;
}

// The operator at i stands in a written equation: the run of formula tokens
// around it (numbers, letters, brackets, primes, operators) holds an "=".
bool in_equation(std::span<const Token> t, std::size_t i) {
    auto formula = [&](const Token& k) {
        if (k.kind == TokenKind::Number) return true;
        if (k.kind == TokenKind::Word) return char_count(k.text) <= 6 && !is_stop_word(k.lower);
        return is_mark(k, "+-*/^()'=");
    };
    std::size_t a = i, b = i;
    while (a > 0 && formula(t[a - 1])) --a;
    while (b + 1 < t.size() && formula(t[b + 1])) ++b;
    return std::any_of(t.begin() + a, t.begin() + b + 1,
                       [](const Token& k) { return k.text == "="; });
}

// The words of the choices placed on the capability's choice inputs ("backward
// euler" for the method): the question's words that were read as a value.
WordSet placed_choice_words(const PlaceState& s) {
    WordSet out;
    for (const engine::NamedInput& placed : s.reading.inputs) {
        const pack::InputSpec* in = input_named(s.procedure, placed.name);
        const std::string* text = std::get_if<std::string>(&placed.value.v);
        if (in == nullptr || in->choices.empty() || text == nullptr) continue;
        for (std::string& w : text_words(*text)) out.insert(std::move(w));
        // ... and the words of the names the model declares for it.
        if (const std::vector<Phrase>* names = choice_names_of(s.index.declared, *text))
            for (const Phrase& name : *names) out.insert(name.begin(), name.end());
    }
    return out;
}

// The words of the capability's declared cue phrases and of its inputs' cue
// phrases: words the capability is known by, as much as those of its pack.
WordSet declared_words(const PlaceState& s) {
    WordSet out;
    if (s.decl == nullptr) return out;
    for (const Phrase& p : s.decl->cues) out.insert(p.begin(), p.end());
    for (const InputDecl& in : s.decl->inputs)
        for (const CuePhrase& p : in.cues) out.insert(p.words.begin(), p.words.end());
    // "A deer population satisfies dP/dt = ...", "The volume V (in cm^3) of a
    // tumour follows the Gompertz model dV/dt = ...": the words before the
    // verb name the unknown of an equation this capability read, so they name
    // what it computes. A few words may stand between the verb and the
    // equation; the unknown's letter and a bracketed note may stand among the
    // words that name it.
    std::span<const Token> t = s.tokens();
    auto word = [&](std::size_t i) { return t[i].kind == TokenKind::Word; };
    auto governs = [&](std::size_t i) {
        return word(i) && s.index.declared.is(WordClass::Governs, t[i].lower);
    };
    constexpr std::size_t kWordsAfterVerb = 3;
    for (std::size_t k = 0; k < s.question.math.size(); ++k) {
        const MathPiece& p = s.question.math[k];
        if (!p.differential() || k >= s.math_read.size() || !s.math_read[k]) continue;
        std::size_t i = p.start;
        while (i > 0 && p.start - i < kWordsAfterVerb && word(i - 1) && !governs(i - 1)) --i;
        if (i == 0 || !governs(i - 1)) continue;  // no such verb before it
        while (i > 0 && governs(i - 1)) --i;
        // Words that ask ("what kind of equilibrium is the origin for x' =
        // ...") name what is asked, not the unknown.
        WordSet naming;
        bool asks = false;
        for (; i > 0 && (word(i - 1) || is_mark(t[i - 1], ")")); --i) {
            if (word(i - 1)) {
                asks = asks || is_asking_verb(s.index.declared, t[i - 1].lower);
                add_content_word(naming, without_apostrophes(t[i - 1].lower));
                continue;
            }
            while (i > 1 && !is_mark(t[i - 2], "(")) --i;
            if (i > 1) --i;
        }
        if (!asks) out.merge(naming);
    }
    return out;
}

// The result asked in the written mathematics: "k = ?" or "k?" for an
// output of that name; "y(4) = ?" read by the capability for its first
// result. Else an input asked there ("k = ?") is a doubt: this reading takes
// a value of what the question wants to know. A value in words after the
// "=" ("n = five") is no question. True when the mathematics asks.
bool read_math_asked(PlaceState& s) {
    if (s.asked_in_math && s.reading.target) return true;  // an indexed symbol asked ("b_3")
    const std::vector<MathPiece>& pieces = s.question.math;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const MathPiece& p = pieces[k];
        if (!p.asked) continue;
        if (p.calls.empty() && !p.differential()) {
            if (output_of(s.procedure, p.lhs) == nullptr) continue;
            s.reading.target = p.lhs;
        } else if (k < s.math_read.size() && s.math_read[k]) {
            s.reading.target = s.procedure.primary;
        } else {
            continue;
        }
        s.asked_in_math = true;
        return true;
    }
    for (const MathPiece& p : pieces) {
        if (!p.asked || !p.calls.empty() || p.differential() ||
            input_named(s.procedure, p.lhs) == nullptr || s.stated_symbols.count(p.lhs) != 0)
            continue;
        s.reading.doubts.push_back({DoubtKind::AskedIsInput, p.lhs});
        s.asked_in_math = true;
        return true;
    }
    return false;
}

// "how long", "how much time", "how many days", "when will", "at what time":
// the question asks for a time; the phrase as written, or empty.
std::string asks_for_a_time(const PlaceState& s) {
    std::span<const Token> t = s.tokens();
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        // The longest declared asking phrase said there: a "how" phrase that
        // asks for a time ("how long", "how much time", "how many days") is
        // the time asked; one that asks for none ("how many years old" an
        // age, "how many" alone a count) is no time asked, whatever its words
        // begin with.
        if (const AskingDecl* said = asking_at(s.index.declared.asking, t, k)) {
            if (!has(said->asks, "time")) continue;
            if (said->words[0] == "how") {
                std::string phrase = t[k].lower;
                for (std::size_t j = k + 1; j < k + said->length(); ++j) phrase += " " + t[j].lower;
                return phrase;
            }
        }
        const std::string& a = t[k].lower;
        const std::string& b = t[k + 1].lower;
        if (a == "when" && s.index.declared.is(WordClass::WhenVerb, b)) return a + " " + b;
        if (a == "what" && b == "time" && k > 0 && t[k - 1].lower == "at") return "at what time";
    }
    return "";
}

// The capability's declared results hold a time.
bool gives_time(const Declarations& d, const CapabilityDecl* c) {
    return c != nullptr && d.time &&
           std::any_of(c->computes.begin(), c->computes.end(), [&](const InputDecl& out) {
               return has(d.role_of(out).quantities, *d.time);
           });
}

// A value stated with a unit that the other capability's input of the same
// name cannot take ("0.1 N for each m/s" is a linear drag, no quadratic one).
bool unit_tells_apart(const PlaceState& s, const std::string& key) {
    const Declarations& d = s.index.declared;
    const CapabilityDecl* other = d.capability(key);
    if (other == nullptr) return false;
    for (const auto& [symbol, quantity] : s.unit_quantity) {
        const InputDecl* in = other->input(symbol);
        if (in == nullptr) continue;
        const RoleDecl& role = d.role_of(*in);
        if (std::none_of(role.quantities.begin(), role.quantities.end(), [&](std::size_t k) {
                return same_dimension(d.quantities[k].dim, d.quantities[quantity].dim);
            }))
            return true;
    }
    return false;
}

// The other capability declares an input in a role of one of this one's:
// capabilities that take only the same number of values in other roles
// (logistic growth against predator-prey) are no siblings the words must
// tell apart.
bool shares_a_role(const PlaceState& s, const std::string& key) {
    const CapabilityDecl* other = s.index.declared.capability(key);
    if (s.decl == nullptr || other == nullptr) return true;
    return std::any_of(s.decl->inputs.begin(), s.decl->inputs.end(), [&](const InputDecl& a) {
        return std::any_of(other->inputs.begin(), other->inputs.end(),
                           [&](const InputDecl& b) { return a.role == b.role; });
    });
}

}  // namespace

// ---- The asked result and its qualifiers ----------------------------------------------------

void check_target_qualifiers(PlaceState& s) {
    if (s.decl != nullptr && read_math_asked(s)) return;
    s.reading.target = words_asked_output(s.index.declared, s.procedure, s.tokens());
    if (!s.reading.target) {
        // "how long", "when", "how old": the kind of quantity names the result,
        // and its qualifiers ("doubling time") are not asked for in words.
        s.reading.target = asked_output(s.index.declared, s.procedure, s.tokens());
        if (!s.reading.target) s.reading.doubts.push_back({DoubtKind::NoResultNamed});
        return;
    }
    const pack::OutputSpec* out = output_of(s.procedure, *s.reading.target);
    if (out == nullptr) return;
    s.asked =
        asked_phrase(s.index.declared, s.tokens());  // the asked-quantity check reads it again
    // The question asks for the target by its symbol ("find y", "what is R0",
    // "the equilibria"), so the words of its meaning need not be said.
    for (const std::string& h : s.asked.head)
        if (typed_word(s, h) == *s.reading.target ||
            (char_count(h) > 2 &&
             normalize_word(h) == normalize_word(lower_text(*s.reading.target))))
            return;
    std::vector<Token> meaning = tokenize(out->meaning);
    std::vector<std::string> head = phrase_words(s.index.declared, meaning, 0, meaning.size()).head;
    if (head.size() < 2) return;
    // The head noun asked in the plural ("the roots") asks every one of them:
    // the chosen one's qualifier ("first root") is not left unsaid.
    const std::string noun = normalize_word(head.back());
    for (const Token& t : s.tokens())
        if (t.kind == TokenKind::Word && t.lower != noun && normalize_word(t.lower) == noun) return;
    head.pop_back();
    std::vector<std::string> pieces;
    for (const std::string& w : head)
        for (std::string& p : split_hyphen_normalized(w)) pieces.push_back(std::move(p));
    std::size_t cursor = 0;
    if (auto word = next_new_content_word(pieces, cursor, s.question.words))
        s.reading.doubts.push_back({DoubtKind::ResultQualifierUnsaid, *word});
}

// ---- Words the capability does not mention --------------------------------------------------

// A doubt about the first word the capability does not mention: an acronym the index
// knows anywhere in the question; else, in the asked clause, a word of an
// operation, an acronym or a distinctive word, or an operator ("/", "+",
// "*", "|") outside a written equation. Words read as values, choices, the
// mathematics, an asking phrase's "how" word or a command verb are its own.
void check_foreign_words(PlaceState& s) {
    const std::optional<std::size_t> own = entry_of(s.index, s.procedure.key);
    if (!own) return;
    auto foreign = [&](std::string w) {
        s.reading.doubts.push_back({DoubtKind::ForeignWord, std::move(w)});
    };
    const WordSet declared = declared_words(s);
    // A result's own name ("damping") is a word of the capability too.
    auto mentions = [&](std::string_view w) {
        // A piece of a result's symbol ("sqrt" of sqrt_lambda) too.
        return word_in_entry_groups(s.index.entries, *own, w) || declared.count(w) != 0 ||
               std::any_of(s.procedure.outputs.begin(), s.procedure.outputs.end(),
                           [&](const pack::OutputSpec& o) {
                               return lower_text(o.symbol) == w ||
                                      has(symbol_pieces(lower_text(o.symbol)), w);
                           });
    };
    std::span<const Token> tokens = s.tokens();
    for (const Token& t : tokens) {
        // Two capitals are too short to be a model's own acronym ("my TA
        // said": not the ambient temperature Ta).
        if (!is_acronym(t) || char_count(t.lower) < 3) continue;
        std::string w = normalize_word(t.lower);
        if (s.index.idf.count(w) != 0 && !mentions(w)) return foreign(w);
    }
    auto [start, end] = asked_span(s.index.declared, tokens);
    const WordSet chosen = placed_choice_words(s);
    for (std::size_t i = start; i < end && i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (s.used[i]) continue;  // a value or the mathematics read
        if (t.kind == TokenKind::Word && chosen.count(t.lower) != 0) continue;  // a choice read
        // A word of an asking phrase that starts at it or the word before ("how
        // long", "settles to").
        if ((i > 0 && asking_word(s.index.declared, tokens, i - 1, t.lower)) ||
            asking_word(s.index.declared, tokens, i, t.lower))
            continue;
        if (s.index.declared.is(WordClass::Command, t.lower)) continue;
        // Bars around one word are its magnitude ("|R|"), no operator.
        const bool bars =
            is_mark(t, "|") && ((i + 2 < tokens.size() && is_mark(tokens[i + 2], "|")) ||
                                (i >= 2 && is_mark(tokens[i - 2], "|")));
        // A slash between words offers them as alternatives ("stable /
        // unstable"), no operator either.
        const bool between_words =
            is_mark(t, "/") && i > 0 && i + 1 < tokens.size() &&
            tokens[i - 1].kind == TokenKind::Word && tokens[i + 1].kind == TokenKind::Word &&
            std::max(char_count(tokens[i - 1].lower), char_count(tokens[i + 1].lower)) >= 3;
        if (is_mark(t, "/+*|") && !bars && !between_words && !in_equation(tokens, i))
            return foreign(t.text);
        if (t.kind != TokenKind::Word) continue;
        bool acronym = is_acronym(t);
        for (std::string_view piece : hyphen_pieces(t.lower)) {
            std::string p = normalize_word(without_apostrophes(piece));
            if (is_stop_word(p) || char_count(p) < 2 || chosen.count(p) != 0) continue;
            if ((acronym || is_distinctive(s.index, p) ||
                 s.index.declared.is(WordClass::Operation, p)) &&
                !mentions(p))
                return foreign(p);
        }
    }
}

// ---- Words that tell it from a sibling ------------------------------------------------------

void check_sibling_words(PlaceState& s) {
    constexpr std::size_t kMaxSiblings = 64;
    // The written equation tells the capability from its siblings; so does a
    // result asked by its symbol ("k = ?"), values stated at times for its
    // conditions, and a term of its equations ("a force 3 cos t").
    if (s.equation_read || s.asked_in_math || s.timed_read || s.term_read) return;
    std::vector<std::string> keys = capabilities_with_same_inputs(s.index, s.procedure.inputs);
    if (keys.size() < 2) return;
    WordSet s2, s3;
    for (const Token& t : s.tokens()) {
        if (t.kind != TokenKind::Word) continue;
        std::string w = without_apostrophes(t.lower);
        if (t.lower.find('-') == std::string::npos)
            s2.insert(normalize_word(w));
        else
            s3.insert(std::move(w));
    }
    // "How hot ...?" says which quantity it asks for: a temperature.
    WordSet s1 = s.question.words;
    for (std::size_t k = 0; k < s.tokens().size(); ++k)
        for (const AskingDecl& a : s.index.declared.asking)
            if (a.words[0] == "how" && asking_said_at(a, s.tokens(), k))
                for (const std::string& role : a.asks) {
                    s1.insert(normalize_word(role));
                    s2.insert(normalize_word(role));
                }
    std::vector<LabelWord> own = label_words(s.procedure.name);
    // A question that asks for a time tells a capability that gives one
    // from a sibling that does not ("when will there be 1000?").
    const bool time_asked = gives_time(s.index.declared, s.decl) && !asks_for_a_time(s).empty();
    std::size_t examined = 0;
    for (const std::string& key : keys) {
        if (key == s.procedure.key) continue;
        if (examined++ == kMaxSiblings) break;
        const pack::Procedure* other = engine::find_procedure(s.engine.pack.procedures, key);
        if (other == nullptr) continue;
        // The declared cue phrases the question says tell the two apart.
        if (s.question.cue_score(s.procedure.key) > s.question.cue_score(key)) continue;
        if (time_asked && !gives_time(s.index.declared, s.index.declared.capability(key))) continue;
        if (unit_tells_apart(s, key)) continue;
        if (!shares_a_role(s, key)) continue;
        WordSet theirs;
        for (LabelWord& l : label_words(other->name)) theirs.insert(std::move(l.word));
        std::vector<LabelWord> differ;
        for (const LabelWord& l : own)
            if (theirs.count(l.word) == 0) differ.push_back(l);
        if (differ.empty()) continue;
        std::stable_sort(differ.begin(), differ.end(), label_word_before);
        bool said = std::any_of(differ.begin(), differ.end(), [&](const LabelWord& l) {
            if (l.whole) return s2.count(l.word) != 0 || s3.count(*l.whole) != 0;
            return s1.count(l.word) != 0;
        });
        if (!said) {
            s.reading.doubts.push_back({DoubtKind::SiblingUnsaid, differ[0].word, other->name});
            return;
        }
    }
}

// ---- The asked quantity ---------------------------------------------------------------------

void check_asked_quantity(PlaceState& s) {
    // A question that asks for a time, read by a capability whose declared
    // results hold no time, asks for something this reading does not give.
    bool time_asked = false;
    if (std::string asked = s.decl != nullptr ? asks_for_a_time(s) : ""; !asked.empty()) {
        time_asked = gives_time(s.index.declared, s.decl);
        // "how long is a cycle": a result of another role the asking phrase
        // asks for (a period) answers it too.
        if (!time_asked && asked_roles_given(s.index.declared, *s.decl, s.tokens()) == 0)
            s.reading.doubts.push_back({DoubtKind::AskedNotGiven, asked});
    }
    s.asked = asked_phrase(s.index.declared, s.tokens());
    // "When will there be a thousand?" names no quantity but asks a time,
    // which this capability gives.
    if (s.asked.head.empty() && time_asked) s.asked.head.push_back("time");
    if (s.asked_in_math) return;
    if (s.asked.head.empty()) s.reading.doubts.push_back({DoubtKind::NoQuantitySaid});
    WordSet asked;
    for (const auto* words : {&s.asked.head, &s.asked.qualifiers})
        for (const std::string& w : *words)
            if (!read_as_value(s, w)) add_content_word(asked, w);
    // The asked word is the symbol of an input, not of a result ("t?"): the
    // reading takes a value of what the question wants to know. Only where
    // the question asks outright (an asking verb, or a "?") and gives that
    // symbol no value (`read_as_value`); symbols spelled as words ("method")
    // are read by their words below.
    const std::span<const Token> t = s.tokens();
    const auto [ask_from, ask_to] = asked_span(s.index.declared, t);
    const bool outright =
        ask_from < t.size() && ((t[ask_from].kind == TokenKind::Word &&
                                 is_asking_verb(s.index.declared, t[ask_from].lower)) ||
                                (ask_to < t.size() && t[ask_to].text == "?"));
    for (const std::string& h : s.asked.head) {
        if (!outright || read_as_value(s, h) || char_count(h) > 2) continue;
        const std::string typed = typed_word(s, h);
        if (output_of(s.procedure, typed) != nullptr) continue;
        if (input_named(s.procedure, typed) != nullptr) {
            s.reading.doubts.push_back({DoubtKind::AskedIsInput, typed});
            return;
        }
    }
    if (!s.reading.target) return;
    auto said_of = [&](const WordSet& words) {
        std::size_t n = 0;
        for (const std::string& w : asked) n += words.count(w);
        return n;
    };
    WordSet target{normalize_word(lower_text(*s.reading.target))};
    if (const pack::OutputSpec* out = output_of(s.procedure, *s.reading.target))
        target.merge(content_word_set(out->meaning));
    const std::size_t m = said_of(target);
    s.reading.target_score = static_cast<float>(m);
    if (*s.reading.target == s.procedure.primary) s.reading.target_score += 1.5f;
    // The asked words describe an input only when they say more of it than
    // of any result ("predator-prey: equilibrium and period" asks results).
    std::size_t best_output = m;
    for (const pack::OutputSpec& out : s.procedure.outputs)
        best_output = std::max(best_output, said_of(output_words(out, false)));
    // Words of the capability's own cue phrases name the capability, not an
    // input ("predator-prey: ..." before what is asked).
    WordSet named;
    if (s.decl != nullptr)
        for (const Phrase& cue : s.decl->cues)
            for (const std::string& w : cue) add_content_word(named, w);
    for (const pack::InputSpec& in : s.procedure.inputs) {
        WordSet words = input_words(in);
        for (const std::string& w : named) words.erase(w);
        if (said_of(words) > best_output) {
            s.reading.doubts.push_back({DoubtKind::AskedIsInput, in.symbol});
            return;
        }
    }
}

// ---- The asked words ------------------------------------------------------------------------

void check_asked_words(PlaceState& s) {
    WordSet v = declared_words(s);
    for (const std::string& w : placed_choice_words(s)) v.insert(w);
    v.merge(content_word_set(s.procedure.name));
    v.merge(content_word_set(s.procedure.topic));
    for (const std::string& k : s.procedure.keywords) v.merge(content_word_set(k));
    if (s.reading.target) {
        if (const pack::OutputSpec* out = output_of(s.procedure, *s.reading.target))
            v.merge(content_word_set(out->meaning));
        for (std::string& p : symbol_pieces(*s.reading.target)) v.insert(std::move(p));
        v.insert(normalize_word(lower_text(*s.reading.target)));
    }
    auto [start, end] = asked_span(s.index.declared, s.tokens());
    auto known = [&](const WordSet& words, const std::string& h, const std::string& n) {
        if (words.count(n) != 0) return true;
        if (h.find('-') == std::string::npos) return false;
        for (const std::string& p : split_hyphen_normalized(h))
            if (char_count(p) >= 3 && !excluded_word(p) && words.count(p) == 0) return false;
        return true;
    };
    // A word of no quantity: excluded, a command, or read as a value.
    auto no_quantity = [&](const std::string& h, const std::string& n) {
        return excluded_word(n) || s.index.declared.is(WordClass::Command, h) ||
               read_as_value(s, h);
    };
    for (const std::string& h : s.asked.head) {
        std::string n = normalize_word(h);
        // A word of an asking phrase said anywhere in the asked clause ("what
        // value does it settle to").
        if (no_quantity(h, n) ||
            std::any_of(s.tokens().begin() + start, s.tokens().begin() + end, [&](const Token& t) {
                return asking_word(s.index.declared, s.tokens(), &t - s.tokens().data(), h);
            }))
            continue;
        if (s.reading.target && typed_word(s, h) == *s.reading.target) continue;  // "find y"
        if (h == s.asked_symbol) continue;                                        // "find λ₂"
        if (char_count(n) < 3) {
            s.reading.doubts.push_back({DoubtKind::AskedAsSymbol, n});
            break;
        }
        if (!known(v, h, n)) {
            s.reading.doubts.push_back({DoubtKind::AskedNotAWord, n});
            break;
        }
    }
    // An earlier asking verb of the same sentence that bids ("Find the roots
    // of the characteristic equation and say what kind of damping this is")
    // asks too: a word it asks that no result of the capability names is a
    // question this reading leaves unanswered. "what", "which" and "how"
    // there more often start a clause that describes ("what value do you
    // reach, and at what time").
    for (const pack::OutputSpec& out : s.procedure.outputs) v.merge(output_words(out, false));
    for (std::size_t i = start; i > 0 && !is_sentence_end(s.tokens()[i - 1]); --i) {
        const Token& k = s.tokens()[i - 1];
        if (k.kind != TokenKind::Word || !is_asking_verb(s.index.declared, k.lower) ||
            k.lower == "how" || k.lower == "which" || k.lower.starts_with("what"))
            continue;
        for (const std::string& h : phrase_words(s.index.declared, s.tokens(), i, start).head) {
            std::string n = normalize_word(h);
            if (char_count(n) < 3 || no_quantity(h, n)) continue;
            if (!known(v, h, n)) {
                s.reading.doubts.push_back({DoubtKind::AlsoAsked, n});
                return;
            }
        }
    }
}

// ---- The result words -----------------------------------------------------------------------

void check_result_words(PlaceState& s) {
    if (s.asked.qualifiers.empty()) return;
    WordSet w = declared_words(s);
    w.merge(content_word_set(s.procedure.name));
    for (const pack::OutputSpec& out : s.procedure.outputs) w.merge(output_words(out, false));
    for (const pack::InputSpec& in : s.procedure.inputs) {
        w.merge(content_word_set(in.meaning));
        for (const std::string& c : in.choices) w.merge(content_word_set(c));  // "the rk4 method"
    }
    for (const std::string& c : placed_choice_words(s)) w.insert(c);  // "improved euler"
    for (const std::string& k : s.procedure.keywords) w.merge(content_word_set(k));
    for (const std::string& q : s.asked.qualifiers) {
        if (read_as_value(s, q)) continue;
        for (const std::string& piece : split_hyphen_normalized(q)) {
            if (excluded_word(piece) || w.count(piece) != 0) continue;
            s.reading.doubts.push_back({DoubtKind::ResultWordUnnamed, piece});
            return;
        }
    }
}

}  // namespace ask
