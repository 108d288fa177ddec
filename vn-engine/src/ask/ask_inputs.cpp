// Open inputs, input words, label words and phrase look-ups.
#include "ask/ask_inputs.h"

#include <algorithm>
#include <tuple>

#include "ask/ask_context.h"
#include "search/ask_tokens.h"
#include "search/ask_words.h"

namespace ask {

bool is_number_type(pack::InputType type) {
    return type == pack::InputType::Number || type == pack::InputType::Integer;
}

bool is_list_type(pack::InputType type) {
    return type == pack::InputType::Vector || type == pack::InputType::Matrix ||
           type == pack::InputType::Edges;
}

bool is_choice_type(pack::InputType type) { return type == pack::InputType::Choice; }

// The result points into `inputs`, so that storage must outlive it. It is also a snapshot:
// place_choices adds to `placed` while looping over it, and the list does not change.
std::vector<const pack::InputSpec*> open_inputs(std::span<const pack::InputSpec> inputs,
                                                const PlacedValues& placed,
                                                bool (*fits)(pack::InputType)) {
    std::vector<const pack::InputSpec*> out;
    for (const pack::InputSpec& in : inputs)
        if (fits(in.input_type()) && placed.find(in.symbol) == placed.end()) out.push_back(&in);
    return out;
}

WordSet content_word_set(std::string_view text) {
    WordSet out;
    for (std::string& w : content_words(text)) out.insert(std::move(w));
    return out;
}

std::vector<std::string> symbol_pieces(std::string_view symbol) {
    // Symbols hold no hyphen: their pieces at "_" are the pieces of the text
    // with a hyphen for each "_".
    std::string lower = lower_text(symbol);
    // "t_end" becomes "t-end", which the hyphen splitter then cuts into "t" and "end", each
    // normalised.
    std::replace(lower.begin(), lower.end(), '_', '-');
    std::vector<std::string> out = split_hyphen_normalized(lower);
    // A leading, trailing or doubled "_" leaves an empty piece, which would otherwise enter
    // input_words as a word.
    std::erase(out, std::string());
    return out;
}

WordSet input_words(const pack::InputSpec& input) {
    // Words shared by the meaning and the symbol are held once. The symbol's pieces are added
    // without passing through content_words.
    WordSet out = content_word_set(input.meaning);
    for (std::string& p : symbol_pieces(input.symbol)) out.insert(std::move(p));
    return out;
}

bool word_in_entry_groups(std::span<const IndexEntry> entries, std::size_t position,
                          std::string_view word) {
    // The bounds test must come first: a position past the end gives false instead of indexing
    // outside the span.
    return position < entries.size() &&
           std::any_of(entries[position].fields.begin(), entries[position].fields.end(),
                       [&](const WordField& f) { return f.contains(word); });
}

std::vector<std::string> split_hyphen_normalized(std::string_view word) {
    std::vector<std::string> out;
    for (std::string_view piece : hyphen_pieces(word)) out.push_back(normalize_word(piece));
    return out;
}

bool label_word_before(const LabelWord& a, const LabelWord& b) {
    return std::tie(a.word, a.whole) < std::tie(b.word, b.whole);  // none before any whole word
}

std::vector<LabelWord> label_words(std::string_view text) {
    std::vector<LabelWord> out;
    for (const Token& t : tokenize(text)) {
        if (t.kind != TokenKind::Word) continue;
        // Apostrophes go before the hyphen test, so `whole` holds the lower-cased word without
        // them.
        std::string w = without_apostrophes(t.lower);
        if (w.find('-') != std::string::npos) {
            // Each piece is tested on its own, so one hyphenated word can give several entries or
            // none; `w` is copied because every entry needs it.
            for (std::string& n : split_hyphen_normalized(w))
                if (is_label_word(n)) out.push_back({std::move(n), w});
            continue;
        }
        std::string n = normalize_word(w);
        // The stop-word test reads the word before normalising, the label test the form after it.
        if (is_label_word(n) && !is_stop_word(w)) out.push_back({std::move(n), std::nullopt});
    }
    return out;
}

bool occurs_in(std::span<const std::string> phrase, std::span<const std::string> words) {
    // std::search finds an empty phrase at the start of any list, so without the first test it
    // would count as present in every non-empty one.
    return !phrase.empty() &&
           std::search(words.begin(), words.end(), phrase.begin(), phrase.end()) != words.end();
}

// The order of `phrases` decides between several matches, and the returned view refers to the
// caller's string.
std::optional<std::string_view> find_phrase_in_words(std::span<const std::string> phrases,
                                                     std::span<const std::string> words) {
    for (const std::string& phrase : phrases) {
        std::vector<std::string> pw = text_words(phrase);
        // Only the phrase is normalised here, so `words` must already be; place_choices passes its
        // normalised list.
        for (std::string& w : pw) w = normalize_word(w);
        if (occurs_in(pw, words)) return std::string_view(phrase);
    }
    return std::nullopt;
}

}  // namespace ask
