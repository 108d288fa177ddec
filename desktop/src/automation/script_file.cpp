/*
 * Turns the text of a script into a Script and stops at the first error it meets. The text is
 * parsed as JSON, the settings are taken if the document is an object, and the entries of the step
 * list then go one by one, in order, through the action parser. A bare array is itself the step
 * list and leaves the settings at their defaults. The recording value has two forms, a plain name
 * or an object, and both end in the same check of the file name.
 */
#include "automation/script_file.h"

#include <algorithm>
#include <cmath>

#include "automation/action_json.h"
#include "automation/action_text.h"
#include "automation/step_forms.h"
#include "base/text.h"
#include "base/utf8.h"
#include "record/video_name.h"

namespace automation {

namespace {

vn::Result<RecordSettings, std::string> read_record(const json::Value& v) {
    RecordSettings r;
    if (v.is_string()) {
        r.file = v.as_string();
        VN_CHECK(video_name::check(r.file));
        return r;
    }
    if (!v.is_object())
        return vn::Err{std::string("\"record\" is a file name or {\"file\": ..., \"fps\": ...}")};
    if (const json::Value* fps = v.find("fps")) {
        // read_fps takes text, so the JSON value is written back to text first; its error ends the
        // whole load.
        VN_TRY(r.fps, action::read_fps(json::write(*fps)));
    }
    if (const json::Value* hold = v.find("hold"); hold && hold->is_number()) {
        double h = hold->to_f64().value_or(0.0);
        // NaN has to go before the clamp, which would hand it back unchanged. After that, a hold
        // of 900 becomes 600 and -1 becomes 0 without an error.
        if (std::isnan(h)) h = 0.0;
        r.hold = static_cast<float>(std::clamp(h, 0.0, 600.0));
    }
    if (const json::Value* p = v.find("pointer"); p && p->is_bool()) r.pointer = p->as_bool();
    if (const json::Value* f = v.find("frames"); f && f->is_bool()) r.frames = f->as_bool();
    if (const json::Value* f = v.find("file"); f && f->is_string()) r.file = f->as_string();
    // Also reached when "file" is missing or not a string; the check then gets an empty name.
    VN_CHECK(video_name::check(r.file));
    return r;
}

}  // namespace

vn::Result<Script, std::string> load_script(std::string_view text) {
    auto parsed = json::parse(text);
    if (!parsed.ok()) return vn::Err{"the script is not valid JSON: " + parsed.error()};
    const json::Value& doc = parsed.value();
    Script script;
    // Points into the parsed document, so `parsed` must outlive the loop over the steps.
    const json::Value* steps = nullptr;
    if (doc.is_array()) {
        steps = &doc;
    } else if (!doc.is_object()) {
        return vn::Err{std::string("a script is a list of actions or an object with \"steps\"")};
    } else {
        if (const json::Value* size = doc.find("size"); size && size->is_string()) {
            VN_TRY(script.size, action::read_size(size->as_string()));
        }
        if (const json::Value* theme = doc.find("theme"); theme && theme->is_string()) {
            VN_CHECK(action::read_theme(theme->as_string()));
            script.theme = text::ascii_lower(theme->as_string());
        }
        if (const json::Value* r = doc.find("renderer"); r && r->is_string())
            script.renderer = r->as_string();
        if (const json::Value* n = doc.find("narration")) script.narration_raw = *n;
        if (const json::Value* r = doc.find("record")) {
            VN_TRY(script.record, read_record(*r));
        }
        if (const json::Value* s = doc.find("scale")) {
            // A scale of the wrong type is an error, whereas a "size", "theme" or "renderer" that
            // is not a string is passed over.
            std::optional<double> v = s->is_number() ? s->to_f64() : std::nullopt;
            if (!v || !std::isfinite(*v) || *v < 0.5 || *v > 4.0)
                return vn::Err{std::string(
                    "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as "
                    "large again)")};
            script.scale = static_cast<float>(*v);
        }
        steps = doc.find("steps");
        if (!steps || !steps->is_array())
            return vn::Err{std::string("the script has no \"steps\" list")};
    }
    std::size_t number = 0;
    for (const json::Value& step : steps->items()) {
        // Counted before comments are skipped, so the number in an error is the entry's place in
        // the list: a bad entry after one "#" line is step 2.
        ++number;
        if (step.is_string()) {
            std::string_view t = utf8::trim_white_space(step.as_string());
            if (!t.empty() && t.front() == '#') continue;  // a comment
        }
        auto a = action::parse_action_json(step);
        if (!a.ok()) return vn::Err{"step " + std::to_string(number) + ": " + a.error()};
        script.steps.push_back(std::move(a).value());
    }
    return script;
}

}  // namespace automation
