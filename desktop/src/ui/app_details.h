// The Details tab ("What this means"): what the latest answer means, the
// capability's formula typeset from its math markup, its purpose, and the
// conditions under which it holds, each typeset when it has a valid math
// form; in the scroll area "explanation".
#pragma once

#include <optional>
#include <string>

#include "ui/app_widgets.h"

namespace app {

// Draws the card into the tab's rectangle and records "explanation".
void details_tab(TabContext& tab);

// A condition's plain text: the text of a JSON string, else the value
// written as JSON.
std::string condition_text(const json::Value& condition);

// The math of condition i when cond_math has a non-null entry there that
// passes the markup check; none otherwise.
const json::Value* condition_math(const data::CapData& cap, std::size_t i);

}  // namespace app
