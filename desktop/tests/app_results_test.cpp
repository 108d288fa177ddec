// Applying worker results: stale messages dropped by request number,
// figures becoming textures (only from buffers of the right size), figure
// redraws, and question readings.
#include "state/app_results.h"

#include <gtest/gtest.h>

#include "automation/snapshot.h"
#include "figures/figures.h"
#include "gui_harness.h"
#include "state/app_actions.h"
#include "state/app_workers.h"

namespace {
namespace VN_FILE_ID {

using harness::HeadlessGui;

std::shared_ptr<const figure_raster::FigurePixels> pixels(std::uint32_t w, std::uint32_t h,
                                                          std::size_t bytes, float svg_w = 520.0f,
                                                          float svg_h = 340.0f) {
    auto p = std::make_shared<figure_raster::FigurePixels>();
    p->width = w;
    p->height = h;
    p->pixels.assign(bytes, 0x7f);
    p->svg_width = svg_w;
    p->svg_height = svg_h;
    return p;
}

app::Computed answer(std::uint64_t request, std::size_t figures) {
    app::Computed m;
    m.request = request;
    m.result.outcome = engine::Outcome::Solved;
    m.result.solved = true;
    for (std::size_t i = 0; i < figures; ++i) {
        compute::FigureImage f;
        f.title = "figure " + std::to_string(i + 1);
        m.figures.push_back(f);
    }
    return m;
}

struct Opened {
    HeadlessGui h;
    app::AppState s;
    Opened() { app::open_capability(s, h.effects, app::kModelId, "doubling_time", false); }
    app::OpenCapability& cap() { return *app::open_capability_of(s); }
};

// Only the answer of the current request reaches the view, whenever it comes.
TEST(AppResults, StaleAndMisplacedAnswersAreDropped) {
    Opened o;
    o.s.compute_request = 2;
    o.cap().computing = true;
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, answer(1, 1));
    EXPECT_FALSE(o.cap().result);
    EXPECT_TRUE(o.cap().computing);
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, answer(2, 1));
    EXPECT_TRUE(o.cap().result);
    EXPECT_FALSE(o.cap().computing);

    // Back on the home view: the answer is dropped.
    o.s.view = app::Home{};
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, answer(2, 1));
    EXPECT_TRUE(std::holds_alternative<app::Home>(o.s.view));
}

TEST(AppResults, FiguresBecomeTexturesOnlyFromWholeBuffers) {
    Opened o;
    app::Computed m = answer(0, 3);
    m.dark = true;
    m.figures[0].pixels = pixels(4, 2, 4 * 2 * 4, 520.0f, 0.25f);
    m.figures[1].pixels = pixels(4, 2, 4 * 2 * 4 - 1);  // one byte short
    o.cap().selected_figure = 3;
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, std::move(m));
    ASSERT_EQ(o.cap().figures.size(), 3u);
    const app::ShownFigure& f0 = o.cap().figures[0];
    ASSERT_TRUE(f0.in_place.texture);
    EXPECT_EQ(f0.in_place.texture->width, 4u);
    EXPECT_EQ(f0.in_place.width, 4u);
    EXPECT_TRUE(f0.in_place.dark);
    EXPECT_EQ(f0.display_size.x, 520.0f);
    EXPECT_EQ(f0.display_size.y, 1.0f);  // raised to at least 1
    EXPECT_FALSE(f0.enlarged.texture);
    EXPECT_FALSE(o.cap().figures[1].in_place.texture);
    const app::ShownFigure& f2 = o.cap().figures[2];
    EXPECT_FALSE(f2.in_place.texture);
    EXPECT_EQ(f2.display_size.x, 520.0f);
    EXPECT_EQ(f2.display_size.y, 340.0f);
    EXPECT_EQ(o.cap().selected_figure, 0u);
}

TEST(AppResults, PendingEnlargeIsTakenByTheNextAnswer) {
    struct Case {
        std::uint64_t enlarge;
        std::size_t figures;
        std::optional<std::size_t> enlarged;
    };
    const Case cases[] = {{2, 3, 2}, {2, 2, std::nullopt}, {1, 1, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enlarge);
        Opened o;
        o.s.pending_enlarge = c.enlarge;
        app::apply_worker_message(o.s, o.h.gui, o.h.effects, answer(0, c.figures));
        EXPECT_EQ(o.s.enlarged_figure, c.enlarged);
        EXPECT_FALSE(o.s.pending_enlarge);  // the request is gone either way
        app::apply_worker_message(o.s, o.h.gui, o.h.effects, answer(0, 3));
        EXPECT_EQ(o.s.enlarged_figure, c.enlarged);
    }
}

TEST(AppResults, FigureRedraws) {
    Opened o;
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, answer(0, 2));
    o.cap().figures[1].enlarged.pending = app::ImageSlot::Redraw{800, true};

    app::FigureDrawn beyond;
    beyond.figure = 2;  // the answer has two figures
    beyond.enlarged = true;
    beyond.pixels = pixels(2, 2, 16);
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, beyond);
    EXPECT_TRUE(o.cap().figures[1].enlarged.pending);

    app::FigureDrawn stale = beyond;
    stale.figure = 1;
    stale.request = 7;
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, stale);
    EXPECT_TRUE(o.cap().figures[1].enlarged.pending);

    app::FigureDrawn drawn = stale;
    drawn.request = 0;
    drawn.width = 800;
    drawn.dark = true;
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, drawn);
    const app::ImageSlot& slot = o.cap().figures[1].enlarged;
    EXPECT_FALSE(slot.pending);
    ASSERT_TRUE(slot.texture);
    EXPECT_EQ(slot.width, 800u);
    EXPECT_TRUE(slot.dark);
    EXPECT_FALSE(o.cap().figures[1].in_place.texture);
}

// Figures drawn with fewer solutions to keep within their time are asked for
// once more, in full, when the window has been idle for 1.5 s; the answer
// stays as it is when they come. Until they come the window is not idle: a
// driven run that waits for it sees the figures drawn in full.
std::size_t full_figure_jobs(const app::Effects& effects) {
    std::size_t n = 0;
    for (const app::Effect& e : effects.list)
        if (const auto* job = std::get_if<app::ComputeJob>(&e); job && job->full_figures) ++n;
    return n;
}

TEST(AppResults, FiguresDrawnWithLessAreDrawnAgainOnceIdle) {
    Opened o;
    o.s.compute_request = 1;
    o.cap().computing = true;
    o.s.now = o.h.now;
    app::Computed m = answer(1, 2);
    m.figures[1].caption = "A curve." + std::string(figures::kSimplifiedNote);
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, std::move(m));
    ASSERT_TRUE(o.cap().result);
    EXPECT_TRUE(app::full_figures_pending(o.cap()));
    EXPECT_FALSE(automation::window_idle(o.s));
    // The window is asked for a frame when the idle time has passed.
    ASSERT_EQ(o.h.effects.list.size(), 1u);
    const auto* repaint = std::get_if<app::RepaintAfter>(&o.h.effects.list[0]);
    ASSERT_NE(repaint, nullptr);
    EXPECT_EQ(repaint->delay, app::kIdleBeforeFullFigures);
    o.h.effects.list.clear();

    app::redraw_figures_when_idle(o.s, o.h.effects);  // not idle long enough
    EXPECT_EQ(full_figure_jobs(o.h.effects), 0u);
    o.s.now += std::chrono::milliseconds(1499);
    app::redraw_figures_when_idle(o.s, o.h.effects);
    EXPECT_EQ(full_figure_jobs(o.h.effects), 0u);
    o.s.now += std::chrono::milliseconds(1);
    app::redraw_figures_when_idle(o.s, o.h.effects);
    EXPECT_EQ(full_figure_jobs(o.h.effects), 1u);
    o.s.now += std::chrono::seconds(10);
    app::redraw_figures_when_idle(o.s, o.h.effects);  // asked once
    EXPECT_EQ(full_figure_jobs(o.h.effects), 1u);
    // Under the same request: an edit in the meantime makes it stale.
    EXPECT_EQ(std::get<app::ComputeJob>(o.h.effects.list.back()).request, 1u);
    o.h.effects.list.clear();
    EXPECT_FALSE(automation::window_idle(o.s));  // the full figures are under way

    // The full figures replace the figures only.
    app::Computed full = answer(1, 3);
    full.full_figures = true;
    full.result.outcome = engine::Outcome::InternalError;
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, std::move(full));
    EXPECT_EQ(o.cap().result->outcome, engine::Outcome::Solved);
    EXPECT_EQ(o.cap().figures.size(), 3u);
    EXPECT_FALSE(app::full_figures_pending(o.cap()));
    EXPECT_TRUE(automation::window_idle(o.s));

    // Figures drawn whole are never asked for again.
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, answer(1, 2));
    o.s.now += std::chrono::seconds(10);
    app::redraw_figures_when_idle(o.s, o.h.effects);
    EXPECT_EQ(full_figure_jobs(o.h.effects), 0u);
}

// A figure that cannot be drawn is tried once per width and theme, not on
// every frame: the slot remembers the drawing it tried even without pixels.
TEST(AppResults, FailedDrawingIsNotRetriedForTheSameWidthAndTheme) {
    Opened o;
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, answer(0, 1));
    // The enlarged slot: the figures tab keeps the in-place slot drawn at its
    // own width while the frames run.
    app::ImageSlot& slot = o.cap().figures[0].enlarged;
    auto start = [&](std::uint32_t width, bool dark) {
        app::start_figure_worker(slot, "<svg/>", width, 1.0f, dark, true, o.s.compute_request, 0,
                                 o.s.worker_tx, o.h.gui);
    };
    start(640, false);
    ASSERT_TRUE(slot.pending);
    ASSERT_TRUE(o.h.frames_until(o.s, [&] { return !slot.pending; }));
    EXPECT_TRUE(slot.drawn);
    EXPECT_FALSE(slot.texture);  // an SVG without a size draws nothing
    EXPECT_EQ(slot.width, 640u);

    start(640, false);
    EXPECT_FALSE(slot.pending);
    start(640, true);
    EXPECT_TRUE(slot.pending);
}

// The answer comes first; the figures on screen stay until the list of the
// new ones comes, drawing nothing meanwhile. The list lays the new figures out
// at their final sizes, each waiting for its pixels; each FigureDrawn fills
// one. Messages of an older request, pixels for the figures being replaced,
// and a list that no answer announced change nothing.
TEST(AppResults, FiguresFollowTheirAnswer) {
    Opened o;
    o.s.compute_request = 2;
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, answer(2, 2));
    o.s.compute_request = 3;
    o.cap().selected_figure = 1;
    o.cap().computing = true;
    o.s.pending_enlarge = 1;

    app::Computed first = answer(3, 0);
    first.figures_follow = true;
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, std::move(first));
    EXPECT_FALSE(o.cap().computing);
    EXPECT_TRUE(o.cap().result);
    ASSERT_EQ(o.cap().figures.size(), 2u);  // the old ones, until the new list
    for (const app::ShownFigure& f : o.cap().figures)
        EXPECT_TRUE(f.in_place.pending && f.enlarged.pending);
    EXPECT_TRUE(o.cap().figures_due);
    // A redraw of an old figure: old figures are named by the answer that
    // brought them.
    app::FigureDrawn old_redraw;
    old_redraw.request = 2;
    old_redraw.figure = 0;
    old_redraw.pixels = pixels(2, 2, 16);
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, old_redraw);
    EXPECT_FALSE(o.cap().figures[0].in_place.texture);
    EXPECT_EQ(o.cap().selected_figure, 1u);  // kept for the figures to come
    EXPECT_EQ(o.s.pending_enlarge, 1u);
    EXPECT_FALSE(automation::window_idle(o.s));

    auto listed = [](std::uint64_t request, std::size_t n) {
        app::FiguresListed m;
        m.request = request;
        m.dark = true;
        for (std::size_t i = 0; i < n; ++i) {
            compute::FigureImage f;
            f.title = "figure " + std::to_string(i + 1);
            f.width = 520.0f;
            f.height = i == 0 ? 680.0f : 0.0f;  // the second states no size
            m.figures.push_back(f);
        }
        return m;
    };
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, listed(2, 3));  // an older request
    EXPECT_TRUE(o.cap().figures_due);
    EXPECT_FALSE(o.cap().figures[0].in_place.pending->dark);  // still the old ones
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, listed(3, 2));
    EXPECT_FALSE(o.cap().figures_due);
    ASSERT_EQ(o.cap().figures.size(), 2u);
    EXPECT_EQ(o.cap().figures[0].display_size.y, 680.0f);
    EXPECT_EQ(o.cap().figures[1].display_size.x, 520.0f);  // the usual size
    EXPECT_EQ(o.cap().figures[1].display_size.y, 340.0f);
    for (const app::ShownFigure& f : o.cap().figures) {
        ASSERT_TRUE(f.in_place.pending);
        EXPECT_EQ(f.in_place.pending->width, 1040u);
        EXPECT_TRUE(f.in_place.pending->dark);
        EXPECT_FALSE(f.in_place.texture);
    }
    EXPECT_EQ(o.cap().selected_figure, 1u);
    EXPECT_EQ(o.s.enlarged_figure, 1u);
    EXPECT_FALSE(o.s.pending_enlarge);
    // A second list for the same answer is not taken.
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, listed(3, 1));
    EXPECT_EQ(o.cap().figures.size(), 2u);

    // Nor after the list came.
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, old_redraw);
    EXPECT_FALSE(o.cap().figures[0].in_place.texture);
    EXPECT_TRUE(o.cap().figures[0].in_place.pending);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(automation::window_idle(o.s));
        app::FigureDrawn d;
        d.request = 3;
        d.figure = i;
        d.width = 1040;
        d.dark = true;
        d.pixels = pixels(4, 2, 4 * 2 * 4);
        app::apply_worker_message(o.s, o.h.gui, o.h.effects, d);
        EXPECT_TRUE(o.cap().figures[i].in_place.texture);
        EXPECT_FALSE(o.cap().figures[i].in_place.pending);
    }
    EXPECT_TRUE(automation::window_idle(o.s));
}

TEST(AppResults, QuestionNotRead) {
    Opened o;
    o.s.ask_request = 3;
    o.s.asking = true;
    search::SearchResult best{
        "gompertz_growth", "Gompertz growth", "", "", std::string(app::kModelId), 0.0f};
    app::Asked stale{"old question", search::NotRead{"no", {best}}, 2};
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, stale);
    EXPECT_TRUE(o.s.asking);
    EXPECT_FALSE(o.s.closest);

    app::Asked m{"How fast?", search::NotRead{"No model reads this question.", {best}}, 3};
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, m);
    EXPECT_FALSE(o.s.asking);
    EXPECT_EQ(o.s.asked_question, "How fast?");
    ASSERT_TRUE(o.s.closest);
    EXPECT_EQ(o.s.closest->message, "No model reads this question.");
    EXPECT_EQ(o.cap().key, "gompertz_growth");
    EXPECT_TRUE(o.cap().computing);

    // Without closest capabilities only the message shows.
    app::Asked empty{"Why?", search::NotRead{"Nothing.", {}}, 3};
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, empty);
    EXPECT_EQ(o.s.closest->alternatives.size(), 0u);
    EXPECT_EQ(o.cap().key, "gompertz_growth");
}

TEST(AppResults, QuestionReadOpensTheReadingWithItsValues) {
    Opened o;
    o.s.closest = search::NotRead{"earlier", {}};
    search::QuestionReading r;
    r.capability =
        search::SearchResult{"doubling_time", "Doubling", "", "", std::string(app::kModelId), 1.0f};
    r.inputs = {{"k", "2.0", ""}};
    r.outcome = engine::Outcome::Solved;
    app::apply_worker_message(o.s, o.h.gui, o.h.effects, app::Asked{"q", search::AskReply{r}, 0});
    EXPECT_FALSE(o.s.closest);
    ASSERT_TRUE(o.s.reading);
    EXPECT_EQ(o.cap().form.inputs[0].value, "2");
    EXPECT_TRUE(o.cap().edited);
    EXPECT_TRUE(o.cap().computing);
    EXPECT_EQ(o.s.reading_opened,
              std::make_pair(std::string(app::kModelId), std::string("doubling_time")));
}

}  // namespace VN_FILE_ID
}  // namespace
