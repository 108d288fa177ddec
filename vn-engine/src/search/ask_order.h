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

// Reading a before reading b: the higher score first, then the key ascending
// byte by byte (a key that is a prefix of another first).
bool reading_before(float score_a, std::string_view key_a, float score_b, std::string_view key_b);

// Orders records that have `key` (text) and `score` (f32), keeping the order
// of equal records.
template <class Reading>
void order_readings(std::vector<Reading>& readings) {
    std::stable_sort(readings.begin(), readings.end(), [](const Reading& a, const Reading& b) {
        return reading_before(a.score, a.key, b.score, b.key);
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
