// Open inputs, input words, label words, hyphen pieces and phrase look-ups.
#include "ask/ask_inputs.h"

#include <gtest/gtest.h>

#include "ask_fixtures.h"

namespace {
namespace VN_FILE_ID {

using ask_fixtures::input;

// Checks how inputs and phrases are turned into words that can be compared. Open inputs are first
// filtered by type and by what has already been placed; then names, meanings and labels are cut
// into normalized words, with hyphenated words in pieces; last, phrases are searched for in a list
// of such words. The fixture's input takes the type as its last argument, and leaves it out where
// the type does not matter.
TEST(AskInputs, OpenInputs) {
    std::vector<pack::InputSpec> inputs{
        input("a", "number", "a", ""),        input("b", "number", "b", "integer"),
        input("c", "number", "c", "boolean"), input("d", "number", "d", "text"),
        input("e", "number", "e", "Number"),  input("f", "number", "f", "vector"),
        input("g", "number", "g", "choice"),  input("h", "number", "h", "number"),
        input("i", "number", "i", "edges")};
    // Joining the symbols into one string checks the selection and its order at once.
    auto walk = [&](bool (*fits)(pack::InputType), const ask::PlacedValues& placed) {
        std::string out;
        for (const pack::InputSpec* in : ask::open_inputs(inputs, placed, fits)) out += in->symbol;
        return out;
    };
    ask::PlacedValues none;
    // An empty type and "integer" both count as numbers, but "Number" with a capital does not:
    // type names are case-sensitive.
    EXPECT_EQ(walk(ask::is_number_type, none), "abh");
    EXPECT_EQ(walk(ask::is_list_type, none), "fi");
    EXPECT_EQ(walk(ask::is_choice_type, none), "g");
    ask::PlacedValues placed;
    placed.emplace("b", engine::InputValue::real(1.0));
    // Only the symbol matters for being placed: a real number closes the list input i as well.
    placed.emplace("i", engine::InputValue::real(1.0));
    EXPECT_EQ(walk(ask::is_number_type, placed), "ah");
    EXPECT_EQ(walk(ask::is_list_type, placed), "f");
}

TEST(AskInputs, InputWords) {
    // The name splits at the underscore, and "value" is left out.
    EXPECT_EQ(ask::input_words(input("y_0", "number", "initial value")),
              (ask::WordSet{"initial", "y", "0"}));
    EXPECT_EQ(ask::input_words(input("R_load", "resistance", "load resistances")),
              (ask::WordSet{"load", "resistance", "r"}));
}

TEST(AskInputs, LabelWordsAndPieces) {
    auto shown = [](std::string_view text) {
        std::string out;
        for (const ask::LabelWord& l : ask::label_words(text))
            out += (out.empty() ? "" : " ") + l.word + (l.whole ? "/" + *l.whole : "");
        return out;
    };
    // Each piece of a hyphenated word remembers the whole it came from.
    EXPECT_EQ(shown("half-life"), "half/half-life life/half-life");
    EXPECT_EQ(shown("the set mu"), "");
    EXPECT_EQ(shown("Backward Euler's steps"), "backward euler step");

    // For equal words the one without a whole sorts first, giving a, a/x, b.
    std::vector<ask::LabelWord> words{{"b", std::nullopt}, {"a", "x"}, {"a", std::nullopt}};
    std::stable_sort(words.begin(), words.end(), ask::label_word_before);
    EXPECT_EQ(words[0].word + (words[0].whole ? "/x" : ""), "a");
    EXPECT_EQ(words[1].word + (words[1].whole ? "/x" : ""), "a/x");

    // A trailing hyphen leaves an empty last piece, which callers must expect.
    EXPECT_EQ(ask::split_hyphen_normalized("a-"), (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(ask::split_hyphen_normalized("mass-springs"),
              (std::vector<std::string>{"mass", "spring"}));
}

TEST(AskInputs, PhraseInWords) {
    std::vector<std::string> words{"use", "backward", "euler", "step", "with", "rk4"};
    std::vector<std::string> phrases{"forward euler", "Backward-Euler steps", "rk4"};
    // The phrase comes back as written in the list, though it was matched in normalized form.
    // "rk4" fits too, but stands later in the list.
    EXPECT_EQ(ask::find_phrase_in_words(phrases, words), "Backward-Euler steps");
    // The words of a phrase must stand side by side: the "x" breaks the match.
    std::vector<std::string> scattered{"backward", "x", "euler", "step"};
    EXPECT_EQ(ask::find_phrase_in_words(std::vector<std::string>{"backward euler step"}, scattered),
              std::nullopt);
    // A phrase without any words matches nothing, rather than everywhere.
    EXPECT_EQ(ask::find_phrase_in_words(std::vector<std::string>{"", "-"}, words), std::nullopt);
}

}  // namespace VN_FILE_ID
}  // namespace
