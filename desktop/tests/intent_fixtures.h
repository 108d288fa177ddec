// State snapshots of the window as the automation runner writes them, for
// the command reader's tests: the home page, and two open capabilities of
// the built-in model (logistic growth, radiometric dating).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "automation/action_text.h"
#include "automation/step_forms.h"
#include "base/json.h"
#include "intent/intent.h"

namespace intent_fixtures {

// Home: "view" is "model", as on a model page; the home page draws no
// capability entries.
inline constexpr std::string_view kHome = R"json({
  "app": {"title": "VELNOR Differential Equations", "version": "1.5.0", "models": 1},
  "window": {"width": 1280.0, "height": 800.0, "pixels_per_point": 1.0, "theme": "light",
             "navigation": true, "renderer": "OpenGL"},
  "view": "model",
  "model": {"id": "differential_equations", "name": "Differential Equations",
            "field": "mathematics", "version": "1.0"},
  "path": [{"name": "Differential Equations", "open": "differential_equations"}],
  "search": {"text": "", "results": []},
  "navigation": {"shown": true, "rows": []},
  "ask": {"text": "", "placeholder": "Ask in words, e.g. ...", "reading": false},
  "not_read": null,
  "model_page": {"name": "Differential Equations", "capabilities": 77, "topics": []},
  "about": null,
  "idle": true,
  "rects": {"ask_box": [300.0, 700.0, 900.0, 40.0], "navigation": [0.0, 40.0, 300.0, 760.0],
            "search_box": [0.0, 0.0, 300.0, 40.0]}
})json";

// Logistic growth at its worked example (P0 = 10, r = 0.5, K = 1000, t = 8),
// answered, with two figures shown side by side.
inline constexpr std::string_view kLogistic = R"json({
  "app": {"title": "VELNOR Differential Equations", "version": "1.5.0", "models": 1},
  "window": {"width": 1280.0, "height": 800.0, "pixels_per_point": 1.0, "theme": "light",
             "navigation": true, "renderer": "OpenGL"},
  "view": "capability",
  "model": {"id": "differential_equations", "name": "Differential Equations",
            "field": "mathematics", "version": "1.0"},
  "capability": {"id": "logistic_value", "name": "Logistic growth: population at a time",
                 "topic": "First-order ODES", "open": "differential_equations/logistic_value",
                 "purpose": "", "worked_example": true, "layout": "wide", "tab": null},
  "path": [{"name": "Differential Equations", "open": "differential_equations"},
           {"name": "Logistic growth: population at a time",
            "open": "differential_equations/logistic_value"}],
  "search": {"text": "", "results": []},
  "navigation": {"shown": true, "rows": []},
  "ask": {"text": "", "placeholder": "Ask in words, e.g. ...", "reading": false},
  "not_read": null,
  "reading": null,
  "answer": {"state": "answer", "title": "Answer", "outcome": "SOLVED", "worked_example": true,
             "values": [{"symbol": "P", "meaning": "population P(t)", "value": "355.4",
                         "unit": "", "digits": "355.4"}],
             "method": "P = K / (1 + (K/P0 - 1) e^{-r t})", "assumptions": []},
  "inputs": {"find": null, "fields": [
    {"symbol": "P0", "meaning": "initial population (> 0)", "value": "10", "unit": "",
     "unit_default": "", "type": "number", "optional": false, "choices": []},
    {"symbol": "r", "meaning": "intrinsic growth rate (> 0)", "value": "0.5", "unit": "",
     "unit_default": "", "type": "number", "optional": false, "choices": []},
    {"symbol": "K", "meaning": "carrying capacity (> 0)", "value": "1000", "unit": "",
     "unit_default": "", "type": "number", "optional": false, "choices": []},
    {"symbol": "t", "meaning": "time", "value": "8", "unit": "", "unit_default": "",
     "type": "number", "optional": false, "choices": []}]},
  "figures": {"count": 2, "shown": "all", "current": null, "items": [
    {"index": 1, "title": "Population over time", "kind": "curve", "caption": ""},
    {"index": 2, "title": "Growth rate against population", "kind": "curve", "caption": ""}]},
  "explanation": {"text": "The population grows towards K.", "formula": null, "purpose": "",
                  "holds_when": []},
  "enlarged": null,
  "about": null,
  "idle": true,
  "rects": {"answer": [300.0, 40.0, 500.0, 200.0], "explanation": [300.0, 500.0, 980.0, 260.0],
            "figure:1": [800.0, 40.0, 480.0, 230.0], "figure:2": [800.0, 270.0, 480.0, 230.0],
            "figures": [800.0, 40.0, 480.0, 460.0], "inputs": [300.0, 240.0, 500.0, 260.0],
            "navigation": [0.0, 40.0, 300.0, 760.0], "search_box": [0.0, 0.0, 300.0, 40.0]}
})json";

// The model page: the home snapshot with capability entries drawn.
inline constexpr std::string_view kModelPageRects = R"json({
  "capability:radiometric_age": [300.0, 80.0, 400.0, 20.0], "navigation": [0.0, 40.0, 300.0, 760.0],
  "search_box": [0.0, 0.0, 300.0, 40.0]})json";

// The helpers are inline because several test files include this header, and a plain definition in
// each of them would clash when the tests are linked into one program.
inline json::Value parse(std::string_view text) {
    auto v = json::parse(text);
    // A broken fixture is reported as a failure of the test that called this. EXPECT is needed
    // here because ASSERT leaves the function with a bare return, which does not compile in a
    // function that returns a value.
    EXPECT_TRUE(v.ok()) << (v.ok() ? "" : v.error());
    // After a failed parse the caller still gets a default value. The test goes on, so further
    // failures may follow; the first one, with the parser's message, is the one to look at.
    return v.ok() ? v.value() : json::Value();
}

// The fixture with one member replaced (by a JSON text).
inline json::Value with(std::string_view fixture, std::string_view key, std::string_view value) {
    // The text is parsed anew on each call, so the caller gets a value of its own. Changing it, or
    // setting more members on it, does not affect the constant or other tests.
    json::Value v = parse(fixture);
    // The member is replaced as a whole and not merged: giving "{}" for "rects" leaves no
    // rectangle at all. Only top-level members can be reached this way. The new value is itself
    // JSON text, so a string needs its own quotes inside it. To change a second member, call set
    // on the result, as the test of the enlarged figure does with "rects".
    v.set(std::string(key), parse(value));
    return v;
}

// The text forms of a plan's actions.
inline std::vector<std::string> texts(const intent::CommandPlan& plan) {
    // A plan without actions gives an empty vector, which is a valid result: a sentence that only
    // asks something may have a say text and nothing to run. The say text is not included here, so
    // a test that cares about it must read it from the plan.
    std::vector<std::string> out;
    // The texts keep the order of the plan, and tests depend on it: for "go home and screenshot
    // the answer" the text "home" must come before the one for the screenshot. Comparing the text
    // forms spares the tests from comparing the step types field by field.
    for (const step::Step& a : plan.actions) out.push_back(action::action_to_text(a));
    return out;
}

}  // namespace intent_fixtures
