// The orderings of the question reader's records.
#include "search/ask_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
namespace VN_FILE_ID {

// Checks that records are sorted best first and that ties come out in a fixed order. Readings
// tie-break on the key, candidates on nothing but their place in the input.
struct Reading {
    std::string key;
    float score = 0.0f;
    int made = 0;  // production order
};

TEST(Orderings, ReadingsByScoreThenKey) {
    std::vector<Reading> r = {
        {"b", 2.5f, 0}, {"c", 3.0f, 1}, {"a", 2.5f, 2}, {"ab", 2.5f, 3}, {"a", 2.5f, 4}};
    ask::order_readings(r);
    std::string keys;
    for (const Reading& x : r) keys += x.key + std::to_string(x.made) + " ";
    // The two "a" readings tie on score and key, so 2 stays before 4.
    EXPECT_EQ(keys, "c1 a2 a4 ab3 b0 ");
    std::vector<Reading> one = {{"z", 1.0f, 0}};
    ask::order_readings(one);
    EXPECT_EQ(one[0].key, "z");
}

TEST(Orderings, CandidatesByCountKeepProductionOrder) {
    std::vector<ask::QuantityCandidate> q = {{1, 0}, {3, 1}, {3, 2}, {0, 3}};
    ask::order_quantity_candidates(q);
    std::vector<std::size_t> symbols;
    for (const auto& c : q) symbols.push_back(c.symbol);
    EXPECT_EQ(symbols, (std::vector<std::size_t>{1, 2, 0, 3}));

    std::vector<ask::OutputCandidate> o;
    // Counts cycle through 0, 1, 2, so each has ten ties: o2, o5 lead and o27 ends the zeros. A
    // short list might keep its order even under an unstable sort.
    for (int k = 0; k < 30; ++k)
        o.push_back({static_cast<std::uint64_t>(k % 3), "o" + std::to_string(k)});
    ask::order_output_candidates(o);
    EXPECT_EQ(o.front().name, "o2");
    EXPECT_EQ(o[1].name, "o5");
    EXPECT_EQ(o.back().name, "o27");
}

}  // namespace VN_FILE_ID
}  // namespace
