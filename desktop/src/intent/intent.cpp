// The command reader's sentence loop: normalising and splitting the
// sentence, the science-question test, clauses, and the fixed order in which
// the recognisers are tried on each clause.
#include "intent/intent.h"

#include <algorithm>
#include <functional>

#include "ask/ask_read.h"
#include "base/json.h"
#include "base/text.h"
#include "base/utf8.h"
#include "intent/intent_commands.h"
#include "intent/intent_context.h"
#include "intent/intent_readers.h"
#include "intent/intent_values.h"
#include "intent/intent_words.h"
#include "modules/py_str.h"

namespace intent {

const std::string_view kHelpText =
    "It understands: open a capability or a model (\"open the logistic map and set r to 3.2\"), "
    "set an input (\"set p to 40%\", \"set k to 1/3\"), change one from its value on screen "
    "(\"double T\", \"make k smaller\", \"increase K by 10%\"), compute, reset to the worked "
    "example, search (\"search for stiff equations\"), choose a result, show a tab (\"show the "
    "figures\"), enlarge a figure (\"enlarge the second figure\"), next or previous figure, close, "
    "go home, switch to light or dark mode, show or hide the navigation, scroll, take a screenshot "
    "(\"take a screenshot of the figures\"), copy the answer, say a value on screen (\"what is the "
    "half-life?\") and ask a question in words (\"how old is a sample with p = 0.4 and T = "
    "5730?\").";

static_assert(kMaxCommandChars == ask::kMaxQuestionChars);

namespace {

using SV = std::string_view;

using text::is_digit;

// Character rules of the sentence: marks become words of their own, a comma
// between thousands disappears, dashes become spaces, curly quotes plain.
std::string normalise(SV s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t at = i;
        char32_t c = utf8::next(s, i);
        switch (c) {
        case U'!':
        case U'(':
        case U')':
        case U';':
        case U'?':
        case U'"':
        case U'=':
            out += ' ';
            out += static_cast<char>(c);
            out += ' ';
            break;
        case U',': {
            bool thousands = at > 0 && is_digit(s[at - 1]) && at + 3 < s.size() &&
                             is_digit(s[at + 1]) && is_digit(s[at + 2]) && is_digit(s[at + 3]) &&
                             (at + 4 >= s.size() || !is_digit(s[at + 4]));
            if (!thousands) out += " , ";
            break;
        }
        case U'\u2013':
        case U'\u2014':
            out += ' ';
            break;
        case U'\u2018':
        case U'\u2019':
            out += '\'';
            break;
        case U'\u201C':
        case U'\u201D':
            out += '"';
            break;
        case U'\u00D7':
            out += " x ";
            break;
        default:
            out.append(s.substr(at, i - at));
        }
    }
    return out;
}

bool all_digits(SV s) { return !s.empty() && std::all_of(s.begin(), s.end(), is_digit); }

// The length of a leading number: an optional sign, digits or points, an
// optional exponent with at least one digit; 0 when there are no digits or
// points.
std::size_t number_prefix(SV w) {
    std::size_t i = 0;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
    std::size_t body = i;
    while (i < w.size() && (is_digit(w[i]) || w[i] == '.')) ++i;
    if (i == body) return 0;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < w.size() && (w[j] == '+' || w[j] == '-')) ++j;
        std::size_t digits = j;
        while (j < w.size() && is_digit(w[j])) ++j;
        if (j > digits) i = j;
    }
    return i;
}

bool unit_tail(SV rest) {
    std::size_t i = 0;
    while (i < rest.size()) {
        char32_t c = utf8::next(rest, i);
        if (c != U'/' && c != U'%' && c != U'\u00B0' && !py::is_alpha_char(c)) return false;
    }
    return true;
}

// "1st", "2nd", "3rd", "10th": digits with an ordinal ending stay one word,
// so the ordinal reader sees them (they are no number with a unit).
bool is_ordinal_word(SV w, std::size_t digits) {
    if (!all_digits(w.substr(0, digits))) return false;
    std::string tail = lower_text(w.substr(digits));
    return tail == "st" || tail == "nd" || tail == "rd" || tail == "th";
}

void push_word(Words& out, std::string text) {
    out.push_back(Word{lower_text(text), std::move(text)});
}

// The plan of one clause: the first recogniser that does not answer NotMine.
ReaderOutcome read_clause_as_typed(const Words& clause, ScreenContext& context,
                                   std::span<const std::string> later_symbols, bool later_clauses) {
    using Step = std::function<ReaderOutcome()>;
    const Step steps[] = {
        [&] { return read_help(clause); },
        [&] { return refusal_reply(clause); },
        [&] { return read_quit(clause); },
        [&] { return read_home(clause); },
        [&] { return read_nav(clause); },
        [&] { return read_theme(clause); },
        [&] { return read_about(clause); },
        [&] { return read_version(clause, context); },
        [&] { return read_screenshot(clause, context); },
        [&] { return read_copy(clause, context); },
        [&] { return read_close(clause, context); },
        [&] { return read_reset_or_compute(clause, context.view); },
        [&] { return read_tab(clause, context); },
        [&] { return answer_question(clause, context); },
        [&] { return read_choose(clause, context); },
        [&] { return read_change(clause, context); },
        [&] { return read_set_value(clause, context); },
        [&] { return read_figure_view(clause, context); },
        [&] { return read_scroll(clause, context.view); },
        [&] { return read_resize(clause); },
        [&] { return read_wait(clause); },
        [&] { return read_solve_for(clause, context); },
        [&] { return read_search(clause); },
        [&] { return read_open(clause, later_symbols, later_clauses); },
    };
    for (const Step& step : steps) {
        ReaderOutcome out = step();
        if (!std::holds_alternative<NotMine>(out)) return out;
    }
    return NotMine{};
}

// A word equally near two words is not guessed: the user is asked to type
// it again ("opne" and the like never run another verb than the one meant).
Message unsure_typo_message(
    std::span<const std::pair<std::string, std::vector<std::string>>> unsure) {
    const auto& [typed, nearest] = unsure.front();
    std::string words;
    for (std::size_t i = 0; i < nearest.size(); ++i) {
        if (i > 0) words += i + 1 == nearest.size() ? " or " : ", ";
        words += "\"" + nearest[i] + "\"";
    }
    return Message{"\"" + typed + "\" could be " + words + ": type it again."};
}

// A clause read as typed; when no reader takes it, or a reader refuses it,
// it is read again with its typos corrected, and that reading counts only
// when it is a plan, which then says how it read the words.
ReaderOutcome read_clause(const Words& clause, ScreenContext& context,
                          std::span<const std::string> later_symbols, bool later_clauses) {
    ReaderOutcome out = read_clause_as_typed(clause, context, later_symbols, later_clauses);
    if (std::holds_alternative<CommandPlan>(out)) return out;
    auto corrected = correct_typos(clause, context);
    if (!corrected) return out;
    ReaderOutcome again =
        corrected->read_as.empty()
            ? out
            : read_clause_as_typed(corrected->words, context, later_symbols, later_clauses);
    auto* plan = std::get_if<CommandPlan>(&again);
    if (!plan && !corrected->unsure.empty()) return unsure_typo_message(corrected->unsure);
    if (!plan) return out;
    std::string note = "Read ";
    for (std::size_t i = 0; i < corrected->read_as.size(); ++i)
        note += (i ? ", \"" : "\"") + corrected->read_as[i].first + "\" as \"" +
                corrected->read_as[i].second + "\"";
    note += ".";
    plan->say = plan->say ? *plan->say + " " + note : note;
    return again;
}

// The input a set clause names after its setting verb: "set h to 0.05"
// gives h, "make the step size 0.1" gives nothing (no single name).
std::optional<std::string> set_name(const Words& clause) {
    static constexpr SV kVerbs[] = {"set", "put", "make", "change", "let", "give", "enter"};
    static constexpr SV kLinks[] = {"to", "=", "at", "as", "be", "is", "equal", "equals", "of"};
    if (clause.size() < 3 || !is_one_of(clause[0].lower, kVerbs)) return std::nullopt;
    std::size_t i = 1;
    if (clause[i].lower == "the") ++i;
    if (i + 1 >= clause.size() || !is_one_of(clause[i + 1].lower, kLinks)) return std::nullopt;
    const std::string& name = clause[i].text;
    if (name.empty() || name.size() > 6 || is_number_text(clause[i].lower)) return std::nullopt;
    return name;
}

// A sentence longer than a person types, or with brackets nested deeper than
// a value needs, is refused before it is read (counting stops at the first
// character past the bound, so a huge line costs no more than a short one).
std::optional<std::string> beyond_bounds(SV sentence) {
    std::size_t i = 0, chars = 0;
    int depth = 0, deepest = 0;
    while (i < sentence.size()) {
        char32_t c = utf8::next(sentence, i);
        if (++chars > kMaxCommandChars)
            return "The command is longer than " + std::to_string(kMaxCommandChars) +
                   " characters.";
        if (c == U'(' || c == U'[' || c == U'{') deepest = std::max(deepest, ++depth);
        if ((c == U')' || c == U']' || c == U'}') && depth > 0) --depth;
    }
    if (deepest > kMaxBracketDepth)
        return "The command has brackets nested more than " + std::to_string(kMaxBracketDepth) +
               " deep.";
    return std::nullopt;
}

// A clause that begins with a verb of going somewhere ("open ...", "go to
// ...", "switch to ...").
bool moves_away(const Words& clause) {
    static constexpr SV kGoing[] = {"open",     "go",   "take",   "switch", "load", "launch",
                                    "navigate", "jump", "bring",  "pull",   "show", "display",
                                    "start",    "back", "return", "home"};
    return !clause.empty() && is_one_of(clause[0].lower, kGoing);
}

CommandPlan ask(SV trimmed) {
    return CommandPlan{{step::make(action::kind::Ask{std::string(trimmed)})}, std::nullopt};
}

}  // namespace

std::vector<Word> split_words(SV sentence) {
    std::string text = normalise(sentence);
    Words out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t start = i;
        std::size_t next = i;
        if (utf8::is_white_space(utf8::next(text, next))) {
            i = next;
            continue;
        }
        while (i < text.size()) {
            std::size_t after = i;
            if (utf8::is_white_space(utf8::next(text, after))) break;
            i = after;
        }
        std::string w = text.substr(start, i - start);
        if (w.size() > 1 && w.back() == '.' && utf8::count(w) > 1) w.pop_back();
        std::size_t first = w.find_first_not_of('\'');
        if (first == std::string::npos) continue;
        w = w.substr(first, w.find_last_not_of('\'') - first + 1);
        if (w.empty() || w == ".") continue;
        std::size_t x = w.find_first_of("xX");
        if (x != std::string::npos && all_digits(SV(w).substr(0, x)) &&
            all_digits(SV(w).substr(x + 1))) {
            push_word(out, w.substr(0, x));
            push_word(out, "x");
            push_word(out, w.substr(x + 1));
            continue;
        }
        std::size_t n = number_prefix(w);
        if (n > 0 && n < w.size() && is_number_text(SV(w).substr(0, n)) &&
            unit_tail(SV(w).substr(n)) && !is_ordinal_word(w, n)) {
            push_word(out, w.substr(0, n));
            push_word(out, w.substr(n));
            continue;
        }
        push_word(out, std::move(w));
    }
    return out;
}

CommandResult read_command(SV sentence, const json::Value& snapshot) {
    return read_command_in(sentence, context_from_snapshot(snapshot));
}

CommandResult read_command_in(SV sentence, ScreenContext context) {
    SV trimmed = utf8::trim_white_space(sentence);
    if (trimmed.empty()) return vn::Err{"Say what to do. " + std::string(kHelpText)};
    if (auto refused = beyond_bounds(trimmed)) return vn::Err{*refused};
    std::string not_understood =
        "Not understood: \"" + std::string(trimmed) + "\". " + std::string(kHelpText);
    Words words = strip_politeness(split_words(trimmed));

    ReaderOutcome refused = refusal_reply(words);
    if (const auto* msg = std::get_if<Message>(&refused)) return vn::Err{msg->text};

    // A science question typed as a command: two stated quantities with units.
    std::size_t stated = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto n = read_number_at(words, i);
        if (n && n->unit && *n->unit != "%" && (i == 0 || !read_number_at(words, i - 1))) ++stated;
    }
    static constexpr SV kQuestionWords[] = {"?",       "how",      "what",      "find",     "which",
                                            "compute", "estimate", "calculate", "determine"};
    if (has_any(words, kQuestionWords) && stated >= 2 && looks_like_question(words))
        return ask(trimmed);

    // A value is never cut into clauses: commas inside brackets ("[[1, 2],
    // [3, -4]]") and between two numbers ("1, 2, 3, 10") stay in the clause.
    std::vector<Words> clauses(1);
    int depth = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i].lower;
        for (char c : w) depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        depth = std::max(depth, 0);
        bool in_value = w == "," && (depth > 0 || (i > 0 && i + 1 < words.size() &&
                                                   is_number_text(words[i - 1].lower) &&
                                                   is_number_text(words[i + 1].lower)));
        bool ends = (w == "," && !in_value) || w == ";" || w == "and" || w == "then" ||
                    (w == "after" && i + 1 < words.size() && words[i + 1].lower == "that");
        if (ends) {
            if (w == "after") ++i;
            if (!clauses.back().empty()) clauses.emplace_back();
            continue;
        }
        if (w == "?") continue;
        clauses.back().push_back(words[i]);
    }
    std::vector<Words> kept;
    for (Words& c : clauses) {
        Words stripped = strip_politeness(std::move(c));
        if (!stripped.empty()) kept.push_back(std::move(stripped));
    }

    // The input each clause names, found once: its first symbol-like word
    // ("set R1 to ..."), else the word a setting verb is followed by ("set h
    // to 0.05"). The names after clause k start at names_from[k + 1].
    std::vector<std::string> names;
    std::vector<std::size_t> names_from(kept.size() + 1);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        names_from[k] = names.size();
        std::vector<std::string> symbols = symbol_words(std::span<const Words>(&kept[k], 1));
        if (!symbols.empty()) {
            names.push_back(symbols.front());
        } else if (auto name = set_name(kept[k])) {
            names.push_back(*name);
        }
    }
    names_from[kept.size()] = names.size();

    const bool question = looks_like_question(words);
    CommandPlan plan;
    std::vector<std::string> unread;  // clauses no recogniser took, quoted as typed
    for (std::size_t k = 0; k < kept.size(); ++k) {
        std::span<const std::string> later = std::span(names).subspan(names_from[k + 1]);
        ReaderOutcome out = read_clause(kept[k], context, later, k + 1 < kept.size());
        if (const auto* msg = std::get_if<Message>(&out)) return vn::Err{msg->text};
        if (std::holds_alternative<NotMine>(out)) {
            // A sentence that opens with a clause no reader takes, and that
            // reads as a question, is one for the question reader.
            if (plan.actions.empty() && !plan.say && question) return ask(trimmed);
            // The clauses after one that meant to go elsewhere would be read
            // on the wrong page: they are left out with it.
            std::string quoted = "\"" + join_typed_words(kept[k]) + "\"";
            if (moves_away(kept[k]) && k + 1 < kept.size()) {
                std::string rest;
                for (std::size_t j = k + 1; j < kept.size(); ++j)
                    rest += (rest.empty() ? "" : ", ") + join_typed_words(kept[j]);
                unread.push_back(quoted + " (so \"" + rest + "\" was left out)");
                break;
            }
            unread.push_back(std::move(quoted));
            continue;
        }
        CommandPlan& part = std::get<CommandPlan>(out);
        for (const step::Step& a : part.actions) update_context(context, a);
        for (step::Step& a : part.actions) plan.actions.push_back(std::move(a));
        if (part.say) plan.say = plan.say ? *plan.say + " " + *part.say : *part.say;
    }
    // Clauses that read are done, and the student is told which did not;
    // a sentence whose read clauses only answered, and that looks like a
    // question, goes to the question reader whole.
    bool read_some = !plan.actions.empty() || plan.say;
    if (read_some && unread.empty()) return plan;
    if (read_some && !(plan.actions.empty() && question)) {
        std::string note = "Not understood: ";
        for (std::size_t i = 0; i < unread.size(); ++i) note += (i ? ", " : "") + unread[i];
        note += "; the rest was read.";
        plan.say = plan.say ? *plan.say + " " + note : note;
        return plan;
    }
    if (question) return ask(trimmed);
    return vn::Err{not_understood};
}

}  // namespace intent
