// The search index: word fields, idf, input names and signatures, the pack
// fingerprint, and the process-wide cache.
#include "search/ask_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <optional>
#include <string>

namespace {
namespace VN_FILE_ID {

// Builds small packs in memory and checks what the search index derives from them. The helpers
// below fill only the members a test needs, so whatever else appears in an entry comes from
// defaults. One group of tests reads the built index directly: weighted word fields, idf, input
// names, signatures and unread forms. The rest check the hash, the pack fingerprint built on it,
// and the cache that hands out one index per engine. The cache tests depend on call order, since a
// lookup finds nothing until an index has been built.
pack::InputSpec input(std::string symbol, std::string type, std::string kind, bool required) {
    pack::InputSpec in;
    in.symbol = std::move(symbol);
    in.type = std::move(type);
    in.kind = std::move(kind);
    in.required = required;
    return in;
}

pack::Procedure procedure(std::string key, std::string name) {
    pack::Procedure p;
    p.key = std::move(key);
    p.name = std::move(name);
    return p;
}

// A comma goes in only once the output has text, so an empty list gives "" and the expected word
// lists can be written as one literal.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : ",") + w;
    return out;
}

TEST(InputSignature, SortedPairsWithoutNames) {
    std::vector<pack::InputSpec> ins = {input("method", "choice", "number", true),
                                        input("lam", "number", "number", true),
                                        input("h", "", "number", false)};
    // The input h has an empty type, which counts as "number", so it gives the same pair as lam.
    // Equal pairs are kept, not merged: three inputs give three pairs.
    ask::InputSignature want = {{"choice", "number"}, {"number", "number"}, {"number", "number"}};
    EXPECT_EQ(ask::input_signature(ins, false), want);
    // Dropping the optional h removes one of the two equal pairs, and what remains is still
    // sorted.
    want.pop_back();
    EXPECT_EQ(ask::input_signature(ins, true), want);
    EXPECT_TRUE(ask::input_signature({}, false).empty());
    std::vector<pack::InputSpec> optional = {input("x", "number", "", false)};
    EXPECT_TRUE(ask::input_signature(optional, true).empty());
    // Only an empty type gets a default; an empty kind stays empty in the pair.
    EXPECT_EQ(ask::input_signature(optional, false), (ask::InputSignature{{"number", ""}}));
}

TEST(BuildIndex, FieldsOfAProcedure) {
    pack::Pack p;
    pack::Procedure a = procedure("amplification_factor", "Amplification factor");
    a.topic = "numerical_methods";
    a.inputs = {input("h", "number", "number", true)};
    // Together with the output's "growth per step" this gives the field "growth,size,step": "per"
    // is dropped and the shared "step" is kept once.
    a.inputs[0].meaning = "step size";
    pack::OutputSpec out;
    out.meaning = "growth per step";
    a.outputs = {out};
    a.templates = {"Amplification factor for h = 0.1."};
    a.questions = {"Is the step stable?"};
    a.method = "R(z) = 1 + z";
    p.procedures = {a};
    ask::SearchIndex ix = ask::build_index(p);
    ASSERT_EQ(ix.entries.size(), 1u);
    const ask::IndexEntry& e = ix.entries[0];
    ASSERT_EQ(e.fields.size(), 7u);
    // Weights and word lists are matched by position, so a field added or moved in the index must
    // be changed in both arrays. The third field gets no words from this procedure but still holds
    // its place.
    const float weights[] = {4.0f, 3.5f, 3.0f, 2.0f, 1.5f, 1.0f, 0.7f};
    const char* words[] = {"amplification,factor",
                           "amplification,factor",
                           "",
                           "method,numerical",
                           "growth,size,step",
                           "amplification,factor,h,stable,step",
                           "r,z"};
    for (std::size_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(e.fields[k].weight, weights[k]);
        EXPECT_EQ(joined(e.fields[k].words), words[k]);
    }
    EXPECT_EQ(e.topic, "numerical methods");
    EXPECT_EQ(ask::capability_kind_name(e.kind), "procedure");
    // Snippets come in the order templates, questions, method, whatever the order of assignment
    // above. The default snippet here is the method text, not the first of the list.
    EXPECT_EQ(e.snippet_texts, (std::vector<std::string>{"Amplification factor for h = 0.1.",
                                                         "Is the step stable?", "R(z) = 1 + z"}));
    EXPECT_EQ(e.default_snippet, "R(z) = 1 + z");
    // The vocabulary is sorted and holds each word once, though "step" and "amplification" each
    // occur in several fields.
    EXPECT_EQ(joined(ix.vocabulary),
              "amplification,factor,growth,h,method,numerical,r,size,stable,step,z");
    EXPECT_EQ(ix.input_names, (std::set<std::string>{"h"}));
    // One entry: every word has idf ln(1/1 + 1), however many fields hold it.
    EXPECT_FLOAT_EQ(ix.idf.at("step"), std::log(2.0f));
    EXPECT_EQ(joined(ix.name_words[0].words), "amplification,factor");
    // The weight of a name is the sum of the idf of its words: two words at ln 2 each.
    EXPECT_FLOAT_EQ(ix.name_words[0].weight, 2 * std::log(2.0f));
}

TEST(BuildIndex, TopicsKindsAndFrequencies) {
    pack::Pack p;
    pack::Relation r;
    r.key = "ohm_law";
    r.name = "Ohm's law";
    r.equation = "V = I R";
    r.examples = {"V for I = 2 A"};
    pack::SymbolSpec s;
    s.name = "V";
    s.kind = "electric_potential";
    s.desc = "voltage";
    r.symbols = {s};
    p.relations = {r};
    pack::Procedure a = procedure("heat_rod", "Heat rod");
    a.questions = {"How hot is the rod?"};
    pack::Procedure b = procedure("cold_rod", "Cold rod");
    p.procedures = {a, b};
    ask::SearchIndex ix = ask::build_index(p);
    ASSERT_EQ(ix.entries.size(), 3u);
    // Relations are indexed before procedures, so the positions used below depend on that order.
    EXPECT_EQ(ix.entries[0].key, "ohm_law");
    EXPECT_EQ(ix.entries[0].topic, "formulas");
    // A formula has one field fewer than the seven of a procedure, so field positions must not be
    // assumed equal across kinds.
    EXPECT_EQ(ix.entries[0].fields.size(), 6u);
    // The symbol's kind is split at the underscore and merged with its description into one sorted
    // list.
    EXPECT_EQ(joined(ix.entries[0].fields[3].words), "electric,potential,voltage");
    EXPECT_EQ(ix.entries[0].snippet_texts, (std::vector<std::string>{"V for I = 2 A", "V = I R"}));
    EXPECT_EQ(ask::capability_kind_name(ix.entries[0].kind), "formula");
    EXPECT_EQ(ix.entries[1].topic, "other");
    // "rod" lies in two of three entries (twice in heat_rod): ln(3/2 + 1).
    EXPECT_FLOAT_EQ(ix.idf.at("rod"), std::log(2.5f));
    // "hot" lies in one of three entries: ln(3/1 + 1) = ln 4.
    EXPECT_FLOAT_EQ(ix.idf.at("hot"), std::log(4.0f));
    // A word outside the index weighs 0 through idf_of, whereas idf.at would throw for it.
    EXPECT_FLOAT_EQ(ix.idf_of("nowhere"), 0.0f);
    // The symbols of a relation count as input names too, with their case kept.
    EXPECT_EQ(ix.input_names, (std::set<std::string>{"V"}));

    ask::SearchIndex none = ask::build_index(pack::Pack{});
    EXPECT_TRUE(none.entries.empty());
    EXPECT_TRUE(none.vocabulary.empty());
    EXPECT_TRUE(none.idf.empty());
}

TEST(BuildIndex, Signatures) {
    pack::Pack p;
    pack::Procedure a = procedure("a", "A"), b = procedure("b", "B"), c = procedure("c", "C");
    a.inputs = {input("x", "number", "number", true), input("m", "choice", "text", true)};
    // The blank type of y reads as "number", so the required inputs of b give the same pairs as
    // those of a, although listed in another order. The optional z tells the two apart only when
    // all inputs are counted.
    b.inputs = {input("m", "choice", "text", true), input("y", "", "number", true),
                input("z", "number", "number", false)};
    p.procedures = {a, b, c};
    ask::SearchIndex ix = ask::build_index(p);
    ask::InputSignature required = {{"choice", "text"}, {"number", "number"}};
    EXPECT_EQ(ix.signatures.at(required), (std::vector<std::string>{"a", "b"}));
    ask::InputSignature all_a = required;
    // The closing pair {"*", "all"} marks a signature over all inputs. It keeps such a signature
    // apart from a required-only one with the same pairs, as here, where a has no optional input.
    all_a.emplace_back("*", "all");
    EXPECT_EQ(ix.signatures.at(all_a), (std::vector<std::string>{"a"}));
    ask::InputSignature all_b = {
        {"choice", "text"}, {"number", "number"}, {"number", "number"}, {"*", "all"}};
    EXPECT_EQ(ix.signatures.at(all_b), (std::vector<std::string>{"b"}));
    // A procedure without inputs is still listed, under the empty signature and under the marker
    // alone.
    EXPECT_EQ(ix.signatures.at({}), (std::vector<std::string>{"c"}));
    EXPECT_EQ(ix.signatures.at({{"*", "all"}}), (std::vector<std::string>{"c"}));
    // The five are the required signature shared by a and b, one full signature for each of them,
    // and the two of c.
    EXPECT_EQ(ix.signatures.size(), 5u);
}

TEST(BuildIndex, UnreadFormsAreListed) {
    pack::Pack p;
    auto forms = json::parse(R"([{"q": "A?", "outcome": "NEEDS_INPUT"}, {"q": 1},
                                 {"q": "B", "outcome": "SOLVED", "key": "k", "inputs": {}}])");
    ASSERT_TRUE(forms.ok());
    p.forms = forms.value().items();
    ask::SearchIndex ix = ask::build_index(p);
    EXPECT_EQ(ix.forms.size(), 2u);
    ASSERT_EQ(ix.unread_forms.size(), 1u);
    // Positions count from 0 over the forms as given, so the bad middle one is 1. It is reported
    // and skipped, and the form after it is still read.
    EXPECT_EQ(ix.unread_forms[0].position, 1u);
    EXPECT_EQ(ix.unread_forms[0].reason, "\"q\" is not a text");
}

TEST(SipHash, ReferenceVectors) {
    // SipHash-2-4 with the key 00..0f (the published test vectors).
    const std::uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
    std::string fifteen;
    // Bytes are appended one by one because the first is a zero byte, which would end a C string.
    // Fifteen bytes make one full 8-byte block and a tail of seven.
    for (int k = 0; k < 15; ++k) fifteen += static_cast<char>(k);
    EXPECT_EQ(ask::siphash("", k0, k1, 2, 4), 0x726fdb47dd0e0e31ULL);
    EXPECT_EQ(ask::siphash(fifteen, k0, k1, 2, 4), 0xa129ca6149be45e5ULL);
    // SipHash-1-3 with a key of zeros, as CPython's bytes hash computes it
    // with PYTHONHASHSEED=0.
    std::string sixty_four;
    for (int k = 0; k < 64; ++k) sixty_four += static_cast<char>(k);
    EXPECT_EQ(ask::siphash("abc", 0, 0, 1, 3), 0xc03bc3a0042630f2ULL);
    // Exactly eight bytes: the message leaves no tail, so the final block carries only the length.
    EXPECT_EQ(ask::siphash("12345678", 0, 0, 1, 3), 0x3489982430560a87ULL);
    EXPECT_EQ(ask::siphash(fifteen, 0, 0, 1, 3), 0xf30eb725bb91c9eaULL);
    EXPECT_EQ(ask::siphash(sixty_four, 0, 0, 1, 3), 0x75e05fd5bbc870c6ULL);
}

TEST(PackFingerprint, BytesOfNamesKeysAndCounts) {
    pack::Pack p;
    p.model = "m";
    p.version = "1";
    p.forms = {json::Value(), json::Value()};
    pack::Relation r;
    r.key = "r1";
    p.relations = {r};
    pack::Procedure a = procedure("p", "P");
    a.templates = {"t"};
    a.inputs = {input("x", "", "", true), input("y", "", "", true)};
    a.keywords = {"not part of the fingerprint"};
    p.procedures = {a};
    // Computed separately with CPython's SipHash-1-3 over the same bytes.
    EXPECT_EQ(ask::pack_fingerprint(p), 0xbecd4a7382706559ULL);
    // Keywords feed the index but not the fingerprint, so packs with different indexes can share a
    // fingerprint. The last cache test builds on this.
    pack::Pack q = p;
    q.procedures[0].keywords.clear();
    EXPECT_EQ(ask::pack_fingerprint(q), ask::pack_fingerprint(p));
    q.procedures[0].name = "Q";
    EXPECT_NE(ask::pack_fingerprint(q), ask::pack_fingerprint(p));
}

// The keyword ends up in the idf table but not in the fingerprint, so it shows which pack an index
// was built from.
engine::Engine engine_with(std::string key, std::string keyword) {
    engine::Engine e;
    pack::Procedure p = procedure(std::move(key), "Cached capability");
    p.keywords = {std::move(keyword)};
    e.pack.procedures = {p};
    return e;
}

TEST(IndexCache, SharesBuildsOnceAndForgetsTheOldest) {
    // A deque leaves its elements in place when it grows at the end. A vector could move
    // engines[0], and the lookups below would then ask about an object at another address.
    std::deque<engine::Engine> engines;
    engines.push_back(engine_with("first", "alpha"));
    // cached_index only looks: it gives null for an engine not yet indexed and builds nothing.
    // This must run before the first call of index.
    EXPECT_EQ(ask::cached_index(engines[0]), nullptr);
    auto first = ask::index(engines[0]);
    EXPECT_EQ(ask::index(engines[0]), first);
    EXPECT_EQ(ask::cached_index(engines[0]), first);
    // As many further engines as the cache holds push out the first one, which was last used
    // before any of them.
    for (std::size_t k = 0; k < ask::kIndexCacheSize; ++k) {
        engines.push_back(engine_with("other" + std::to_string(k), "beta"));
        ask::index(engines.back());
    }
    EXPECT_EQ(ask::cached_index(engines[0]), nullptr);
    auto again = ask::index(engines[0]);
    // The index is built anew with the same content, so only the identity of the object differs.
    EXPECT_NE(again, first);
    EXPECT_EQ(again->entries[0].key, "first");
    EXPECT_NE(ask::cached_index(engines.back()), nullptr);
}

// An engine built where a dropped one stood, with a pack of the same
// fingerprint, gets its own index.
TEST(IndexCache, ANewEngineAtTheSameAddressIsNotTheOldOne) {
    // An optional keeps its value inside itself, so reset followed by emplace builds the second
    // engine at the very address of the first.
    std::optional<engine::Engine> slot;
    slot.emplace(engine_with("same", "alpha"));
    const engine::Engine* address = &*slot;
    auto old = ask::index(*slot);
    EXPECT_TRUE(old->idf.count("alpha"));
    slot.reset();
    slot.emplace(engine_with("same", "gamma"));
    ASSERT_EQ(&*slot, address);
    // Address and fingerprint now both match the dropped engine, so a cache comparing only these
    // two would return the index holding "alpha".
    EXPECT_EQ(ask::pack_fingerprint(slot->pack),
              ask::pack_fingerprint(engine_with("same", "alpha").pack));
    auto fresh = ask::index(*slot);
    EXPECT_TRUE(fresh->idf.count("gamma"));
    EXPECT_FALSE(fresh->idf.count("alpha"));
}

}  // namespace VN_FILE_ID
}  // namespace
