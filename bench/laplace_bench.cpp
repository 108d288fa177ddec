// Solve time of each Laplace-transform capability: request JSON text in, answer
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

// The worked example of each capability, then the worst cases: a degree-10
// denominator for partial fractions and the inverse transform, and a
// convolution whose integrand is costly to evaluate.
constexpr const char* kRequests[][2] = {
    {"laplace_transform", R"j({"key":"laplace_transform","inputs":{"f":"t^2*exp(3*t)","s":5}})j"},
    {"laplace_time_shift", R"j({"key":"laplace_time_shift","inputs":{"f":"t","c":2,"s":1}})j"},
    {"inverse_laplace_transform",
     R"j({"key":"inverse_laplace_transform","inputs":{"F":"(s + 3)/(s^2 + 3s + 2)","t":1}})j"},
    {"inverse_laplace_transform/degree10",
     R"j({"key":"inverse_laplace_transform","inputs":{"F":"(s^3 + 1)/((s^5 + 2)*(s^5 + 3))","t":1}})j"},
    {"convolution_integral",
     R"j({"key":"convolution_integral","inputs":{"f":"exp(-t)","g":"sin(t)","t":2}})j"},
    {"convolution_integral/oscillating",
     R"j({"key":"convolution_integral","inputs":{"f":"t^3*exp(-t)*cos(5*t)","g":"sin(3*t)*cosh(t)","t":8}})j"},
    {"partial_fraction_residues",
     R"j({"key":"partial_fraction_residues","inputs":{"F":"(s + 3)/(s^2 + 3s + 2)"}})j"},
    {"partial_fraction_residues/degree10",
     R"j({"key":"partial_fraction_residues","inputs":{"F":"(s^3 + 1)/((s^5 + 2)*(s^5 + 3))"}})j"},
    {"ode_step_response", R"j({"key":"ode_step_response","inputs":{"a":1,"b":2,"c":5,"t":1}})j"},
    {"ode_impulse_response",
     R"j({"key":"ode_impulse_response","inputs":{"a":1,"b":2,"c":5,"t":1}})j"},
};
const bool kRegistered = benchutil::register_solves(kRequests);

}  // namespace

BENCHMARK_MAIN();
