// A step's written forms, through the verb table.
#include "automation/step_forms.h"

#include <optional>
#include <utility>

#include "automation/action_json.h"
#include "automation/action_text.h"
#include "automation/verbs.h"
#include "base/text.h"

namespace action {
namespace {

// An object step: the row of its "action" name reads it; a name without a
// JSON reader of its own, and a record step without "file", is read as the
// action line of the name and the "text" or "args" text.
Read<step::Kind> read_object_kind(const json::Value& obj, const std::string& name) {
    const verbs::Verb* verb = verbs::find(name);
    bool record_without_file =
        (name == "record" || name == "record start") && !json_text(obj, {"file"}).has_value();
    if (verb == nullptr || verb->read_json == nullptr || record_without_file) {
        std::string line = name;
        if (auto args = json_text(obj, {"text", "args"})) line += " " + *args;
        return verbs::read_line(line);
    }
    std::optional<float> seconds;
    if (verb->json_seconds) {
        const json::Value* v = obj.find("seconds");
        if (v == nullptr) v = obj.find("secs");
        if (v != nullptr) {
            seconds = detail::json_seconds(*v);
            if (!seconds) return vn::Err{std::string("\"seconds\" is 0 to 600")};
        }
    }
    return verb->read_json(verbs::JsonStep{obj, seconds});
}

}  // namespace

Read<step::Step> parse_action_text(std::string_view line) {
    step::Kind k;
    VN_TRY(k, verbs::read_line(line));
    return step::Step{std::move(k), std::nullopt, true};
}

std::string action_to_text(const step::Step& step) { return verbs::write(step.kind); }

std::string action_to_text(const Action& action) { return verbs::write(step::Kind(action.kind)); }

Read<step::Step> parse_action_json(const json::Value& step) {
    if (step.is_string()) return parse_action_text(step.as_string());
    if (!step.is_object())
        return vn::Err{std::string("an action is a string or an object {\"action\": ...}")};
    const json::Value* w = step.find("wait");
    bool wait = !(w != nullptr && w->is_bool() && !w->as_bool());
    auto name = json_text(step, {"action"});
    if (!name) return vn::Err{std::string("the object has no \"action\"")};
    step::Kind k;
    VN_TRY(k, read_object_kind(step, text::ascii_lower(*name)));
    std::optional<float> hold;
    if (const json::Value* h = step.find("hold")) {
        hold = detail::json_seconds(*h);
        if (!hold) return vn::Err{std::string("\"hold\" is seconds of video, 0 to 600")};
    }
    if (step::is<step::kind::WaitIdle>(k) || step::is<step::kind::Screenshot>(k)) wait = true;
    return step::Step{std::move(k), hold, wait};
}

std::vector<std::string> actions_to_texts(const std::vector<step::Step>& actions) {
    std::vector<std::string> out;
    out.reserve(actions.size());
    for (const step::Step& a : actions) out.push_back(action_to_text(a));
    return out;
}

}  // namespace action
