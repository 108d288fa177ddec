// Value placement of lists and choices: the lists written in a question
// (bracketed lists and runs of three or more numbers), their placement on
// the list inputs by the words around them or in order, and choice inputs
// set from the choice phrases the question contains.
#include <algorithm>

#include "ask/ask_place.h"
#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

namespace {

constexpr float kListMargin = 1.25f;
constexpr std::size_t kMaxRun = 2000;

bool fits_list(const json::Value& list, pack::InputType type) {
    std::size_t depth = list.is_array() ? list_depth(list) : 0;
    if (type == pack::InputType::Vector) return depth == 1;
    return (type == pack::InputType::Matrix || type == pack::InputType::Edges) && depth == 2;
}

// A list written in the question: its first token and its JSON array.
struct ListCandidate {
    std::size_t position = 0;
    json::Value value;
};

std::vector<ListCandidate> find_written_lists(PlaceState& s) {
    std::span<const Token> tokens = s.tokens();
    const std::size_t n = tokens.size();
    bool has_list_input =
        std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                    [](const pack::InputSpec& in) { return is_list_type(in.input_type()); });
    std::size_t pairs = 0;
    for (const Token& t : tokens)
        if (t.kind == TokenKind::List && t.text.starts_with("(")) ++pairs;

    std::vector<ListCandidate> out;
    for (std::size_t t = 0; t < n; ++t) {
        const Token& tok = tokens[t];
        if (s.used[t]) continue;
        if (tok.kind == TokenKind::List) {
            if (tok.text.starts_with("(") && pairs >= 2)
                s.reading.doubts.push_back({DoubtKind::PairsUnread});
            if (auto list = read_number_list(tok.text)) {
                out.push_back({t, std::move(*list)});
            } else {
                s.reading.doubts.push_back({DoubtKind::ListNotNumbers});
            }
            s.used[t] = true;
            continue;
        }
        if (tok.kind != TokenKind::Number || !has_list_input) continue;
        std::vector<std::size_t> run{t};
        // Numbers separated by blanks alone ("grid 0 1 2 1 0") are a list
        // too; one list does not mix the two ways.
        std::optional<bool> blanks;
        for (;;) {
            std::size_t j = run.back() + 1;
            const bool comma = j < n && tokens[j].text == ",";
            if (comma) ++j;
            const bool and_word =
                j < n && tokens[j].kind == TokenKind::Word && tokens[j].lower == "and";
            if (and_word) ++j;
            const bool blank = !comma && !and_word && j < n &&
                               tokens[j].kind == TokenKind::Number && tokens[j].space_before;
            if (!comma && !and_word && !blank) break;
            if (blanks && *blanks != blank) break;
            blanks = blank;
            if (and_word && j + 1 < n && tokens[j + 1].text == ",") break;
            if (j >= n || tokens[j].kind != TokenKind::Number || s.used[j]) break;
            if (run.size() >= kMaxRun) break;
            // "u = 0,3,5,3,0, 1 step": a number that counts steps ends the list.
            if (run.size() >= 3 && names_a_count(s, tokens, j + 1, 1)) break;
            run.push_back(j);
            if (and_word) break;
        }
        if (run.size() < 3) continue;
        json::Value values = json::Value::array();
        for (std::size_t k : run) {
            values.push_back(json_number(tokens[k].value));
            s.used[k] = true;
        }
        out.push_back({t, std::move(values)});
        t = run.back();  // the run is read
    }
    return out;
}

// Two or more lists placed by the words around them; true when every list
// went to an input.
bool place_lists_by_words(PlaceState& s, std::vector<ListCandidate>& lists,
                          std::span<const pack::InputSpec* const> open) {
    if (lists.size() < 2 || open.size() < 2) return false;
    ScoreRows scores(lists.size(), std::vector<float>(open.size(), 0.0f));
    bool any = false;
    for (std::size_t r = 0; r < lists.size(); ++r) {
        std::vector<ContextWord> context = context_words(s.tokens(), lists[r].position, 0);
        for (std::size_t c = 0; c < open.size(); ++c) {
            if (!fits_list(lists[r].value, open[c]->input_type())) continue;
            scores[r][c] = context_score(context, input_words(*open[c]), s.index.idf);
            any = any || scores[r][c] > 0.0f;
        }
    }
    Assignment a = assign_by_margin(scores, kListMargin);
    if (!a.rows_left.empty() || a.pairs.size() < lists.size()) {
        if (any) s.reading.doubts.push_back({DoubtKind::ListsUnclear});
        return false;
    }
    for (const auto& [r, c] : a.pairs)
        s.placed.insert_or_assign(open[c]->symbol,
                                  engine::InputValue::json(std::move(lists[r].value)));
    return true;
}

// The lists go to the open list inputs in order, an optional input that
// does not fit passed over.
void place_lists_in_order(PlaceState& s, std::vector<ListCandidate>& lists,
                          std::span<const pack::InputSpec* const> open) {
    std::size_t cursor = 0;
    for (ListCandidate& list : lists) {
        while (cursor < open.size() && !open[cursor]->required &&
               !fits_list(list.value, open[cursor]->input_type()))
            ++cursor;
        if (cursor < open.size() && fits_list(list.value, open[cursor]->input_type())) {
            s.placed.insert_or_assign(open[cursor]->symbol,
                                      engine::InputValue::json(std::move(list.value)));
            ++cursor;
        } else {
            ++s.reading.unread;
        }
    }
}

// How many times the phrase is a run of the words (0 for an empty phrase).
std::size_t phrase_count(std::span<const std::string> phrase, std::span<const std::string> words) {
    if (phrase.empty() || phrase.size() > words.size()) return 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i + phrase.size() <= words.size(); ++i)
        if (std::equal(phrase.begin(), phrase.end(), words.subspan(i).begin())) ++n;
    return n;
}

// A written choice that is only ever written as part of a longer written
// choice ("euler" inside "backward euler") is not a choice of its own.
void drop_choices_inside_longer(std::vector<const std::string*>& written,
                                std::span<const std::string> words) {
    std::vector<const std::string*> kept;
    for (const std::string* shorter : written) {
        std::vector<std::string> sw = text_words(*shorter);
        bool inside = std::any_of(written.begin(), written.end(), [&](const std::string* longer) {
            std::vector<std::string> lw = text_words(*longer);
            return lw.size() > sw.size() && phrase_count(sw, lw) > 0 &&
                   phrase_count(sw, words) <= phrase_count(lw, words) * phrase_count(sw, lw);
        });
        if (!inside) kept.push_back(shorter);
    }
    written = std::move(kept);
}

}  // namespace

void place_lists(PlaceState& s) {
    std::vector<ListCandidate> lists = find_written_lists(s);
    // The lists placed by their words and in order share one list of the open
    // list inputs.
    const std::vector<const pack::InputSpec*> open =
        open_inputs(s.procedure.inputs, s.placed, is_list_type);
    if (!place_lists_by_words(s, lists, open)) place_lists_in_order(s, lists, open);
}

void place_choices(PlaceState& s) {
    const std::vector<std::string> ql = token_words(s.tokens());
    std::vector<std::string> qn;
    for (const std::string& w : ql) qn.push_back(normalize_word(w));
    // The question's words as declared names are written, for the names the
    // model declares for choice values.
    const std::vector<std::string> words = phrase_of(text::join(ql, " "));
    for (const pack::InputSpec* in : open_inputs(s.procedure.inputs, s.placed, is_choice_type)) {
        std::vector<const std::string*> written;
        // A name of several words the model declares for a value goes before
        // a value's own text inside it ("improved Euler" is heun, not euler).
        auto named = [&](const std::string& choice, std::size_t least) {
            if (const std::vector<Phrase>* names = choice_names_of(s.index.declared, choice))
                for (const Phrase& name : *names)
                    if (name.size() >= least && occurs_in(name, words)) return true;
            return false;
        };
        // The choices the first way that finds any finds, in declaration order.
        auto pick = [&](auto found) {
            if (written.empty())
                for (const std::string& choice : in->choices)
                    if (found(choice)) written.push_back(&choice);
        };
        pick([&](const std::string& choice) { return named(choice, 2); });
        if (written.size() != 1) written.clear();
        pick([&](const std::string& choice) { return occurs_in(text_words(choice), ql); });
        // Every choice found in the normalised words.
        pick([&](const std::string& choice) {
            return find_phrase_in_words(std::span<const std::string>(&choice, 1), qn).has_value();
        });
        // A name of one word ("Runge-Kutta" for rk4).
        pick([&](const std::string& choice) { return named(choice, 1); });
        if (written.size() > 1) drop_choices_inside_longer(written, ql);
        if (written.size() == 1) {
            s.placed.insert_or_assign(in->symbol, engine::InputValue::str(*written[0]));
        } else if (written.size() > 1) {
            s.reading.doubts.push_back({DoubtKind::SeveralValues, in->symbol});
        }
    }
}

}  // namespace ask
