// The command reader's phrase readers about the screen, choosing, opening,
// searching and figures.
//
// Index: [questions about the screen] [choosing] [opening] [search and
// solve-for] [figure picker] [figure view]
#include "intent/intent_readers.h"

#include <algorithm>
#include <limits>

#include "base/utf8.h"
#include "bridge/data.h"
#include "bridge/search.h"
#include "intent/intent_context.h"
#include "intent/intent_values.h"
#include "intent/intent_words.h"

namespace intent {

namespace {

using SV = std::string_view;

// How many words the phrase table covers at the start of the clause: the
// first phrase that matches, widened by every later one that also matches.
std::size_t covered_words(std::span<const Word> words, std::span<const SV> phrases) {
    // Zero means that no phrase matched, and the readers here take it as "not my sentence". The
    // order inside a table does not matter, because the widest match wins: for "show me the
    // logistic map" the open verbs "show me" and "show" both match and give 2, not 1.
    std::size_t covered = 0;
    bool found = false;
    for (SV phrase : phrases)
        if (starts_with_phrase(words, phrase)) {
            // A phrase's word count is its blanks plus one, so the entries of the phrase tables
            // must keep exactly one blank between words. A double blank would cover one word too
            // many of the sentence.
            std::size_t n =
                static_cast<std::size_t>(std::count(phrase.begin(), phrase.end(), ' ')) + 1;
            covered = found ? std::max(covered, n) : n;
            found = true;
        }
    return covered;
}

bool contains(const std::vector<std::string>& list, SV item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// An empty `want` gives true, so a caller that searches by stems has to rule out an empty list
// first, or every candidate would match.
bool includes_all(const std::vector<std::string>& have, const std::vector<std::string>& want) {
    return std::all_of(want.begin(), want.end(),
                       [&](const std::string& s) { return contains(have, s); });
}

// The stems of lower-case words, each split at "-" first.
std::vector<std::string> dash_stems(const std::vector<std::string>& words) {
    // "half-life" gives the stems of "half" and of "life", so a dashed word typed by the user can
    // be compared with a meaning whose stems were split the same way. Pieces without a stem, as a
    // leading or doubled dash leaves, are dropped.
    std::vector<std::string> out;
    for (const std::string& w : words) {
        std::size_t start = 0;
        while (true) {
            std::size_t dash = w.find('-', start);
            std::string piece =
                w.substr(start, dash == std::string::npos ? std::string::npos : dash - start);
            std::string stem = word_stem(piece);
            if (!stem.empty()) out.push_back(std::move(stem));
            // The test comes after the piece is taken, so the part behind the last dash, or a
            // whole word without a dash, is still added before the loop ends.
            if (dash == std::string::npos) break;
            start = dash + 1;
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// [questions about the screen]
// ---------------------------------------------------------------------------

ReaderOutcome answer_question(std::span<const Word> words, const ScreenContext& context) {
    // These are compared with the whole clause, whereas kPhrases below only has to match its
    // start.
    static constexpr SV kWhereAmI[] = {
        "where am i",        "what's open",          "what is open",
        "what is this",      "what's on screen",     "what is on screen",
        "what page is this", "what am i looking at", "which capability is this"};
    static constexpr SV kPhrases[] = {"what is",     "what's",     "whats",         "what are",
                                      "how much is", "how big is", "how large is",  "how high is",
                                      "tell me",     "show me",    "give me",       "read me",
                                      "say",         "what does",  "what value is", "what was",
                                      "how much",    "what",       "value of"};
    // Dropped wherever they stand after the opening phrase, so "what is r set to now" leaves just
    // "r" as the subject.
    static constexpr SV kSkipped[] = {"?",     "to",     "be",     "on",      "at",
                                      "now",   "out",    "set",    "here",    "come",
                                      "used",  "equal",  "shown",  "right",   "given",
                                      "typed", "equals", "screen", "entered", "currently"};
    static constexpr SV kPageSubjects[] = {"open",      "this",      "here",      "shown",
                                           "on screen", "this page", "where am i"};
    static constexpr SV kThemeSubjects[] = {"mode", "theme", "the theme"};
    static constexpr SV kAnswerSubjects[] = {"it",         "answer",     "result",    "output",
                                             "the answer", "the result", "the output"};
    static_assert(std::size(kPhrases) == 19 && std::size(kSkipped) == 20);

    // An empty path stands for the home page; otherwise the parts are joined as "a / b / c".
    std::string page = context.path.empty() ? std::string("the home page") : std::string();
    for (std::size_t i = 0; i < context.path.size(); ++i)
        page += (i ? " / " : "") + context.path[i];
    std::string page_answer = "On screen: " + page + ".";

    Words plain;
    for (const Word& w : words)
        if (w.lower != "?") plain.push_back(w);
    // Tested before the phrase table, because "where am i" starts with none of kPhrases and would
    // be turned down at the `covered == 0` return.
    if (is_one_of(joined_lower(plain), kWhereAmI)) return say(page_answer);

    std::size_t covered = covered_words(words, kPhrases);
    if (covered == 0) return NotMine{};
    Words subject;
    for (const Word& w : words.subspan(covered))
        if (!is_one_of(w.lower, kSkipped)) subject.push_back(w);
    if (subject.empty()) return NotMine{};
    // A number or "=" means that the clause states or computes something, as in "what is 2", so it
    // is not answered from the screen.
    for (const Word& w : subject)
        if (is_number_text(w.lower) || w.lower == "=") return NotMine{};
    std::vector<std::string> significant = significant_words(subject);
    // Up to six significant words are still read as the name of something on screen; a longer
    // clause is left alone.
    if (significant.size() >= 7) return NotMine{};

    // Articles are stripped from the front only, and only for the comparison with the fixed
    // subject lists below. The value search further down works on the stems instead.
    std::string text = joined_lower(subject);
    while (text.starts_with("the ")) text.erase(0, 4);
    while (text.starts_with("a ")) text.erase(0, 2);
    if (is_one_of(text, kPageSubjects)) return say(page_answer);
    if (is_one_of(text, kThemeSubjects))
        return say(std::string("The ") + (context.dark ? "dark" : "light") + " theme.");
    // The page and theme answers above hold for any view; everything from here on reads the answer
    // and the inputs of an open capability.
    if (context.view != "capability") return NotMine{};
    // In this state there is no number to report, so each reply about the answer gives the
    // answer's own message instead of a value.
    bool refused = context.answer_state == "refused";
    if (is_one_of(text, kAnswerSubjects)) {
        if (refused) return say("There is no number: " + context.answer_message);
        if (context.answer_values.empty()) return NotMine{};
        // "The answer" without a name means the first value of the list, so the order of
        // `answer_values` decides what is said here.
        const ScreenValue& v = context.answer_values.front();
        return say(describe_input(v.symbol, v.meaning, v.value, v.unit));
    }

    std::vector<std::string> stems = dash_stems(significant);
    // By symbol: as typed first ("T" is the half-life, "t" the age); without
    // letter case only a symbol of two or more characters that no input or
    // other value shares ("r1" for "R1").
    const ScreenValue* by_symbol = nullptr;
    // Words are tried from left to right and the first one that settles the matter ends the loop.
    // Each word goes through an exact match with a value, then an exact match with an input, then
    // the match without letter case.
    for (const Word& w : subject) {
        for (const ScreenValue& v : context.answer_values)
            if (v.symbol == w.text) {
                by_symbol = &v;
                break;
            }
        if (by_symbol) break;
        if (context.inputs.end() !=
            std::find_if(context.inputs.begin(), context.inputs.end(),
                         [&](const ScreenInput& in) { return in.symbol == w.text; }))
            break;  // the word names an input exactly: the input answers below
        // `count` takes in matching values and matching inputs alike, while `only` is set by
        // values alone. So `count == 1 && only` means one value and no input: "r1" finds the value
        // "R1", but with an input "r1" or "R1" beside it the word decides nothing.
        std::size_t count = 0;
        const ScreenValue* only = nullptr;
        for (const ScreenValue& v : context.answer_values)
            if (utf8::count(v.symbol) > 1 && lower_text(v.symbol) == w.lower) {
                only = &v;
                ++count;
            }
        for (const ScreenInput& in : context.inputs)
            if (lower_text(in.symbol) == w.lower) ++count;
        if (count == 1 && only) {
            by_symbol = only;
            break;
        }
    }
    // A symbol among other words names its value only when those words fit
    // it too: in "the damping ratio", "damping" is the symbol of the damping
    // case, but "ratio" belongs to zeta's meaning.
    if (by_symbol) {
        // The symbol's own stem is let through, as it need not occur in the meaning. A question
        // made of the symbol alone therefore keeps its match, and any other stem must be found in
        // the meaning.
        std::vector<std::string> meaning = text_stems(by_symbol->meaning);
        std::string own = word_stem(by_symbol->symbol);
        for (const std::string& stem : stems)
            if (stem != own && !contains(meaning, stem)) {
                by_symbol = nullptr;
                break;
            }
    }
    // `by_all` holds the values whose meaning contains every asked stem, `by_equal` those whose
    // stems are the same list in the same order. With the meanings "current" and "peak current",
    // asking for "current" puts both in `by_all` but only the first in `by_equal`, so the exact
    // one is chosen without a question back.
    std::vector<const ScreenValue*> by_all, by_equal;
    for (const ScreenValue& v : context.answer_values) {
        std::vector<std::string> meaning = text_stems(v.meaning);
        if (!stems.empty() && includes_all(meaning, stems)) by_all.push_back(&v);
        if (meaning == stems) by_equal.push_back(&v);
    }
    const ScreenValue* chosen = nullptr;
    // A symbol match outranks a single match by meaning. Several partial matches without one exact
    // match lead to a question that lists them with their symbols, so that the user can answer by
    // symbol.
    if (by_all.size() == 1) {
        chosen = by_symbol ? by_symbol : by_all[0];
    } else if (by_equal.size() == 1) {
        chosen = by_symbol ? by_symbol : by_equal[0];
    } else if (by_all.size() >= 2) {
        std::vector<std::string> names;
        for (const ScreenValue* v : by_all) names.push_back(v->meaning + " (" + v->symbol + ")");
        return say("Which one: " + join_names(names) + "?");
    } else if (by_symbol) {
        chosen = by_symbol;
    }
    if (chosen) {
        if (refused)
            return say("There is no " + chosen->meaning + " now: " + context.answer_message);
        return say(describe_input(chosen->symbol, chosen->meaning, chosen->value, chosen->unit));
    }

    // A refused answer may hold no value to match, so the outputs are looked up in the
    // capability's description, to say which quantity is missing and why. When the path does not
    // split or has no record, the reader goes on to the inputs.
    if (refused && !stems.empty() && context.open_path)
        if (auto parts = split_model_path(*context.open_path))
            if (auto record = find_capability_record(parts->first, parts->second))
                for (const data::Output& out : record->outputs) {
                    std::string meaning = lower_text(out.meaning);
                    // Also accepts an output whose whole meaning is one word of the question, for
                    // when the comparison by stems does not find it.
                    bool named = std::any_of(subject.begin(), subject.end(),
                                             [&](const Word& w) { return w.lower == meaning; });
                    if (includes_all(text_stems(out.meaning), stems) || named)
                        return say("There is no " + out.meaning +
                                   " for these inputs: " + context.answer_message);
                }
    // Inputs come last, so a value of the answer wins when both fit the words. An exact input
    // symbol has already been kept from matching a value by ignoring case. A match that gives no
    // single index is left to the end and not answered.
    InputMatch m = match_input(context.inputs, subject);
    if (const auto* at = std::get_if<std::size_t>(&m)) {
        const ScreenInput& in = context.inputs[*at];
        return say(in.symbol + " (" + in.meaning + ") is set to " + in.value +
                   (in.unit.empty() ? std::string() : " " + in.unit) + ".");
    }
    return NotMine{};
}

// ---------------------------------------------------------------------------
// [choosing]
// ---------------------------------------------------------------------------

ReaderOutcome read_choose(std::span<const Word> words, const ScreenContext& context) {
    static constexpr SV kReading[] = {"reading",    "readings",    "closest",
                                      "suggestion", "alternative", "interpretation"};
    static constexpr SV kResult[] = {"hit",    "one",    "match",   "entry",
                                     "result", "option", "results", "capability"};
    static constexpr SV kVerbs[] = {"go",   "use",  "try",   "pick",   "open",
                                    "take", "show", "click", "choose", "select"};
    static constexpr SV kStrong[] = {"pick", "choose", "select"};
    static constexpr SV kOther[] = {"next", "other", "another", "alternative"};
    static constexpr SV kResultWord[] = {"results", "result"};

    // A word for a reading is enough by itself. Without one the clause needs either a strong verb
    // such as "choose", or a weak verb together with a noun for a result, so that "open 2" alone
    // is not taken as a choice.
    bool reading_path = has_any(words, kReading);
    if (!reading_path && !(has_any(words, kVerbs) && has_any(words, kResult)) &&
        !has_any(words, kStrong))
        return NotMine{};
    std::uint64_t s = context.search_results.size();
    std::uint64_t c = context.closest.size();
    if (!reading_path) {
        // With neither results nor close readings there is nothing to choose from. Only a clause
        // that says "result" or "results" gets the hint to search; others stay free for another
        // reader.
        if (s == 0 && c == 0) {
            if (has_any(words, kResultWord))
                return Message{"there are no search results (search first)"};
            return NotMine{};
        }
        // Search results win over readings unless a reading was named, and this block always
        // returns. With 5 results "choose 2" gives Choose{2} and "choose 7" the message that there
        // are 5. Only when there are no results but some close readings does the code go on below.
        if (s > 0) {
            auto k = read_ordinal(words, s);
            if (!k) return NotMine{};
            if (*k >= 1 && *k <= s) return one(action::kind::Choose{*k});
            return Message{"there are " + std::to_string(s) + " search results, not " +
                           std::to_string(*k)};
        }
    }
    // The closest readings take precedence; the other readings are used only when there are none.
    // The number chosen below counts within whichever list was taken, from 1.
    const std::vector<std::string>& list = c > 0 ? context.closest : context.other_readings;
    std::uint64_t m = list.size();
    if (m == 0) return Message{"no other reading is on screen (ask a question first)"};
    std::uint64_t k = 0;
    if (has_any(words, kOther)) {
        // "another reading" without a number means the first of the list, whereas a plain
        // "reading" without a number is answered with the names to pick from.
        k = read_ordinal(words, m).value_or(1);
    } else {
        auto named = read_ordinal(words, m);
        if (!named) {
            std::string names;
            for (std::size_t i = 0; i < list.size(); ++i) names += (i ? "; " : "") + list[i];
            return Message{"which reading: " + names};
        }
        k = *named;
    }
    // The range is checked here, after both ways of getting a number, because a typed number can
    // be 0 or beyond the end of the list.
    if (k == 0 || k > m)
        return Message{"there are " + std::to_string(m) + " other readings, not " +
                       std::to_string(k)};
    return one(action::kind::OpenReading{action::ByNumber{k}});
}

// ---------------------------------------------------------------------------
// [opening]
// ---------------------------------------------------------------------------

namespace {

// True when the capability of a result of the built-in model has an input
// for each of the symbols (letter case aside).
bool has_inputs(const search::SearchResult& r, std::span<const std::string> symbols) {
    // Inputs are known only for capabilities of the built-in model, so a result of another model
    // counts as not having them. An empty list of symbols would give true, which is why read_open
    // tests for symbols before it calls this.
    if (r.model != data::kCatalogModelId) return false;
    auto form_of = data::find_capability(r.key);
    if (!form_of) return false;
    return std::all_of(symbols.begin(), symbols.end(), [&](const std::string& s) {
        return std::any_of(form_of->inputs.begin(), form_of->inputs.end(),
                           [&](const data::InputField& f) {
                               return utf8::ascii_equal_ignoring_case(f.symbol, s);
                           });
    });
}

// Dashes and underscores become blanks, so a model id written "two-body" equals the typed "two
// body". Unlike name_form this keeps the blanks, so the words must be divided alike.
std::string comparison_form(SV text) {
    std::string s = lower_text(text);
    for (char& ch : s)
        if (ch == '-' || ch == '_') ch = ' ';
    return s;
}

// A name as it is compared: its letters and digits, lower-case, every blank
// and mark left out ("Newton's law of cooling: temperature at a time" is
// "newtonslawofcoolingtemperatureatatime"), so that the words a sentence is
// cut into ("2x2" becomes "2", "x", "2") and the marks typed between them
// do not matter.
std::string name_form(SV text) {
    const std::string lower = lower_text(text);
    std::string out;
    std::size_t i = 0;
    while (i < lower.size()) {
        const std::size_t at = i;
        // utf8::next moves `i` past the character that starts at `at`, so the bytes from `at` to
        // `i` are copied together and a letter of several bytes stays whole.
        if (is_alnum_char(utf8::next(lower, i))) out.append(lower, at, i - at);
    }
    return out;
}

// Shared by read_open and open_name_words, so that both cut the same words off the front of a
// sentence. Changing it, or the leading words below, shifts where a name is taken to begin in
// both.
constexpr SV kOpenVerbs[] = {"open up",  "open",  "go to",  "take me to",  "show me",   "show",
                             "bring up", "load",  "launch", "navigate to", "switch to", "i want",
                             "jump to",  "start", "use",    "pull up",     "display"};
constexpr SV kOpenLeading[] = {"a", "an", "up", "my", "the"};

// A capability of the catalog by its whole name or key, as name_form gives
// both, and the longest such form.
struct NamedCapability {
    std::string model, key;
};
struct CapabilityNames {
    std::vector<std::pair<std::string, NamedCapability>> forms;  // (name form, capability)
    std::size_t longest = 0;
};

// Built at the first call and kept unchanged until the program ends, so pointers into it stay
// valid and the catalog is not turned into forms again for each word that open_name_words tries.
const CapabilityNames& capability_names() {
    static const CapabilityNames names = [] {
        CapabilityNames out;
        for (const data::IndexModel& model : data::read_catalog())
            for (const data::IndexTopic& topic : model.topics)
                for (const data::IndexCap& cap : topic.caps)
                    for (SV text : {SV(cap.name), SV(cap.key)}) {
                        std::string form = name_form(text);
                        // An empty form is left out, so that a target of marks alone, whose form
                        // is empty too, cannot match a capability.
                        if (form.empty()) continue;
                        out.longest = std::max(out.longest, form.size());
                        out.forms.emplace_back(std::move(form), NamedCapability{model.id, cap.key});
                    }
        return out;
    }();
    return names;
}

// Gives a pointer into the table of capability_names, or null when nothing matches. If two
// capabilities share a form, the one listed first in the catalog is returned.
const NamedCapability* capability_by_name(SV form) {
    for (const auto& [name, cap] : capability_names().forms)
        if (name == form) return &cap;
    return nullptr;
}

// The number of words at the start that are leading words.
std::size_t leading_words(std::span<const Word> words) {
    std::size_t lead = 0;
    while (lead < words.size() && is_one_of(words[lead].lower, kOpenLeading)) ++lead;
    return lead;
}

}  // namespace

// Tries the surest reading first: a model's name, then a capability's whole name or key, then a
// search whose results are thinned out by the typed words and by the inputs that later clauses
// set. If several remain, it asks back or shows the search, depending on whether more clauses
// follow.
ReaderOutcome read_open(std::span<const Word> words, std::span<const std::string> later_symbols,
                        bool later_clauses) {
    static constexpr SV kFiller[] = {"capability", "calculator", "page", "one",
                                     "model",      "tool",       "app",  "screen",
                                     "please",     "section",    "topic"};
    static constexpr SV kEnlarge[] = {"zoom",    "bigger",   "larger",
                                      "smaller", "enlarged", "fullscreen"};

    std::size_t covered = covered_words(words, kOpenVerbs);
    if (covered == 0) return NotMine{};
    Words target;
    for (const Word& w : words.subspan(covered))
        if (w.lower != "?") target.push_back(w);
    // Articles go only from the front; inside a name they stay, as in "temperature at a time".
    target.erase(target.begin(),
                 target.begin() + static_cast<std::ptrdiff_t>(leading_words(target)));
    // A name that holds a filler word ("Exponential model through two
    // measurements") is whole before the fillers go.
    const NamedCapability* whole = capability_by_name(name_form(join_typed_words(target)));
    // A clause that held nothing but fillers, such as "open the page", is empty after this and is
    // not taken as an opening.
    std::erase_if(target, [](const Word& w) { return is_one_of(w.lower, kFiller); });
    if (target.empty()) return NotMine{};
    std::string target_text = join_typed_words(target);
    std::string form = comparison_form(target_text);

    // An Open step without a key opens the model itself. This comes before the test for enlarging
    // words, so a model whose name holds one can still be opened.
    for (const data::IndexModel& model : data::read_catalog())
        if (comparison_form(model.display) == form || comparison_form(model.id) == form)
            return one(action::kind::Open{model.id, std::nullopt});
    // Such words speak of the size of a figure, so the clause is left for the figure reader
    // instead of being searched as a capability name.
    if (has_any(words, kEnlarge)) return NotMine{};
    // A capability by its whole name or key, as the navigation lists it
    // ("open newton's law of cooling: temperature at a time"), is opened
    // without a search, however many others share its words.
    if (whole == nullptr) whole = capability_by_name(name_form(target_text));
    if (whole != nullptr) return one(action::kind::Open{whole->model, whole->key});

    // The stems of each word's runs of letters and digits: split at "-" as
    // words are, and also at an apostrophe, so that "euler's method" finds
    // the capability named "Euler's method" (whose name splits the same way).
    std::vector<std::string> query;
    for (const Word& w : target)
        for (std::string& stem : text_stems(w.lower)) query.push_back(std::move(stem));

    std::string no_match = "no capability matches \"" + target_text + "\" (try search)";
    std::vector<search::SearchResult> results =
        search::search_capabilities(target_text, search::kOpenLimit);
    std::vector<const search::SearchResult*> surviving;
    for (const search::SearchResult& r : results) {
        // The typed words may match the name, key, topic or model of a result, and for the
        // built-in search model its keywords as well, so a hit found through a keyword is not
        // thrown out below.
        std::string text = r.name + " " + r.key + " " + r.topic + " " + r.model_display;
        if (r.model == search::kModelId)
            for (const std::string& k : search::capability_keywords(r.key)) text += " " + k;
        std::vector<std::string> stems = text_stems(text);
        std::size_t count = static_cast<std::size_t>(std::count_if(
            query.begin(), query.end(), [&](const std::string& q) { return contains(stems, q); }));
        // At least two thirds of the typed stems must occur, in whole numbers: 1 of 1, 2 of 2, 2
        // of 3, 3 of 4. With four stems, 2 * 3 = 6 is less than 4 * 2 = 8 and fails, while 3 * 3 =
        // 9 passes.
        if (count * 3 >= query.size() * 2) surviving.push_back(&r);
    }
    if (surviving.empty()) return Message{no_match};

    std::vector<const search::SearchResult*> candidates;
    if (!later_symbols.empty())
        for (const search::SearchResult* r : surviving)
            if (has_inputs(*r, later_symbols)) candidates.push_back(r);
    // True only when the later symbols told some results apart. If none of the survivors has the
    // inputs, or every one has them, the symbols say nothing about which is meant, and the full
    // list is used.
    bool filtered = !candidates.empty() && candidates.size() < surviving.size();
    if (candidates.empty()) candidates = surviving;

    auto open = [](const search::SearchResult& r) {
        return one(action::kind::Open{r.model, r.key});
    };
    if (candidates.size() == 1) return open(*candidates[0]);
    // Opens the first candidate when it leads clearly: with scores 10 and 7, 8 is more than 7 and
    // it opens; with 10 and 9, 8 is not more than 9 and the choice stays open.
    if (candidates[0]->score * 0.8f > candidates[1]->score) return open(*candidates[0]);
    if (filtered) return open(*candidates[0]);
    // Later clauses set inputs that the best capability has ("open the
    // logistic map and set r to 3.2"): open it, so that they can run.
    if (later_clauses && !later_symbols.empty() && has_inputs(*candidates[0], later_symbols))
        return open(*candidates[0]);
    std::string names;
    // At most four names are listed, to keep the message short; the search step below still
    // carries the whole target text.
    for (std::size_t i = 0; i < candidates.size() && i < 4; ++i)
        names += (i ? "; " : "") + candidates[i]->name;
    // Later clauses cannot set inputs of a capability that is not open yet.
    if (later_clauses)
        return Message{"Several capabilities match \"" + target_text + "\": " + names +
                       ". Say which one to open (\"open " + candidates[0]->name + "\")."};
    // As nothing else follows in the sentence, the search itself can run, and its numbered results
    // are what read_choose picks from when the user answers "choose 1".
    CommandPlan plan = one(action::kind::Search{target_text});
    plan.say = "Several capabilities match \"" + target_text + "\": " + names +
               ". The search shows them; say \"choose 1\" (or another number).";
    return plan;
}

// Gives how many words from the start of the sentence, verb and articles included, make up an
// opening with a whole capability name, or 0 when there is none. This shows how far the name
// reaches even when it holds commas, colons or words that would otherwise start a clause.
std::size_t open_name_words(std::span<const Word> words) {
    const std::size_t covered = covered_words(words, kOpenVerbs);
    if (covered == 0) return 0;
    const std::size_t start = covered + leading_words(words.subspan(covered));
    // The form of a run of words is their forms one after another; a word
    // of marks alone adds nothing, and belongs to the name when it closes it
    // (")"), but a comma or semicolon after a name separates clauses.
    std::string form;
    std::size_t longest = 0;
    for (std::size_t end = start; end < words.size(); ++end) {
        const std::string piece = name_form(words[end].text);
        if (piece.empty()) {
            // `longest == end` means that a name ended just before this mark. It cannot hold by
            // accident while `longest` is still 0, because at least one word is covered by the
            // verb and `end` starts after it.
            if (longest == end && words[end].lower != "," && words[end].lower != ";")
                longest = end + 1;
            continue;
        }
        form += piece;
        // The form only grows, so once it is longer than the longest known form no further word
        // can complete a name.
        if (form.size() > capability_names().longest) break;
        // The loop goes on after a match, since a longer name may begin with a shorter one; the
        // last match found is the longest.
        if (capability_by_name(form) != nullptr) longest = end + 1;
    }
    return longest;
}

// ---------------------------------------------------------------------------
// [search and solve-for]
// ---------------------------------------------------------------------------

ReaderOutcome read_search(std::span<const Word> words) {
    static constexpr SV kVerbs[] = {"search for",
                                    "search",
                                    "look for",
                                    "look up",
                                    "lookup",
                                    "find me",
                                    "search the app for",
                                    "is there",
                                    "are there",
                                    "where is",
                                    "where are",
                                    "show me capabilities for",
                                    "show me capabilities about",
                                    "find capabilities for",
                                    "find capabilities about",
                                    "capabilities for",
                                    "capabilities about",
                                    "find"};
    static constexpr SV kFiller[] = {
        "a",       "an",       "on",        "to",         "the",         "for",
        "any",     "some",     "with",      "about",      "stuff",       "things",
        "related", "anything", "something", "capability", "capabilities"};
    std::size_t covered = covered_words(words, kVerbs);
    if (covered == 0) return NotMine{};
    // A bare "find" is turned down, because read_solve_for takes the same verb for an input of the
    // open capability. "find me" and "find capabilities for" cover more words and are searched.
    // Reading `words[0]` is possible because a covered phrase means at least one word.
    if (words[0].lower == "find" && covered == 1) return NotMine{};
    Words rest;
    for (const Word& w : words.subspan(covered))
        if (w.lower != "?") rest.push_back(w);
    // Only leading fillers are skipped, so "search for something about the law of cooling"
    // searches for "law of cooling" with its inner "of" kept.
    std::size_t lead = 0;
    while (lead < rest.size() && is_one_of(rest[lead].lower, kFiller)) ++lead;
    return one(action::kind::Search{join_typed_words(std::span<const Word>(rest).subspan(lead))});
}

ReaderOutcome read_solve_for(std::span<const Word> words, const ScreenContext& context) {
    static constexpr SV kVerbs[] = {"solve for", "find", "calculate", "compute", "get", "work out"};
    std::size_t covered = covered_words(words, kVerbs);
    if (covered == 0) return NotMine{};
    std::span<const Word> rest = words.subspan(covered);
    if (rest.empty()) return NotMine{};
    // "find x = 3" or "compute 2 + 2" holds a value, so it does not ask to solve for an input.
    for (const Word& w : rest)
        if (is_number_text(w.lower) || w.lower == "=") return NotMine{};
    if (context.view != "capability") return NotMine{};
    InputMatch m = match_input(context.inputs, rest);
    // The step carries the input's own symbol, not the words typed, so "solve for the initial
    // speed" and the symbol itself lead to the same step.
    if (const auto* at = std::get_if<std::size_t>(&m))
        return one(action::kind::Find{context.inputs[*at].symbol});
    return NotMine{};
}

// ---------------------------------------------------------------------------
// [figure picker]
// ---------------------------------------------------------------------------

namespace {

constexpr SV kPickerFigureWords[] = {"plot",    "graph",   "chart",   "image",  "figure",
                                     "figures", "diagram", "picture", "drawing"};
// Narrower than the words above: only after these is a bare number read as the figure's number, as
// in "figure 2".
constexpr SV kNumberAfter[] = {"plot", "graph", "chart", "figure"};
// Words that say what to do, or that a figure is meant, but not which one. They are taken out
// before the rest is compared with the titles; otherwise "enlarge" would have to occur in a title.
constexpr SV kCommandWords[] = {
    "figure",  "figures", "graph",      "plot",    "chart",    "diagram",    "picture", "image",
    "drawing", "show",    "me",         "bigger",  "larger",   "enlarge",    "zoom",    "into",
    "full",    "screen",  "fullscreen", "make",    "view",     "open",       "see",     "blow",
    "up",      "expand",  "maximize",   "magnify", "take",     "screenshot", "big",     "large",
    "please",  "let",     "look",       "closer",  "close",    "at",         "the",     "a",
    "of",      "on",      "in",         "larger",  "enlarged", "display",    "versus",  "vs"};
static_assert(std::size(kCommandWords) == 48);

std::string figures_not(std::size_t n, std::uint64_t k) {
    return "there are " + std::to_string(n) + " figures, not " + std::to_string(k);
}

}  // namespace

// Looks for a number first and only then for words of a title. The context is changeable because
// the titles are computed on demand and kept in it; a failure of that computation is handed on as
// the message.
FigureRef read_figure_ref(std::span<const Word> words, ScreenContext& context) {
    if (has_any(words, kPickerFigureWords)) {
        // The titles must be there before a number is read, since their count is the upper limit
        // it is checked against.
        if (auto failed = open_capability_figure_titles(context)) return Message{*failed};
        std::size_t n = context.figure_titles.size();
        if (auto k = read_ordinal(words, n)) {
            if (*k >= 1 && *k <= n) return FigureNumber{*k};
            return Message{figures_not(n, *k)};
        }
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (!is_one_of(words[i].lower, kNumberAfter)) continue;
            if (i + 1 < words.size()) {
                SV next = words[i + 1].lower;
                if (!next.empty() && next[0] == '+') next.remove_prefix(1);
                bool digits = !next.empty() && next.find_first_not_of("0123456789") == SV::npos;
                // At most 19 digits, because the largest such number, 9999999999999999999, still
                // fits in 64 bits, while one of 20 digits could make std::stoull throw. Longer
                // runs of digits are not read as a figure number.
                if (digits && next.size() <= 19) {
                    std::uint64_t v = std::stoull(std::string(next));
                    if (v >= 1 && v <= n) return FigureNumber{v};
                    return Message{figures_not(n, v)};
                }
            }
            // Only the first of these nouns is looked at, whether or not a number follows it.
            break;
        }
    }
    // Needed for clauses without a figure word, which skipped the block above. After that block it
    // costs nothing, as the titles are computed at most once per loaded capability.
    if (auto failed = open_capability_figure_titles(context)) return Message{*failed};
    std::vector<std::string> content;
    for (const Word& w : words) {
        if (is_one_of(w.lower, kCommandWords)) continue;
        if (is_stop_word(w.lower)) continue;
        std::string stem = word_stem(w.lower);
        if (!stem.empty()) content.push_back(std::move(stem));
    }
    // Without this return an empty `content` would fit every title.
    if (content.empty() || context.figure_titles.empty()) return NoFigure{};
    struct Fit {
        std::uint64_t number;
        std::size_t stems;
    };
    std::vector<Fit> fits;
    for (std::size_t i = 0; i < context.figure_titles.size(); ++i) {
        std::vector<std::string> stems = text_stems(context.figure_titles[i]);
        // Figure numbers count from 1, so the title at index 0 becomes figure 1.
        if (includes_all(stems, content)) fits.push_back(Fit{i + 1, stems.size()});
    }
    // The title with the fewest stems comes first, as it has the least beside the words asked for:
    // if titles of 2 and 5 stems both fit, the one of 2 is taken. With two equal lowest counts the
    // words do not decide, and the user is shown the titles.
    std::stable_sort(fits.begin(), fits.end(),
                     [](const Fit& a, const Fit& b) { return a.stems < b.stems; });
    if (fits.empty()) return NoFigure{};
    if (fits.size() >= 2 && fits[0].stems == fits[1].stems) {
        std::string all;
        for (std::size_t i = 0; i < context.figure_titles.size(); ++i)
            all += (i ? "; " : "") + context.figure_titles[i];
        return Message{"more than one figure fits: " + all};
    }
    return FigureNumber{fits[0].number};
}

// ---------------------------------------------------------------------------
// [figure view]
// ---------------------------------------------------------------------------

bool mentions_figures(std::span<const Word> words) {
    // Plurals only: a clause about the figures as a group leads to their tab, not to one figure.
    static constexpr SV kPlural[] = {"plots", "graphs", "figures"};
    return has_any(words, kPlural);
}

// Handles stepping to the next or previous figure first, then decides whether the clause is about
// a figure at all, and only then asks read_figure_ref which one. That order keeps the titles from
// being computed for sentences that belong to another reader.
ReaderOutcome read_figure_view(std::span<const Word> words, ScreenContext& context) {
    static constexpr SV kNext[] = {"next", "following", "forward"};
    static constexpr SV kPrevious[] = {"prev",    "back",     "before",
                                       "earlier", "previous", "preceding"};
    static constexpr SV kFigure[] = {"one",   "plot",   "graph",   "chart",
                                     "image", "figure", "picture", "diagram"};
    static constexpr SV kBlockers[] = {"reading", "result", "home", "page"};
    static constexpr SV kEnlarge[] = {"big",     "zoom",     "large",     "bigger",
                                      "larger",  "expand",   "closer",    "enlarge",
                                      "magnify", "maximize", "fullscreen"};
    static constexpr SV kLook[] = {"go", "see", "show", "open", "view", "look", "display"};
    static constexpr SV kNotFigure[] = {"window", "font", "text"};
    static constexpr SV kPointing[] = {"it", "this", "that"};

    bool next = has_any(words, kNext), previous = has_any(words, kPrevious);
    bool figure = has_any(words, kFigure);
    bool enlarge = has_any(words, kEnlarge) || phrase_position(words, "full screen") ||
                   phrase_position(words, "blow up") || phrase_position(words, "close up");
    // Exactly one direction must be named. A short clause such as "next" or "go back" is enough, a
    // longer one needs a figure word, and the blockers leave "next reading" or "back home" to
    // others.
    if (next != previous && (words.size() < 3 || figure) && !has_any(words, kBlockers)) {
        if (auto failed = open_capability_figure_titles(context)) return Message{*failed};
        if (context.figure_titles.empty()) return Message{"there is no figure on screen"};
        if (next) return one(action::kind::NextFigure{});
        return one(action::kind::PreviousFigure{});
    }
    bool about_figure = false;
    if (has_any(words, kLook) && (figure || enlarge || mentions_figures(words)))
        about_figure = true;
    if (!about_figure) {
        if (enlarge)
            about_figure = true;
        else if (figure && read_ordinal(words, 99))
            about_figure = true;
        else
            return NotMine{};
    }
    // "make the text bigger" asks to enlarge something, but not a figure.
    if (has_any(words, kNotFigure)) return NotMine{};
    FigureRef ref = read_figure_ref(words, context);
    if (const auto* msg = std::get_if<Message>(&ref)) return *msg;
    const auto* named = std::get_if<FigureNumber>(&ref);
    // A sentence that clearly means a figure gets an explanation; one that only held a verb such
    // as "zoom" stays free for another reader.
    if (context.view != "capability") {
        if (figure || named)
            return Message{"there is no figure on screen (open a capability first)"};
        return NotMine{};
    }
    if (context.figure_titles.empty()) {
        if (figure || enlarge)
            return Message{"there is no figure on screen now (the answer has none)"};
        return NotMine{};
    }
    std::uint64_t n = 0;
    if (named) {
        // No figure was named, so the one in view is meant: the enlarged figure, else the current
        // one, else the first. "make it bigger" with figure 3 current and none enlarged gives 3. A
        // longer clause with neither a figure word nor "it", "this" or "that" is too vague for
        // this.
        n = named->number;
    } else if (figure || (enlarge && (has_any(words, kPointing) || words.size() < 4))) {
        n = context.enlarged_figure  ? *context.enlarged_figure
            : context.current_figure ? *context.current_figure
                                     : 1;
    } else if (mentions_figures(words)) {
        // Reached by "show the graphs", as kFigure holds no plurals and so `figure` is false
        // there.
        return one(action::kind::Tab{action::TabPart::Figures});
    } else {
        return NotMine{};
    }
    // Where figures are shown one at a time, "show figure 2" just moves to it. An enlarging word,
    // or a view that does not show them singly, gives the enlarged figure instead.
    if (!enlarge && context.one_at_a_time)
        return one(action::kind::ShowFigure{action::ByNumber{n}});
    return one(action::kind::Enlarge{action::ByNumber{n}});
}

}  // namespace intent
