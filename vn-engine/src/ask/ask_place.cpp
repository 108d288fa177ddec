// Value placement: the order of the steps, values given to a symbol, free
// numbers placed by unit kind and words, and the collection of the placed
// values into the reading.
#include "ask/ask_place.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "search/ask_values.h"
#include "search/ask_words.h"

namespace ask {

QuestionWords question_words(const SearchIndex& index, std::span<const Token> tokens) {
    QuestionWords q;
    q.tokens = tokens;
    for (const std::string& w : token_words(tokens)) q.words.insert(normalize_word(w));
    for (const std::string& name : index.input_names) q.input_symbols.insert(lower_text(name));
    return q;
}

PlaceState::PlaceState(const engine::Engine& e, const SearchIndex& ix, const pack::Procedure& p,
                       const QuestionWords& q)
    : engine(e), index(ix), procedure(p), question(q), used(q.tokens.size(), false) {
    reading.key = p.key;
}

const pack::KindSpec* dimensioned_kind(const pack::Pack& pack, std::string_view kind) {
    auto it = pack.kinds.find(std::string(kind));
    if (it == pack.kinds.end() || is_dimensionless(it->second.dim)) return nullptr;
    return &it->second;
}

float distinctive_threshold(const SearchIndex& index) {
    return std::log(static_cast<float>(index.entries.size()) / 15.0f + 1.0f);
}

std::vector<std::string> capabilities_with_same_inputs(const SearchIndex& index,
                                                       std::span<const pack::InputSpec> inputs) {
    InputSignature all = input_signature(inputs, false);
    all.emplace_back("*", "all");
    std::vector<std::string> out;
    for (const InputSignature& sig : {all, input_signature(inputs, true)}) {
        auto it = index.signatures.find(sig);
        if (it == index.signatures.end()) continue;
        for (const std::string& key : it->second)
            if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    }
    return out;
}

Reading place_values(const engine::Engine& engine, const SearchIndex& index,
                     const pack::Procedure& procedure, const QuestionWords& question) {
    PlaceState state(engine, index, procedure, question);
    place_by_symbol(state);
    std::vector<ListCandidate> lists = find_written_lists(state);
    // Steps 3 and 4 share one list of the open list inputs.
    std::vector<const pack::InputSpec*> open;
    std::size_t cursor = 0;
    while (const pack::InputSpec* in = next_open_list_input(procedure.inputs, cursor, state.placed))
        open.push_back(in);
    lists = place_lists_by_words(state, std::move(lists), open);
    place_lists_in_order(state, std::move(lists), open);
    place_numbers(state);
    place_choices(state);
    collect_inputs(state);
    check_target_qualifiers(state);
    check_foreign_words(state);
    check_sibling_words(state);
    check_asked_quantity(state);
    check_asked_words(state);
    check_result_words(state);
    return std::move(state.reading);
}

// ---- Step 1: values given to a symbol ------------------------------------------------------

namespace {

bool ends_value(const Token& t) {
    return t.text == "!" || t.text == "," || t.text == "." || t.text == ";" || t.text == "?" ||
           t.lower == "and";
}

bool is_pure(const std::optional<UnitReading>& unit) {
    return !unit || is_dimensionless(unit->unit.dim);
}

const pack::InputSpec* input_by_lower_symbol(const pack::Procedure& p, std::string_view lower) {
    for (const pack::InputSpec& in : p.inputs)
        if (lower_text(in.symbol) == lower) return &in;
    return nullptr;
}

}  // namespace

void place_by_symbol(PlaceState& s) {
    std::span<const Token> tokens = s.tokens();
    const std::size_t n = tokens.size();
    if (n < 3) return;
    for (std::size_t i = 0; i + 3 <= n; ++i) {
        const Token& name = tokens[i];
        const Token& sep = tokens[i + 1];
        if (name.kind != TokenKind::Word || (sep.text != "=" && sep.text != ":")) continue;
        const Token& v = tokens[i + 2];
        const pack::InputSpec* in = input_by_lower_symbol(s.procedure, name.lower);
        if (in == nullptr) {
            if (s.question.input_symbols.count(name.lower) != 0 &&
                (v.kind == TokenKind::Number || v.kind == TokenKind::List)) {
                s.used[i + 2] = true;
                ++s.reading.unread;
            }
            continue;
        }
        const pack::KindSpec* dim = dimensioned_kind(s.engine.pack, in->kind);
        std::optional<engine::InputValue> value;
        switch (v.kind) {
        case TokenKind::Word:
            if (in->type != "choice" && in->type != "text") break;
            if (i + 3 >= n || ends_value(tokens[i + 3])) {
                value = engine::InputValue::str(v.text);
            } else {
                s.reading.doubts.push_back(
                    in->symbol + " is written as an expression this reader does not read");
            }
            break;
        case TokenKind::Number: {
            if (!is_number_type(in->type)) break;
            std::optional<UnitReading> unit = read_unit_after_number(tokens, i + 2);
            if (dim != nullptr) {
                if (unit && same_dimension(unit->unit.dim, dim->dim)) {
                    for (std::size_t k = i + 3; k < i + 3 + unit->tokens_used && k < n; ++k)
                        s.used[k] = true;
                    value = engine::InputValue::str(v.text + " " + unit->text);
                } else {
                    s.reading.doubts.push_back(in->symbol + " needs a unit of its kind");
                }
            } else if (is_pure(unit)) {
                if (i + 3 < n && tokens[i + 3].text == "%") {
                    value = engine::InputValue::real(v.value / 100.0);
                    s.used[i + 3] = true;
                } else {
                    value = engine::InputValue::real(v.value);
                }
            } else {
                s.reading.doubts.push_back(in->symbol +
                                           " is a pure number, but a unit is written after it");
            }
            break;
        }
        case TokenKind::List:
            if (is_number_type(in->type)) break;
            if (auto list = read_number_list(v.text)) value = engine::InputValue::json(*list);
            break;
        case TokenKind::Punct:
            break;
        }
        if (!value) continue;
        if (s.placed.count(in->symbol) != 0)
            s.reading.doubts.push_back(in->symbol + " is given twice");
        s.placed.insert_or_assign(in->symbol, std::move(*value));
        s.used[i] = s.used[i + 1] = s.used[i + 2] = true;
    }
}

// ---- Step 5: free numbers ---------------------------------------------------------------------

namespace {

constexpr float kNumberMargin = 1.5f;

bool is_whole(double x) { return std::isfinite(x) && x == std::trunc(x); }

std::int64_t truncated(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (x <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(x));
}

// Every content word of the meaning is a collection word or shorter than 2
// characters: the input is "the value", nothing a context could name.
bool meaning_says_nothing(std::string_view meaning) {
    for (const std::string& w : content_words(meaning))
        if (!is_collection_word(w) && char_count(w) >= 2) return false;
    return true;
}

struct NumberRow {
    std::size_t position = 0;
    double x = 0.0;
    std::optional<UnitReading> unit;
    bool percentage = false;
    std::vector<ContextWord> context;
};

}  // namespace

void place_numbers(PlaceState& s) {
    std::span<const Token> tokens = s.tokens();
    const WordWeights& weights = s.index.idf;
    std::vector<NumberRow> rows;
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        if (tokens[p].kind != TokenKind::Number || s.used[p]) continue;
        if (p > 0 && tokens[p - 1].text == "^") continue;  // an exponent
        NumberRow r;
        r.position = p;
        r.x = tokens[p].value;
        r.unit = read_unit_after_number(tokens, p);
        r.percentage = p + 1 < tokens.size() && tokens[p + 1].text == "%";
        std::size_t span = r.percentage ? 1 : (r.unit ? r.unit->tokens_used : 0);
        r.context = context_words(tokens, p, span);
        rows.push_back(std::move(r));
    }
    std::vector<const pack::InputSpec*> open;
    std::vector<WordSet> words;
    std::size_t cursor = 0;
    while (const pack::InputSpec* in =
               next_open_number_input(s.procedure.inputs, cursor, s.placed)) {
        open.push_back(in);
        words.push_back(input_words(*in));
    }

    ScoreRows scores(rows.size(), std::vector<float>(open.size(), 0.0f));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const NumberRow& row = rows[r];
        for (std::size_t c = 0; c < open.size(); ++c) {
            const pack::KindSpec* dim = dimensioned_kind(s.engine.pack, open[c]->kind);
            bool fits = dim != nullptr ? row.unit && same_dimension(row.unit->unit.dim, dim->dim)
                                       : is_pure(row.unit);
            if (open[c]->type == "integer") fits = fits && is_whole(row.x) && !row.percentage;
            if (fits) scores[r][c] = context_score(row.context, words[c], weights);
        }
    }
    Assignment a = assign_by_margin(scores, kNumberMargin);

    // A lone number goes to the lone required input that no words describe.
    if (a.rows_left.size() == 1) {
        std::optional<std::size_t> column;
        std::size_t required = 0;
        for (std::size_t c : a.columns_left) {
            if (!open[c]->required) continue;
            ++required;
            column = c;
        }
        std::size_t r = a.rows_left[0];
        const NumberRow& row = rows[r];
        bool lone = required == 1;
        if (lone) {
            const pack::InputSpec& in = *open[*column];
            for (float v : scores[r]) lone = lone && v == 0.0f;
            lone = lone && dimensioned_kind(s.engine.pack, in.kind) == nullptr;
            if (in.type == "integer") lone = lone && is_whole(row.x);
            lone = lone && is_pure(row.unit) && meaning_says_nothing(in.meaning);
            for (const pack::OutputSpec& out : s.procedure.outputs) {
                if (!lone) break;
                lone = !(context_score(row.context, content_word_set(out.meaning), weights) > 0.0f);
            }
        }
        if (lone) {
            a.pairs.emplace_back(r, *column);
            a.rows_left.clear();
        }
    }

    for (const auto& [r, c] : a.pairs) {
        const NumberRow& row = rows[r];
        float own = context_score(row.context, words[c], weights);
        for (const pack::OutputSpec& out : s.procedure.outputs) {
            WordSet set = content_word_set(out.meaning);
            for (std::string& p : symbol_pieces(out.symbol)) set.insert(std::move(p));
            if (context_score(row.context, set, weights) > own) {
                s.reading.doubts.push_back("the words before " + tokens[row.position].text +
                                           " describe a result, not " + open[c]->symbol);
                break;
            }
        }
    }
    for (const auto& [r, c] : a.pairs) {
        const NumberRow& row = rows[r];
        const pack::InputSpec& in = *open[c];
        engine::InputValue value = engine::InputValue::real(row.x);
        if (dimensioned_kind(s.engine.pack, in.kind) != nullptr) {
            value = engine::InputValue::str(tokens[row.position].text + " " +
                                            (row.unit ? row.unit->text : std::string()));
        } else if (row.percentage && lower_text(in.meaning).find("percent") == std::string::npos) {
            value = engine::InputValue::real(row.x / 100.0);
        } else if (in.type == "integer") {
            value = engine::InputValue::integer(truncated(row.x));
        }
        s.placed.insert_or_assign(in.symbol, std::move(value));
    }
    s.reading.unread += a.rows_left.size();
}

// ---- Step 7: the reading's inputs and needs ----------------------------------------------------

void collect_inputs(PlaceState& s) {
    const float threshold = distinctive_threshold(s.index);
    for (const pack::InputSpec& in : s.procedure.inputs) {
        if (auto it = s.placed.find(in.symbol); it != s.placed.end()) {
            s.reading.inputs.push_back({in.symbol, std::move(it->second)});
            s.placed.erase(it);
            continue;
        }
        if (in.required) {
            s.reading.needs.push_back(in.symbol);
            continue;
        }
        if (in.type == "choice") continue;
        for (const std::string& w : content_words(in.meaning)) {
            if (is_collection_word(w) || s.question.words.count(w) == 0) continue;
            auto weight = s.index.idf.find(std::string_view(w));
            if (weight == s.index.idf.end() || !(weight->second >= threshold)) continue;
            s.reading.doubts.push_back("the question mentions '" + w + "' of the optional input " +
                                       in.symbol + ", which is not read");
            break;
        }
    }
}

}  // namespace ask
