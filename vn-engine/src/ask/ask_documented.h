// Documented questions: when a typed question has the wording of documented
// questions of the pack, the answer is decided from those matches alone (a
// documented reading solved, the documented outcome, or an ambiguity among
// documented questions); free reading is not tried.
#pragma once

#include <span>
#include <vector>

#include "ask/ask_result.h"
#include "capability/engine.h"
#include "search/ask_forms.h"
#include "search/ask_index.h"
#include "search/ask_tokens.h"

namespace ask {

// A documented question the typed question matches, with the inputs read.
struct FormMatch {
    const DocumentedForm* form = nullptr;
    std::vector<engine::NamedInput> inputs;
};

// The matches of the question's core among the index's forms, in form order,
// at most 17.
std::vector<FormMatch> match_forms(const SearchIndex& index, std::span<const Token> core);

// Same length, and position by position the same name and JSON-equal values.
bool same_inputs(std::span<const engine::NamedInput> a, std::span<const engine::NamedInput> b);

// The result decided from the (non-empty) matches, the question's core tokens
// and its whole token list.
AskResult documented_result(const engine::Engine& engine, std::span<const FormMatch> matches,
                            std::span<const Token> core, std::span<const Token> tokens);

}  // namespace ask
