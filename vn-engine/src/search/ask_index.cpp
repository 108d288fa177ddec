// The search index: input signatures, the build from a pack, the fingerprint
// and the process-wide cache of built indexes.
#include "search/ask_index.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>

#include "search/ask_tokens.h"
#include "search/ask_words.h"

namespace ask {

// Digests a pack into the tables that searches read, and shares each finished digest through one
// mutex-guarded cache. build_index works in a fixed order: entries with their weighted word
// fields, then word counts and idf, then the sorted vocabulary, whose positions become the word
// ids of the postings, and last the name weights, which need the idf. index() fingerprints the
// pack, looks for a record, and on a miss builds outside the lock before storing. The fingerprint
// is a SipHash over a byte string put together from pack fields.
InputSignature input_signature(std::span<const pack::InputSpec> inputs, bool required_only) {
    InputSignature out;
    for (const pack::InputSpec& in : inputs) {
        if (required_only && !in.required) continue;
        out.emplace_back(in.type.empty() ? std::string("number") : in.type, in.kind);
    }
    // Sorting makes the order of declaration irrelevant: inputs given as (number, b), (number, a)
    // and as (number, a), (number, b) yield the same map key.
    std::stable_sort(out.begin(), out.end());
    return out;
}

std::string_view capability_kind_name(CapabilityKind kind) {
    switch (kind) {
    case CapabilityKind::Formula:
        return "formula";
    case CapabilityKind::Procedure:
        return "procedure";
    }
    return "procedure";
}

bool WordField::contains(std::string_view word) const {
    // The binary search relies on the sorted words that build_word_field leaves; a field filled by
    // hand must be sorted first.
    return std::binary_search(words.begin(), words.end(), word, std::less<>());
}

float SearchIndex::idf_of(std::string_view word) const {
    auto it = idf.find(word);
    // A word outside the vocabulary contributes nothing to a sum of weights.
    return it == idf.end() ? 0.0f : it->second;
}

namespace {

std::string blanks_for_underscores(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '_', ' ');
    return out;
}

void sort_distinct(std::vector<std::string>& words) {
    std::sort(words.begin(), words.end());
    // unique drops only neighbouring duplicates, which is why the sort comes first.
    words.erase(std::unique(words.begin(), words.end()), words.end());
}

std::vector<std::vector<std::string>> snippet_word_sets(const std::vector<std::string>& texts) {
    std::vector<std::vector<std::string>> out;
    for (const std::string& t : texts) {
        // A text without content words still gets its empty set, so set k stays the set of text k.
        out.push_back(content_words(t));
        sort_distinct(out.back());
    }
    return out;
}

// Appends one field: the union of the content words of the texts, with the
// weight (an empty word set when there are no texts).
void build_word_field(std::vector<WordField>& fields, std::span<const std::string> texts,
                      float weight) {
    WordField f;
    f.weight = weight;
    for (const std::string& t : texts) {
        std::vector<std::string> words = content_words(t);
        f.words.insert(f.words.end(), std::make_move_iterator(words.begin()),
                       std::make_move_iterator(words.end()));
    }
    sort_distinct(f.words);
    // Pushed even when it holds no words, so that a field's position means the same thing in every
    // entry of a kind.
    fields.push_back(std::move(f));
}

// A field of one text.
void text_field(std::vector<WordField>& fields, const std::string& text, float weight) {
    build_word_field(fields, std::span(&text, 1), weight);
}

IndexEntry formula_entry(const pack::Relation& r) {
    IndexEntry e;
    std::vector<std::string> symbols;
    for (const pack::SymbolSpec& s : r.symbols)
        symbols.push_back(s.desc + " " + blanks_for_underscores(s.kind));
    text_field(e.fields, r.name, 4.0f);
    text_field(e.fields, blanks_for_underscores(r.key), 3.5f);
    text_field(e.fields, blanks_for_underscores(r.family), 2.0f);
    build_word_field(e.fields, symbols, 1.5f);
    build_word_field(e.fields, r.examples, 1.0f);
    build_word_field(e.fields, r.assumptions, 0.7f);
    e.key = r.key;
    e.name = r.name;
    e.topic = r.family.empty() ? "formulas" : blanks_for_underscores(r.family);
    e.snippet_texts = r.examples;
    // The equation joins the snippets but no word field, so its words do not reach the vocabulary
    // through it. It also gives a formula without examples one snippet text.
    e.snippet_texts.push_back(r.equation);
    e.default_snippet = r.equation;
    e.kind = CapabilityKind::Formula;
    return e;
}

IndexEntry procedure_entry(const pack::Procedure& p) {
    IndexEntry e;
    std::vector<std::string> meanings, examples;
    for (const pack::InputSpec& in : p.inputs) meanings.push_back(in.meaning);
    for (const pack::OutputSpec& out : p.outputs) meanings.push_back(out.meaning);
    // Templates come before the pack's questions, and the one list serves both the examples field
    // and the snippets.
    examples = p.templates;
    examples.insert(examples.end(), p.questions.begin(), p.questions.end());
    text_field(e.fields, p.name, 4.0f);
    text_field(e.fields, blanks_for_underscores(p.key), 3.5f);
    build_word_field(e.fields, p.keywords, 3.0f);
    text_field(e.fields, blanks_for_underscores(p.topic), 2.0f);
    build_word_field(e.fields, meanings, 1.5f);
    build_word_field(e.fields, examples, 1.0f);
    text_field(e.fields, p.method, 0.7f);
    e.key = p.key;
    e.name = p.name;
    e.topic = p.topic.empty() ? "other" : blanks_for_underscores(p.topic);
    e.snippet_texts = examples;
    e.snippet_texts.push_back(p.method);
    e.default_snippet = p.method;
    e.kind = CapabilityKind::Procedure;
    return e;
}

}  // namespace

SearchIndex build_index(const pack::Pack& pack) {
    SearchIndex ix;
    // This order fixes the entry numbers: postings and name_words refer to entries by position.
    for (const pack::Relation& r : pack.relations) ix.entries.push_back(formula_entry(r));
    for (const pack::Procedure& p : pack.procedures) ix.entries.push_back(procedure_entry(p));

    // Document frequencies over each entry's distinct words, then idf in f32.
    std::unordered_map<std::string, std::uint32_t> df;
    // The words are set aside per entry because their ids exist only once the whole vocabulary is
    // sorted.
    std::vector<std::vector<std::pair<std::string, float>>> entry_words(ix.entries.size());
    for (std::size_t k = 0; k < ix.entries.size(); ++k) {
        IndexEntry& e = ix.entries[k];
        // Merging the fields first makes a word count once per entry. A word in both the name
        // (4.0) and the examples (1.0) raises its df by one and keeps the weight 4.0.
        std::map<std::string, float> best;  // word -> largest field weight holding it
        for (const WordField& f : e.fields)
            for (const std::string& w : f.words) {
                auto [it, fresh] = best.emplace(w, f.weight);
                if (!fresh) it->second = std::max(it->second, f.weight);
            }
        for (const auto& [w, weight] : best) {
            ++df[w];
            entry_words[k].emplace_back(w, weight);
        }
        e.snippet_words = snippet_word_sets(e.snippet_texts);
        e.key_lower = lower_text(e.key);
        e.name_lower = lower_text(e.name);
    }
    float n = ix.entries.empty() ? 1.0f : static_cast<float>(ix.entries.size());
    for (const auto& [w, count] : df) {
        float ratio = n / static_cast<float>(count);
        // The added 1 keeps the idf above zero even for a word in every entry. With 10 entries,
        // such a word gets ln 2, about 0.69, and a word in a single entry ln 11, about 2.40.
        ix.idf.emplace(w, std::log(ratio + 1.0f));
        ix.vocabulary.push_back(w);
    }
    // The hash map yields its words in no fixed order; sorting makes the ids repeatable and must
    // happen before they are handed out below.
    std::sort(ix.vocabulary.begin(), ix.vocabulary.end());
    ix.postings.resize(ix.vocabulary.size());
    for (std::size_t id = 0; id < ix.vocabulary.size(); ++id)
        ix.word_ids.emplace(ix.vocabulary[id], static_cast<std::uint32_t>(id));
    // Entries are visited in ascending order, which leaves each posting list in entry order. The
    // find cannot miss, as each of these words was counted in df and so entered the vocabulary.
    for (std::size_t k = 0; k < entry_words.size(); ++k)
        for (const auto& [w, weight] : entry_words[k])
            ix.postings[ix.word_ids.find(w)->second].push_back(
                {static_cast<std::uint32_t>(k), weight});

    for (std::size_t k = 0; k < pack.forms.size(); ++k) {
        auto form = read_documented_form(pack, pack.forms[k]);
        if (form.ok()) {
            ix.forms.push_back(std::move(form).value());
        } else {
            // The pack position is recorded because positions in ix.forms shift after a gap: if
            // form 1 of three is unread, ix.forms[1] is the pack's form 2.
            ix.unread_forms.push_back({k, form.error()});
        }
    }

    for (const pack::Relation& r : pack.relations)
        for (const pack::SymbolSpec& s : r.symbols) ix.input_names.insert(s.name);
    for (const pack::Procedure& p : pack.procedures)
        for (const pack::InputSpec& in : p.inputs) ix.input_names.insert(in.symbol);

    for (const IndexEntry& e : ix.entries) {
        NameWords nw;
        nw.words = content_words(e.name);
        sort_distinct(nw.words);
        // Needs the finished idf. Name words are also words of the entry's first field, so each of
        // them adds a positive amount.
        for (const std::string& w : nw.words) nw.weight += ix.idf_of(w);
        ix.name_words.push_back(std::move(nw));
    }

    for (const pack::Procedure& p : pack.procedures) {
        ix.signatures[input_signature(p.inputs, true)].push_back(p.key);
        InputSignature all = input_signature(p.inputs, false);
        // The marker separates the full signature from the required-only one; without it, a
        // procedure whose inputs are all required would be listed twice under one key. It is
        // appended after the sort, so a lookup has to put it last too.
        all.emplace_back("*", "all");
        ix.signatures[all].push_back(p.key);
    }
    return ix;
}

// ---- Fingerprint --------------------------------------------------------------------------------

namespace {

// b must lie between 1 and 63, since a shift by 64 bits is undefined.
std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
    std::uint64_t v0, v1, v2, v3;
    // One SipHash round. The additions wrap modulo 2^64, and each step uses results of earlier
    // ones, so the statements cannot be reordered.
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
};

void append_u64le(std::string& out, std::uint64_t x) {
    // Writing the low byte first keeps the result independent of the machine's byte order: 258
    // becomes the bytes 2, 1 and six zeros.
    for (int k = 0; k < 8; ++k) out += static_cast<char>((x >> (8 * k)) & 0xFF);
}

}  // namespace

std::uint64_t siphash(std::string_view bytes, std::uint64_t k0, std::uint64_t k1, int c_rounds,
                      int d_rounds) {
    SipState s{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
               k1 ^ 0x7465646279746573ULL};
    std::size_t n = bytes.size(), whole = n - n % 8;
    auto byte = [&](std::size_t i) {
        // Without the step through unsigned char, a byte above 0x7F could be sign-extended and
        // overwrite the higher bits of the block.
        return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]));
    };
    for (std::size_t i = 0; i < whole; i += 8) {
        std::uint64_t m = 0;
        for (int k = 0; k < 8; ++k) m |= byte(i + static_cast<std::size_t>(k)) << (8 * k);
        s.v3 ^= m;
        for (int r = 0; r < c_rounds; ++r) s.round();
        s.v0 ^= m;
    }
    // The final block holds the 0 to 7 leftover bytes with the length modulo 256 on top. For 11
    // bytes, three fill the low 24 bits and 11 goes into the top byte. It is mixed in even when
    // nothing is left over.
    std::uint64_t last = static_cast<std::uint64_t>(n & 0xFF) << 56;
    for (std::size_t i = whole; i < n; ++i) last |= byte(i) << (8 * (i - whole));
    s.v3 ^= last;
    for (int r = 0; r < c_rounds; ++r) s.round();
    s.v0 ^= last;
    s.v2 ^= 0xFF;
    for (int r = 0; r < d_rounds; ++r) s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

std::uint64_t pack_fingerprint(const pack::Pack& pack) {
    std::string b;
    b.reserve(64 + 48 * (pack.relations.size() + pack.procedures.size()));
    // Each text ends in the byte 0xFF, which no UTF-8 text holds.
    auto text = [&](const std::string& t) {
        b += t;
        // The end mark keeps neighbouring texts apart: "ab", "c" and "a", "bc" would otherwise
        // give the same bytes.
        b += static_cast<char>(0xFF);
    };
    text(pack.model);
    text(pack.version);
    append_u64le(b, pack.forms.size());
    for (const pack::Relation& r : pack.relations) text(r.key);
    for (const pack::Procedure& p : pack.procedures) {
        text(p.key);
        text(p.name);
        append_u64le(b, p.templates.size());
        append_u64le(b, p.inputs.size());
    }
    return siphash(b, 0, 0, 1, 3);
}

// ---- The process-wide cache -------------------------------------------------------------------

namespace {

// The first three members form the key. The engine pointer is only compared, not followed, and the
// generation must match as well as the address.
struct CacheRecord {
    const engine::Engine* engine = nullptr;
    std::uint64_t generation = 0;
    std::uint64_t fingerprint = 0;
    std::shared_ptr<const SearchIndex> index;
};

// The cache lives until the process ends (never destroyed, so that a worker
// still searching while the process exits finds it intact). A failure that
// unwinds through a held lock poisons it for good.
struct IndexCache {
    std::mutex m;
    bool poisoned = false;
    std::vector<CacheRecord> records;
};

IndexCache& cache() {
    static IndexCache* c = new IndexCache();
    return *c;
}

// Holds the cache mutex for a scope and notices when the scope is left by an exception. It
// compares the number of exceptions in flight at entry and exit, so a lock taken during some other
// unwinding does not poison the cache by itself.
class CacheLock {
  public:
    explicit CacheLock(IndexCache& c) : c_(c), lock_(c.m), entry_(std::uncaught_exceptions()) {}
    CacheLock(const CacheLock&) = delete;
    CacheLock& operator=(const CacheLock&) = delete;
    ~CacheLock() {
        // The destructor body runs before lock_ is released, so the flag is written under the
        // mutex.
        if (std::uncaught_exceptions() > entry_) c_.poisoned = true;
    }

  private:
    IndexCache& c_;
    std::lock_guard<std::mutex> lock_;
    int entry_;
};

std::shared_ptr<const SearchIndex> look_up(const engine::Engine& engine, std::uint64_t fp) {
    IndexCache& c = cache();
    CacheLock lock(c);
    // A poisoned cache answers every lookup with a miss; index() then builds anew on each call and
    // stores nothing.
    if (c.poisoned) return nullptr;
    for (const CacheRecord& r : c.records)
        if (r.engine == &engine && r.generation == engine.generation && r.fingerprint == fp)
            return r.index;
    return nullptr;
}

}  // namespace

std::shared_ptr<const SearchIndex> cached_index(const engine::Engine& engine) {
    return look_up(engine, pack_fingerprint(engine.pack));
}

std::shared_ptr<const SearchIndex> index(const engine::Engine& engine) {
    std::uint64_t fp = pack_fingerprint(engine.pack);
    if (auto found = look_up(engine, fp)) return found;
    // Building before the lock is taken keeps other callers from waiting. Two callers that miss
    // together each build an index and use their own.
    SearchIndex fresh = build_index(engine.pack);
    // Must be set now, because the index is const once shared.
    fresh.declared = read_declarations(engine.reading);
    auto built = std::make_shared<const SearchIndex>(std::move(fresh));
    IndexCache& c = cache();
    CacheLock lock(c);
    if (!c.poisoned) {
        // Records are dropped in order of insertion; a recent hit does not protect one.
        if (c.records.size() >= kIndexCacheSize) c.records.erase(c.records.begin());
        c.records.push_back({&engine, engine.generation, fp, built});
    }
    return built;
}

}  // namespace ask
