// A step's written forms, through the verb table.
#include "automation/step_forms.h"

#include <optional>
#include <utility>

#include "automation/action_json.h"
#include "automation/action_text.h"
#include "automation/verbs.h"
#include "base/text.h"
#include "record/text_limits.h"

namespace action {
namespace {

// An object step: the row of its "action" name reads it; a name without a
// JSON reader of its own, and a record step without "file", is read as the
// action line of the name and the "text" or "args" text.
Read<step::Kind> read_object_kind(const json::Value& obj, const std::string& name) {
    const verbs::Verb* verb = verbs::find(name);
    bool record_without_file = false;
    if (name == "record" || name == "record start") {
        std::optional<std::string> file;
        VN_TRY(file, json_text_checked(obj, {"file"}));
        record_without_file = !file;
    }
    if (verb == nullptr || verb->read_json == nullptr || record_without_file) {
        std::string line = name;
        std::optional<std::string> args;
        VN_TRY(args, json_text_checked(obj, {"text", "args"}));
        if (args) line += " " + *args;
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
    return verb->read_json(verbs::JsonStep{obj, seconds, name});
}

// The texts a step draws or speaks, held to their limits whichever form the
// step was written in: a title or caption far beyond a screen's worth would
// take minutes and gigabytes to draw.
vn::Result<vn::Unit, std::string> check_text_lengths(const step::Kind& k) {
    namespace sk = step::kind;
    namespace tl = text_limits;
    if (const auto* c = step::find<sk::Caption>(k))
        return tl::check("the caption", c->text, tl::kCaptionChars);
    if (const auto* t = step::find<sk::Title>(k)) {
        VN_CHECK(tl::check("the title", t->title, tl::kTitleChars));
        VN_CHECK(tl::check("the line under the title", t->subtitle, tl::kTitleChars));
        if (t->chapter) {
            VN_CHECK(tl::check("the chapter's title", *t->chapter, tl::kTitleChars));
        }
        if (t->narrate) return tl::check("the narrated text", *t->narrate, tl::kNarrationChars);
        return vn::Unit{};
    }
    if (const auto* n = step::find<sk::Narrate>(k)) {
        VN_CHECK(tl::check("the narrated text", n->text, tl::kNarrationChars));
        if (n->caption) return tl::check("the caption", *n->caption, tl::kCaptionChars);
        return vn::Unit{};
    }
    if (const auto* c = step::find<sk::Chapter>(k))
        return tl::check("the chapter's title", c->title, tl::kTitleChars);
    return vn::Unit{};
}

}  // namespace

Read<step::Step> parse_action_text(std::string_view line) {
    step::Kind k;
    VN_TRY(k, verbs::read_line(line));
    VN_CHECK(check_text_lengths(k));
    return step::Step{std::move(k), std::nullopt, true};
}

std::string action_to_text(const step::Step& step) { return verbs::write(step.kind); }

std::string action_to_text(const Action& action) { return verbs::write(step::Kind(action.kind)); }

Read<step::Step> parse_action_json(const json::Value& step) {
    if (step.is_string()) return parse_action_text(step.as_string());
    if (!step.is_object())
        return vn::Err{std::string("an action is a string or an object {\"action\": ...}")};
    auto name = json_text(step, {"action"});
    if (!name) return vn::Err{std::string("the object has no \"action\"")};
    step::Kind k;
    VN_TRY(k, read_object_kind(step, text::ascii_lower(*name)));
    VN_CHECK(check_text_lengths(k));
    std::optional<bool> waits;
    VN_TRY(waits, json_bool(step, "wait"));
    bool wait = waits.value_or(true);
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
