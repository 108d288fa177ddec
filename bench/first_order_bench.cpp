// Solve time of each first-order capability: request JSON text in, answer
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

// The worked example of each capability.
constexpr const char* kRequests[][2] = {
    {"radiometric_age", R"j({"key":"radiometric_age","inputs":{"T":5730,"p":0.25}})j"},
    {"exponential_growth_value",
     R"j({"key":"exponential_growth_value","inputs":{"y0":100,"k":0.03,"t":10}})j"},
    {"half_life_decay", R"j({"key":"half_life_decay","inputs":{"N0":80,"T":3,"t":9}})j"},
    {"exponential_time_to_reach",
     R"j({"key":"exponential_time_to_reach","inputs":{"y0":100,"y1":300,"k":0.05}})j"},
    {"doubling_time", R"j({"key":"doubling_time","inputs":{"k":0.07}})j"},
    {"exponential_from_two_points",
     R"j({"key":"exponential_from_two_points","inputs":{"t1":2,"y1":100,"t2":5,"y2":300}})j"},
    {"torricelli_draining", R"j({"key":"torricelli_draining","inputs":{"h0":4,"k":0.2,"t":5}})j"},
    {"newton_cooling_time",
     R"j({"key":"newton_cooling_time","inputs":{"T0":90,"Ta":20,"k":0.1,"T1":40}})j"},
    {"newton_cooling_temperature",
     R"j({"key":"newton_cooling_temperature","inputs":{"T0":90,"Ta":20,"k":0.1,"t":5}})j"},
    {"newton_cooling_constant",
     R"j({"key":"newton_cooling_constant","inputs":{"T0":90,"Ta":20,"T1":60,"t1":5}})j"},
    {"mixing_tank", R"j({"key":"mixing_tank","inputs":{"V":100,"r":5,"c_in":0.2,"A0":0,"t":10}})j"},
    {"quadratic_drag_velocity",
     R"j({"key":"quadratic_drag_velocity","inputs":{"m":80,"c":0.25,"g":9.81,"v0":0,"t":5}})j"},
    {"linear_drag_velocity",
     R"j({"key":"linear_drag_velocity","inputs":{"m":2,"c":0.5,"g":9.81,"v0":0,"t":3}})j"},
    {"logistic_value", R"j({"key":"logistic_value","inputs":{"P0":10,"r":0.5,"K":1000,"t":8}})j"},
    {"logistic_inflection",
     R"j({"key":"logistic_inflection","inputs":{"P0":10,"r":0.5,"K":1000}})j"},
    {"logistic_harvesting",
     R"j({"key":"logistic_harvesting","inputs":{"r":0.5,"K":1000,"H":100}})j"},
    {"gompertz_growth", R"j({"key":"gompertz_growth","inputs":{"y0":10,"r":0.3,"K":1000,"t":5}})j"},
    {"slope_field", R"j({"key":"slope_field","inputs":{"f":"t + y","t":1,"y":2}})j"},
    {"autonomous_equilibria", R"j({"key":"autonomous_equilibria","inputs":{"f":"y*(1 - y)"}})j"},
    {"separable_power", R"j({"key":"separable_power","inputs":{"a":2,"n":1,"y0":3,"t":1}})j"},
    {"quadratic_ode_blowup", R"j({"key":"quadratic_ode_blowup","inputs":{"k":1,"y0":0.5,"t":1}})j"},
    {"bernoulli_equation",
     R"j({"key":"bernoulli_equation","inputs":{"p":1,"q":1,"n":2,"y0":0.5,"t":1}})j"},
    {"linear_first_order", R"j({"key":"linear_first_order","inputs":{"a":2,"b":6,"y0":1,"t":1}})j"},
    {"linear_first_order_exponential_forcing",
     R"j({"key":"linear_first_order_exponential_forcing","inputs":{"a":1,"b":2,"c":0.5,"y0":0,"t":2}})j"},
};

// The initialiser is there for its side effect: it registers one benchmark per row while statics
// are made, before main looks for benchmarks to run. The array's length is deduced, so a new row
// needs no other change. The first column only names the benchmark, while the key inside the JSON
// picks what is solved, so the two have to be kept equal by hand. BM_Solve keeps the bare request
// pointer until it runs, which works because the rows point to string literals. It does not check
// the answer, and an unreadable request would time little more than the parse.
const bool kRegistered = benchutil::register_solves(kRequests);

}  // namespace

// The generated main reads the command line and runs what the table registered. A filter is
// matched against the full name, so --benchmark_filter=BM_Solve/logistic runs three rows:
// logistic_value, logistic_inflection and logistic_harvesting.
BENCHMARK_MAIN();
