// Applying worker results through the reducer: stale messages dropped by
// request number, figures becoming textures (only from buffers of the right
// size, and only in the figure list they were drawn for), figure redraws, and
// question readings.
#include "state/app_results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <span>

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

// Counts the textures the window's port is asked to upload.
struct CountedUploads {
    std::shared_ptr<int> count = std::make_shared<int>(0);
    explicit CountedUploads(HeadlessGui& h) {
        h.gui.port->load_texture = [count = count, upload = h.gui.port->load_texture](
                                       std::span<const std::uint8_t> rgba, std::uint32_t w,
                                       std::uint32_t h2) {
            ++*count;
            return upload(rgba, w, h2);
        };
    }
};

std::size_t uploads_asked(const app::Effects& effects) { return effects.uploads.size(); }

app::FigureDrawn drawn_pixels(std::uint64_t request, std::uint64_t figure, bool enlarged) {
    app::FigureDrawn m;
    m.request = request;
    m.figure = figure;
    m.enlarged = enlarged;
    m.width = 4;
    m.dark = true;
    m.pixels = pixels(4, 2, 4 * 2 * 4);
    return m;
}

// An action of a worker holds its message itself: a copy of the action is
// equal to it, an action made from another message is not, alike as the
// messages may be.
TEST(AppResults, WorkerActionsCompareByTheirMessage) {
    const action::Action a = app::worker_action(drawn_pixels(1, 0, false));
    const action::Action copy = a;
    EXPECT_TRUE(copy == a);
    EXPECT_FALSE(app::worker_action(drawn_pixels(1, 0, false)) == a);
    EXPECT_TRUE(action::from_worker(a.kind));
}

// Only the answer of the current request reaches the view, whenever it comes.
TEST(AppResults, StaleAndMisplacedAnswersAreDropped) {
    Opened o;
    o.s.compute_request = 2;
    o.cap().computing = true;
    o.h.apply_result(o.s, answer(1, 1));
    EXPECT_FALSE(o.cap().result);
    EXPECT_TRUE(o.cap().computing);
    o.h.apply_result(o.s, answer(2, 1));
    EXPECT_TRUE(o.cap().result);
    EXPECT_FALSE(o.cap().computing);

    // Back on the home view: the answer is dropped.
    o.s.view = app::Home{};
    o.h.apply_result(o.s, answer(2, 1));
    EXPECT_TRUE(std::holds_alternative<app::Home>(o.s.view));
}

TEST(AppResults, FiguresBecomeTexturesOnlyFromWholeBuffers) {
    Opened o;
    app::Computed m = answer(0, 3);
    m.dark = true;
    m.figures[0].pixels = pixels(4, 2, 4 * 2 * 4, 520.0f, 0.25f);
    m.figures[1].pixels = pixels(4, 2, 4 * 2 * 4 - 1);  // one byte short
    o.cap().selected_figure = 3;
    o.h.apply_result(o.s, std::move(m));
    ASSERT_EQ(o.cap().figures.size(), 3u);
    const app::ShownFigure& f0 = o.cap().figures[0];
    ASSERT_TRUE(o.h.texture(o.s, 0));
    EXPECT_EQ(o.h.texture(o.s, 0)->width, 4u);
    EXPECT_EQ(f0.in_place.width, 4u);
    EXPECT_TRUE(f0.in_place.dark);
    EXPECT_EQ(f0.display_size.x, 520.0f);
    EXPECT_EQ(f0.display_size.y, 1.0f);  // raised to at least 1
    EXPECT_FALSE(o.h.texture(o.s, 0, true));
    EXPECT_FALSE(o.h.texture(o.s, 1));
    const app::ShownFigure& f2 = o.cap().figures[2];
    EXPECT_FALSE(o.h.texture(o.s, 2));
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
        o.h.apply_result(o.s, answer(0, c.figures));
        EXPECT_EQ(o.s.enlarged_figure, c.enlarged);
        EXPECT_FALSE(o.s.pending_enlarge);  // the request is gone either way
        o.h.apply_result(o.s, answer(0, 3));
        EXPECT_EQ(o.s.enlarged_figure, c.enlarged);
    }
}

TEST(AppResults, FigureRedraws) {
    Opened o;
    o.h.apply_result(o.s, answer(0, 2));
    o.cap().figures[1].enlarged.pending = app::ImageSlot::Redraw{800, true};

    app::FigureDrawn beyond;
    beyond.figure = 2;  // the answer has two figures
    beyond.enlarged = true;
    beyond.pixels = pixels(2, 2, 16);
    o.h.apply_result(o.s, beyond);
    EXPECT_TRUE(o.cap().figures[1].enlarged.pending);

    app::FigureDrawn stale = beyond;
    stale.figure = 1;
    stale.request = 7;
    o.h.apply_result(o.s, stale);
    EXPECT_TRUE(o.cap().figures[1].enlarged.pending);

    app::FigureDrawn drawn = stale;
    drawn.request = 0;
    drawn.width = 800;
    drawn.dark = true;
    o.h.apply_result(o.s, drawn);
    const app::ImageSlot& slot = o.cap().figures[1].enlarged;
    EXPECT_FALSE(slot.pending);
    ASSERT_TRUE(o.h.texture(o.s, 1, true));
    EXPECT_EQ(slot.width, 800u);
    EXPECT_TRUE(slot.dark);
    EXPECT_FALSE(o.h.texture(o.s, 1));
}

// Pixels the reducer drops ask for no upload at all: pixels of an older
// request, for a figure beyond the list, for the figures being replaced, or
// for a list that an older answer brought. Kept pixels ask for one, which
// replaces the slot's texture; a drawing without pixels keeps the texture
// and still records its width and theme.
TEST(AppResults, DroppedPixelsUploadNothing) {
    Opened o;
    o.s.compute_request = 2;
    o.h.apply_result(o.s, answer(2, 2));
    o.s.compute_request = 3;
    o.h.apply_result(o.s, answer(3, 2));  // the list of request 3
    CountedUploads uploads(o.h);
    struct Case {
        const char* name;
        app::FigureDrawn m;
        std::function<void(app::OpenCapability&)> before;
    };
    const Case cases[] = {
        {"an older request", drawn_pixels(2, 0, false), {}},
        {"a figure beyond the list", drawn_pixels(3, 2, true), {}},
        {"figures being replaced", drawn_pixels(3, 0, false),
         [](app::OpenCapability& c) { c.figures_due = true; }},
        {"the list of an older answer", drawn_pixels(3, 0, false),
         [](app::OpenCapability& c) { c.figures_request = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::OpenCapability saved = o.cap();
        if (c.before) c.before(o.cap());
        o.h.effects.list.clear();
        (void)app::apply(o.s, app::worker_action(c.m), o.h.effects);
        EXPECT_EQ(uploads_asked(o.h.effects), 0u);
        app::upload_figures(o.s, o.h.effects, o.h.gui, o.h.shell.textures);
        EXPECT_EQ(*uploads.count, 0);
        for (std::uint64_t i = 0; i < o.cap().figures.size(); ++i) {
            const app::ShownFigure& f = o.cap().figures[i];
            EXPECT_FALSE(o.h.texture(o.s, i) || o.h.texture(o.s, i, true));
            EXPECT_FALSE(f.in_place.drawn || f.enlarged.drawn);
        }
        o.s.view = std::move(saved);
    }

    o.h.effects.list.clear();
    o.h.apply_result(o.s, drawn_pixels(3, 1, true));
    EXPECT_EQ(*uploads.count, 1);
    EXPECT_TRUE(o.h.effects.list.empty());  // the upload was carried out
    EXPECT_TRUE(o.h.effects.uploads.empty());
    const app::ImageSlot& slot = o.cap().figures[1].enlarged;
    const window::TextureData* first = o.h.texture(o.s, 1, true);
    ASSERT_TRUE(first);
    app::FigureDrawn none = drawn_pixels(3, 1, true);
    none.pixels.reset();
    none.width = 9;
    none.dark = false;
    o.h.apply_result(o.s, none);
    EXPECT_EQ(*uploads.count, 1);
    EXPECT_EQ(o.h.texture(o.s, 1, true), first);
    EXPECT_EQ(slot.width, 9u);
    EXPECT_FALSE(slot.dark);
    EXPECT_TRUE(slot.drawn);
}

// Messages that arrive in one frame are all applied before their pixels are
// uploaded: pixels kept for a figure list that a later message of the same
// frame replaced, or for a capability closed since, upload nothing, and the
// new list shows only its own pixels. The other effects wait for the end of
// the frame.
TEST(AppResults, UploadsLandOnlyInTheListTheyWereDrawnFor) {
    Opened o;
    o.s.compute_request = 1;
    o.s.now = o.h.now;
    o.h.apply_result(o.s, answer(1, 2));
    CountedUploads uploads(o.h);

    // Figure 0 drawn again, then the figures drawn in full (no pixels for
    // figure 0, one of them simplified), under the same request.
    ASSERT_TRUE(o.s.worker_tx.send(drawn_pixels(1, 0, false)));
    app::Computed full = answer(1, 2);
    full.full_figures = true;
    full.figures[1].pixels = pixels(2, 2, 16);
    full.figures[1].caption = "A curve." + std::string(figures::kSimplifiedNote);
    full.figures[1].simplified = true;
    ASSERT_TRUE(o.s.worker_tx.send(std::move(full)));
    app::apply_worker_results(o.s, o.h.effects);
    EXPECT_EQ(uploads_asked(o.h.effects), 2u);
    app::upload_figures(o.s, o.h.effects, o.h.gui, o.h.shell.textures);
    EXPECT_EQ(*uploads.count, 1);  // figure 1's own pixels only
    EXPECT_FALSE(o.h.texture(o.s, 0));
    EXPECT_FALSE(o.cap().figures[0].in_place.drawn);
    ASSERT_TRUE(o.h.texture(o.s, 1));
    EXPECT_EQ(o.h.texture(o.s, 1)->width, 2u);
    ASSERT_EQ(o.h.effects.list.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<app::RepaintAfter>(o.h.effects.list[0]));

    // The capability closed between applying and uploading.
    o.h.effects.list.clear();
    (void)app::apply(o.s, app::worker_action(drawn_pixels(1, 1, true)), o.h.effects);
    EXPECT_EQ(uploads_asked(o.h.effects), 1u);
    EXPECT_TRUE(o.cap().figures[1].enlarged.drawn);
    o.s.view = app::Home{};
    app::upload_figures(o.s, o.h.effects, o.h.gui, o.h.shell.textures);
    EXPECT_EQ(*uploads.count, 1);
    EXPECT_TRUE(o.h.effects.list.empty() && o.h.effects.uploads.empty());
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
    m.figures[1].simplified = true;
    o.h.apply_result(o.s, std::move(m));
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
    o.h.apply_result(o.s, std::move(full));
    EXPECT_EQ(o.cap().result->outcome, engine::Outcome::Solved);
    EXPECT_EQ(o.cap().figures.size(), 3u);
    EXPECT_FALSE(app::full_figures_pending(o.cap()));
    EXPECT_TRUE(automation::window_idle(o.s));

    // Figures drawn whole are never asked for again.
    o.h.apply_result(o.s, answer(1, 2));
    o.s.now += std::chrono::seconds(10);
    app::redraw_figures_when_idle(o.s, o.h.effects);
    EXPECT_EQ(full_figure_jobs(o.h.effects), 0u);
}

// A figure that cannot be drawn is tried once per width and theme, not on
// every frame: the slot remembers the drawing it tried even without pixels.
TEST(AppResults, FailedDrawingIsNotRetriedForTheSameWidthAndTheme) {
    Opened o;
    o.h.apply_result(o.s, answer(0, 1));
    // The enlarged slot: the figures tab keeps the in-place slot drawn at its
    // own width while the frames run.
    o.cap().figures[0].figure.svg = "<svg/>";
    app::ImageSlot& slot = o.cap().figures[0].enlarged;
    auto start = [&](std::uint32_t width, bool dark) {
        app::redraw_figure(o.s, o.h.effects, 0, true, width, 1.0f, dark);
        o.h.carry_out(o.s);
    };
    start(640, false);
    ASSERT_TRUE(slot.pending);
    ASSERT_TRUE(o.h.frames_until(o.s, [&] { return !slot.pending; }));
    EXPECT_TRUE(slot.drawn);
    EXPECT_FALSE(o.h.texture(o.s, 0, true));  // an SVG without a size draws nothing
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
    o.h.apply_result(o.s, answer(2, 2));
    o.s.compute_request = 3;
    o.cap().selected_figure = 1;
    o.cap().computing = true;
    o.s.pending_enlarge = 1;

    app::Computed first = answer(3, 0);
    first.figures_follow = true;
    o.h.apply_result(o.s, std::move(first));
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
    o.h.apply_result(o.s, old_redraw);
    EXPECT_FALSE(o.h.texture(o.s, 0));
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
    o.h.apply_result(o.s, listed(2, 3));  // an older request
    EXPECT_TRUE(o.cap().figures_due);
    EXPECT_FALSE(o.cap().figures[0].in_place.pending->dark);  // still the old ones
    o.h.apply_result(o.s, listed(3, 2));
    EXPECT_FALSE(o.cap().figures_due);
    ASSERT_EQ(o.cap().figures.size(), 2u);
    EXPECT_EQ(o.cap().figures[0].display_size.y, 680.0f);
    EXPECT_EQ(o.cap().figures[1].display_size.x, 520.0f);  // the usual size
    EXPECT_EQ(o.cap().figures[1].display_size.y, 340.0f);
    for (std::uint64_t i = 0; i < o.cap().figures.size(); ++i) {
        const app::ShownFigure& f = o.cap().figures[i];
        ASSERT_TRUE(f.in_place.pending);
        EXPECT_EQ(f.in_place.pending->width, 1040u);
        EXPECT_TRUE(f.in_place.pending->dark);
        EXPECT_FALSE(o.h.texture(o.s, i));
    }
    EXPECT_EQ(o.cap().selected_figure, 1u);
    EXPECT_EQ(o.s.enlarged_figure, 1u);
    EXPECT_FALSE(o.s.pending_enlarge);
    // A second list for the same answer is not taken.
    o.h.apply_result(o.s, listed(3, 1));
    EXPECT_EQ(o.cap().figures.size(), 2u);

    // Nor after the list came.
    o.h.apply_result(o.s, old_redraw);
    EXPECT_FALSE(o.h.texture(o.s, 0));
    EXPECT_TRUE(o.cap().figures[0].in_place.pending);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(automation::window_idle(o.s));
        app::FigureDrawn d;
        d.request = 3;
        d.figure = i;
        d.width = 1040;
        d.dark = true;
        d.pixels = pixels(4, 2, 4 * 2 * 4);
        o.h.apply_result(o.s, d);
        EXPECT_TRUE(o.h.texture(o.s, i));
        EXPECT_FALSE(o.cap().figures[i].in_place.pending);
    }
    EXPECT_TRUE(automation::window_idle(o.s));
}

// A question no capability reads leaves the student's page as it is, its
// inputs too; the notice offers the closest capabilities, and Back returns
// from one of them to the page.
TEST(AppResults, QuestionNotReadKeepsThePage) {
    Opened o;
    o.cap().form.inputs[0].value = "7";
    o.cap().edited = true;
    o.s.ask_request = 3;
    o.s.asking = true;
    search::SearchResult best{
        "gompertz_growth", "Gompertz growth", "", "", std::string(app::kModelId), 0.0f};
    app::Asked stale{"old question", search::NotRead{"no", {best}}, 2};
    o.h.apply_result(o.s, stale);
    EXPECT_TRUE(o.s.asking);
    EXPECT_FALSE(o.s.closest);

    app::Asked m{"How fast?", search::NotRead{"No model reads this question.", {best}}, 3};
    o.h.apply_result(o.s, m);
    EXPECT_FALSE(o.s.asking);
    EXPECT_EQ(o.s.asked_question, "How fast?");
    ASSERT_TRUE(o.s.closest);
    EXPECT_EQ(o.s.closest->message, "No model reads this question.");
    EXPECT_EQ(o.cap().key, "doubling_time");
    EXPECT_EQ(o.cap().form.inputs[0].value, "7");
    EXPECT_FALSE(o.cap().computing);
    EXPECT_EQ(o.s.back_pages.size(), 1u);  // only the page before it

    // The closest capability opened from the notice; Back shows the page
    // again with the student's input, computed anew.
    ASSERT_TRUE(
        app::apply(o.s, action::make(action::kind::OpenReading{action::ByNumber{1}}), o.h.effects)
            .ok());
    EXPECT_EQ(o.cap().key, "gompertz_growth");
    ASSERT_TRUE(app::apply(o.s, action::make(action::kind::Back{}), o.h.effects).ok());
    EXPECT_EQ(o.cap().key, "doubling_time");
    EXPECT_EQ(o.cap().form.inputs[0].value, "7");
    EXPECT_TRUE(o.cap().edited);
    EXPECT_TRUE(o.cap().computing);

    // Without closest capabilities only the message shows.
    app::Asked empty{"Why?", search::NotRead{"Nothing.", {}}, 3};
    o.h.apply_result(o.s, empty);
    EXPECT_EQ(o.s.closest->alternatives.size(), 0u);
    EXPECT_EQ(o.cap().key, "doubling_time");

    // Back over the notice closes it and leaves the page where it is; the
    // next Back goes to the page before.
    const std::size_t kept = o.s.back_pages.size();
    ASSERT_TRUE(app::apply(o.s, action::make(action::kind::Back{}), o.h.effects).ok());
    EXPECT_FALSE(o.s.closest);
    EXPECT_EQ(o.cap().key, "doubling_time");
    EXPECT_EQ(o.cap().form.inputs[0].value, "7");
    EXPECT_EQ(o.s.back_pages.size(), kept);
}

TEST(AppResults, QuestionReadOpensTheReadingWithItsValues) {
    Opened o;
    o.s.closest = search::NotRead{"earlier", {}};
    search::QuestionReading r;
    r.capability =
        search::SearchResult{"doubling_time", "Doubling", "", "", std::string(app::kModelId), 1.0f};
    r.inputs = {{"k", "2.0", ""}};
    r.outcome = engine::Outcome::Solved;
    o.h.apply_result(o.s, app::Asked{"q", search::AskReply{r}, 0});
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
