// The fixed orderings of the question reader's working records, so that ties
// come out the same every time: candidate readings by score, then key; the
// quantities that could take a stated value and the outputs a question could
// ask for, by their count of shared words. All sorts are stable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ask {

// Orders records that have `key` (text) and `score` (f32): the higher score
// first, then the key ascending byte by byte (a key that is a prefix of
// another first), keeping the order of equal records.
template <class Reading>
void order_readings(std::vector<Reading>& readings) {
    std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.key < b.key;
    });
}

// A formula quantity that could take a stated value: how many content words
// its description shares with the question, and its position among the
// capability's symbols.
struct QuantityCandidate {
    std::uint64_t count = 0;
    std::size_t symbol = 0;
};

// An output the question could ask for: shared content words and its name.
struct OutputCandidate {
    std::uint64_t count = 0;
    std::string name;
};

// Count descending; equal counts keep the order they were produced in.
void order_quantity_candidates(std::vector<QuantityCandidate>& candidates);
void order_output_candidates(std::vector<OutputCandidate>& candidates);

}  // namespace ask
