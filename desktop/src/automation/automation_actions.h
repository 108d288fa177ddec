// Carrying out one action for automation: `run_action` applies the action
// through the window's reducer (state/app_apply.h), as of the window's clock
// and width, and at once hands the work it asks for on (ui/app_effects.h).
// Every step of a driven run that changes the window goes through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "state/action.h"
#include "state/app_state.h"
#include "state/app_targets.h"
#include "ui/app_gui.h"

namespace automation {

// Carries out one action. The reply is null, except {"results": n} for
// Search and {"copied": text} for CopyAnswer. A failure is a message for the
// user and leaves the state as it was. (The run-only steps never come here:
// the step runner carries them out itself.)
vn::Result<json::Value, std::string> run_action(app::AppState& state, app::Gui& gui,
                                                const action::Action& action);

// The action targets, found where the reducer finds them (state/app_targets.h).
using app::figure_titles;
using app::find_capability;
using app::find_choice;
using app::find_input;
using app::find_input_except;
using app::find_model;
using app::nav_shows_path;
using app::normalize_words;
using app::pick_on_screen;
using app::reading_of_open_capability;
using app::reset_inputs;
using app::search_results_error;
using app::step_figure_index;

}  // namespace automation
