// The wording tables of a pack ("terms") and the first phase of the formula
// reader: the question's words, the wording notes (wordings the reader does
// not read), the context tags the question's phrases and quantities set, and
// the stated quantities with their units and surrounding words.
#pragma once

#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask_context.h"
#include "ask/ask_result.h"
#include "base/json.h"
#include "capability/pack.h"
#include "capability/units.h"
#include "search/ask_tokens.h"

namespace ask {

struct ContextTerm {
    std::string phrase;
    std::string tag;
};

struct ImpliedTerm {
    std::string phrase;
    std::string kind;
    std::string role;    // "plain" when missing
    double value = 0.0;  // NaN when not a JSON number
    std::string unit;
};

// The seven tables; a missing member or one of another JSON type is empty.
struct WordingTables {
    std::vector<std::string> unsupported;
    std::vector<std::string> sign;
    std::vector<std::string> refine;
    std::vector<ContextTerm> context;
    std::vector<std::pair<std::string, std::string>> kind_tags;  // kind -> tag, in object order
    std::vector<std::string> role_default_tags;
    std::vector<ImpliedTerm> implied;
};

WordingTables read_wording_tables(const json::Value& terms);

// A number stated in the question: as typed (with its unit after a blank),
// the words around it and its unit's dimension (zero without a unit).
struct StatedQuantity {
    std::string text;
    std::vector<ContextWord> context;
    units::DimensionVector dimension;
};

struct Wording {
    std::vector<std::string> words;  // token_words of the question
    std::vector<Doubt> notes;        // wording notes, in the order they arise
    std::set<std::string> tags;      // context tags
    std::vector<StatedQuantity> quantities;
};

// The wording phase over the whole token list of a question.
Wording read_wording_phase(const pack::Pack& pack, const WordingTables& tables,
                           std::span<const Token> tokens);

// True when text_words of the phrase is a non-empty run of the words.
bool phrase_occurs(std::string_view phrase, std::span<const std::string> words);

}  // namespace ask
