// Solve time of each second-order capability: request JSON text in, answer
// JSON text out through the registered model, the self-check included.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "bench_util.h"
#include "capability/engine.h"
#include "capability/lib.h"
#include "model/lib.h"

namespace {

// The worked example of each capability, and the slow paths: a near-eigenvalue
// boundary-value problem, a resonant forced oscillator, complex indicial roots,
// and the longest forcing polynomial.
constexpr const char* kRequests[][2] = {
    {"characteristic_roots", R"j({"key":"characteristic_roots","inputs":{"a":1,"b":3,"c":2}})j"},
    {"characteristic_roots/complex",
     R"j({"key":"characteristic_roots","inputs":{"a":1,"b":2,"c":5}})j"},
    {"second_order_homogeneous_ivp",
     R"j({"key":"second_order_homogeneous_ivp","inputs":{"a":1,"b":3,"c":2,"y0":1,"v0":0,"t":1}})j"},
    {"damped_oscillator_parameters",
     R"j({"key":"damped_oscillator_parameters","inputs":{"m":2,"c":1,"k":8}})j"},
    {"simple_harmonic_motion",
     R"j({"key":"simple_harmonic_motion","inputs":{"m":0.5,"k":8,"x0":0.1,"v0":0,"t":1}})j"},
    {"forced_oscillator_ivp",
     R"j({"key":"forced_oscillator_ivp","inputs":{"a":1,"b":0,"c":4,"F0":1,"w":2,"y0":0,"v0":0,"t":3}})j"},
    {"forced_oscillator_ivp/damped",
     R"j({"key":"forced_oscillator_ivp","inputs":{"a":1,"b":2,"c":5,"F0":3,"w":2,"y0":0,"v0":0,"t":1}})j"},
    {"undamped_resonance", R"j({"key":"undamped_resonance","inputs":{"m":1,"k":4,"F0":2,"t":3}})j"},
    {"steady_state_amplitude",
     R"j({"key":"steady_state_amplitude","inputs":{"a":1,"b":0.5,"c":4,"F0":2,"w":1.5}})j"},
    {"practical_resonance",
     R"j({"key":"practical_resonance","inputs":{"m":1,"c":0.4,"k":4,"F0":2}})j"},
    {"undetermined_coefficients_exponential",
     R"j({"key":"undetermined_coefficients_exponential","inputs":{"a":1,"b":3,"c":2,"F":4,"s":3,"y0":0,"v0":0,"t":1}})j"},
    {"undetermined_coefficients_polynomial",
     R"j({"key":"undetermined_coefficients_polynomial","inputs":{"a":1,"b":0,"c":4,"p":"0, 8","y0":1,"v0":0,"t":0.5}})j"},
    {"undetermined_coefficients_polynomial/degree4",
     R"j({"key":"undetermined_coefficients_polynomial","inputs":{"a":1,"b":3,"c":2,"p":"1, 2, 3, 4, 5","y0":0,"v0":0,"t":1}})j"},
    {"cauchy_euler_ivp",
     R"j({"key":"cauchy_euler_ivp","inputs":{"a":1,"b":2,"c":-6,"y1":1,"v1":0,"t":2}})j"},
    {"cauchy_euler_ivp/complex",
     R"j({"key":"cauchy_euler_ivp","inputs":{"a":1,"b":1,"c":1,"y1":1,"v1":0,"t":2}})j"},
    {"boundary_value_problem",
     R"j({"key":"boundary_value_problem","inputs":{"p":0,"q":-1,"r":0,"xa":0,"xb":1,"ya":0,"yb":1,"x":0.5}})j"},
    {"boundary_value_problem/near_eigenvalue",
     R"j({"key":"boundary_value_problem","inputs":{"p":0,"q":9.8696,"r":0,"xa":0,"xb":1,"ya":0,"yb":1,"x":0.5}})j"},
};

// This initializer runs during static initialization, before main looks for benchmarks, and
// kRegistered only gives the call a place to happen. The table is constexpr, so its strings exist
// before the call and stay valid for the whole run. In each row the part after a slash only tells
// variants apart; the key inside the JSON carries no such suffix. The numbers pick the path: a=1,
// b=2, c=5 gives b*b - 4*a*c = -16, hence complex roots, and q = 9.8696 on [0, 1] lies just under
// pi squared, 9.8696044, an eigenvalue of y'' + q*y = 0.
const bool kRegistered = benchutil::register_solves(kRequests);

}  // namespace

// The macro supplies main, which parses the benchmark flags and runs what has been registered by
// then. No BENCHMARK line appears above, so the rows of kRequests reach it only through the
// initializer of kRegistered; a new case needs just a new row.
BENCHMARK_MAIN();
