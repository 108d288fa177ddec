// The three built-in documents as the program embeds them: the distribution
// pack, the model description and the catalog must read and agree with each
// other and with the procedure dispatcher's input order.
//
// Sections: [helpers] [pack] [input order] [model description] [math markup]
// [explanations] [catalog]

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "data.h"
#include "json.h"
#include "model_resources_embedded.h"
#include "resources_embedded.h"

namespace {

// [helpers] -------------------------------------------------------------------

json::Value read_embedded(std::string_view text) {
    auto r = json::parse(text);
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? r.value() : json::Value();
}

const json::Value& pack() {
    static const json::Value v = read_embedded(model_resources::embedded("pack.json"));
    return v;
}

const json::Value& model() {
    static const json::Value v = read_embedded(resources::embedded("model.json"));
    return v;
}

std::string text_of(const json::Value* v) {
    return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

std::vector<std::string> split_words(std::string_view s) {
    std::istringstream in{std::string(s)};
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

const json::Value* find_procedure(std::string_view key) {
    for (const json::Value& p : pack().find("procedures")->items()) {
        if (text_of(p.find("key")) == key) return &p;
    }
    return nullptr;
}

std::vector<std::string> input_symbols(const json::Value& procedure) {
    std::vector<std::string> out;
    for (const json::Value& i : procedure.find("inputs")->items())
        out.push_back(text_of(i.find("symbol")));
    return out;
}

// A non-negative JSON integer of at most 255, written without fraction or exponent.
bool is_style(const json::Value& v) {
    if (!v.is_number()) return false;
    const std::string& t = v.number_text();
    if (t.find_first_not_of("0123456789") != std::string::npos) return false;
    auto i = v.to_i64();
    return i && *i <= 255;
}

// [pack] ----------------------------------------------------------------------

TEST(Pack, TopLevelMembersAndKinds) {
    const json::Value& p = pack();
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(text_of(p.find("distribution")), "differential-equations-velnor");
    EXPECT_EQ(text_of(p.find("version")), "1.5.0");
    EXPECT_EQ(text_of(p.find("model")), "differential_equations");
    ASSERT_TRUE(p.find("relations") && p.find("relations")->is_array());
    EXPECT_TRUE(p.find("relations")->items().empty());
    ASSERT_TRUE(p.find("labels") && p.find("labels")->is_object());
    EXPECT_TRUE(p.find("labels")->members().empty());
    ASSERT_TRUE(p.find("skipped") && p.find("skipped")->is_array());
    EXPECT_TRUE(p.find("skipped")->items().empty());

    const json::Value* kinds = p.find("kinds");
    ASSERT_TRUE(kinds && kinds->is_object());
    ASSERT_EQ(kinds->members().size(), 1u);
    const json::Value* number = kinds->find("number");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(text_of(number->find("unit")), "1");
    ASSERT_TRUE(number->find("dim")->is_array());
    ASSERT_EQ(number->find("dim")->items().size(), 8u);
    for (const json::Value& d : number->find("dim")->items()) EXPECT_EQ(text_of(&d), "0");

    const json::Value* terms = p.find("terms");
    ASSERT_TRUE(terms && terms->is_object());
    for (std::string_view name :
         {"context", "implied", "refine", "role_default_tags", "sign", "unsupported"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(terms->find(name) && terms->find(name)->is_array());
        EXPECT_TRUE(terms->find(name)->items().empty());
    }
    ASSERT_TRUE(terms->find("kind_tags") && terms->find("kind_tags")->is_object());
    EXPECT_TRUE(terms->find("kind_tags")->members().empty());
}

TEST(Pack, ProceduresTopicsAndAreas) {
    const auto& procedures = pack().find("procedures")->items();
    ASSERT_EQ(procedures.size(), 77u);
    std::set<std::string> keys, topics, areas;
    for (const json::Value& p : procedures) {
        std::string key = text_of(p.find("key"));
        SCOPED_TRACE(key);
        keys.insert(key);
        EXPECT_FALSE(text_of(p.find("name")).empty());
        EXPECT_FALSE(text_of(p.find("method")).empty());
        ASSERT_TRUE(p.find("native") && p.find("native")->is_bool());
        EXPECT_TRUE(p.find("native")->as_bool());
        EXPECT_TRUE(p.find("conditions")->is_array() && p.find("conditions")->items().empty());
        EXPECT_TRUE(p.find("equations")->is_array() && p.find("equations")->items().empty());
        EXPECT_FALSE(p.find("assumptions")->items().empty());

        std::string topic = text_of(p.find("topic"));
        auto cut = topic.find(" / ");
        ASSERT_NE(cut, std::string::npos) << topic;
        topics.insert(topic);
        areas.insert(topic.substr(0, cut));

        bool primary_declared = false;
        for (const json::Value& o : p.find("outputs")->items()) {
            ASSERT_NE(o.find("expr"), nullptr);
            EXPECT_TRUE(o.find("expr")->is_null());
            primary_declared |= text_of(o.find("symbol")) == text_of(p.find("primary"));
        }
        EXPECT_TRUE(primary_declared);

        std::string example = text_of(p.find("structured_example"));
        EXPECT_EQ(example.rfind("solve('" + key + "', ", 0), 0u) << example;
    }
    EXPECT_EQ(keys.size(), 77u);
    EXPECT_EQ(topics.size(), 40u);
    EXPECT_EQ(areas.size(), 7u);
}

TEST(Pack, FormsNameProceduresAndTheirInputs) {
    const auto& forms = pack().find("forms")->items();
    ASSERT_EQ(forms.size(), 184u);
    std::map<std::string, int> outcomes;
    for (const json::Value& f : forms) {
        std::string q = text_of(f.find("q"));
        SCOPED_TRACE(q);
        ASSERT_FALSE(q.empty());
        std::string outcome = text_of(f.find("outcome"));
        ++outcomes[outcome];
        if (outcome != "SOLVED") {
            EXPECT_EQ(f.members().size(), 2u);
            continue;
        }
        const json::Value* procedure = find_procedure(text_of(f.find("key")));
        ASSERT_NE(procedure, nullptr);
        std::vector<std::string> symbols = input_symbols(*procedure);

        auto check_inputs = [&](const json::Value* inputs) {
            ASSERT_TRUE(inputs && inputs->is_object());
            for (const json::Member& m : inputs->members()) {
                EXPECT_NE(std::find(symbols.begin(), symbols.end(), m.key), symbols.end()) << m.key;
                EXPECT_TRUE(m.value.is_number() || m.value.is_string()) << m.key;
            }
            for (const json::Value& i : procedure->find("inputs")->items()) {
                if (i.find("required")->as_bool()) {
                    EXPECT_NE(inputs->find(text_of(i.find("symbol"))), nullptr)
                        << text_of(i.find("symbol"));
                }
            }
        };
        check_inputs(f.find("inputs"));
        const json::Value* checks = f.find("checks");
        ASSERT_TRUE(checks && checks->is_array());
        EXPECT_GE(checks->items().size(), 2u);
        for (const json::Value& c : checks->items()) {
            EXPECT_FALSE(text_of(c.find("q")).empty());
            check_inputs(c.find("inputs"));
        }
        // A documented question is one of its procedure's questions.
        const auto& questions = procedure->find("questions")->items();
        EXPECT_TRUE(std::any_of(questions.begin(), questions.end(),
                                [&](const json::Value& x) { return text_of(&x) == q; }));
    }
    EXPECT_EQ(outcomes["SOLVED"], 107);
    EXPECT_EQ(outcomes["INVALID_INPUT"], 52);
    EXPECT_EQ(outcomes["NEEDS_INPUT"], 25);
    EXPECT_EQ(outcomes.size(), 3u);
}

// [input order] ---------------------------------------------------------------

// The procedure dispatcher passes each procedure's inputs in this order; the
// pack must declare them in the same order.
struct Order {
    std::string_view key, symbols;
};
constexpr Order kDispatchOrder[] = {
    {"amplification_factor", "method lam h"},
    {"autonomous_equilibria", "f"},
    {"backward_euler_method", "f t0 y0 h n"},
    {"bernoulli_equation", "p q n y0 t"},
    {"boundary_value_problem", "p q r xa xb ya yb x"},
    {"brusselator_hopf", "a b"},
    {"cauchy_euler_ivp", "a b c y1 v1 t"},
    {"cfl_condition", "c dt dx"},
    {"characteristic_roots", "a b c"},
    {"competing_species_equilibrium", "a1 b11 b12 a2 b21 b22"},
    {"convolution_integral", "f g t"},
    {"crank_nicolson_steps", "u r n"},
    {"dalembert_solution", "f g c x t"},
    {"damped_oscillator_parameters", "m c k"},
    {"doubling_time", "k"},
    {"euler_error_exponential", "k y0 h n"},
    {"euler_method", "f t0 y0 h n"},
    {"explicit_heat_stability", "alpha dt dx"},
    {"explicit_step_limit", "method lam"},
    {"exponential_from_two_points", "t1 y1 t2 y2"},
    {"exponential_growth_value", "y0 k t"},
    {"exponential_time_to_reach", "y0 y1 k"},
    {"forced_oscillator_ivp", "a b c F0 w y0 v0 t"},
    {"fourier_sine_coefficient", "f L n"},
    {"gompertz_growth", "y0 r K t"},
    {"half_life_decay", "N0 T t"},
    {"heat_equation_series", "f L alpha N x t"},
    {"heat_ftcs_steps", "u r n"},
    {"improved_euler_method", "f t0 y0 h n"},
    {"inverse_laplace_transform", "F t"},
    {"laplace_equation_rectangle", "f a b N x y"},
    {"laplace_time_shift", "f c s"},
    {"laplace_transform", "f s"},
    {"linear_drag_velocity", "m c g v0 t"},
    {"linear_first_order", "a b y0 t"},
    {"linear_first_order_exponential_forcing", "a b c y0 t"},
    {"linear_system_solution", "A x0 t"},
    {"linear_system_stability", "A"},
    {"logistic_harvesting", "r K H"},
    {"logistic_inflection", "P0 r K"},
    {"logistic_map_fixed_points", "r"},
    {"logistic_map_lyapunov", "r x0 n"},
    {"logistic_map_two_cycle", "r"},
    {"logistic_value", "P0 r K t"},
    {"lorenz_equilibria", "sigma rho beta"},
    {"lorenz_hopf_threshold", "sigma beta"},
    {"lotka_volterra_equilibrium", "a b c d"},
    {"midpoint_method", "f t0 y0 h n"},
    {"mixing_tank", "V r c_in A0 t"},
    {"newton_cooling_constant", "T0 Ta T1 t1"},
    {"newton_cooling_temperature", "T0 Ta k t"},
    {"newton_cooling_time", "T0 Ta k T1"},
    {"nonlinear_equilibrium_type", "f g x0 y0"},
    {"ode_impulse_response", "a b c t"},
    {"ode_step_response", "a b c t"},
    {"partial_fraction_residues", "F"},
    {"phase_portrait_2x2", "A"},
    {"practical_resonance", "m c k F0"},
    {"quadratic_drag_velocity", "m c g v0 t"},
    {"quadratic_ode_blowup", "k y0 t"},
    {"radiometric_age", "T p"},
    {"robin_eigenvalues", "L h n"},
    {"routh_hurwitz", "coeffs"},
    {"runge_kutta_4", "f t0 y0 h n"},
    {"runge_kutta_4_system", "f g t0 x0 y0 h n"},
    {"second_order_homogeneous_ivp", "a b c y0 v0 t"},
    {"separable_power", "a n y0 t"},
    {"simple_harmonic_motion", "m k x0 v0 t"},
    {"sir_epidemic", "beta gamma S0 I0"},
    {"slope_field", "f t y"},
    {"steady_state_amplitude", "a b c F0 w"},
    {"sturm_liouville_eigenvalues", "bc L n"},
    {"torricelli_draining", "h0 k t"},
    {"undamped_resonance", "m k F0 t"},
    {"undetermined_coefficients_exponential", "a b c F s y0 v0 t"},
    {"undetermined_coefficients_polynomial", "a b c p y0 v0 t"},
    {"wave_equation_string_series", "f L c N x t g"},
};

TEST(Pack, InputOrderMatchesTheDispatcher) {
    EXPECT_EQ(std::size(kDispatchOrder), 77u);
    for (const Order& o : kDispatchOrder) {
        SCOPED_TRACE(o.key);
        const json::Value* p = find_procedure(o.key);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(input_symbols(*p), split_words(o.symbols));
        for (const json::Value& i : p->find("inputs")->items()) {
            bool optional =
                o.key == "wave_equation_string_series" && text_of(i.find("symbol")) == "g";
            EXPECT_EQ(i.find("required")->as_bool(), !optional) << text_of(i.find("symbol"));
            EXPECT_EQ(text_of(i.find("kind")), "number");
        }
    }
}

TEST(Pack, DeclaredTypesAndLimits) {
    struct Case {
        std::string_view key, symbol, type;
        std::string_view min, max, min_length, max_length;  // number texts, empty when absent
    };
    constexpr Case kCases[] = {
        {"runge_kutta_4", "n", "integer", "1", "10000", "", ""},
        {"runge_kutta_4", "f", "text", "", "", "", "200"},
        {"heat_ftcs_steps", "u", "vector", "", "", "3", "200"},
        {"heat_ftcs_steps", "n", "integer", "1", "1000", "", ""},
        {"undetermined_coefficients_polynomial", "p", "vector", "", "", "1", "5"},
        {"routh_hurwitz", "coeffs", "vector", "", "", "2", "9"},
        {"sturm_liouville_eigenvalues", "bc", "choice", "", "", "", ""},
        {"phase_portrait_2x2", "A", "matrix", "", "", "", ""},
        {"wave_equation_string_series", "g", "text", "", "", "", "200"},
        {"doubling_time", "k", "number", "", "", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::string(c.symbol));
        const json::Value* p = find_procedure(c.key);
        ASSERT_NE(p, nullptr);
        const json::Value* input = nullptr;
        for (const json::Value& i : p->find("inputs")->items()) {
            if (text_of(i.find("symbol")) == c.symbol) input = &i;
        }
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(text_of(input->find("type")), c.type);
        auto bound = [&](std::string_view name) {
            const json::Value* v = input->find(name);
            return v == nullptr ? std::string() : v->number_text();
        };
        EXPECT_EQ(bound("min"), c.min);
        EXPECT_EQ(bound("max"), c.max);
        EXPECT_EQ(bound("min_length"), c.min_length);
        EXPECT_EQ(bound("max_length"), c.max_length);
    }
    const json::Value* amplification = find_procedure("amplification_factor");
    ASSERT_NE(amplification, nullptr);
    std::vector<std::string> choices;
    for (const json::Value& c :
         amplification->find("inputs")->items()[0].find("choices")->items()) {
        choices.push_back(text_of(&c));
    }
    EXPECT_EQ(choices, (std::vector<std::string>{"euler", "heun", "midpoint", "rk4",
                                                 "backward euler", "trapezoidal"}));
}

// [math markup] ---------------------------------------------------------------

// The validation the screens apply to a markup node before laying it out; the
// empty text means the node is valid.
std::string check_node(const json::Value& v) {
    if (!v.is_array() || v.items().empty() || !v.items()[0].is_string())
        return "not a node: " + json::write(v);
    const std::string& tag = v.items()[0].as_string();
    const auto& a = v.items();
    const std::size_t n = a.size() - 1;
    const std::string unknown = "unknown node " + tag + " with " + std::to_string(n) + " arguments";
    auto all = [&](std::initializer_list<std::size_t> idx) -> std::string {
        for (std::size_t i : idx) {
            std::string e = check_node(a[i]);
            if (!e.empty()) return e;
        }
        return "";
    };
    if (tag == "^_") return n == 3 ? all({1, 2, 3}) : unknown;
    if (tag.size() != 1) return unknown;
    switch (tag[0]) {
    case 'i':
    case 'k':
    case 'n':
    case 'o':
    case 'p':
    case 'r':
    case 't':
        return n >= 1 && a[1].is_string() ? "" : tag + ": text";
    case 'g':
        if (n < 1 || !a[1].is_array()) return "g: row";
        for (const json::Value& child : a[1].items()) {
            std::string e = check_node(child);
            if (!e.empty()) return e;
        }
        return "";
    case '^':
    case '_':
        return n == 2 ? all({1, 2}) : unknown;
    case 'f':
        return n >= 2 ? all({1, 2}) : unknown;
    case 'a':
        if (n != 2) return unknown;
        return a[1].is_string() ? all({2}) : "a: text";
    case 'd':
        if (n != 3) return unknown;
        return a[1].is_string() && a[2].is_string() ? all({3}) : "d: text";
    case 'L':
        if (n != 3) return unknown;
        if (!a[1].is_string()) return "L: text";
        for (std::size_t i : {2, 3}) {
            if (a[i].is_null()) continue;
            std::string e = check_node(a[i]);
            if (!e.empty()) return e;
        }
        return "";
    case 'q':
        if (n < 1) return unknown;
        return n >= 2 ? all({1, 2}) : all({1});
    case 's': {
        auto em = n >= 1 ? a[1].to_f64() : std::nullopt;
        return em && std::isfinite(*em) ? "" : "s: em";
    }
    case 'm':
        if (n < 3) return unknown;
        if (!a[1].is_array()) return "m: rows";
        for (const json::Value& row : a[1].items()) {
            if (!row.is_array()) return "m: row";
            for (const json::Value& cell : row.items()) {
                std::string e = check_node(cell);
                if (!e.empty()) return e;
            }
        }
        return a[2].is_string() && a[3].is_string() ? "" : "m: text";
    default:
        return unknown;
    }
}

TEST(MathMarkup, ValidatorFollowsTheMarkupRules) {
    struct Case {
        std::string_view node, want;
    };
    constexpr Case kCases[] = {
        {R"j(["_",["i","λ"],["g",[["i","n"]]]])j", ""},
        {R"j(["^_",["i","y"],["g",[["n","0"]]],["g",[["n","1"],["o","−"],["i","n"]]]])j", ""},
        {R"j(["L","max",null,null])j", ""},
        {R"j(["f",["n","1"],["n","2"],0])j", ""},
        {R"j(["i"])j", "i: text"},
        {R"j(["i",3])j", "i: text"},
        {R"j(["^",["i","x"]])j", "unknown node ^ with 1 arguments"},
        {R"j(["x",["i","x"]])j", "unknown node x with 1 arguments"},
        {R"j([])j", "not a node: []"},
        {R"j(["g",[["i","a"],["q"]]])j", "unknown node q with 0 arguments"},
        {R"j(["s","wide"])j", "s: em"},
        {R"j(["m",["i","a"],"(",")"])j", "m: row"},
        {R"j(["m",[[["i","a"]]],"(",3])j", "m: text"},
        {R"j(["L","∑",null])j", "unknown node L with 2 arguments"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.node);
        auto v = json::parse(c.node);
        ASSERT_TRUE(v.ok());
        EXPECT_EQ(check_node(v.value()), c.want);
    }
}

// [model description] ---------------------------------------------------------

// The strict record rules of the reader: no key twice, required fields present,
// texts are strings, styles are small integers, pairs have two elements.
TEST(ModelDescription, ReadsStrictlyInto77CapsAnd75Explanations) {
    const json::Value& m = model();
    ASSERT_TRUE(m.is_object());
    EXPECT_FALSE(m.duplicate_key().has_value());
    EXPECT_EQ(text_of(m.find("id")), "differential_equations");
    EXPECT_EQ(text_of(m.find("dist")), "differential-equations-velnor");
    EXPECT_EQ(text_of(m.find("display")), "Differential Equations");
    EXPECT_EQ(text_of(m.find("version")), "1.5.0");

    const json::Value* caps = m.find("caps");
    ASSERT_TRUE(caps && caps->is_object());
    EXPECT_FALSE(caps->duplicate_key().has_value());
    ASSERT_EQ(caps->members().size(), 77u);
    int with_cond_math = 0, null_cond_math = 0;
    static const std::set<std::string> kFields = {"name",     "kind",       "purpose",   "eq",
                                                  "math",     "conditions", "cond_math", "outputs",
                                                  "question", "target",     "example"};
    for (const json::Member& cap : caps->members()) {
        SCOPED_TRACE(cap.key);
        const json::Value& d = cap.value;
        ASSERT_TRUE(d.is_object());
        EXPECT_FALSE(d.duplicate_key().has_value());
        for (const json::Member& f : d.members()) EXPECT_TRUE(kFields.count(f.key)) << f.key;
        ASSERT_TRUE(d.find("name") && d.find("name")->is_string());
        EXPECT_EQ(text_of(d.find("name")), text_of(find_procedure(cap.key)->find("name")));
        EXPECT_EQ(text_of(d.find("kind")), "procedure");
        EXPECT_FALSE(text_of(d.find("purpose")).empty());
        EXPECT_FALSE(text_of(d.find("question")).empty());
        EXPECT_EQ(d.find("target"), nullptr);

        ASSERT_TRUE(d.find("eq") && d.find("eq")->is_array());
        EXPECT_FALSE(d.find("eq")->items().empty());
        for (const json::Value& run : d.find("eq")->items()) {
            ASSERT_TRUE(run.is_array() && run.items().size() == 2u);
            EXPECT_TRUE(run.items()[0].is_string());
            EXPECT_TRUE(is_style(run.items()[1]));
        }

        ASSERT_NE(d.find("math"), nullptr);
        EXPECT_EQ(check_node(*d.find("math")), "");

        const auto& conditions = d.find("conditions")->items();
        EXPECT_FALSE(conditions.empty());
        for (const json::Value& c : conditions) EXPECT_TRUE(c.is_string());
        if (const json::Value* cm = d.find("cond_math")) {
            ++with_cond_math;
            ASSERT_TRUE(cm->is_array());
            EXPECT_EQ(cm->items().size(), conditions.size());
            for (const json::Value& node : cm->items()) {
                if (node.is_null()) {
                    ++null_cond_math;
                } else {
                    EXPECT_EQ(check_node(node), "");
                }
            }
        }

        // Outputs are the pack's outputs, in order, without units.
        const json::Value* procedure = find_procedure(cap.key);
        const auto& pack_outputs = procedure->find("outputs")->items();
        const auto& outputs = d.find("outputs")->items();
        ASSERT_EQ(outputs.size(), pack_outputs.size());
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            EXPECT_EQ(text_of(outputs[i].find("symbol")), text_of(pack_outputs[i].find("symbol")));
            EXPECT_EQ(text_of(outputs[i].find("meaning")),
                      text_of(pack_outputs[i].find("meaning")));
            EXPECT_EQ(text_of(outputs[i].find("unit")), "");
        }

        // The worked example gives every required input a value text and no unit.
        const json::Value* example = d.find("example");
        ASSERT_TRUE(example && example->is_object());
        EXPECT_FALSE(example->duplicate_key().has_value());
        std::vector<std::string> symbols = input_symbols(*procedure);
        for (const json::Member& e : example->members()) {
            EXPECT_NE(std::find(symbols.begin(), symbols.end(), e.key), symbols.end()) << e.key;
            ASSERT_TRUE(e.value.is_array() && e.value.items().size() == 2u);
            EXPECT_FALSE(text_of(&e.value.items()[0]).empty());
            EXPECT_EQ(text_of(&e.value.items()[1]), "");
        }
        for (const json::Value& i : procedure->find("inputs")->items()) {
            if (i.find("required")->as_bool()) {
                EXPECT_NE(example->find(text_of(i.find("symbol"))), nullptr);
            }
        }
    }
    EXPECT_EQ(with_cond_math, 62);
    EXPECT_EQ(null_cond_math, 18);

    const json::Value* explain = m.find("explain");
    ASSERT_TRUE(explain && explain->is_object());
    EXPECT_FALSE(explain->duplicate_key().has_value());
    EXPECT_EQ(explain->members().size(), 75u);
    EXPECT_EQ(explain->find("linear_first_order_exponential_forcing"), nullptr);
    EXPECT_EQ(explain->find("undetermined_coefficients_exponential"), nullptr);
}

TEST(ModelDescription, DoublingTime) {
    const json::Value* d = model().find("caps")->find("doubling_time");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text_of(d->find("name")), "Doubling time or half-life from a rate constant");
    auto want_eq = json::parse(R"j([["t",0],["2",2],[" = (ln 2)/(|k|)",0]])j");
    ASSERT_TRUE(want_eq.ok());
    EXPECT_EQ(*d->find("eq"), want_eq.value());
    ASSERT_EQ(d->find("conditions")->items().size(), 1u);
    EXPECT_EQ(text_of(&d->find("conditions")->items()[0]), "k != 0");
    ASSERT_EQ(d->find("cond_math")->items().size(), 1u);
    EXPECT_FALSE(d->find("cond_math")->items()[0].is_null());
    const auto& outputs = d->find("outputs")->items();
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(text_of(outputs[0].find("symbol")), "t_char");
    EXPECT_EQ(text_of(outputs[1].find("symbol")), "kind");
    auto want_example = json::parse(R"j({"k":["0.07",""]})j");
    ASSERT_TRUE(want_example.ok());
    EXPECT_EQ(*d->find("example"), want_example.value());
}

// [explanations] --------------------------------------------------------------

// The placeholders of a template, as the explanation renderer finds them: an
// opening brace, a kind ("in", "out", "val" or "unit"), a colon, an identifier
// and a closing brace.
std::vector<std::pair<std::string, std::string>> placeholders(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t open = text.find('{'); open != std::string_view::npos;
         open = text.find('{', open + 1)) {
        std::string_view rest = text.substr(open + 1);
        std::size_t colon = rest.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view kind = rest.substr(0, colon);
        if (kind != "in" && kind != "out" && kind != "val" && kind != "unit") continue;
        std::size_t close = rest.find('}', colon);
        if (close == std::string_view::npos) continue;
        std::string_view name = rest.substr(colon + 1, close - colon - 1);
        auto ident = [](char c, bool first) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                   (!first && c >= '0' && c <= '9');
        };
        bool ok = !name.empty();
        for (std::size_t i = 0; ok && i < name.size(); ++i) ok = ident(name[i], i == 0);
        if (ok) out.emplace_back(std::string(kind), std::string(name));
    }
    return out;
}

TEST(ModelDescription, PlaceholdersNameExampleInputsOrOutputs) {
    int count = 0;
    for (const json::Member& e : model().find("explain")->members()) {
        SCOPED_TRACE(e.key);
        const json::Value* cap = model().find("caps")->find(e.key);
        ASSERT_NE(cap, nullptr);
        std::set<std::string> inputs, outputs;
        for (const json::Member& x : cap->find("example")->members()) inputs.insert(x.key);
        for (const json::Value& o : cap->find("outputs")->items())
            outputs.insert(text_of(o.find("symbol")));
        for (std::string_view field : {"short", "standard"}) {
            std::string text = text_of(e.value.find(field));
            ASSERT_FALSE(text.empty()) << field;
            for (const auto& [kind, name] : placeholders(text)) {
                SCOPED_TRACE(kind + ":" + name);
                ++count;
                if (kind == "in") {
                    EXPECT_TRUE(inputs.count(name));
                } else if (kind == "out") {
                    EXPECT_TRUE(outputs.count(name));
                } else {
                    EXPECT_TRUE(inputs.count(name) || outputs.count(name));
                }
            }
        }
    }
    EXPECT_GT(count, 0);
}

TEST(ModelDescription, PlaceholderScanner) {
    using P = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(placeholders("y = {out:y} at {in:t0}"), (P{{"out", "y"}, {"in", "t0"}}));
    EXPECT_EQ(placeholders("{x:y} {in:} {in:1a} {in:a"), P{});
    EXPECT_EQ(placeholders("{{val:t}}"), (P{{"val", "t"}}));
}

// [catalog] -------------------------------------------------------------------

TEST(Catalog, RowsAreThePacksProcedures) {
    const auto& catalog = data::read_catalog();
    ASSERT_EQ(catalog.size(), 1u);
    const data::IndexModel& entry = catalog[0];
    EXPECT_EQ(entry.topics.size(), 7u);
    std::set<std::string> rows;
    const json::Value* description_topics = model().find("topics");
    ASSERT_TRUE(description_topics && description_topics->items().size() == entry.topics.size());
    for (std::size_t t = 0; t < entry.topics.size(); ++t) {
        const data::IndexTopic& topic = entry.topics[t];
        SCOPED_TRACE(topic.name);
        const json::Value& described = description_topics->items()[t];
        EXPECT_EQ(text_of(described.find("name")), topic.name);
        ASSERT_EQ(described.find("caps")->items().size(), topic.caps.size());
        for (std::size_t i = 0; i < topic.caps.size(); ++i) {
            const data::IndexCap& row = topic.caps[i];
            rows.insert(row.key);
            EXPECT_EQ(text_of(&described.find("caps")->items()[i]), row.key);
            EXPECT_EQ(row.kind, "procedure");
            const json::Value* cap = model().find("caps")->find(row.key);
            ASSERT_NE(cap, nullptr) << row.key;
            EXPECT_EQ(text_of(cap->find("name")), row.name);
        }
    }
    std::set<std::string> keys;
    for (const json::Value& p : pack().find("procedures")->items())
        keys.insert(text_of(p.find("key")));
    EXPECT_EQ(rows.size(), 77u);
    EXPECT_EQ(rows, keys);
}

}  // namespace
