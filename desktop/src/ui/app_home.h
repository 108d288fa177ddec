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
// Where `area` has room for the header card and several rows of topics, the
// header card stands fixed above the topics card, which scrolls by itself;
// in a lower area the page scrolls as a whole (the scroll area "model"),
// the header card going out of sight as the topics come into it.
void model_home(AppState& state, const Palette& palette, std::string_view model_id, Rect area);

// The least height, in points, that the topics card's rows are given below a
// fixed header card (about seven rows); a lower area scrolls as a page.
inline constexpr float kLeastTopicsHeight = 200.0f;
// Whether a home page in an area this high, under a header card this high,
// scrolls as a whole: when the topics card would show its rows in less than
// kLeastTopicsHeight (14 points between the cards, 28 of the card's insets).
bool home_scrolls_as_a_page(float area_height, float header_height);

// The counts line: "{} capabilities in {} topics · version {}".
std::string model_counts_line(const data::IndexModel& model);

// The topics of each column: topic i goes to column i mod `columns`.
std::vector<std::vector<std::size_t>> topic_columns(std::size_t topics, std::size_t columns);

}  // namespace app
