// The model home page: a header card introducing the model (field, name,
// summary, counts) and a card with every topic of the model, each listing
// its capabilities as rows that open them. Also the model page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/data.h"
#include "state/app_state.h"

namespace app {

// The page of the catalog model `model_id` in `area`; nothing when the
// catalog lacks it. Records "model_header", "model" and "capability:{key}"
// (rows in view), and the scroll offset of "model"; a row click queues Open.
void model_home(AppState& state, const Palette& palette, std::string_view model_id, Rect area);

// The counts line: "{} capabilities in {} topics · version {}".
std::string model_counts_line(const data::IndexModel& model);

// The topics of each column: topic i goes to column i mod `columns`.
std::vector<std::vector<std::size_t>> topic_columns(std::size_t topics, std::size_t columns);

}  // namespace app
