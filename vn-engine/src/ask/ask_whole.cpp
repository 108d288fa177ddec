// The whole-question decisions: the best-fitting reading among those that
// placed everything, and questions about something outside the model.
#include "ask/ask_whole.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

#include "ask/ask_context.h"
#include "ask/ask_inputs.h"
#include "ask/ask_output.h"
#include "ask/ask_phrase.h"
#include "ask/ask_rank.h"
#include "ask/ask_read.h"
#include "search/ask_words.h"

namespace ask {

namespace {

// Mathematics written in the question: an "=" or "^", or a bracket opened
// right after a word ("sin(x)", "y(0)").
bool writes_mathematics(std::span<const Token> tokens) {
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.kind != TokenKind::Punct) continue;
        if (t.text == "=" || t.text == "^") return true;
        if (t.text == "(" && !t.space_before && k > 0 && tokens[k - 1].kind == TokenKind::Word)
            return true;
    }
    return false;
}

// The head word of the asked phrase when no capability knows it by any word,
// nor by a prefix or a typo of one.
bool asks_for_unknown_thing(const SearchIndex& index, std::span<const Token> tokens) {
    std::vector<std::string> asked;
    for (const std::string& w : asked_words(tokens)) {
        std::string n = normalize_word(w);
        if (!excluded_word(n) && !is_asking_verb(n)) asked.push_back(std::move(n));
    }
    std::string head;
    for (auto it = asked.rbegin(); it != asked.rend() && head.empty(); ++it)
        if (char_count(*it) >= 3) head = *it;
    // "what kind of damping": a kind of something is asked, no unknown thing.
    if (head.empty() || index.declared.is(WordClass::KindOf, head)) return false;
    return match_word(index.vocabulary, head, false).empty() && !declares_word(index, "", head);
}

}  // namespace

bool question_outside_model(const engine::Engine& /*engine*/, const SearchIndex& index,
                            std::span<const Token> tokens, std::span<const Token> core,
                            std::span<const Reading> readings, float best_cues) {
    if (readings.empty()) return false;
    const Reading& best = readings[0];
    const bool none_complete = std::none_of(readings.begin(), readings.end(),
                                            [](const Reading& r) { return r.complete(); });
    if (!none_complete) return false;
    if (best.inputs.empty()) {
        if (states_values(tokens)) return true;
        // Mathematics that the best capability's declarations do not read.
        if (writes_mathematics(tokens) && best.pieces == 0) return true;
    }
    // So is mathematics the best capability does not read while the question
    // says none of its cue phrases and words it does not mention ("the limit
    // of sin(x)/x"). Only a model that declares cue phrases says anything by
    // their absence.
    const bool uncued = !index.declared.empty() && best_cues <= 0.0f;
    // Values placed by their units and the words around them only, while the
    // question says none of the capability's cue phrases and writes none of
    // its equations, and the reading still needs inputs ("the navier-stokes
    // equations for water flowing at 3 m/s in a pipe of radius 2 cm"): the
    // numbers fit by chance, and the capability is only the nearest one. So
    // it is when more of the stated values stay unplaced than were placed
    // ("the exact equation (2xy + 3) dx + (x^2 - 1) dy = 0 with y(0) = 2":
    // only the condition fits).
    if (uncued && !best.inputs.empty() && !best.needs.empty() && best.equations == 0 &&
        (best.pieces == 0 || best.unread > best.inputs.size()))
        return true;
    const bool foreign_words =
        std::any_of(best.doubts.begin(), best.doubts.end(),
                    [](const Doubt& d) { return d.kind == DoubtKind::ForeignWord; });
    if (uncued && foreign_words && writes_mathematics(tokens) && best.pieces == 0) return true;
    // A capability offered for a question that names none of its results
    // and gives it no equation: when the question says none of its cue
    // phrases ("the inverse of the 2x2 matrix", "how far does the car
    // travel"), or asks about a thing it does not know while most of what it
    // needs is missing ("the Taylor series of cos(x)"), it is only the
    // nearest capability, not a reading of the question.
    if (best.has_doubt(DoubtKind::NoResultNamed) && best.pieces == 0 &&
        (uncued ||
         ((best.has_doubt(DoubtKind::AskedNotAWord) || best.has_doubt(DoubtKind::AskedNotGiven)) &&
          best.needs.size() > best.inputs.size())))
        return true;
    if (!mostly_foreign(index, best.key, core)) return false;
    if (asks_for_unknown_thing(index, tokens)) return true;
    return uncued && std::any_of(best.doubts.begin(), best.doubts.end(), [](const Doubt& d) {
               return d.kind == DoubtKind::AskedNotAWord || d.kind == DoubtKind::AskedNotGiven;
           });
}

}  // namespace ask
