// The figure hook: dispatch by capability key to the model's figure builders.
#include "model_figures/model_figures.h"

#include <span>

namespace model_figures {
namespace {

struct KeyFigures {
    std::string_view key;
    std::span<const Builder> builders;
};

// One row per capability key that has figures of its own, builders in the
// order their figures are shown. No capability of this build draws its own.
constexpr std::span<const KeyFigures> kTable{};

}  // namespace

std::vector<Builder> builders_for(std::string_view key) {
    for (const KeyFigures& row : kTable)
        if (row.key == key) return {row.builders.begin(), row.builders.end()};
    return {};
}

std::vector<figures::Figure> native_figures(engine::SolveContext& context) {
    std::vector<figures::Figure> out;
    for (Builder build : builders_for(context.key))
        if (std::optional<figures::Figure> f = build(context)) out.push_back(std::move(*f));
    return out;
}

}  // namespace model_figures
