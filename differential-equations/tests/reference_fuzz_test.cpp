// Random and extreme requests to every capability of the model: numbers at and beyond the
// double range, non-numbers, huge and tiny texts, long lists, deep and long expressions,
// ragged matrices and edge lists. No request may end in INTERNAL_ERROR, and a refusal
// quotes at most a short prefix of what it was given.
//
// The run is deterministic (a fixed seed) and short enough for the sanitizer build. For a
// longer local run set VN_FUZZ_ROUNDS (requests per capability, default 30) and, to
// explore other requests, VN_FUZZ_SEED; VN_FUZZ_HEAVY=1 adds the costly extremes (lists
// of 100,000 values, a million iterations, texts of megabytes: run it under a memory limit
// such as `ulimit -v`), and VN_FUZZ_TRACE=1 prints each request before it is solved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reference_harness.h"

namespace {
namespace VN_FILE_ID {

using json::Value;

// Settings of one run. A field keeps its default when its environment variable is unset.
struct Config {
    int rounds = 30;
    std::uint64_t seed = 22;
    bool heavy = false;
    bool trace = false;
};

// Reads the environment once at the start of the test. `atoi` gives 0 for text that is no number,
// so `max` turns "abc", "0" or "-5" into one round, never an empty run.
Config config() {
    Config c;
    if (const char* r = std::getenv("VN_FUZZ_ROUNDS")) c.rounds = std::max(1, std::atoi(r));
    // Text without leading digits gives seed 0 here, not the default 22.
    if (const char* s = std::getenv("VN_FUZZ_SEED")) c.seed = std::strtoull(s, nullptr, 10);
    // A flag is on unless its text is empty or starts with '0': "1" and "yes" switch it on, "0"
    // and "" leave it off.
    if (const char* h = std::getenv("VN_FUZZ_HEAVY")) c.heavy = h[0] != '\0' && h[0] != '0';
    if (const char* t = std::getenv("VN_FUZZ_TRACE")) c.trace = t[0] != '\0' && t[0] != '0';
    return c;
}

// Draws the random values of the requests. Every draw advances the one engine `rng_`, so adding,
// removing or reordering a draw changes all values drawn after it for the same seed.
class Gen {
  public:
    Gen(std::uint64_t seed, bool heavy) : rng_(seed), heavy_(heavy) {}

    // A value from 0 to n - 1; n = 0 gives 0 without a draw, which avoids a modulo by zero.
    std::uint64_t below(std::uint64_t n) { return n == 0 ? 0 : rng_() % n; }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
    // The vector must not be empty: `below(0)` would give index 0, which an empty vector does not
    // have. The result refers into the vector, so the vector must outlive its use.
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[below(v.size())];
    }

    // A double from every corner of the range.
    double real() {
        // Both zeros, the smallest denormal, the largest finite doubles, the neighbours of 1, and
        // arguments near the ends of the range of exp: exp(709.78) is still finite, exp(-745.2)
        // rounds to zero.
        static const std::vector<double> special = {0.0,
                                                    -0.0,
                                                    1.0,
                                                    -1.0,
                                                    0.5,
                                                    2.0,
                                                    3.0,
                                                    4.0,
                                                    1e-300,
                                                    -1e-300,
                                                    1e300,
                                                    -1e300,
                                                    5e-324,
                                                    -5e-324,
                                                    2.2250738585072014e-308,
                                                    1.7976931348623157e308,
                                                    -1.7976931348623157e308,
                                                    1e-16,
                                                    1.0000000000000002,
                                                    0.9999999999999999,
                                                    1e154,
                                                    1e-154,
                                                    709.78,
                                                    -745.2,
                                                    1e16,
                                                    3.141592653589793,
                                                    1e-8,
                                                    0.1,
                                                    100.0,
                                                    1000.0};
        if (chance(0.5)) return pick(special);
        // Drawing the exponent evenly spreads the magnitudes over all decades; an even draw of the
        // value itself would almost never give a small number. Exponents below about -308 reach
        // the denormals.
        const double e = std::uniform_real_distribution<double>(-320, 308)(rng_);
        double v = std::pow(10.0, e) * std::uniform_real_distribution<double>(1, 10)(rng_);
        // The product can overflow: an exponent of 307.9 and a factor of 5 make about 4e308, which
        // is infinite as a double. The replacement keeps `real()` finite, so non-numbers enter a
        // request only as texts.
        if (!std::isfinite(v)) v = 1e308;
        return chance(0.5) ? -v : v;
    }

    // A number-like JSON value: a double, an integer, or a text that is no plain double (a huge
    // one only where asked: inside long lists they would take gigabytes).
    Value number_like(bool huge = true) {
        static const std::vector<std::string> texts = {
            "nan",  "NaN", "inf", "-inf",         "Infinity", "1e999",    "-1e999", "1e-999",
            "",     " ",   "abc", "1/3",          "0x10",     "3 m",      "2 kg",   "1,5",
            "--1",  "1e",  ".",   "\xe2\x88\x9e", "\xce\xbb", "1e308*10", "0.1.2",  "+",
            "true", "[1]", "{}",  "1e-400",       "-0"};
        // Of six equal cases three give a double, one an integer, one an odd text and one a huge
        // text, or a second odd text when `huge` is false.
        switch (below(6)) {
        case 0:
        case 1:
        case 2:
            return Value::number(real());
        case 3:
            return Value::number(static_cast<std::int64_t>(integer_value()));
        case 4:
            return Value::string(pick(texts));
        default:
            return huge ? huge_text() : Value::string(pick(texts));
        }
    }

    // Picks from a fixed table that holds both ends of the 64-bit range and the step past the
    // largest 32-bit value. Without `heavy_`, 1000000 and 1000001 become 2000, while 1000002 and
    // the 64-bit limits pass unchanged.
    std::int64_t integer_value() {
        static const std::vector<std::int64_t> special = {0,
                                                          1,
                                                          -1,
                                                          2,
                                                          3,
                                                          7,
                                                          10,
                                                          500,
                                                          501,
                                                          1000,
                                                          1001,
                                                          9999,
                                                          10000,
                                                          10001,
                                                          1000000,
                                                          1000001,
                                                          1000002,
                                                          2147483647,
                                                          2147483648LL,
                                                          std::numeric_limits<std::int64_t>::max(),
                                                          std::numeric_limits<std::int64_t>::min(),
                                                          -1000};
        std::int64_t v = pick(special);
        // Costly counts stay out of the default run.
        if (!heavy_ && (v == 1000000 || v == 1000001)) v = 2000;
        return v;
    }

    // Four shapes: a long run of nines, a power of ten far above the double range (1 with 4000
    // zeros in the default run), a fraction far below it (10^-4001), and a long word that is no
    // number. The shortest has 3000 characters, well over `kLongestMessage`.
    Value huge_text() {
        switch (below(4)) {
        case 0:
            return Value::string(std::string(heavy_ ? 10000000 : 20000, '9'));
        case 1:
            return Value::string("1" + std::string(heavy_ ? 100000 : 4000, '0'));
        case 2:
            return Value::string("0." + std::string(heavy_ ? 100000 : 4000, '0') + "1");
        default:
            return Value::string(std::string(heavy_ ? 100000 : 3000, 'x'));
        }
    }

    // An expression text: random, long, deep, or at the readers' limits.
    std::string expression(const std::vector<std::string>& vars) {
        // Each case is equally likely. `vars` must not be empty, because nearly every case picks
        // from it.
        switch (below(9)) {
        case 0:
            return random_expr(vars, 4);
        case 1:
            return random_expr(vars, 7);
        case 2: {  // long: just below and above the declared length
            std::string s = pick(vars);
            // The target is 150 to 269 characters. Each step adds a whole term, so with one-letter
            // names the text ends at n or n + 1: for n = 150 the length goes 1, 3, ... 149, 151.
            const std::size_t n = 150 + below(120);
            while (s.size() < n) s += "+" + pick(vars);
            return s;
        }
        case 3: {  // deep nesting
            // 20 to 219 pairs of parentheses, always balanced, so only the depth is unusual.
            const std::size_t d = 20 + below(200);
            return std::string(d, '(') + pick(vars) + std::string(d, ')');
        }
        case 4: {  // a polynomial with extreme coefficients
            std::string s;
            // Degree 0 to 11, hence 1 to 12 terms. The variable is drawn anew for each term, so
            // one text can mix several of them.
            const std::uint64_t deg = below(12);
            for (std::uint64_t k = 0; k <= deg; ++k) {
                // A double printed with 17 significant digits takes at most 24 characters, so a
                // term with a one-letter name fits easily; `snprintf` would cut a longer one
                // instead of overrunning. A negative coefficient follows the plus sign directly,
                // as in "1*t^0+-0.5*t^1".
                char buf[64];
                std::snprintf(buf, sizeof buf, "%s%.17g*%s^%llu", k ? "+" : "", real(),
                              pick(vars).c_str(), static_cast<unsigned long long>(k));
                s += buf;
            }
            return s;
        }
        case 5: {  // powers and exponents at and past the readers' bounds
            static const std::vector<std::string> p = {"^8",  "^9",     "^12",  "^13",    "^99999",
                                                       "^-9", "^(1/3)", "^0.5", "^1e300", "^-1"};
            return pick(vars) + pick(p) + (chance(0.5) ? "*exp(" + pick(vars) + ")" : "");
        }
        case 6: {
            // Empty texts, undefined or overflowing values, unfinished syntax, unusual notation,
            // and bytes that are not valid UTF-8.
            static const std::vector<std::string> odd = {
                "",       " ",       "0",          "1/0",       "0/0",       "0^0",   "0^-1",
                "log(0)", "log(-1)", "sqrt(-1)",   "asin(2)",   "pi",        "e",     "nan",
                "inf",    "1e999",   "1e-999",     "exp(1e6)",  "tan(pi/2)", "()",    "(((",
                ")",      "+",       "t y",        "2t",        "sin",       "sin()", "x=1",
                "y'",     "t**-1",   "\xcf\x80*t", "t\xc2\xb2", "[t]",       "{t}",   "1,5",
                "t#",     "\xff\xfe"};
            return pick(odd);
        }
        case 7:
            // One unbroken run of letters, whatever `vars` holds, so the length falls on a single
            // word rather than on many terms.
            return std::string(heavy_ ? 1000000 : 5000, 't');
        default: {  // a rational function of the variable
            // The denominator is a power from 0 to 12 plus a constant, for example
            // "(sin(t))/(t^3+-0.5)".
            const std::string& v = pick(vars);
            return "(" + random_expr(vars, 3) + ")/(" + v + "^" + std::to_string(below(13)) + "+" +
                   format_real(real()) + ")";
        }
        }
    }

    // A list of numbers (and a few odd items); nested lists stay short.
    Value list(std::size_t max_len, int depth = 0, bool nested = false) {
        // Cases 2 and 3 sit exactly at `max_len` and one past it, to try both sides of a declared
        // limit. A nested list draws only from the first four cases, so with its `max_len` of 3 it
        // has at most 4 items.
        std::size_t n;
        switch (below(nested ? 4 : 6)) {
        case 0:
            n = 0;
            break;
        case 1:
            n = 1 + below(3);
            break;
        case 2:
            n = max_len;
            break;
        case 3:
            n = max_len + 1;
            break;
        case 4:
            n = heavy_ ? 100000 : 2000;
            break;
        default:
            n = below(20);
        }
        std::vector<Value> items;
        for (std::size_t k = 0; k < n; ++k) {
            // The depth falls by one with each nesting, which ends the recursion: a list started
            // at depth 1 can hold lists, but those hold none.
            if (depth > 0 && chance(0.02)) {
                items.push_back(list(3, depth - 1, true));
            } else {
                // Nine in ten items are plain doubles. Of the rest a third are odd texts, so about
                // one item in thirty is a text.
                items.push_back(chance(0.9) ? Value::number(real()) : number_like(false));
            }
        }
        return Value::array(std::move(items));
    }

    Value matrix() {
        // 0 to 9 rows, so the empty matrix occurs too. The column count is set equal to the row
        // count in 80% of the draws, since unrelated sizes would seldom give a square matrix.
        const std::size_t n = below(10);
        const std::size_t m = chance(0.8) ? n : below(10);
        std::vector<Value> rows;
        for (std::size_t r = 0; r < n; ++r) {
            std::vector<Value> row;
            // About one row in twenty draws its own length, which makes the matrix ragged unless
            // that length happens to equal m.
            const std::size_t len = chance(0.05) ? below(10) : m;
            for (std::size_t c = 0; c < len; ++c) {
                row.push_back(chance(0.95) ? Value::number(real()) : number_like(false));
            }
            rows.push_back(Value::array(std::move(row)));
        }
        // One matrix in ten is replaced by a text, in bracket or in semicolon notation; both texts
        // have a last row that is too short.
        if (chance(0.1)) return Value::string(chance(0.5) ? "[[1, 2], [3]]" : "1 2; 3 4; 5");
        return Value::array(std::move(rows));
    }

    // Half the draws are texts, from well-formed to cut off or with a non-finite weight. The
    // others are lists of numbers, odd texts and short nested lists, not of edge texts.
    Value edges() {
        static const std::vector<std::string> texts = {"a-b, b-c", "a->b:3",  "",         "a-",
                                                       "-",        "a-b:nan", "a-b:1e999"};
        if (chance(0.5)) return Value::string(pick(texts));
        return list(5, 1);
    }

    // 17 significant digits are enough to read the same double back; 0.1 becomes
    // "0.10000000000000001".
    std::string format_real(double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return buf;
    }

  private:
    // Builds a random expression tree. Each level lowers the depth by one and a quarter of the
    // nodes stop early, so it ends with at most 2^depth leaves: 16 for depth 4, 128 for depth 7.
    std::string random_expr(const std::vector<std::string>& vars, int depth) {
        if (depth <= 0 || chance(0.25)) {
            if (chance(0.5)) return pick(vars);
            return chance(0.5) ? format_real(real()) : std::to_string(below(10));
        }
        static const std::vector<std::string> fns = {"sin",  "cos",  "tan",  "exp",  "log",
                                                     "sqrt", "sinh", "cosh", "tanh", "atan",
                                                     "asin", "acos", "abs"};
        static const std::vector<std::string> ops = {"+", "-", "*", "/", "^"};
        if (chance(0.3)) return pick(fns) + "(" + random_expr(vars, depth - 1) + ")";
        // The parentheses keep the shape of the tree whatever the precedence of the operators.
        return "(" + random_expr(vars, depth - 1) + pick(ops) + random_expr(vars, depth - 1) + ")";
    }

    std::mt19937_64 rng_;
    bool heavy_;
};

// The variables a text input of a capability may use.
std::vector<std::string> variables_for(const std::string& key) {
    // The order of the tests matters. "laplace_equation_rectangle" also contains "laplace", so it
    // is excluded here and gets "x" further down.
    if (key.find("laplace") != std::string::npos && key != "laplace_equation_rectangle") {
        if (key == "inverse_laplace_transform") return {"s"};
        return {"t", "s"};
    }
    if (key == "partial_fraction_residues") return {"s"};
    if (key == "autonomous_equilibria") return {"y", "t"};
    if (key == "runge_kutta_4_system" || key == "nonlinear_equilibrium_type")
        return {"x", "y", "t"};
    if (key == "convolution_integral") return {"t"};
    if (key.find("series") != std::string::npos || key == "fourier_sine_coefficient" ||
        key == "laplace_equation_rectangle" || key == "dalembert_solution") {
        return {"x"};
    }
    // Any key not matched above lands here, so a new or renamed capability with other variables
    // needs its own branch. No branch returns an empty list, which `Gen::pick` relies on.
    return {"t", "y"};
}

// Makes one value for a declared input: mostly of the declared type, sometimes of another kind. A
// type not named here gets a number-like value.
Value input_value(Gen& g, const pack::InputSpec& spec, const std::string& key) {
    // Without a declared maximum, lists are sized around 10 items.
    const std::size_t max_len = spec.max_length ? static_cast<std::size_t>(*spec.max_length) : 10;
    if (g.chance(0.05)) return g.number_like();  // a value of the wrong kind
    if (spec.type == "integer") {
        if (g.chance(0.8)) return Value::number(g.integer_value());
        return g.number_like();
    }
    if (spec.type == "text") {
        if (g.chance(0.05)) return g.huge_text();
        return Value::string(g.expression(variables_for(key)));
    }
    if (spec.type == "choice") {
        // The test for an empty list must come first, as `pick` needs at least one element. With
        // no choices declared, the value is "nonsense" or an empty text.
        if (!spec.choices.empty() && g.chance(0.8)) return Value::string(g.pick(spec.choices));
        return Value::string(g.chance(0.5) ? "nonsense" : "");
    }
    if (spec.type == "vector") {
        if (g.chance(0.1)) return Value::string("1, 2, nan, 1e999");
        return g.list(max_len, 1);
    }
    if (spec.type == "matrix") return g.matrix();
    if (spec.type == "edges") return g.edges();
    return g.number_like();
}

// Cuts by bytes and adds the full size, so the result can be a little longer than n: 1000 bytes
// with n = 300 give the first 300 followed by "...(1000 bytes)".
std::string shorten(const std::string& s, std::size_t n = 300) {
    return s.size() > n ? s.substr(0, n) + "...(" + std::to_string(s.size()) + " bytes)" : s;
}

// Searches the whole request as JSON, ignoring case and also inside longer words. It is looser
// than `contains_word_nan`, so any input with "nan" in it excuses a message that repeats it.
bool has_nan_text(const Value& inputs) {
    std::string all = json::write(inputs);
    // The parameter is an unsigned char because `tolower` is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    std::transform(all.begin(), all.end(), all.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return all.find("nan") != std::string::npos;
}

// Finds a lower-case "nan" with no letter on either side: "x = nan" counts, "finance" does not.
// Digits and signs are no letters, so "-nan" counts as well.
bool contains_word_nan(const std::string& message) {
    for (std::size_t p = message.find("nan"); p != std::string::npos;
         p = message.find("nan", p + 1)) {
        const bool left = p == 0 || !std::isalpha(static_cast<unsigned char>(message[p - 1]));
        const bool right =
            p + 3 >= message.size() || !std::isalpha(static_cast<unsigned char>(message[p + 3]));
        if (left && right) return true;
    }
    return false;
}

// A refusal may name what it was given, but only a short prefix of it.
constexpr std::size_t kLongestMessage = 1000;

// Solves random requests for each capability and reports the faulty answers. Failures are
// non-fatal, so one run lists them all and still prints its summary.
TEST(ReferenceFuzz, NoInternalErrorOnAnyRequest) {
    const Config cfg = config();
    const engine::Engine& eng = model_lib::bundled_model();
    int solves = 0;
    int faults = 0;
    std::vector<std::pair<double, std::string>> slowest;
    for (const pack::Procedure& proc : eng.pack.procedures) {
        // Each capability has its own generator, seeded from the run's seed and its key, so adding
        // or reordering capabilities leaves the requests of the others as they were. A run with
        // more rounds starts with the same requests as a shorter one.
        Gen g(cfg.seed ^ std::hash<std::string>{}(proc.key), cfg.heavy);
        for (int round = 0; round < cfg.rounds; ++round) {
            std::vector<json::Member> members;
            for (const pack::InputSpec& spec : proc.inputs) {
                // An optional input is left out half the time. The rarer omission below applies to
                // required inputs too, so refusals of incomplete requests are also tried.
                if (!spec.required && g.chance(0.5)) continue;
                if (g.chance(0.02)) continue;  // a missing input
                members.push_back({spec.symbol, input_value(g, spec, proc.key)});
            }
            if (g.chance(0.02)) members.push_back({"unknown_input", Value::number(1.0)});
            const Value inputs = Value::object(std::move(members));
            if (cfg.trace) {
                std::printf("FUZZ-REQUEST %s %s\n", proc.key.c_str(),
                            shorten(json::write(inputs), 300).c_str());
                // Without the flush, a request that ends the process could be lost in the output
                // buffer, and it is the one the trace is needed for.
                std::fflush(stdout);
            }
            const auto start = std::chrono::steady_clock::now();
            const engine::Answer a = reference::solve_case(proc.key, inputs);
            const double secs =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            ++solves;
            slowest.push_back({secs, proc.key + " " + shorten(json::write(inputs), 200)});
            // Stays empty for an acceptable answer, be it a solution or a refusal. The first
            // matching test names the fault, so an internal error with a long message counts once,
            // as "internal-error".
            std::string kind;
            if (a.outcome == engine::Outcome::InternalError) {
                kind = "internal-error";
            } else if (a.message.size() > kLongestMessage) {
                kind = "long-message";
            } else if (contains_word_nan(a.message) && !has_nan_text(inputs)) {
                // The inputs held no "nan", so the word in the message cannot be a quotation of
                // them.
                kind = "nan-in-message";
            }
            if (kind.empty()) continue;
            ++faults;
            const std::string shown = shorten(json::write(inputs), 400);
            const std::string outcome(engine::outcome_text(a.outcome));
            std::printf("FUZZ-FAULT %s %s | inputs=%s | %s: %s\n", proc.key.c_str(), kind.c_str(),
                        shown.c_str(), outcome.c_str(), shorten(a.message, 200).c_str());
            std::fflush(stdout);  // keeps the line next to the engine's VN_DEBUG diagnostics
            ADD_FAILURE() << proc.key << " " << kind << "\n  inputs: " << shown << "\n  " << outcome
                          << ": " << shorten(a.message, 200);
        }
    }
    // Slowest first, comparing only the times.
    std::sort(slowest.begin(), slowest.end(),
              [](const auto& x, const auto& y) { return x.first > y.first; });
    // The seed and the number of rounds are printed because both are needed to repeat the run.
    std::printf("FUZZ-SUMMARY %d requests, %d faults (seed %llu, %d rounds)\n", solves, faults,
                static_cast<unsigned long long>(cfg.seed), cfg.rounds);
    for (std::size_t k = 0; k < std::min<std::size_t>(5, slowest.size()); ++k) {
        std::printf("FUZZ-SLOWEST %.3f s %s\n", slowest[k].first, slowest[k].second.c_str());
    }
}

}  // namespace VN_FILE_ID
}  // namespace
