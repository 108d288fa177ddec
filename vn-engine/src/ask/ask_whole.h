// A decision taken on the whole question rather than on one reading: whether
// the question is about something this model does not do at all (then the
// not-read card is shown, never an unrelated capability).
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "ask/ask_result.h"
#include "capability/engine.h"
#include "search/ask_index.h"
#include "search/ask_tokens.h"

namespace ask {

// True when the question is about something this model does not do: the
// best reading placed nothing the question states and no reading is
// complete, while the question states values or writes mathematics that is
// not the best capability's equation; or, with no reading complete, the
// question writes mathematics the best capability does not read, says none
// of its cue phrases and words it does not mention; or the question asks for a thing no
// capability knows by any word (nor by a typo of one), most of its words are
// foreign to the best capability and no reading is complete; or most of its
// words are foreign to the best capability, the question says none of that
// capability's cue phrases (`best_cues` is 0) and asks for a thing that is
// not a word of it ("the boiling point of water").
bool question_outside_model(const engine::Engine& engine, const SearchIndex& index,
                            std::span<const Token> tokens, std::span<const Token> core,
                            std::span<const Reading> readings, float best_cues);

}  // namespace ask
