// The command reader's phrase readers about what the window shows and where
// to go: questions about the screen ("where am i", "what is the age"),
// choosing a search result or a reading, opening a model or a capability
// ("open radiometric dating"), searching and solving for a quantity, and the
// figures ("show the second figure", "next plot", "enlarge it"). Each reads
// one clause and answers `NotMine`, a `Message` or a `CommandPlan`.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "intent/intent_types.h"

namespace intent {

// "where am i", "what is the theme", "what is the answer", "what is the
// age", "how much is p": a plan without actions whose say text answers.
ReaderOutcome answer_question(std::span<const Word> words, const ScreenContext& context);

// "pick the second result", "another reading", "the closest one": Choose or
// Reading (OpenReading). Messages: "there are no search results (search
// first)", "there are {} search results, not {}", "no other reading is on
// screen (ask a question first)", "which reading: {}", "there are {} other
// readings, not {}".
ReaderOutcome read_choose(std::span<const Word> words, const ScreenContext& context);

// "open radiometric dating", "go to the phase portrait", "open differential
// equations": Open of a model or capability, found by name or through the
// capability search. When several capabilities fit equally: a Search and the
// say text "Several capabilities match \"{}\": {}. The search shows them;
// say \"choose 1\" (or another number).", or, when later clauses of the
// sentence wait for the capability, the message "Several capabilities match
// \"{}\": {}. Say which one to open (\"open {}\")." Message: "no capability
// matches \"{}\" (try search)". A capability also matches by its keywords
// ("open carbon dating"). `later_symbols` are the names of inputs that the
// clauses after this one set ("set R1 ...", "set h to 0.05"), which prefer
// capabilities that have those inputs; `later_clauses` says whether there are
// such clauses at all.
ReaderOutcome read_open(std::span<const Word> words, std::span<const std::string> later_symbols,
                        bool later_clauses = false);

// The number of words at the start of a clause that open a capability by its
// whole name as the navigation lists it, or its key: an open verb, leading
// words ("the") and the name ("open damped oscillator: resonance frequency
// and peak amplitude"); 0 when the words start with no such phrase. The
// sentence keeps these words in one clause, whatever marks the name holds.
std::size_t open_name_words(std::span<const Word> words);

// "search for logistic growth", "is there anything about damping": Search.
ReaderOutcome read_search(std::span<const Word> words);
// "solve for the age", "find t": Find of an input of the open capability.
ReaderOutcome read_solve_for(std::span<const Word> words, const ScreenContext& context);

// Which figure of the open capability the words name: its number (from 1),
// none, or a message ("there are {} figures, not {}", "more than one figure
// fits: {}", or the message of a failed figure computation). Computes the
// figure titles first when they are due.
struct FigureNumber {
    std::uint64_t number = 1;
    bool operator==(const FigureNumber&) const = default;
};
struct NoFigure {
    bool operator==(const NoFigure&) const = default;
};
using FigureRef = std::variant<FigureNumber, NoFigure, Message>;
FigureRef read_figure_ref(std::span<const Word> words, ScreenContext& context);

// True when some word is "plots", "graphs" or "figures".
bool mentions_figures(std::span<const Word> words);
// "next figure", "previous plot", "show the second figure", "enlarge it",
// "show the plots": NextFigure, PreviousFigure, ShowFigure, Enlarge or Tab.
// Messages: "there is no figure on screen", "there is no figure on screen
// (open a capability first)", "there is no figure on screen now (the answer
// has none)", and those of read_figure_ref.
ReaderOutcome read_figure_view(std::span<const Word> words, ScreenContext& context);

}  // namespace intent
