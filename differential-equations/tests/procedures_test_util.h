// The shared harness of the model library's tests: value shorthands, requests
// solved through the registered model (as JSON text or as named inputs) with
// the checks of their answers, and computes called directly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"
#include "capability/lib.h"
#include "model/lib.h"
#include "runtime/py.h"
#include "runtime/py_iter.h"
#include "support/procedures_kit.h"

namespace proctest {

// ---- Values ----------------------------------------------------------------------------

inline py::Value F(double x) { return py::new_float(x); }
inline py::Value I(std::int64_t x) { return py::new_int(x); }
inline py::Value S(const char* text) { return py::new_str(text); }

// A list of Floats.
inline py::Value floats(const std::vector<double>& xs) {
    std::vector<py::Value> items;
    for (double x : xs) items.push_back(F(x));
    return py::new_list(std::move(items));
}

// The Function value that returns c whatever its arguments.
inline py::Value rhs_constant(double c) {
    return py::new_function([c](py::Args) -> py::Result<py::Value> { return py::new_float(c); });
}

// f(x) for a callable value.
inline py::Result<py::Value> call1(const py::Value& f, const py::Value& x) {
    return py::call(f, std::span(&x, 1));
}

// dict[key] as a double; the dict must hold a Float there.
inline double item(const py::Value& dict, const char* key) {
    return py::get_item(dict, py::new_str(key)).value().as_float();
}

// ---- Requests as JSON text ------------------------------------------------------------------

// The answer to {"key": key, "inputs": {inputs}} as JSON.
inline json::Value solve_json(std::string_view key, std::string_view inputs) {
    std::string text =
        "{\"key\":" + json::quote(key) + ",\"inputs\":{" + std::string(inputs) + "}}";
    auto request = json::parse(text);
    EXPECT_TRUE(request.ok()) << text;
    if (!request.ok()) return json::Value();
    std::vector<engine::NamedInput> named;
    for (const auto& m : request.value().get("inputs").members())
        named.push_back({m.key, lib::input_value_from_json(m.value)});
    engine::Answer a = engine::solve(model_lib::bundled_model(),
                                     request.value().get("key").as_string(), named, std::nullopt);
    return engine::answer_to_json(a);
}

// Numbers agree as doubles (the texts may differ: 20 against 20.0), or within
// the relative distance rel when it is not 0; arrays element by element,
// objects member by member; anything else structurally.
inline bool same_json(const json::Value& want, const json::Value& got, double rel = 0.0) {
    if (want.is_number() && got.is_number()) {
        double w = *want.to_f64(), g = *got.to_f64();
        return w == g || std::fabs(w - g) <= rel * std::max(std::fabs(w), std::fabs(g));
    }
    if (want.is_object() && got.is_object()) {
        if (want.members().size() != got.members().size()) return false;
        for (std::size_t i = 0; i < want.members().size(); ++i)
            if (want.members()[i].key != got.members()[i].key ||
                !same_json(want.members()[i].value, got.members()[i].value, rel))
                return false;
        return true;
    }
    if (want.is_array() && got.is_array()) {
        if (want.items().size() != got.items().size()) return false;
        for (std::size_t i = 0; i < want.items().size(); ++i)
            if (!same_json(want.items()[i], got.items()[i], rel)) return false;
        return true;
    }
    return want == got;
}

// The length of the JSON value at the start of text: a string to its closing
// quote, an array or object to its closing bracket (nested ones and strings
// inside skipped), anything else to the next blank.
inline std::size_t json_extent(std::string_view text) {
    if (text.empty()) return 0;
    if (text[0] != '"' && text[0] != '[' && text[0] != '{')
        return std::min(text.find(' '), text.size());
    int depth = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
                if (depth == 0) return i + 1;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

// want: "SOLVED name=json ..." (outputs in order), "INVALID_INPUT message" (the
// procedure's message inside "{name}: {message}.") or "INTERNAL_ERROR".
// Numbers compare as same_json does with rel.
inline void expect_answer(const json::Value& answer, std::string_view want, double rel = 0.0) {
    std::string_view outcome = want.substr(0, want.find(' '));
    std::string_view rest = outcome.size() < want.size() ? want.substr(outcome.size() + 1) : "";
    ASSERT_EQ(answer.get("outcome").as_string(), outcome) << json::write(answer);
    if (outcome == "INVALID_INPUT") {
        std::string tail = ": " + std::string(rest) + ".";
        const std::string& message = answer.get("message").as_string();
        EXPECT_TRUE(message.size() >= tail.size() &&
                    message.compare(message.size() - tail.size(), tail.size(), tail) == 0)
            << message << "\n  wanted the message: " << rest;
        return;
    }
    if (outcome != "SOLVED") return;
    const json::Value& values = answer.get("values");
    ASSERT_TRUE(values.is_array()) << json::write(answer);
    std::size_t i = 0;
    while (!rest.empty()) {
        std::size_t eq = rest.find('=');
        ASSERT_NE(eq, std::string_view::npos) << rest;
        std::string_view name = rest.substr(0, eq);
        std::string_view value = rest.substr(eq + 1, json_extent(rest.substr(eq + 1)));
        rest = rest.substr(std::min(rest.size(), eq + 1 + value.size() + 1));
        ASSERT_LT(i, values.items().size()) << "missing output " << name;
        const json::Value& got = values.items()[i++];
        EXPECT_EQ(got.items()[0].as_string(), name);
        auto want_value = json::parse(value);
        ASSERT_TRUE(want_value.ok()) << value;
        EXPECT_TRUE(same_json(want_value.value(), got.items()[1], rel))
            << name << " = " << json::write(got.items()[1]) << ", wanted " << value;
    }
    EXPECT_EQ(i, values.items().size()) << json::write(values);
}

struct Case {
    std::string_view key;
    std::string_view inputs;
    std::string_view want;
};

inline void run_cases(std::span<const Case> cases, double rel = 0.0) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " {" + std::string(c.inputs) + "}");
        expect_answer(solve_json(c.key, c.inputs), c.want, rel);
    }
}

// The guards' refusals as wanted answers.
inline constexpr const char* kFinite = "INVALID_INPUT every input must be a finite number";
inline constexpr const char* kExpOverflow =
    "INVALID_INPUT the result overflows (exponent too large)";
inline constexpr const char* kNotFinite = "INVALID_INPUT the result is not finite (it overflows)";
inline constexpr const char* kCancel =
    "INVALID_INPUT the result is lost to cancellation between large terms (ill-conditioned inputs)";

// ---- Requests as named inputs ---------------------------------------------------------------

inline engine::NamedInput text(const char* name, const char* v) {
    return {name, engine::InputValue::str(v)};
}
inline engine::NamedInput num(const char* name, double v) {
    return {name, engine::InputValue::real(v)};
}
inline engine::NamedInput count(const char* name, std::int64_t v) {
    return {name, engine::InputValue::integer(v)};
}
inline json::Value jvec(const std::vector<double>& vs) {
    std::vector<json::Value> items;
    for (double v : vs) items.push_back(json::Value::number(v));
    return json::Value::array(std::move(items));
}
inline engine::NamedInput vec(const char* name, const std::vector<double>& vs) {
    return {name, engine::InputValue::json(jvec(vs))};
}
inline engine::NamedInput mat(const char* name, const std::vector<std::vector<double>>& rows) {
    std::vector<json::Value> items;
    for (const auto& r : rows) items.push_back(jvec(r));
    return {name, engine::InputValue::json(json::Value::array(std::move(items)))};
}

inline engine::Answer solve(std::string_view key, const std::vector<engine::NamedInput>& inputs) {
    return engine::solve(model_lib::bundled_model(), key, inputs, std::nullopt);
}

// An expected output: a number (exact, or within tol), a flag, a text, a list
// of numbers or a complex number {re, im}.
struct Want {
    const char* name;
    std::vector<double> numbers;
    enum Kind { Number, Flag, Text, List, Complex } kind = Number;
    double tol = 0.0;
    std::string text;
};
inline Want number(const char* name, double v, double tol = 0.0) {
    return {name, {v}, Want::Number, tol};
}
inline Want flag(const char* name, bool v) { return {name, {v ? 1.0 : 0.0}, Want::Flag}; }
inline Want words(const char* name, std::string t) {
    return {name, {}, Want::Text, 0.0, std::move(t)};
}
inline Want list(const char* name, std::vector<double> vs) {
    return {name, std::move(vs), Want::List};
}
inline Want complex(const char* name, double re, double im) {
    return {name, {re, im}, Want::Complex};
}

inline void expect_outputs(const engine::Answer& a, const std::vector<Want>& want) {
    ASSERT_EQ(engine::outcome_text(a.outcome), "SOLVED") << a.message;
    ASSERT_EQ(a.values.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Want& w = want[i];
        const json::Value& got = a.values[i].value;
        SCOPED_TRACE(w.name);
        EXPECT_EQ(a.values[i].name, w.name);
        switch (w.kind) {
        case Want::Flag:
            ASSERT_TRUE(got.is_bool());
            EXPECT_EQ(got.as_bool(), w.numbers[0] == 1.0);
            break;
        case Want::Text:
            ASSERT_TRUE(got.is_string());
            EXPECT_EQ(got.as_string(), w.text);
            break;
        case Want::List:
            ASSERT_TRUE(got.is_array());
            ASSERT_EQ(got.items().size(), w.numbers.size());
            for (std::size_t j = 0; j < w.numbers.size(); ++j) {
                EXPECT_EQ(got.items()[j].to_f64(), w.numbers[j]) << "item " << j;
            }
            break;
        case Want::Complex:
            ASSERT_TRUE(got.is_object());
            EXPECT_EQ(got.get("re").to_f64(), w.numbers[0]);
            EXPECT_EQ(got.get("im").to_f64(), w.numbers[1]);
            break;
        case Want::Number:
            ASSERT_TRUE(got.is_number());
            if (w.tol == 0.0) {
                EXPECT_EQ(got.to_f64(), w.numbers[0]);
            } else {
                EXPECT_NEAR(*got.to_f64(), w.numbers[0], w.tol);
            }
            break;
        }
    }
}

struct SolvedCase {
    const char* key;
    std::vector<engine::NamedInput> inputs;
    std::vector<Want> want;
};

inline void run_solved(const std::vector<SolvedCase>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].key) + " case " + std::to_string(i));
        expect_outputs(solve(cases[i].key, cases[i].inputs), cases[i].want);
    }
}

// A refusal reaches the user as "{capability name}: {message}.".
struct RefusedCase {
    const char* key;
    std::vector<engine::NamedInput> inputs;
    std::string message;
};

inline void run_refused(const std::vector<RefusedCase>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RefusedCase& c = cases[i];
        SCOPED_TRACE(std::string(c.key) + " case " + std::to_string(i) + ": " + c.message);
        engine::Answer a = solve(c.key, c.inputs);
        EXPECT_EQ(engine::outcome_text(a.outcome), "INVALID_INPUT") << a.message;
        const std::string tail = ": " + c.message + ".";
        ASSERT_GE(a.message.size(), tail.size()) << a.message;
        EXPECT_EQ(a.message.substr(a.message.size() - tail.size()), tail) << a.message;
    }
}

// ---- Computes called directly ------------------------------------------------------------------

// A compute called with its input list (procedures::positional<compute>), for
// inputs the engine's own limits would stop, and the error it must give.
using Compute = py::Result<py::Value> (*)(std::vector<py::Value>);
struct DirectCase {
    Compute compute;
    std::vector<py::Value> inputs;
    py::PyError::Kind kind;
    std::string message;
};

inline void run_direct(const std::vector<DirectCase>& cases) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const DirectCase& c = cases[i];
        SCOPED_TRACE("case " + std::to_string(i) + ": " + c.message);
        py::Result<py::Value> r = c.compute(c.inputs);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().kind(), c.kind);
        EXPECT_EQ(r.error().message(), c.message);
    }
}

}  // namespace proctest
