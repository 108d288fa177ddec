// The orderings of the question reader's records.
#include "search/ask_order.h"

namespace ask {

void order_quantity_candidates(std::vector<QuantityCandidate>& candidates) {
    // Counts 2, 3, 2 at symbols 0, 1, 2 come out as symbols 1, 0, 2.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const QuantityCandidate& a, const QuantityCandidate& b) { return a.count > b.count; });
}

void order_output_candidates(std::vector<OutputCandidate>& candidates) {
    // The comparison must stay strict: with >=, equal counts would each precede the other, which
    // std::stable_sort forbids.
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const OutputCandidate& a, const OutputCandidate& b) { return a.count > b.count; });
}

}  // namespace ask
