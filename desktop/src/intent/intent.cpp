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

// The recognisers, in the order a clause is offered to them.
enum class Recogniser : std::uint8_t {
    Help,
    Refusal,
    Quit,
    Home,
    Nav,
    Theme,
    About,
    Version,
    Screenshot,
    Copy,
    Close,
    ResetOrCompute,
    Tab,
    Question,
    Choose,
    Change,
    SetValue,
    FigureView,
    Scroll,
    Resize,
    Wait,
    SolveFor,
    Search,
    Open,
    None,  // no recogniser took the clause, or a typo was too doubtful to read
};

// What a clause came to, and the recogniser that decided it.
struct ClauseRead {
    ReaderOutcome outcome;
    Recogniser by = Recogniser::None;
};

// The plan of one clause: the first recogniser that does not answer NotMine.
ClauseRead read_clause_as_typed(const Words& clause, ScreenContext& context,
                                std::span<const std::string> later_symbols, bool later_clauses) {
    using R = Recogniser;
    struct Row {
        Recogniser by;
        std::function<ReaderOutcome()> read;
    };
    const Row steps[] = {
        {R::Help, [&] { return read_help(clause); }},
        {R::Refusal, [&] { return refusal_reply(clause); }},
        {R::Quit, [&] { return read_quit(clause); }},
        {R::Home, [&] { return read_home(clause); }},
        {R::Nav, [&] { return read_nav(clause); }},
        {R::Theme, [&] { return read_theme(clause); }},
        {R::About, [&] { return read_about(clause); }},
        {R::Version, [&] { return read_version(clause, context); }},
        {R::Screenshot, [&] { return read_screenshot(clause, context); }},
        {R::Copy, [&] { return read_copy(clause, context); }},
        {R::Close, [&] { return read_close(clause, context); }},
        {R::ResetOrCompute, [&] { return read_reset_or_compute(clause, context.view); }},
        {R::Tab, [&] { return read_tab(clause, context); }},
        {R::Question, [&] { return answer_question(clause, context); }},
        {R::Choose, [&] { return read_choose(clause, context); }},
        {R::Change, [&] { return read_change(clause, context); }},
        {R::SetValue, [&] { return read_set_value(clause, context); }},
        {R::FigureView, [&] { return read_figure_view(clause, context); }},
        {R::Scroll, [&] { return read_scroll(clause, context.view); }},
        {R::Resize, [&] { return read_resize(clause); }},
        {R::Wait, [&] { return read_wait(clause); }},
        {R::SolveFor, [&] { return read_solve_for(clause, context); }},
        {R::Search, [&] { return read_search(clause); }},
        {R::Open, [&] { return read_open(clause, later_symbols, later_clauses); }},
        {R::Change, [&] { return read_change_of_missing_input(clause, context); }},
    };
    // An open verb and a capability's whole name, and nothing else, open it:
    // a word of the name is no command of its own ("... (upwind scheme)").
    // Only a choice of the page that the words set comes first, as it does
    // in the order below ("use the improved euler method" sets heun where
    // the page has a method).
    if (!clause.empty() && open_name_words(clause) == clause.size()) {
        ReaderOutcome set = read_set_value(clause, context);
        if (std::holds_alternative<CommandPlan>(set)) return {std::move(set), R::SetValue};
        return {read_open(clause, later_symbols, later_clauses), R::Open};
    }
    for (const Row& step : steps) {
        ReaderOutcome out = step.read();
        if (!std::holds_alternative<NotMine>(out)) return {std::move(out), step.by};
    }
    return {NotMine{}, Recogniser::None};
}

// True when the plan sets an input of the page that is a choice.
bool sets_a_choice(const CommandPlan& plan, const ScreenContext& context) {
    return std::any_of(plan.actions.begin(), plan.actions.end(), [&](const step::Step& a) {
        const auto* set = step::find<action::kind::Set>(a.kind);
        return set && std::any_of(context.inputs.begin(), context.inputs.end(),
                                  [&](const ScreenInput& in) {
                                      return in.symbol == set->input &&
                                             in.input_type() == pack::InputType::Choice;
                                  });
    });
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
// when it is a plan, which then says how it read the words. A choice is
// found by its name inside the words, whatever else they hold, so a choice
// set as typed whose corrected words set another ("use improvd euler" is
// heun, not the "euler" inside it) is read as corrected, too.
ClauseRead read_clause(const Words& clause, ScreenContext& context,
                       std::span<const std::string> later_symbols, bool later_clauses) {
    ClauseRead out = read_clause_as_typed(clause, context, later_symbols, later_clauses);
    const auto* as_typed = std::get_if<CommandPlan>(&out.outcome);
    if (as_typed && !sets_a_choice(*as_typed, context)) return out;
    auto corrected = correct_typos(clause, context);
    if (!corrected) return out;
    if (as_typed && corrected->read_as.empty()) return out;
    ClauseRead again =
        corrected->read_as.empty()
            ? out
            : read_clause_as_typed(corrected->words, context, later_symbols, later_clauses);
    auto* plan = std::get_if<CommandPlan>(&again.outcome);
    if (as_typed && (!plan || plan->actions == as_typed->actions)) return out;
    if (!plan && !corrected->unsure.empty())
        return {unsure_typo_message(corrected->unsure), Recogniser::None};
    // A change of an input the page does not have names it in the corrected
    // words: "halve teh step size" has no input "step size".
    if (!plan && again.by == Recogniser::Change && std::holds_alternative<Message>(again.outcome) &&
        (out.by == Recogniser::Change || std::holds_alternative<NotMine>(out.outcome)))
        return again;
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
    static constexpr SV kVerbs[] = {"set", "put",  "make",  "change",
                                    "let", "give", "enter", "switch"};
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

namespace {

// A sentence read, with what the Ask box needs to know of how: whether the
// plan hands the sentence to the question reader, whether every clause was
// read, and which recogniser gave the message of a refusal.
struct SentenceRead {
    CommandResult result;
    bool asked = false;
    bool whole = true;
    Recogniser refused_by = Recogniser::None;
};

SentenceRead refused(std::string message, Recogniser by = Recogniser::None) {
    return SentenceRead{vn::Err{std::move(message)}, false, false, by};
}

// True when a full stop ends a sentence inside the text ("f(t) = 3t. Find
// F(1)."): a "." after a letter, a digit or a bracket, followed by white
// space and more words.
bool several_sentences(SV text) {
    text = utf8::trim_white_space(text);
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char after = text[i + 1];
        if (text[i] != '.' || (after != ' ' && after != '\n' && after != '\t')) continue;
        const char before = text[i - 1];
        if (text::is_letter(before) || is_digit(before) || before == ')' || before == ']')
            return true;
    }
    return false;
}

// The sentence as a question for the question reader: one Ask of it.
SentenceRead asked(SV trimmed) { return SentenceRead{ask(trimmed), true, true}; }

SentenceRead read_sentence(SV sentence, ScreenContext context) {
    SV trimmed = utf8::trim_white_space(sentence);
    if (trimmed.empty()) return refused("Say what to do. " + std::string(kHelpText));
    if (auto beyond = beyond_bounds(trimmed)) return refused(*beyond);
    std::string not_understood =
        "Not understood: \"" + std::string(trimmed) + "\". " + std::string(kHelpText);
    Words words = strip_politeness(split_words(trimmed));

    ReaderOutcome refusal = refusal_reply(words);
    if (const auto* msg = std::get_if<Message>(&refusal))
        return refused(msg->text, Recogniser::Refusal);

    // A science question typed as a command: two stated quantities with units.
    std::size_t stated = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto n = read_number_at(words, i);
        if (n && n->unit && *n->unit != "%" && (i == 0 || !read_number_at(words, i - 1))) ++stated;
    }
    static constexpr SV kQuestionWords[] = {"?",       "how",      "what",      "find",     "which",
                                            "compute", "estimate", "calculate", "determine"};
    if (has_any(words, kQuestionWords) && stated >= 2 && looks_like_question(words))
        return asked(trimmed);

    // A value is never cut into clauses: commas inside brackets ("[[1, 2],
    // [3, -4]]") and between two numbers ("1, 2, 3, 10") stay in the clause;
    // nor is a capability's whole name after an open verb ("open logistic
    // map: fixed points and their stability").
    std::vector<Words> clauses(1);
    int depth = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (clauses.back().empty())
            if (std::size_t named = open_name_words(std::span(words).subspan(i)); named > 0) {
                clauses.back().insert(clauses.back().end(),
                                      words.begin() + static_cast<std::ptrdiff_t>(i),
                                      words.begin() + static_cast<std::ptrdiff_t>(i + named));
                i += named - 1;
                continue;
            }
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
        ClauseRead read = read_clause(kept[k], context, later, k + 1 < kept.size());
        ReaderOutcome& out = read.outcome;
        if (const auto* msg = std::get_if<Message>(&out)) return refused(msg->text, read.by);
        if (std::holds_alternative<NotMine>(out)) {
            // A sentence that opens with a clause no reader takes, and that
            // reads as a question, is one for the question reader.
            if (plan.actions.empty() && !plan.say && question) return asked(trimmed);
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
    if (read_some && unread.empty()) return SentenceRead{std::move(plan)};
    if (read_some && !(plan.actions.empty() && question)) {
        std::string note = "Not understood: ";
        for (std::size_t i = 0; i < unread.size(); ++i) note += (i ? ", " : "") + unread[i];
        note += "; the rest was read.";
        plan.say = plan.say ? *plan.say + " " + note : note;
        return SentenceRead{std::move(plan), false, false};
    }
    if (question) return asked(trimmed);
    return refused(not_understood);
}

}  // namespace

CommandResult read_command(SV sentence, const json::Value& snapshot) {
    return read_command_in(sentence, context_from_snapshot(snapshot));
}

CommandResult read_command_in(SV sentence, ScreenContext context) {
    return read_sentence(sentence, std::move(context)).result;
}

AskBoxReading read_ask_box(SV sentence, const json::Value& snapshot) {
    return read_ask_box_in(sentence, context_from_snapshot(snapshot));
}

AskBoxReading read_ask_box_in(SV sentence, ScreenContext context) {
    const Words words = split_words(sentence);
    static constexpr SV kMark[] = {"?"};
    if (words.empty() || has_any(words, kMark) || several_sentences(sentence))
        return AskBoxQuestion{};
    // A question word after the first word ("f(t) = 3 sin 2t + 4t, find
    // F(1.5)") makes the sentence a question, though its start may read as
    // a command.
    static constexpr SV kAsking[] = {"what",     "whats",    "how",        "why",       "when",
                                     "which",    "find",     "solve",      "calculate", "determine",
                                     "estimate", "evaluate", "approximate"};
    if (has_any(std::span(words).subspan(1), kAsking)) return AskBoxQuestion{};
    SentenceRead read = read_sentence(sentence, std::move(context));
    if (!read.result.ok()) {
        // Only a refusal of a value this page has, from a sentence that opens
        // with a verb that sets or changes one, is the student's command; a
        // question the readers happen to refuse goes to the question reader.
        static constexpr SV kValueVerbs[] = {
            "set",      "change",   "switch", "double", "halve", "triple",   "quadruple",
            "increase", "decrease", "reduce", "raise",  "lower", "multiply", "divide"};
        const bool value_reader =
            read.refused_by == Recogniser::Change || read.refused_by == Recogniser::SetValue;
        if (value_reader && is_one_of(words[0].lower, kValueVerbs))
            return Message{read.result.error()};
        return AskBoxQuestion{};
    }
    CommandPlan& plan = read.result.value();
    const bool window_actions =
        std::all_of(plan.actions.begin(), plan.actions.end(), [](const step::Step& a) {
            const action::Kind* kind = step::action_of(a.kind);
            return kind && !std::holds_alternative<action::kind::Ask>(*kind) &&
                   !action::from_worker(*kind);
        });
    if (read.asked || !read.whole || plan.actions.empty() || !window_actions)
        return AskBoxQuestion{};
    return std::move(plan);
}

}  // namespace intent
