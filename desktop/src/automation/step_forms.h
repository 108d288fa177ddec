// A step's two written forms, read and written through the verb table
// (automation/verbs.h): one step line of a script, a control line or a plan,
// one JSON step of a script, and the one-line text form written back into
// replies, plans and logs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "automation/step.h"
#include "base/json.h"
#include "base/result.h"
#include "state/action.h"

namespace action {

// One step line (for example "open differential_equations/doubling_time",
// "set k 0.07", "compute"), with no hold and a strict wait, read by the row
// of its first word in the verb table. Errors: "empty action", "unknown
// action \"{}\" (docs/DESKTOP_AUTOMATION.md lists them)", the usage line of
// an action whose arguments are missing, or a message of an argument reader.
vn::Result<step::Step, std::string> parse_action_text(std::string_view line);
// The one-line text form of a step or an action ("compute", "close", "ask
// {}", ...), written by its verb's row.
std::string action_to_text(const step::Step& step);
std::string action_to_text(const Action& action);

// One JSON step, read by the row of its "action" name in the verb table.
// Errors: "an action is a string or an object {\"action\": ...}", "the object
// has no \"action\"", "\"seconds\" is 0 to 600", "\"hold\" is seconds of
// video, 0 to 600", the "... needs ..." message of the action, or a message
// of the action-line reader or an argument reader.
vn::Result<step::Step, std::string> parse_action_json(const json::Value& step);

// The text form of each step, in order.
std::vector<std::string> actions_to_texts(const std::vector<step::Step>& actions);

}  // namespace action
