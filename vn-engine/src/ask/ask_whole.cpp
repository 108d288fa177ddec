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

// The question's words, normalised; a hyphenated word also by its pieces.
WordSet whole_question_words(std::span<const Token> tokens) {
    WordSet out;
    for (const std::string& w : token_words(tokens)) out.insert(normalize_word(w));
    for (const Token& t : tokens) {
        if (t.kind != TokenKind::Word) continue;
        std::string w = without_apostrophes(t.lower);
        out.insert(normalize_word(w));
        if (w.find('-') == std::string::npos) continue;
        for (std::string_view piece : hyphen_pieces(w))
            if (!piece.empty()) out.insert(normalize_word(piece));
    }
    return out;
}

// Every stated value placed, nothing needed, and only doubts about words.
bool placed_everything(const Reading& r) {
    return r.unread == 0 && r.needs.empty() && !r.inputs.empty() &&
           std::all_of(r.doubts.begin(), r.doubts.end(), [](const Doubt& d) {
               return is_word_doubt(d) || is_wording_doubt(d) || is_unread_form_doubt(d);
           });
}

// How well a reading fits the whole question: the words of its capability's
// name the question says, whether the question's words name its result, and
// the said words per thousand name words.
struct NameFit {
    std::size_t said = 0;
    bool result_named = false;
    std::size_t share = 0;

    bool operator<(const NameFit& o) const {
        return std::tie(said, result_named, share) < std::tie(o.said, o.result_named, o.share);
    }
};

NameFit name_fit(const pack::Procedure& p, const Reading& r, const WordSet& question) {
    NameFit fit;
    std::vector<LabelWord> words = label_words(p.name);
    WordSet distinct;
    for (const LabelWord& l : words) distinct.insert(l.word);
    for (const std::string& w : distinct) fit.said += question.count(w);
    fit.result_named =
        r.target.has_value() && std::none_of(r.doubts.begin(), r.doubts.end(), [](const Doubt& d) {
            return d.kind == DoubtKind::NoResultNamed;
        });
    if (!distinct.empty()) fit.share = fit.said * 1000 / distinct.size();
    return fit;
}

// The first word of the loser's name (in label-word order) that the
// question does not say and the winner's name does not hold.
std::optional<std::string> unsaid_name_word(const pack::Procedure& loser,
                                            const pack::Procedure& winner,
                                            const WordSet& question) {
    WordSet theirs;
    for (LabelWord& l : label_words(winner.name)) theirs.insert(std::move(l.word));
    std::vector<LabelWord> own = label_words(loser.name);
    std::stable_sort(own.begin(), own.end(), label_word_before);
    for (const LabelWord& l : own)
        if (theirs.count(l.word) == 0 && question.count(l.word) == 0) return l.word;
    return std::nullopt;
}

// How many of a reading's numeric inputs take a value the question does not
// write as a number.
std::size_t unwritten_values(const Reading& r, std::span<const Token> tokens) {
    std::size_t out = 0;
    for (const engine::NamedInput& in : r.inputs) {
        std::optional<double> x;
        if (const double* d = std::get_if<double>(&in.value.v)) x = *d;
        if (const std::int64_t* n = std::get_if<std::int64_t>(&in.value.v))
            x = static_cast<double>(*n);
        if (!x) continue;
        const bool written = std::any_of(tokens.begin(), tokens.end(), [&](const Token& t) {
            return t.kind == TokenKind::Number &&
                   std::fabs(t.value - *x) <= 1e-12 * std::max(1.0, std::fabs(*x));
        });
        if (!written) ++out;
    }
    return out;
}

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

std::optional<std::size_t> prefer_whole_question(const engine::Engine& engine,
                                                 std::span<const Token> tokens,
                                                 std::vector<Reading>& readings) {
    if (readings.size() < 2) return std::nullopt;
    const float top = readings[0].score;
    const WordSet question = whole_question_words(tokens);
    struct Fitting {
        std::size_t position;
        const pack::Procedure* procedure;
        NameFit fit;
    };
    std::vector<Fitting> pool;
    // Only readings that read as much of the written mathematics as the best
    // of them are told apart by their names.
    const Reading* most = nullptr;
    for (const Reading& r : readings)
        if (placed_everything(r) && r.score * kSameQuantityMargin >= top &&
            (most == nullptr || compare_structure(record_of(r), record_of(*most)) > 0))
            most = &r;
    for (std::size_t k = 0; k < readings.size(); ++k) {
        const Reading& r = readings[k];
        if (!placed_everything(r) || r.score * kSameQuantityMargin < top) continue;
        if (most != nullptr && compare_structure(record_of(*most), record_of(r)) > 0) continue;
        const pack::Procedure* p = engine::find_procedure(engine.pack.procedures, r.key);
        if (p == nullptr) continue;
        pool.push_back({k, p, name_fit(*p, r, question)});
    }
    if (pool.empty()) return std::nullopt;
    const Fitting* best = &pool[0];
    for (const Fitting& f : pool)
        if (best->fit < f.fit) best = &f;
    // Of readings as fully named as the best one, the one whose inputs take
    // the question's numbers as written ("0.8N(1 - N/250)": r = 0.8, K = 250)
    // reads it more plainly than one that works its values out (p = -0.8,
    // q = -0.0032, n = 2).
    std::vector<std::size_t> unwritten;
    for (const Fitting& f : pool)
        unwritten.push_back(unwritten_values(readings[f.position], tokens));
    auto unwritten_of = [&](const Fitting& f) { return unwritten[&f - pool.data()]; };
    {
        const Fitting* plainest = best;
        bool alone = true;
        for (const Fitting& f : pool) {
            if (&f == plainest || f.fit.said != best->fit.said) continue;
            if (unwritten_of(f) < unwritten_of(*plainest)) {
                plainest = &f;
                alone = true;
            } else if (unwritten_of(f) == unwritten_of(*plainest)) {
                alone = false;
            }
        }
        if (alone) best = plainest;
    }
    // A reading as fully named as the best one whose own name word the
    // question does not say either ("linear" against "quadratic"): the words
    // tell the two apart no better than the reverse, so the best one keeps
    // that doubt too and neither is answered with confidence.
    for (const Fitting& f : pool) {
        if (&f == best || f.fit.said != best->fit.said) continue;
        if (unwritten_of(f) > unwritten_of(*best)) {
            // ... and the one that works its values out is no reading of its own.
            if (auto word = unsaid_name_word(*f.procedure, *best->procedure, question))
                readings[f.position].doubts.push_back(
                    {DoubtKind::SiblingUnsaid, *word, best->procedure->name});
            continue;
        }
        if (auto word = unsaid_name_word(*best->procedure, *f.procedure, question)) {
            readings[best->position].doubts.push_back(
                {DoubtKind::SiblingUnsaid, *word, f.procedure->name});
            return std::nullopt;
        }
    }
    if (best->position == 0) return std::nullopt;
    // Ahead of a best reading that left values unplaced or needs some, only
    // by the margin by which a complete reading is answered before it.
    if (!placed_everything(readings[0]) &&
        !(readings[best->position].score * kCompleteOverBetterMargin > top))
        return std::nullopt;
    for (const Fitting& f : pool) {
        if (&f == best || !(f.fit < best->fit)) continue;
        if (auto word = unsaid_name_word(*f.procedure, *best->procedure, question))
            readings[f.position].doubts.push_back(
                {DoubtKind::SiblingUnsaid, *word, best->procedure->name});
    }
    const std::size_t from = best->position;
    Reading chosen = std::move(readings[from]);
    readings.erase(readings.begin() + static_cast<std::ptrdiff_t>(from));
    chosen.score = std::max(chosen.score, top);
    readings.insert(readings.begin(), std::move(chosen));
    return from;
}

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
