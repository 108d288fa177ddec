// The self-test: capability checks on scoped worker threads, their tallies,
// and the report with its verdict.
//
// The question check and the formula check of the report need the question
// reader and the math layout; this build has neither, so the report carries
// no ASK line and no MATH line and the verdict rests on the capability checks.
#include "app/selftest.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "bridge/compute.h"
#include "bridge/data.h"
#include "capability/lib.h"
#include "platform/threads.h"
#include "platform/version.h"

namespace selftest {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kModels[] = {"differential_equations"};
constexpr std::size_t kListedLines = 40;  // not-answered and figure lines printed

double ms_since(Clock::time_point start) {
    Clock::time_point now = Clock::now();
    return now < start ? 0.0 : std::chrono::duration<double>(now - start).count() * 1000.0;
}

// x with a fixed number of decimals, correctly rounded, without the locale.
std::string fixed(double x, int decimals) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

std::string pad_left(std::string_view s, std::size_t width) {
    return std::string(width > s.size() ? width - s.size() : 0, ' ') + std::string(s);
}

std::string pad_right(std::string_view s, std::size_t width) {
    return std::string(s) + std::string(width > s.size() ? width - s.size() : 0, ' ');
}

std::string table_row(std::string_view model, std::string_view caps, std::string_view solved,
                      std::string_view figures, std::string_view explained, std::string_view ms) {
    return pad_right(model, 26) + " " + pad_left(caps, 5) + " " + pad_left(solved, 7) + " " +
           pad_left(figures, 8) + " " + pad_left(explained, 8) + " " + pad_left(ms, 9) + "\n";
}

// One figure of an answer: its slug and whether it was rasterised.
struct DrawnFigure {
    std::string slug;
    bool drawn = false;
};

// The figures of the answer just solved on this thread for this request,
// from the model's figure hook. This build has no SVG rasteriser, so a figure
// the hook gives is counted as not drawn.
std::vector<DrawnFigure> answer_figures(const engine::Engine& engine, const std::string& request) {
    std::vector<DrawnFigure> out;
    auto parsed = json::parse(request);
    if (!parsed.ok() || !engine.native_figures) return out;
    const json::Value& req = parsed.value();
    const lib::LastSolve* last = lib::last_solve_for(req);
    if (last == nullptr) return out;  // only a solved answer has figures

    std::vector<engine::NamedInput> inputs = lib::named_inputs(req.find("inputs"));
    const json::Value& key = req.get("key");
    const json::Value& target = req.get("target");
    engine::SolveContext ctx;
    ctx.engine = &engine;
    ctx.key = key.is_string() ? std::string_view(key.as_string()) : std::string_view();
    ctx.inputs = &inputs;
    ctx.answer = &last->answer;
    if (target.is_string()) ctx.target = target.as_string();

    json::Value list = engine.native_figures(ctx);
    if (!list.is_array()) return out;
    for (const json::Value& f : list.items()) {
        const json::Value& slug = f.get("slug");
        out.push_back({slug.is_string() ? slug.as_string() : std::string(), false});
    }
    return out;
}

// The hardware threads this process may run on; 0 when unknown.
unsigned available_threads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    return std::thread::hardware_concurrency();
}

}  // namespace

std::span<const std::string_view> model_list() { return kModels; }

unsigned thread_count(unsigned available) {
    if (available == 0) return 2;
    return std::min(available, 8u);
}

void check_capability(RunState& state) {
    for (;;) {
        std::uint64_t index = state.next.fetch_add(1);
        if (index >= state.models.size()) return;
        std::string_view model = state.models[index];
        if (state.verbose) std::cerr << "start " << model << "\n" << std::flush;

        ModelTally tally;
        tally.index = index;
        Clock::time_point model_start = Clock::now();
        const data::IndexModel* entry = nullptr;
        for (const data::IndexModel& m : data::read_catalog())
            if (m.id == model && entry == nullptr) entry = &m;

        std::vector<const data::IndexCap*> rows;
        if (entry != nullptr) {
            for (const data::IndexTopic& topic : entry->topics)
                for (const data::IndexCap& row : topic.caps) rows.push_back(&row);
        }
        for (const data::IndexCap* row : rows) {
            ++tally.capabilities;
            std::string label = std::string(model) + "/" + row->key;
            Clock::time_point start = Clock::now();

            std::optional<data::CapabilityForm> form = data::find_capability(row->key);
            const bool found = form.has_value();
            // What the classification needs; the answer itself and its
            // figures are released inside the guard, within the timed part.
            struct Seen {
                bool solved = false;
                bool explained = false;
                std::string outcome, message;
            } result;
            std::vector<DrawnFigure> figures;
            bool crashed = false;
            if (form) {
                auto guarded = threads::catch_panic([&] {
                    compute::ModelLink link = compute::builtin_model();
                    auto [computed, request] = compute::compute_request(link, *form);
                    if (computed.solved) figures = answer_figures(link.engine(), request);
                    result = {computed.solved, computed.explanation.has_value(),
                              std::move(computed.outcome), std::move(computed.message)};
                });
                crashed = !guarded.ok();
            }
            form.reset();

            double elapsed = ms_since(start);
            if (elapsed > tally.slowest_ms) {
                tally.slowest_ms = elapsed;
                tally.slowest = label;
            }

            if (crashed) {
                tally.crashed.push_back(label);
                continue;
            }
            if (!found) {
                tally.not_answered.push_back(label + ": not in the model's data");
                continue;
            }
            if (result.solved) {
                ++tally.solved;
                if (result.explained) ++tally.explained;
            } else {
                tally.not_answered.push_back(label + ": " + result.outcome + " " + result.message);
            }
            if (!figures.empty()) ++tally.capabilities_with_figures;
            for (const DrawnFigure& f : figures) {
                ++tally.figures;
                if (!f.drawn) tally.figures_not_drawn.push_back(label + "#" + f.slug);
            }
        }
        tally.ms = ms_since(model_start);

        std::lock_guard lock(state.lock);
        state.tallies.push_back(std::move(tally));
    }
}

Report build_report(std::span<const std::string_view> models, std::vector<ModelTally> tallies,
                    double total_seconds, unsigned threads) {
    std::stable_sort(tallies.begin(), tallies.end(),
                     [](const ModelTally& a, const ModelTally& b) { return a.index < b.index; });

    std::string out = table_row("model", "caps", "solved", "figures", "explain", "ms");
    std::uint64_t capabilities = 0, solved = 0, figures = 0, with_figures = 0, explained = 0;
    std::vector<std::string> not_answered, crashed, not_drawn;
    double slowest_ms = 0.0;
    std::string slowest;
    for (const ModelTally& t : tallies) {
        std::string_view id = t.index < models.size() ? models[t.index] : std::string_view();
        out += table_row(id, std::to_string(t.capabilities), std::to_string(t.solved),
                         std::to_string(t.figures), std::to_string(t.explained), fixed(t.ms, 0));
        capabilities += t.capabilities;
        solved += t.solved;
        figures += t.figures;
        with_figures += t.capabilities_with_figures;
        explained += t.explained;
        not_answered.insert(not_answered.end(), t.not_answered.begin(), t.not_answered.end());
        crashed.insert(crashed.end(), t.crashed.begin(), t.crashed.end());
        not_drawn.insert(not_drawn.end(), t.figures_not_drawn.begin(), t.figures_not_drawn.end());
        if (t.slowest_ms > slowest_ms) {
            slowest_ms = t.slowest_ms;
            slowest = t.slowest;
        }
    }
    for (std::size_t i = 0; i < not_answered.size() && i < kListedLines; ++i)
        out += "  not answered: " + not_answered[i] + "\n";
    for (const std::string& c : crashed) out += "  crashed: " + c + "\n";
    for (std::size_t i = 0; i < not_drawn.size() && i < kListedLines; ++i)
        out += "  figure not drawn: " + not_drawn[i] + "\n";

    bool pass = solved == capabilities && crashed.empty() && not_drawn.empty();
    out += "SUMMARY models=" + std::to_string(models.size()) +
           " capabilities=" + std::to_string(capabilities) + " solved=" + std::to_string(solved) +
           " not_answered=" + std::to_string(not_answered.size()) +
           " crashed=" + std::to_string(crashed.size()) + " figures=" + std::to_string(figures) +
           " (capabilities with figures " + std::to_string(with_figures) +
           ") figures_not_drawn=" + std::to_string(not_drawn.size()) +
           " explained=" + std::to_string(explained) + " slowest=" + fixed(slowest_ms, 0) + "ms (" +
           slowest + ") total=" + fixed(total_seconds, 1) + "s threads=" + std::to_string(threads) +
           " => " + (pass ? "PASS" : "FAIL") + "\n";
    return Report{std::move(out), pass};
}

std::uint8_t run_selftest() {
    Clock::time_point start = Clock::now();
    std::span<const std::string_view> models = model_list();
    std::cout << data::display_name() << " " << version::kText << " self-test: " << models.size()
              << " models\n"
              << std::flush;

    RunState state;
    state.models = models;
    state.verbose = std::getenv("VELNOR_SELFTEST_VERBOSE") != nullptr;
    // A failing computation must not write its panic message into the report.
    // The hook in place before (the default one in a self-test run) comes back
    // once the workers have ended.
    panic::Hook previous;
    if (!state.verbose) {
        previous = panic::take_hook();
        panic::set_hook([](const panic::Info&) {});
    }

    unsigned threads = thread_count(available_threads());
    {
        threads::Scope scope(threads::SpawnOptions{std::nullopt, threads::kWorkerStack});
        for (unsigned i = 0; i < threads; ++i) {
            auto started = scope.spawn([&state] { check_capability(state); });
            if (!started.ok()) {
                scope.join_all();
                if (!state.verbose) panic::set_hook(previous);
                panic::raise("a self-test thread starts: " + started.error());
            }
        }
        scope.join_all();
    }
    if (!state.verbose) panic::set_hook(std::move(previous));

    Report report =
        build_report(models, std::move(state.tallies), ms_since(start) / 1000.0, threads);
    std::cout << report.text << std::flush;
    return report.pass ? 0 : 1;
}

}  // namespace selftest
