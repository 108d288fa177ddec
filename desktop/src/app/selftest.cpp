// The self-test: capability checks on scoped worker threads, their tallies,
// the question check, and the report with its verdict.
#include "app/selftest.h"

#include <imgui.h>
#include <sched.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "bridge/compute.h"
#include "bridge/data.h"
#include "bridge/search.h"
#include "capability/lib.h"
#include "platform/threads.h"
#include "platform/version.h"
#include "ui/app_fonts.h"
#include "ui/math.h"
#include "ui/math_display.h"

namespace selftest {
namespace {

using Clock = std::chrono::steady_clock;

// The position in this list is the index that workers claim and that build_report sorts by, so it
// also sets the order of the report's rows.
constexpr std::string_view kModels[] = {"differential_equations"};
constexpr std::size_t kListedLines = 40;     // not-answered and figure lines printed
constexpr std::size_t kListedFormulas = 20;  // formula failures printed

// An end before the start counts as 0, so no negative time reaches the report.
double ms_since(Clock::time_point start) {
    Clock::time_point now = Clock::now();
    return now < start ? 0.0 : std::chrono::duration<double>(now - start).count() * 1000.0;
}

// x with a fixed number of decimals, correctly rounded, without the locale.
std::string fixed(double x, int decimals) {
    // A number too long for the buffer is printed as "?" and not cut short. fixed(37.5, 1) gives
    // "37.5".
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// The sizes are compared first because they are unsigned: a text longer than the width would wrap
// the subtraction to a huge count. Such a text is kept whole and pushes the row wider.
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

// The figures of the answer just solved on this thread for this request, drawn
// and rasterised the way the window draws them, in the light theme at scale 1.
std::vector<DrawnFigure> answer_figures(const compute::ModelLink& link,
                                        const std::string& request) {
    std::vector<DrawnFigure> out;
    // Null pixels mean the figure was not rasterised. It stays in the list all the same, so that
    // the report can name it by its slug.
    for (const compute::FigureImage& f : compute::answer_figures(link.engine, request, false, 1.0F))
        out.push_back({f.slug, f.pixels != nullptr});
    return out;
}

// The hardware threads this process may run on; 0 when unknown.
unsigned available_threads() {
    // The affinity mask comes first because a process may be limited to fewer processors than the
    // machine has. If the call fails, the hardware count is used, which may itself be 0.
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

// Unknown (0) gives 2 threads, 4 gives 4, and 32 is held at 8.
unsigned thread_count(unsigned available) {
    if (available == 0) return 2;
    return std::min(available, 8u);
}

// The body of each worker. fetch_add hands out each model index once, so no two workers check the
// same model; an index past the end makes the worker return. With one model and four workers, one
// gets index 0 and the others get 1, 2 and 3 and leave at once.
void check_capability(RunState& state) {
    for (;;) {
        std::uint64_t index = state.next.fetch_add(1);
        if (index >= state.models.size()) return;
        std::string_view model = state.models[index];
        if (state.verbose) std::cerr << "start " << model << "\n" << std::flush;

        // Filled by this worker alone and shared only when complete, so the lock is needed just
        // for the push at the end.
        ModelTally tally;
        tally.index = index;
        Clock::time_point model_start = Clock::now();
        const data::IndexModel* entry = data::catalog_model(model);

        std::vector<const data::IndexCap*> rows;
        // A model missing from the catalogue leaves rows empty but still yields a tally, and so a
        // row of zeros in the report.
        if (entry != nullptr) {
            for (const data::IndexTopic& topic : entry->topics)
                for (const data::IndexCap& row : topic.caps) rows.push_back(&row);
        }
        for (const data::IndexCap* row : rows) {
            ++tally.capabilities;
            std::string label = std::string(model) + "/" + row->key;
            Clock::time_point start = Clock::now();

            std::optional<data::CapabilityForm> form = data::find_capability(row->key);
            // Noted now because the form is released before the outcome is sorted out below.
            const bool found = form.has_value();
            // What the classification needs; the answer itself and its
            // figures are released inside the guard, within the timed part.
            struct Seen {
                bool solved = false;
                bool explained = false;
                // Starts as a failure, so that a result nobody filled in cannot pass for an
                // answer.
                engine::Outcome outcome = engine::Outcome::InternalError;
                std::string message;
            } result;
            std::vector<DrawnFigure> figures;
            bool crashed = false;
            if (form) {
                // A panic is turned into a failed result here, so one bad computation costs its
                // own capability and the worker goes on with the next. The link and the computed
                // answer are destroyed inside the guard too.
                auto guarded = threads::catch_panic([&] {
                    compute::ModelLink link = compute::builtin_model();
                    auto [computed, request] = compute::compute_request(link, *form);
                    // Must run right after the computation and on the same thread, since the
                    // figures belong to the answer just solved there.
                    if (computed.solved) figures = answer_figures(link, request);
                    result = {computed.solved, computed.explanation.has_value(), computed.outcome,
                              std::move(computed.message)};
                });
                crashed = !guarded.ok();
            }
            // Released before the clock is read, so that freeing the form counts in the
            // capability's time.
            form.reset();

            double elapsed = ms_since(start);
            // The comparison is strict, so the first of two equally slow capabilities keeps the
            // place.
            if (elapsed > tally.slowest_ms) {
                tally.slowest_ms = elapsed;
                tally.slowest = label;
            }

            if (crashed) {
                // Already counted in capabilities but not in solved, which alone is enough to fail
                // the verdict. The continue keeps a half-filled result or figure list out of the
                // counts.
                tally.crashed.push_back(label);
                continue;
            }
            if (!found) {
                tally.not_answered.push_back(label + ": not in the model's data");
                continue;
            }
            // An explanation is counted only for a solved capability, so explained cannot exceed
            // solved.
            if (result.solved) {
                ++tally.solved;
                if (result.explained) ++tally.explained;
            } else {
                tally.not_answered.push_back(label + ": " +
                                             std::string(engine::outcome_text(result.outcome)) +
                                             " " + result.message);
            }
            // Figures that were not drawn count here and in the total as well; figures_not_drawn
            // is a part of figures, not an addition to it.
            if (!figures.empty()) ++tally.capabilities_with_figures;
            for (const DrawnFigure& f : figures) {
                ++tally.figures;
                if (!f.drawn) tally.figures_not_drawn.push_back(label + "#" + f.slug);
            }
        }
        tally.ms = ms_since(model_start);

        // The lock lasts until the end of this turn of the loop, just after the push. Tallies
        // arrive in the order the workers finish.
        std::lock_guard lock(state.lock);
        state.tallies.push_back(std::move(tally));
    }
}

// Asks the search each capability's own example question and counts how often that capability
// comes back. A model without a catalogue entry or a description is skipped and adds nothing to
// the counts.
QuestionCheck check_questions(std::span<const std::string_view> models) {
    QuestionCheck check;
    for (std::string_view model : models) {
        const bool listed = data::catalog_model(model) != nullptr;
        std::optional<std::size_t> position = data::description_position(model);
        if (!listed || !position) continue;
        for (const auto& [key, cap] : data::model_description(*position).caps) {
            if (cap.question.empty()) continue;
            ++check.questions;
            search::AskReply reply = search::ask_question(cap.question);
            // A reply of another kind still counts as a question asked. This test must stand
            // before std::get, which throws when the variant holds something else.
            if (reply.kind() != search::AskReply::Kind::Read) continue;
            const search::QuestionReading& r = std::get<search::QuestionReading>(reply.v);
            // The key alone is not enough: the model must match as well for a choice to be the
            // capability's own.
            auto own = [&](const search::ReadingChoice& c) {
                return c.model == model && c.key == key;
            };
            if (own(r.capability)) ++check.read_as_own;
            // The first choice counts here too, so own_in_top is at least read_as_own.
            if (own(r.capability) || std::any_of(r.alternatives.begin(), r.alternatives.end(), own))
                ++check.own_in_top;
        }
    }
    return check;
}

std::string question_line(const QuestionCheck& check) {
    // At least 1, so that no questions give 0.0% and not a division by zero. 3 read as own out of
    // 8 gives 37.5%.
    const double asked = static_cast<double>(std::max<std::uint64_t>(check.questions, 1));
    return "ASK example_questions=" + std::to_string(check.questions) +
           " read_as_own_capability=" + std::to_string(check.read_as_own) + " (" +
           fixed(static_cast<double>(check.read_as_own) * 100.0 / asked, 1) +
           "%) own_in_top6=" + std::to_string(check.own_in_top) + " (" +
           fixed(static_cast<double>(check.own_in_top) * 100.0 / asked, 1) + "%)";
}

// Lays out the formulas and conditions with the window's fonts but without a window. Measuring
// needs an ImGui context with an open frame, so a private one is made and the caller's is put back
// at the end.
FormulaCheck check_formulas(std::span<const std::string_view> models) {
    FormulaCheck check;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGuiContext* context = ImGui::CreateContext();
    // Set explicitly, because CreateContext leaves an already current context in place.
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of this context is saved
    io.LogFilename = nullptr;
    // No window supplies a size or a frame time, so fixed values stand in for them before
    // NewFrame.
    io.DisplaySize = ImVec2(1280.0f, 800.0f);
    io.DeltaTime = 1.0f / 60.0f;
    // The fonts go in before the frame opens, and imgui_fonts below is called once they are there.
    app::install_fonts(context);
    ImGui::NewFrame();

    const math::MathFonts fonts = math::imgui_fonts();
    for (std::string_view model : models) {
        const bool listed = data::catalog_model(model) != nullptr;
        std::optional<std::size_t> position = data::description_position(model);
        if (!listed || !position) continue;
        for (const auto& [key, cap] : data::model_description(*position).caps) {
            const std::string label = std::string(model) + "/" + key;
            // Text alone makes a formula too. One without math is counted here but cannot be
            // typeset, so it ends up under shown_as_text in the report.
            if (!cap.eq.empty() || cap.math) ++check.formulas;
            if (cap.math) {
                auto laid = math::check_formula_layout(fonts, *cap.math, math::kFormulaSize);
                if (laid.ok()) {
                    ++check.typeset;
                } else {
                    check.failures.push_back(label + ": " + laid.error());
                }
            }
            // Counts each condition, with or without math, so the gap to conditions_typeset is not
            // a count of failures.
            check.conditions += cap.conditions.size();
            for (const std::optional<json::Value>& node : cap.cond_math) {
                // A condition without math is skipped and not reported as a failure.
                if (!node || node->is_null()) continue;
                auto laid = math::check_formula_layout(fonts, *node, math::kConditionSize);
                if (laid.ok()) {
                    ++check.conditions_typeset;
                } else {
                    check.failures.push_back(label + " (condition): " + laid.error());
                }
            }
        }
    }

    // The frame is closed without rendering, since only the layout was wanted. The context is
    // destroyed before the previous one, which may be null, becomes current again.
    ImGui::EndFrame();
    ImGui::DestroyContext(context);
    ImGui::SetCurrentContext(previous);
    return check;
}

Report build_report(std::span<const std::string_view> models, std::vector<ModelTally> tallies,
                    double total_seconds, unsigned threads, const FormulaCheck* formulas,
                    const QuestionCheck* questions) {
    // Puts the tallies back in list order, so the report does not depend on which worker finished
    // first.
    std::stable_sort(tallies.begin(), tallies.end(),
                     [](const ModelTally& a, const ModelTally& b) { return a.index < b.index; });

    std::string out = table_row("model", "caps", "solved", "figures", "explain", "ms");
    std::uint64_t capabilities = 0, solved = 0, figures = 0, with_figures = 0, explained = 0;
    std::vector<std::string> not_answered, crashed, not_drawn;
    double slowest_ms = 0.0;
    std::string slowest;
    for (const ModelTally& t : tallies) {
        // An index outside the list gives a row with an empty name instead of a read past the end.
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
    // The limit shortens only what is printed; the summary counts the full list. With 55 entries,
    // 40 lines appear and not_answered=55. Crashed capabilities below are listed without a limit.
    for (std::size_t i = 0; i < not_answered.size() && i < kListedLines; ++i)
        out += "  not answered: " + not_answered[i] + "\n";
    for (const std::string& c : crashed) out += "  crashed: " + c + "\n";
    for (std::size_t i = 0; i < not_drawn.size() && i < kListedLines; ++i)
        out += "  figure not drawn: " + not_drawn[i] + "\n";

    if (questions != nullptr) out += question_line(*questions) + "\n";
    if (formulas != nullptr) {
        const FormulaCheck& f = *formulas;
        for (std::size_t i = 0; i < f.failures.size() && i < kListedFormulas; ++i)
            out += "  formula not typeset: " + f.failures[i] + "\n";
        // Guards against no formulas in the same way as question_line. With 8 typeset out of 10,
        // the line shows 80.00% and shown_as_text=2, which includes formulas whose layout failed.
        const double share = static_cast<double>(f.typeset) * 100.0 /
                             static_cast<double>(std::max<std::uint64_t>(f.formulas, 1));
        out += "MATH formulas=" + std::to_string(f.formulas) +
               " typeset=" + std::to_string(f.typeset) + " (" + fixed(share, 2) +
               "%) shown_as_text=" + std::to_string(f.formulas - f.typeset) +
               " conditions=" + std::to_string(f.conditions) +
               " conditions_with_typeset_math=" + std::to_string(f.conditions_typeset) +
               " failed=" + std::to_string(f.failures.size()) + "\n";
    }

    // A capability not answered fails the run because solved then falls short of capabilities. The
    // question counts do not affect the verdict, and formulas count only when they were checked.
    bool pass = solved == capabilities && crashed.empty() && not_drawn.empty() &&
                (formulas == nullptr || formulas->failures.empty());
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

    // The workers hold a reference to this state, so it is declared outside the scope that joins
    // them.
    RunState state;
    state.models = models;
    state.verbose = std::getenv("VELNOR_SELFTEST_VERBOSE") != nullptr;
    // A failing computation must not write its panic message into the report.
    // The hook in place before (the default one in a self-test run) comes back
    // once the workers have ended.
    panic::Hook previous;
    // With the verbose variable set, the hook is left alone and the messages of failing
    // computations stay visible.
    if (!state.verbose) {
        previous = panic::take_hook();
        panic::set_hook([](const panic::Info&) {});
    }

    unsigned threads = thread_count(available_threads());
    {
        // The workers get their own stack size through the spawn options, with no name given.
        threads::Scope scope(threads::SpawnOptions{std::nullopt, threads::kWorkerStack});
        for (unsigned i = 0; i < threads; ++i) {
            auto started = scope.spawn([&state] { check_capability(state); });
            // The threads already started still use state, so they are joined before raise leaves
            // this function. The hook is put back first as well, so that this panic is not
            // silenced.
            if (!started.ok()) {
                scope.join_all();
                if (!state.verbose) panic::set_hook(previous);
                panic::raise("a self-test thread starts: " + started.error());
            }
        }
        // The tallies may be moved out without the lock below only because no worker is left after
        // this.
        scope.join_all();
    }
    if (!state.verbose) panic::set_hook(std::move(previous));

    // This check and the next run on the calling thread with the earlier hook back in place, so a
    // panic in them is not caught here.
    QuestionCheck questions = check_questions(models);
    FormulaCheck formulas = check_formulas(models);
    // The time is read after both checks, so the total covers them as well as the workers.
    Report report = build_report(models, std::move(state.tallies), ms_since(start) / 1000.0,
                                 threads, &formulas, &questions);
    std::cout << report.text << std::flush;
    return report.pass ? 0 : 1;
}

}  // namespace selftest
