// The search index: the read-only digest of an engine's pack that the search
// and the question reader work from (weighted word fields per capability,
// inverse document frequencies, the vocabulary, the documented questions, the
// input names and the input signatures). Built once per pack and shared by
// reference count through a small process-wide cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "capability/engine.h"
#include "capability/pack.h"
#include "search/ask_declared.h"
#include "search/ask_forms.h"

namespace ask {

// --- Input signatures -------------------------------------------------------------

// The sorted (type, kind) pairs of a capability's inputs, names left out; an
// empty type counts as "number".
using InputSignature = std::vector<std::pair<std::string, std::string>>;

// The signature of the inputs (only the required ones with required_only).
InputSignature input_signature(std::span<const pack::InputSpec> inputs, bool required_only);

// --- Records ---------------------------------------------------------------------------

enum class CapabilityKind : std::uint8_t { Formula, Procedure };

// "formula" or "procedure".
std::string_view capability_kind_name(CapabilityKind kind);

// One group of a capability's words with its weight; words sorted, distinct.
struct WordField {
    std::vector<std::string> words;
    float weight = 0.0f;
    bool contains(std::string_view word) const;
};

// A capability's name words (sorted, distinct) and the sum of their idf.
struct NameWords {
    std::vector<std::string> words;
    float weight = 0.0f;
};

struct IndexEntry {
    std::string key;
    std::string name;
    std::string topic;              // underscores as blanks; "other" / "formulas" when empty
    std::vector<WordField> fields;  // 7 for a procedure, 6 for a formula, in table order
    std::vector<std::string> snippet_texts;
    std::string default_snippet;
    CapabilityKind kind = CapabilityKind::Procedure;
    // Kept for the search so that no query recomputes them: the content words
    // of each snippet text (sorted, distinct) and the lower-cased key and name.
    std::vector<std::vector<std::string>> snippet_words;
    std::string key_lower;
    std::string name_lower;
};

// A vocabulary word's occurrence in one entry: the entry and the largest
// weight of the entry's fields that hold the word.
struct Posting {
    std::uint32_t entry = 0;
    float weight = 0.0f;
};

// A pack form that was left out of `forms`, and why.
struct UnreadForm {
    std::size_t position = 0;  // in the pack's "forms", from 0
    std::string reason;
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct SearchIndex {
    std::vector<IndexEntry> entries;      // formula capabilities, then procedures, pack order
    std::vector<std::string> vocabulary;  // every field word once, sorted by bytes
    std::vector<DocumentedForm> forms;    // the pack forms that were read, in order
    std::vector<NameWords> name_words;    // parallel to entries
    std::unordered_map<std::string, float, TextHash, std::equal_to<>> idf;
    std::set<std::string> input_names;
    std::map<InputSignature, std::vector<std::string>> signatures;  // keys in pack order
    // Derived from the above: the position of each vocabulary word and, per
    // vocabulary word, the entries that hold it (in entry order).
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> word_ids;
    std::vector<std::vector<Posting>> postings;
    std::vector<UnreadForm> unread_forms;
    // What the engine's model declares for the question reader (empty when it
    // declares nothing); set by index(), not by build_index().
    Declarations declared;

    // The idf of a word; 0 for a word outside the vocabulary.
    float idf_of(std::string_view word) const;
};

// --- Building --------------------------------------------------------------------------------

// A new index of a pack. Never fails; forms that are not read are listed in
// unread_forms.
SearchIndex build_index(const pack::Pack& pack);

// --- The shared index ----------------------------------------------------------------------------

inline constexpr std::size_t kIndexCacheSize = 64;

// The shared index of the engine's pack: from the process-wide cache (keyed by
// the engine's address and generation and the pack fingerprint), else built
// without the cache lock held and added, the oldest of 64 records dropped.
// Never fails.
std::shared_ptr<const SearchIndex> index(const engine::Engine& engine);

// The cached index of the engine's pack when one has been built, else null;
// never builds and never waits for a build.
std::shared_ptr<const SearchIndex> cached_index(const engine::Engine& engine);

// SipHash-1-3 of the pack's model name, version, form count, formula keys and
// procedure keys, names, template counts and input counts.
std::uint64_t pack_fingerprint(const pack::Pack& pack);

// SipHash-c-d with a 128-bit key (k0, k1 little-endian halves); the pack
// fingerprint is SipHash-1-3 with a key of zeros.
std::uint64_t siphash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1, int c_rounds,
                      int d_rounds);

}  // namespace ask
