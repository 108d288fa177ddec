// The screens the per-frame update and the automation draw or read, in one
// include: the Ask area (ui/app_ask), the enlarged figure (ui/app_enlarged),
// the question-reading banner (ui/app_reading), the theme and the shared
// drawing helpers; and the list of named regions a panel reports.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/app_state.h"
#include "ui/app_ask.h"
#include "ui/app_enlarged.h"
#include "ui/app_reading.h"
#include "ui/app_theme.h"
#include "ui/app_widgets.h"

namespace app {

// Named on-screen regions a panel reports, in points.
using Regions = std::vector<std::pair<std::string, Rect>>;

}  // namespace app
