// The output a question asks for: the asked words of the question against a
// word set per output of a procedure, with fixed tie-breaks and two
// fallbacks (the capability's name, the words of the asked clause).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "ask/ask_phrase.h"
#include "capability/pack.h"
#include "search/ask_declared.h"
#include "search/ask_tokens.h"

namespace ask {

// A stop word or a collection word: never a word that names an output.
bool excluded_word(std::string_view word);

// The words of an output's meaning and its normalised symbol, and the
// symbol's pieces when `pieces`.
WordSet output_words(const pack::OutputSpec& out, bool pieces = true);

// The symbol of the procedure's output that the question asks for; none when
// the words do not single one out. When the asked words name none, an asking
// phrase the model declares ("how long", "when", "how old", "how much ...
// left") asks for a result the capability declares in the role it names (a
// time, an age, the amount remaining), the primary output when several have
// it. Never fails.
std::optional<std::string> asked_output(const Declarations& declared,
                                        const pack::Procedure& procedure,
                                        std::span<const Token> tokens);

// asked_output by the asked words alone.
std::optional<std::string> words_asked_output(const Declarations& declared,
                                              const pack::Procedure& procedure,
                                              std::span<const Token> tokens);

// How many of the asking phrases said ("when ... and how many ...") ask for
// a kind of result the capability gives.
std::size_t asked_roles_given(const Declarations& declared, const CapabilityDecl& decl,
                              std::span<const Token> tokens);

}  // namespace ask
