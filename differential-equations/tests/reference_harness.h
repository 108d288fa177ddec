// Shared harness of the reference tests: reads a table written by
// scripts/gen_reference_values.py, solves every case through the registered model and
// compares the answer with the independently computed expectation.
//
// A table case holds the capability key, its inputs (a JSON object), the outcome a right
// answer has ("solved", "refused" in words, or "either" when the true answer is so
// ill-conditioned that a refusal is acceptable; a refusal may name, in "says", a text its
// message must contain) and, per output, the expected value:
//   {"n": v, "rt": r, "at": a}  a number within rt*|v| + at (rt defaults to the table's
//                               base_rtol, at to the smallest normal double)
//   {"re": x, "im": y, ...}      a complex number (or a real one when y is 0), same rule
//   {"s": text} {"b": flag} {"i": count}   exactly
//   {"l": [...]}                 a list, element by element
//   {"set": [...]}               a list whose order is not part of the answer
//   {"any": [...]}               any one of the alternatives
//   {"absent": true}             the output must not be there
//
// Every fault is printed as one line "REFERENCE-FAULT <topic> <key> <tag> <kind> | ..." so
// that the faults of a run can be grouped; the test fails on any of them. The one function
// that calls the engine is `solve_case`: switching to another test entry point only
// changes it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "capability/engine.h"
#include "capability/lib.h"
#include "model/lib.h"
#include "procedures_test_util.h"

namespace reference {

// ---- engine entry --------------------------------------------------------------------

// The answer of the registered model to a request {key, inputs} as the program sends it.
inline engine::Answer solve_case(std::string_view key, const json::Value& inputs) {
    std::vector<engine::NamedInput> named;
    for (const json::Member& m : inputs.members())
        named.push_back({m.key, lib::input_value_from_json(m.value)});
    return proctest::solve(key, named);
}

// ---- tables --------------------------------------------------------------------------

// The text of a table file, looked up next to this header and from the source root.
inline std::optional<std::string> read_table_text(std::string_view topic) {
    const std::string name = "reference/" + std::string(topic) + ".json";
    const std::filesystem::path here = std::filesystem::path(__FILE__).parent_path();
    const std::filesystem::path candidates[] = {
        here / name,
        std::filesystem::path("differential-equations/tests") / name,
    };
    for (const auto& p : candidates) {
        std::ifstream f(p, std::ios::binary);
        if (!f) continue;
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    return std::nullopt;
}

inline json::Value load_table(std::string_view topic) {
    auto text = read_table_text(topic);
    if (!text) {
        ADD_FAILURE() << "cannot read the reference table " << topic;
        return json::Value();
    }
    auto parsed = json::parse(*text);
    if (!parsed.ok()) {
        ADD_FAILURE() << "reference table " << topic << " is not JSON: " << parsed.error();
        return json::Value();
    }
    return std::move(parsed.value());
}

// ---- comparison ------------------------------------------------------------------------

struct Tolerance {
    double base_rtol = 1e-10;
};

inline double number_of(const json::Value& v, std::string_view key, double fallback) {
    const json::Value* m = v.is_object() ? v.find(key) : nullptr;
    if (m == nullptr || !m->is_number()) return fallback;
    return m->to_f64().value_or(fallback);
}

// The complex value of an answer entry: a number, or an object {"re", "im"}.
inline std::optional<std::complex<double>> complex_of(const json::Value& got) {
    if (got.is_number()) return std::complex<double>(got.to_f64().value_or(NAN), 0.0);
    if (got.is_object() && got.find("re") != nullptr && got.find("im") != nullptr) {
        return std::complex<double>(number_of(got, "re", NAN), number_of(got, "im", NAN));
    }
    return std::nullopt;
}

// Empty when `got` matches the expectation `want`, else what differs.
inline std::string mismatch(const json::Value& want, const json::Value* got, const Tolerance& tol);

inline std::string describe(const json::Value* got) {
    if (got == nullptr) return "<absent>";
    std::string s = json::write(*got);
    if (s.size() > 200) s = s.substr(0, 200) + "...";
    return s;
}

inline std::string mismatch_number(const json::Value& want, const json::Value& got,
                                   const Tolerance& tol) {
    const double rt = number_of(want, "rt", tol.base_rtol);
    const double at = number_of(want, "at", 2.3e-308);
    std::complex<double> w;
    if (want.find("n") != nullptr) {
        w = {number_of(want, "n", NAN), 0.0};
    } else {
        w = {number_of(want, "re", NAN), number_of(want, "im", NAN)};
    }
    auto g = complex_of(got);
    if (!g) return "not a number: " + describe(&got);
    const double err = std::abs(*g - w);
    if (std::isfinite(err) && err <= rt * std::abs(w) + at) return "";
    char buf[200];
    const double rel = std::abs(w) > 0 ? err / std::abs(w) : err;
    std::snprintf(buf, sizeof buf, "got %s, want %.17g%+.17gi (rel err %.3g, tol %.2g)",
                  describe(&got).c_str(), w.real(), w.imag(), rel, rt);
    return buf;
}

inline std::string mismatch(const json::Value& want, const json::Value* got, const Tolerance& tol) {
    if (const json::Value* a = want.find("absent")) {
        (void)a;
        return got == nullptr ? "" : "should be absent, got " + describe(got);
    }
    if (const json::Value* any = want.find("any")) {
        std::string first;
        for (const json::Value& alt : any->items()) {
            std::string m = mismatch(alt, got, tol);
            if (m.empty()) return "";
            if (first.empty()) first = m;
        }
        return "none of the alternatives: " + first;
    }
    if (got == nullptr) return "missing";
    if (const json::Value* s = want.find("s")) {
        if (got->is_string() && got->as_string() == s->as_string()) return "";
        return "got " + describe(got) + ", want \"" + s->as_string() + "\"";
    }
    if (const json::Value* b = want.find("b")) {
        if (got->is_bool() && got->as_bool() == b->as_bool()) return "";
        return "got " + describe(got) + ", want " + (b->as_bool() ? "true" : "false");
    }
    if (const json::Value* i = want.find("i")) {
        if (got->is_number() && got->to_f64() == i->to_f64()) return "";
        return "got " + describe(got) + ", want " + json::write(*i);
    }
    if (const json::Value* l = want.find("l")) {
        if (!got->is_array()) return "not a list: " + describe(got);
        if (got->items().size() != l->items().size()) {
            return "list of " + std::to_string(got->items().size()) + ", want " +
                   std::to_string(l->items().size()) + ": " + describe(got);
        }
        for (std::size_t k = 0; k < l->items().size(); ++k) {
            std::string m = mismatch(l->items()[k], &got->items()[k], tol);
            if (!m.empty()) return "item " + std::to_string(k) + ": " + m;
        }
        return "";
    }
    if (const json::Value* set = want.find("set")) {
        if (!got->is_array()) return "not a list: " + describe(got);
        if (got->items().size() != set->items().size()) {
            return "list of " + std::to_string(got->items().size()) + ", want " +
                   std::to_string(set->items().size()) + ": " + describe(got);
        }
        std::vector<bool> used(got->items().size(), false);
        for (const json::Value& w : set->items()) {
            bool found = false;
            for (std::size_t k = 0; k < used.size() && !found; ++k) {
                if (!used[k] && mismatch(w, &got->items()[k], tol).empty()) {
                    used[k] = true;
                    found = true;
                }
            }
            if (!found) return "no item matches " + json::write(w) + " in " + describe(got);
        }
        return "";
    }
    return mismatch_number(want, *got, tol);
}

// ---- running a table -----------------------------------------------------------------

struct CaseResult {
    std::string kind;    // empty when the answer is right
    std::string detail;  // what differs
};

inline const json::Value* answer_entry(const engine::Answer& a, std::string_view name) {
    for (const engine::AnswerValue& v : a.values)
        if (v.name == name) return &v.value;
    return nullptr;
}

inline std::string short_text(std::string s, std::size_t n = 300) {
    if (s.size() > n) s = s.substr(0, n) + "...";
    return s;
}

// Compares one answer with its case; the kind names the fault.
inline CaseResult judge(const json::Value& c, const engine::Answer& a, const Tolerance& tol) {
    const std::string want = c.get("want").as_string();
    const std::string outcome(engine::outcome_text(a.outcome));
    if (outcome == "INTERNAL_ERROR") return {"internal-error", short_text(a.message)};
    if (outcome == "INVALID_INPUT") {
        if (want == "solved") return {"wrong-refusal", short_text(a.message)};
        const json::Value* says = c.find("says");
        if (says != nullptr && a.message.find(says->as_string()) == std::string::npos) {
            return {"wrong-words", "the refusal should say \"" + says->as_string() +
                                       "\", got: " + short_text(a.message)};
        }
        return {};
    }
    if (outcome != "SOLVED") return {"other-outcome", outcome + ": " + short_text(a.message)};
    if (want == "refused") {
        std::string got;
        for (const engine::AnswerValue& v : a.values)
            got += v.name + "=" + short_text(json::write(v.value), 80) + " ";
        std::string why = c.find("why") ? c.get("why").as_string() : "";
        return {"missed-refusal", "expected a refusal (" + why + "), got " + got};
    }
    const json::Value* values = c.find("values");
    if (values == nullptr) return {};
    for (const json::Member& m : values->members()) {
        std::string diff = mismatch(m.value, answer_entry(a, m.key), tol);
        if (diff.empty()) continue;
        const bool text =
            m.value.find("s") || m.value.find("b") || m.value.find("i") || m.value.find("any");
        const bool shape = diff == "missing" || diff.rfind("should be absent", 0) == 0 ||
                           diff.rfind("list of", 0) == 0;
        return {shape ? "wrong-shape" : (text ? "wrong-text" : "wrong-value"), m.key + ": " + diff};
    }
    return {};
}

struct RunSummary {
    int cases = 0;
    int faults = 0;
    std::map<std::string, std::pair<int, int>> per_key;  // key -> (cases, faults)
    std::vector<std::pair<double, std::string>> slowest;
};

// Which cases of a table a test runs: the examples named in issue reports, or the rest.
enum class Selection : std::uint8_t { IssueExamples, Table };

inline bool selected(const json::Value& c, Selection sel) {
    const std::string& tag = c.get("tag").as_string();
    const bool issue = tag.rfind("issue", 0) == 0;
    return sel == Selection::IssueExamples ? issue : !issue;
}

// Solves every selected case of the topic's table and reports each fault.
inline RunSummary run_table(std::string_view topic, Selection sel) {
    RunSummary sum;
    json::Value table = load_table(topic);
    if (!table.is_object()) return sum;
    Tolerance tol;
    tol.base_rtol = number_of(table, "base_rtol", 1e-10);
    const json::Value& cases = table.get("cases");
    EXPECT_TRUE(cases.is_array()) << "table " << topic << " has no cases";
    if (!cases.is_array()) return sum;
    for (const json::Value& c : cases.items()) {
        if (!selected(c, sel)) continue;
        const std::string& key = c.get("key").as_string();
        const std::string& tag = c.get("tag").as_string();
        const std::string inputs = short_text(json::write(c.get("inputs")), 400);
        const auto start = std::chrono::steady_clock::now();
        engine::Answer a = solve_case(key, c.get("inputs"));
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        sum.slowest.push_back({secs, key + " " + inputs});
        ++sum.cases;
        auto& pk = sum.per_key[key];
        ++pk.first;
        CaseResult r = judge(c, a, tol);
        if (r.kind.empty()) continue;
        ++sum.faults;
        ++pk.second;
        std::printf("REFERENCE-FAULT %s %s %s %s | inputs=%s | want=%s | %s\n",
                    std::string(topic).c_str(), key.c_str(), tag.c_str(), r.kind.c_str(),
                    inputs.c_str(), c.get("want").as_string().c_str(), r.detail.c_str());
        std::fflush(stdout);  // keeps the line next to the engine's VN_DEBUG diagnostics
        ADD_FAILURE() << key << " [" << tag << "] " << r.kind << "\n  inputs: " << inputs << "\n  "
                      << r.detail;
    }
    std::sort(sum.slowest.begin(), sum.slowest.end(),
              [](const auto& x, const auto& y) { return x.first > y.first; });
    if (sum.slowest.size() > 3) sum.slowest.resize(3);
    std::printf("REFERENCE-SUMMARY %s: %d cases, %d faults\n", std::string(topic).c_str(),
                sum.cases, sum.faults);
    for (const auto& [key, counts] : sum.per_key) {
        if (counts.second == 0) continue;
        std::printf("REFERENCE-SUMMARY %s %s: %d of %d cases wrong\n", std::string(topic).c_str(),
                    key.c_str(), counts.second, counts.first);
    }
    for (const auto& [secs, what] : sum.slowest)
        std::printf("REFERENCE-SLOWEST %s %.3f s %s\n", std::string(topic).c_str(), secs,
                    what.c_str());
    return sum;
}

// Every capability key the table names has at least one case.
inline void expect_keys_covered(std::string_view topic) {
    json::Value table = load_table(topic);
    if (!table.is_object()) return;
    std::map<std::string, int> seen;
    for (const json::Value& c : table.get("cases").items()) ++seen[c.get("key").as_string()];
    for (const json::Value& k : table.get("keys").items()) {
        EXPECT_GT(seen[k.as_string()], 0) << k.as_string() << " has no reference case";
        const auto* proc =
            engine::find_procedure(model_lib::bundled_model().pack.procedures, k.as_string());
        EXPECT_NE(proc, nullptr) << k.as_string() << " is not a capability of the model";
    }
}

}  // namespace reference
