// The model's distribution pack as the model library embeds it: its shape,
// its procedures (one per row of the procedure dispatcher) and 184 documented
// questions, and the input order the procedure dispatcher relies on.
//
// Sections: [helpers] [pack] [input order]

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "capability/pack.h"
#include "model_resources_embedded.h"
#include "procedures/procedures_table.h"

namespace {
namespace VN_FILE_ID {

// [helpers] -------------------------------------------------------------------

const json::Value& pack() {
    // Parsed once, on the first call; later calls return the same object, so the pointers
    // find_procedure hands out stay valid until the program ends. A parse error is recorded only
    // against the test that makes that first call, and later tests then work on a default
    // json::Value. EXPECT is used because the bare return inside ASSERT does not fit a lambda that
    // returns a value.
    static const json::Value v = [] {
        auto r = json::parse(model_resources::embedded("pack.json"));
        EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        return r.ok() ? r.value() : json::Value();
    }();
    return v;
}

// Folds a missing member and one that is not a string into "", so the result of find can be passed
// straight in. Comparing with a non-empty text therefore checks presence, type and content at
// once; where "" would be acceptable, a missing member cannot be told from an empty one.
std::string text_of(const json::Value* v) {
    return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

// Splits on runs of whitespace: "f t0 y0 h n" gives five words, and an empty text gives an empty
// vector.
std::vector<std::string> split_words(std::string_view s) {
    std::istringstream in{std::string(s)};
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Linear scan in which the first match wins. The result points into the document held by pack(),
// and is nullptr for an unknown key, so the tests assert on it before using it.
const json::Value* find_procedure(std::string_view key) {
    for (const json::Value& p : pack().find("procedures")->items()) {
        if (text_of(p.find("key")) == key) return &p;
    }
    return nullptr;
}

// Keeps the declared order, which the input order test compares word by word. An input without a
// text symbol still takes its place as "", so the ones after it do not shift.
std::vector<std::string> input_symbols(const json::Value& procedure) {
    std::vector<std::string> out;
    for (const json::Value& i : procedure.find("inputs")->items())
        out.push_back(text_of(i.find("symbol")));
    return out;
}

// [pack] ----------------------------------------------------------------------

TEST(Pack, TopLevelMembersAndKinds) {
    const json::Value& p = pack();
    // ASSERT rather than EXPECT wherever the lines that follow look inside the value: it leaves
    // the test at once instead of going on with something of the wrong shape.
    ASSERT_TRUE(p.is_object());
    EXPECT_EQ(text_of(p.find("distribution")), "differential-equations-velnor");
    EXPECT_EQ(text_of(p.find("version")), "1.5.0");
    EXPECT_EQ(text_of(p.find("model")), "differential_equations");
    // The pointer is tested before it is dereferenced, so a missing member is reported as a
    // failure and the next line is not reached.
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
    // The exponents have to be the text "0". A numeric 0 would come back from text_of as "" and
    // fail.
    for (const json::Value& d : number->find("dim")->items()) EXPECT_EQ(text_of(&d), "0");

    const json::Value* terms = p.find("terms");
    ASSERT_TRUE(terms && terms->is_object());
    // These six lists must be present as well as empty; leaving one out fails too. kind_tags is
    // checked apart because it is an object, not an array.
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
    // Compared with the dispatcher's own table instead of a literal count, so a row added on one
    // side without the other fails here.
    ASSERT_EQ(procedures.size(), procedures::procedure_table().size());
    // Sets collapse repeats: topics and areas count distinct names, and comparing keys with the
    // number of procedures at the end shows that no key occurs twice.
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
        // A topic reads "area / rest" and is cut at the first separator. Without this check npos
        // would make substr take the whole topic as its area and blur the area count.
        ASSERT_NE(cut, std::string::npos) << topic;
        topics.insert(topic);
        areas.insert(topic.substr(0, cut));

        // Becomes true once one of the outputs carries the symbol named as primary, so the primary
        // result must be among the declared outputs.
        bool primary_declared = false;
        for (const json::Value& o : p.find("outputs")->items()) {
            ASSERT_NE(o.find("expr"), nullptr);
            // The member must exist and hold null: find tells an absent expr, caught by the line
            // above, from one that is present but null.
            EXPECT_TRUE(o.find("expr")->is_null());
            primary_declared |= text_of(o.find("symbol")) == text_of(p.find("primary"));
        }
        EXPECT_TRUE(primary_declared);

        std::string example = text_of(p.find("structured_example"));
        // rfind with position 0 can match only at the start, so this is a prefix test. For the key
        // doubling_time the example must begin with "solve('doubling_time', ".
        EXPECT_EQ(example.rfind("solve('" + key + "', ", 0), 0u) << example;
    }
    EXPECT_EQ(keys.size(), procedures.size());
    EXPECT_EQ(topics.size(), 40u);
    EXPECT_EQ(areas.size(), 7u);
}

TEST(Pack, FormsNameProceduresAndTheirInputs) {
    const auto& forms = pack().find("forms")->items();
    ASSERT_EQ(forms.size(), 184u);
    std::map<std::string, int> outcomes;
    std::size_t checked_forms = 0, with_checks = 0;
    for (const json::Value& f : forms) {
        std::string q = text_of(f.find("q"));
        SCOPED_TRACE(q);
        ASSERT_FALSE(q.empty());
        std::string outcome = text_of(f.find("outcome"));
        ++outcomes[outcome];
        // A question that is not solved carries two members and no more, so there is no procedure
        // or input to look up and the remaining checks are skipped.
        if (outcome != "SOLVED") {
            EXPECT_EQ(f.members().size(), 2u);
            continue;
        }
        const json::Value* procedure = find_procedure(text_of(f.find("key")));
        ASSERT_NE(procedure, nullptr);
        std::vector<std::string> symbols = input_symbols(*procedure);

        // Used for a form's own inputs and again for those of each of its checks. Keys must be
        // symbols the procedure declares, and required symbols must be present, so an optional
        // input may be left out. An ASSERT in here returns from the lambda only; the test itself
        // carries on.
        auto check_inputs = [&](const json::Value* inputs) {
            ASSERT_TRUE(inputs && inputs->is_object());
            for (const json::Member& m : inputs->members()) {
                EXPECT_NE(std::find(symbols.begin(), symbols.end(), m.key), symbols.end()) << m.key;
                // An array is refused here, so a vector or matrix input has to be given as text in
                // a form.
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
        // Each check is the question with one stated value changed, and the
        // inputs with exactly that input changed.
        const json::Value* checks = f.find("checks");
        ASSERT_TRUE(checks && checks->is_array());
        for (const json::Value& c : checks->items()) {
            std::string cq = text_of(c.find("q"));
            EXPECT_NE(cq, q);
            check_inputs(c.find("inputs"));
            // Counts the form's inputs whose serialized value differs in the check. If the form
            // has k and t and the check alters only t, the count is 1. The loop walks the form's
            // members, so an input found only in the check is not counted.
            std::size_t changed = 0;
            for (const json::Member& m : f.find("inputs")->members())
                if (json::write(m.value) != json::write(c.find("inputs")->get(m.key))) ++changed;
            EXPECT_EQ(changed, 1u) << cq;
        }
        ++checked_forms;
        // Counts forms that have at least one check, not the checks themselves.
        with_checks += checks->items().empty() ? 0 : 1;
        // A documented question is one of its procedure's questions.
        const auto& questions = procedure->find("questions")->items();
        // The text must match exactly, so rewording a question means changing it both in the form
        // and in its procedure's list.
        EXPECT_TRUE(std::any_of(questions.begin(), questions.end(),
                                [&](const json::Value& x) { return text_of(&x) == q; }));
    }
    // The three outcome counts, 107 + 52 + 25, add up to the 184 forms, so adding or removing a
    // form means updating its outcome count and the total together.
    EXPECT_EQ(outcomes["SOLVED"], 107);
    // Every solved question states a value, but two that give only an expression.
    EXPECT_EQ(checked_forms, 107u);
    // 107 solved forms less the two without a changeable value leaves 105.
    EXPECT_EQ(with_checks, 105u);
    EXPECT_EQ(outcomes["INVALID_INPUT"], 52);
    EXPECT_EQ(outcomes["NEEDS_INPUT"], 25);
    // Catches an outcome outside the three, including the "" that text_of gives for a missing one:
    // indexing the map would add it as a fourth entry.
    EXPECT_EQ(outcomes.size(), 3u);
}

// [input order] ---------------------------------------------------------------

// The procedure dispatcher passes each procedure's inputs in this order; the
// pack must declare them in the same order.
struct Order {
    // symbols is one space-separated list in argument order, which split_words takes apart;
    // swapping two words states a different order.
    std::string_view key, symbols;
};
// Rows are looked up by key, so their own order does not matter to the test, but the order of
// words within a row does. A procedure added to the pack needs a row here, or the size comparison
// fails.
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
    // The loop below only shows that each row has a procedure. Equal sizes add the other
    // direction: with distinct keys on both sides, no procedure in the pack is left without a row.
    EXPECT_EQ(std::size(kDispatchOrder), pack().find("procedures")->items().size());
    for (const Order& o : kDispatchOrder) {
        SCOPED_TRACE(o.key);
        const json::Value* p = find_procedure(o.key);
        ASSERT_NE(p, nullptr);
        // Vector equality covers length, names and positions together, so an extra, missing or
        // swapped input fails.
        EXPECT_EQ(input_symbols(*p), split_words(o.symbols));
        for (const json::Value& i : p->find("inputs")->items()) {
            // The only input allowed to be optional is g of wave_equation_string_series, which is
            // also last in its row; the rest must be declared required.
            bool optional =
                o.key == "wave_equation_string_series" && text_of(i.find("symbol")) == "g";
            EXPECT_EQ(i.find("required")->as_bool(), !optional) << text_of(i.find("symbol"));
            // The kind is "number" even for inputs that hold text, a vector or a matrix; what
            // tells those apart is the separate type member, tested in DeclaredTypesAndLimits.
            EXPECT_EQ(text_of(i.find("kind")), "number");
        }
    }
}

TEST(Pack, DeclaredTypesAndLimits) {
    struct Case {
        std::string_view key, symbol, type;
        // An empty text is itself an expectation: the limit must be absent, not merely unchecked.
        // Giving doubling_time's k a min would fail its row.
        std::string_view min, max, min_length, max_length;  // number texts, empty when absent
    };
    // A sample with at least one input of each type named here: integer, text, vector, choice,
    // matrix and number. Numeric inputs are bounded by min and max, texts and vectors by their
    // length.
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
        // Turns an absent limit into "" and a present one into its number text, so both cases
        // compare directly with the strings of the table.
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
    // The order of the choices is compared as well as their names.
    EXPECT_EQ(choices, (std::vector<std::string>{"euler", "heun", "midpoint", "rk4",
                                                 "backward euler", "trapezoidal"}));
}

}  // namespace VN_FILE_ID
}  // namespace

// [engine reader] -------------------------------------------------------------

namespace {
namespace VN_FILE_ID {

// The engine's own pack reader takes the document: a native procedure per
// dispatcher row, under 40 topics in 7 areas; 184 forms with the documented
// outcome counts.
TEST(Pack, ReadsWithTheEnginesReader) {
    // Reads the embedded text afresh instead of using pack(), so this test depends on the engine's
    // reader and not on the raw document the tests above walk through.
    auto r = pack::read_pack(model_resources::embedded("pack.json"));
    ASSERT_TRUE(r.ok()) << r.error();
    const pack::Pack& p = r.value();
    EXPECT_EQ(p.model, "differential_equations");
    EXPECT_EQ(p.distribution, "differential-equations-velnor");
    EXPECT_EQ(p.version, "1.5.0");
    EXPECT_TRUE(p.relations.empty());
    // A reader that dropped a procedure would fail here even though the raw document has the right
    // number.
    ASSERT_EQ(p.procedures.size(), procedures::procedure_table().size());
    std::set<std::string> topics, areas;
    for (const pack::Procedure& proc : p.procedures) {
        SCOPED_TRACE(proc.key);
        EXPECT_TRUE(proc.native);
        EXPECT_FALSE(proc.primary.empty());
        topics.insert(proc.topic);
        // There is no separator check here: a topic without " / " would count whole as an area and
        // could upset the count of 7.
        areas.insert(proc.topic.substr(0, proc.topic.find(" / ")));
    }
    EXPECT_EQ(topics.size(), 40u);
    EXPECT_EQ(areas.size(), 7u);
    std::map<std::string, int> outcomes;
    for (const json::Value& f : p.forms) {
        const json::Value* o = f.find("outcome");
        // A form without a text outcome counts as SOLVED here, while the raw document test counts
        // it under "". Forms kept by the reader therefore give the same totals whether or not a
        // solved one spells its outcome out.
        ++outcomes[o != nullptr && o->is_string() ? o->as_string() : std::string("SOLVED")];
    }
    EXPECT_EQ(p.forms.size(), 184u);
    EXPECT_EQ(outcomes["SOLVED"], 107);
    EXPECT_EQ(outcomes["INVALID_INPUT"], 52);
    EXPECT_EQ(outcomes["NEEDS_INPUT"], 25);
}

}  // namespace VN_FILE_ID
}  // namespace
