// The state snapshot on the model's own capabilities: home and model page,
// the window member, navigation rows, search rows, regions, and an open
// capability before and after its answer.
#include "automation/snapshot.h"

#include <gtest/gtest.h>

#include "bridge/search.h"
#include "gui_harness.h"
#include "pack_counts.h"
#include "state/app_actions.h"

namespace {
namespace VN_FILE_ID {

using harness::HeadlessGui;
using json::Value;

// Builds application states by hand or through a headless window, takes state_snapshot of each and
// compares the JSON. The snapshot draws on the app state, on last_screen_record, which holds what
// the last frame showed, and on the screen rectangle and scale passed in. Tests that set these
// fields directly need no frame; the worked example runs frames until its answer is there. Many
// expectations compare written JSON, so member order, number format and the difference between a
// null and a missing member are all part of what is checked. This rectangle is the usual screen,
// wide enough for the navigation to show by itself.
const automation_port::ScreenRect kScreen{0.0f, 0.0f, 1320.0f, 860.0f};

// Comparing the written text checks member order and number format as well as the values.
std::string text_of(const Value& v) { return json::write(v); }

// Gives the member names in their stored order, so a test can pin the order as well as the set.
std::vector<std::string> keys_of(const Value& v) {
    std::vector<std::string> out;
    for (const json::Member& m : v.members()) out.push_back(m.key);
    return out;
}

TEST(StateSnapshot, HomeListsTheModelPage) {
    // A fresh state already stands on the model page, with nothing opened or drawn. Members with
    // nothing to tell, such as not_read and about, are present as null, while rects is an empty
    // object because no frame has recorded a region.
    app::AppState s;
    Value snap = automation::state_snapshot(s, kScreen, 1.0f);
    EXPECT_EQ(keys_of(snap), (std::vector<std::string>{"app", "window", "view", "model", "path",
                                                       "search", "navigation", "ask", "not_read",
                                                       "model_page", "about", "idle", "rects"}));
    EXPECT_EQ(text_of(snap.get("app")),
              R"({"title":"VELNOR Differential Equations","version":"1.5.0","models":1})");
    EXPECT_EQ(snap.get("view").as_string(), "model");
    EXPECT_EQ(snap.get("model").get("id").as_string(), "differential_equations");
    EXPECT_EQ(snap.get("model").get("name").as_string(), "Differential Equations");
    const Value& page = snap.get("model_page");
    EXPECT_EQ(text_of(page.get("capabilities")), std::to_string(pack_counts::capabilities()));
    EXPECT_EQ(page.get("topics").items().size(), pack_counts::topics());
    // Adds up the capabilities over all topics. A capability left out of its topic, or listed
    // under two, would move the sum away from the pack's count.
    std::size_t rows = 0;
    for (const Value& t : page.get("topics").items()) rows += t.get("capabilities").items().size();
    EXPECT_EQ(rows, pack_counts::capabilities());
    EXPECT_TRUE(snap.get("not_read").is_null());
    EXPECT_TRUE(snap.get("about").is_null());
    EXPECT_EQ(text_of(snap.get("rects")), "{}");
    EXPECT_EQ(text_of(snap.get("navigation")), R"({"shown":true,"rows":[]})");
    EXPECT_TRUE(snap.get("idle").as_bool());
    EXPECT_EQ(text_of(snap.get("path")),
              R"([{"name":"Differential Equations","open":"differential_equations"}])");
}

TEST(StateSnapshot, WindowMemberAndAutomaticNavigation) {
    struct Case {
        float width;
        app::NavShown nav;
        std::string_view want;
    };
    // The first two cases lie on either side of the limit: 899.5 is written as 900.0 yet hides the
    // navigation, so the choice is made on the unrounded width, and 900 itself shows it. The last
    // two set the navigation by hand, which wins over the width both ways.
    const Case kCases[] = {
        {899.5f, app::NavShown::ByWidth,
         R"({"width":900.0,"height":860.0,"pixels_per_point":1.5,"theme":"light","navigation":false,"renderer":"none"})"},
        {900.0f, app::NavShown::ByWidth,
         R"({"width":900.0,"height":860.0,"pixels_per_point":1.5,"theme":"light","navigation":true,"renderer":"none"})"},
        {1320.0f, app::NavShown::Hidden,
         R"({"width":1320.0,"height":860.0,"pixels_per_point":1.5,"theme":"light","navigation":false,"renderer":"none"})"},
        {700.0f, app::NavShown::Shown,
         R"({"width":700.0,"height":860.0,"pixels_per_point":1.5,"theme":"light","navigation":true,"renderer":"none"})"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.width);
        app::AppState s;
        s.nav_shown = c.nav;
        s.renderer = 255;  // no renderer yet
        Value snap = automation::state_snapshot(s, {0.0f, 0.0f, c.width, 860.0f}, 1.5f);
        EXPECT_EQ(text_of(snap.get("window")), c.want);
    }
}

TEST(StateSnapshot, RendererNames) {
    // 4 is the first number past the named renderers and 255 the largest the type can hold; both
    // give none instead of reading beyond the names.
    const std::pair<std::uint8_t, std::string_view> kNames[] = {{0, "Direct3D 12"}, {1, "Vulkan"},
                                                                {2, "OpenGL ES"},   {3, "OpenGL"},
                                                                {4, "none"},        {255, "none"}};
    // The number is streamed as an int because a uint8_t would print as a character.
    for (const auto& [n, name] : kNames) EXPECT_EQ(automation::renderer_name(n), name) << int(n);
}

TEST(StateSnapshot, RectsInPhysicalPixelsByName) {
    app::AppState s;
    // Regions are stored as left, top, right, bottom in points and written as left, top, width,
    // height in pixels. At scale 1.5 this one gives 15, 30, (110 - 10) * 1.5 = 150 and (60 - 20) *
    // 1.5 = 60.
    s.last_screen_record.regions["search_box"] = {10.0f, 20.0f, 110.0f, 60.0f};
    // Checks the rounding: left 0.375 becomes 0, width 0.75 * 1.5 = 1.125 becomes 1 and height 1.5
    // becomes 2. The width is rounded from its own size; taking the difference of the rounded
    // edges would give 2. The box is also added second but expected first, as the output goes by
    // name.
    s.last_screen_record.regions["ask_box"] = {0.25f, 0.0f, 1.0f, 1.0f};
    Value snap = automation::state_snapshot(s, kScreen, 1.5f);
    EXPECT_EQ(text_of(snap.get("rects")),
              R"({"ask_box":[0.0,0.0,1.0,2.0],"search_box":[15.0,30.0,150.0,60.0]})");
}

TEST(StateSnapshot, NavigationRowsVisibleTopToBottom) {
    app::AppState s;
    // The rows are recorded out of order. The snapshot sorts them by the top of their rectangle,
    // and rows with the same top keep the order in which they were recorded.
    auto& nav = s.last_screen_record.nav_entries;
    nav.push_back({"Differential Equations",
                   "differential_equations",
                   "overview",
                   {0, 40, 10, 60},
                   false,
                   true,
                   {}});
    // This topic has nothing to open, so its row has no open member, but it does carry expanded.
    // It shares top 10 with Age below and stays ahead of it.
    nav.push_back({"First-order ODES", std::nullopt, "topic", {0, 10, 10, 30}, false, true, true});
    // Recorded as not visible, with a rectangle above the screen, so it is missing from the
    // expected rows.
    nav.push_back(
        {"Hidden", "differential_equations/x", "capability", {0, -50, 10, -30}, false, false, {}});
    nav.push_back({"Age",
                   "differential_equations/radiometric_age",
                   "capability",
                   {0, 10, 10, 30},
                   true,
                   true,
                   {}});
    // Negative and positive zero count as the same top, so this row and the next stay in recorded
    // order.
    nav.push_back(
        {"Zero", "differential_equations/z", "capability", {0, -0.0f, 10, 5}, false, true, {}});
    nav.push_back(
        {"Plus zero", "differential_equations/p", "capability", {0, 0.0f, 10, 5}, false, true, {}});
    Value snap = automation::state_snapshot(s, kScreen, 1.0f);
    EXPECT_EQ(
        text_of(snap.get("navigation").get("rows")),
        R"([{"kind":"capability","text":"Zero","open":"differential_equations/z"},)"
        R"({"kind":"capability","text":"Plus zero","open":"differential_equations/p"},)"
        R"({"kind":"topic","text":"First-order ODES","expanded":true},)"
        R"({"kind":"capability","text":"Age","open":"differential_equations/radiometric_age","selected":true},)"
        R"({"kind":"overview","text":"Differential Equations","open":"differential_equations"}])");
    // A search text lists results instead; blanks only keep the rows.
    s.search_text = "   ";
    EXPECT_EQ(
        automation::state_snapshot(s, kScreen, 1.0f).get("navigation").get("rows").items().size(),
        5u);
    s.search_text = "logistic";
    Value searched = automation::state_snapshot(s, kScreen, 1.0f);
    EXPECT_EQ(text_of(searched.get("navigation").get("rows")), "[]");
}

// The snapshot never waits for the search index: until it is built the
// search lists no results, as the navigation shows none; then it lists the
// navigation's results.
TEST(StateSnapshot, SearchRowsMarkTheHighlightedOne) {
    app::AppState s;
    s.search_text = "logistic";
    // The selection counts from 0, so 1 marks the second result, whose written index is 2.
    s.search_selected = 1;
    // Kept as a value, since the snapshot it comes from is a temporary that ends with this
    // statement. The index belongs to the process and not to this state, so it may be ready
    // already; the check below therefore applies only while it is not.
    const Value early = automation::state_snapshot(s, kScreen, 1.0f).get("search").get("results");
    // Not built after the snapshot: not built during it either.
    if (!search::index_ready()) {
        EXPECT_TRUE(early.items().empty());
    }
    ASSERT_TRUE(search::start_warm_up());
    // The wait is bounded, so a build that hangs fails the test instead of blocking it.
    ASSERT_TRUE(search::wait_for_warm_up(std::chrono::minutes(2)));
    ASSERT_TRUE(search::index_ready());
    const Value results = automation::state_snapshot(s, kScreen, 1.0f).get("search").get("results");
    // At least two results are needed for the second to be highlighted; the list is held to 60.
    ASSERT_GE(results.items().size(), 2u);
    ASSERT_LE(results.items().size(), 60u);
    std::size_t selected = 0;
    for (std::size_t i = 0; i < results.items().size(); ++i) {
        const Value& row = results.items()[i];
        EXPECT_EQ(text_of(row.get("index")), std::to_string(i + 1));
        // Rows that are not highlighted lack the member altogether instead of having it false. The
        // count after the loop makes sure that exactly one row had it.
        if (row.find("selected")) {
            ++selected;
            EXPECT_EQ(i, 1u);
            EXPECT_EQ(row.members().back().key, "selected");
        }
    }
    EXPECT_EQ(selected, 1u);
}

TEST(ResultRow, Members) {
    search::SearchResult r{"radiometric_age",        "Age",
                           "First-order ODES",       "Differential Equations",
                           "differential_equations", 3.0f};
    // The position passed in counts from 0 and the written index from 1. The open target joins the
    // model id and the capability id with a slash, and the trailing 3.0 of the result is not
    // written.
    EXPECT_EQ(
        text_of(automation::result_row(r, 0)),
        R"({"index":1,"name":"Age","model":"Differential Equations","topic":"First-order ODES",)"
        R"("open":"differential_equations/radiometric_age"})");
}

TEST(FormulaLine, RaisedAndLoweredPieces) {
    data::CapData c;
    // Each piece carries a level: 0 is plain text, 1 is raised and written ^(...), 2 is lowered
    // and written _(...). The blank piece at the end leaves no trailing spaces.
    c.eq = {{"b", 0}, {"n", 2}, {" = 2/L", 0}, {"0", 2}, {"L", 1}, {"  ", 0}};
    EXPECT_EQ(automation::formula_line(c), "b_(n) = 2/L_(0)^(L)");
}

TEST(InputFieldRow, PassesOverTheSolvedForInput) {
    app::OpenCapability cap;
    // The last flag says whether the input is required and is written inverted as optional, so n
    // comes out as optional. The unit 1 given for n does not appear in its row either; both unit
    // members are empty.
    cap.form.inputs = {{"m", "mass", "kg", "number", {}, "3", "kg", "3", "kg", true},
                       {"v", "speed", "m/s", "number", {}, "4", "m/s", "4", "m/s", true},
                       {"n", "count", "1", "choice", {"a", "b"}, "a", "1", "a", "", false}};
    cap.form.target = "v";
    // The rows object keeps the position between calls, and each call gives the next row until
    // there are none left. A second walk needs a new object, as below.
    automation::InputRows rows{&cap, 0};
    std::vector<std::string> got;
    while (auto r = automation::input_field_row(rows)) got.push_back(text_of(*r));
    EXPECT_EQ(
        got,
        (std::vector<std::string>{
            R"({"symbol":"m","meaning":"mass","value":"3","unit":"kg","unit_default":"kg","type":"number","optional":false,"choices":[]})",
            R"({"symbol":"n","meaning":"count","value":"a","unit":"","unit_default":"","type":"choice","optional":true,"choices":["a","b"]})"}));
    // With nothing to solve for, v is listed again and all three inputs appear.
    cap.form.target.reset();
    automation::InputRows all{&cap, 0};
    std::size_t n = 0;
    while (automation::input_field_row(all)) ++n;
    EXPECT_EQ(n, 3u);
}

// The worked example of radiometric dating (T = 5730, p = 0.25) on screen:
// first computing, then the answer 11460 with its inputs and explanation.
TEST(StateSnapshot, OpenCapabilityBeforeAndAfterItsAnswer) {
    HeadlessGui h;
    app::AppState s;
    app::open_capability(s, h.effects, app::kModelId, "radiometric_age", true);
    h.carry_out(s);
    // Taken before frames_until runs, so the answer is still pending: the state is computing, the
    // explanation has no text and the window is not idle.
    Value early = automation::state_snapshot(s, kScreen, 1.0f);
    EXPECT_EQ(text_of(early.get("answer")), R"({"state":"computing","title":"Computing"})");
    EXPECT_TRUE(early.get("explanation").get("text").is_null());
    EXPECT_FALSE(early.get("idle").as_bool());
    // An open capability replaces model_page with its own members, from capability and reading to
    // enlarged, at fixed places in the order.
    EXPECT_EQ(keys_of(early), (std::vector<std::string>{
                                  "app", "window", "view", "model", "capability", "path", "search",
                                  "navigation", "ask", "not_read", "reading", "answer", "inputs",
                                  "figures", "explanation", "enlarged", "about", "idle", "rects"}));

    ASSERT_TRUE(h.frames_until(s, [&] {
        // The capability is looked up anew on each frame and may be null. A result alone is not
        // enough, since computing must have ended as well.
        const app::OpenCapability* c = app::open_capability_of(s);
        return c && c->result && !c->computing;
    }));
    Value snap = automation::state_snapshot(s, kScreen, 1.0f);
    EXPECT_EQ(snap.get("view").as_string(), "capability");
    const Value& cap = snap.get("capability");
    EXPECT_EQ(cap.get("id").as_string(), "radiometric_age");
    EXPECT_EQ(cap.get("open").as_string(), "differential_equations/radiometric_age");
    EXPECT_TRUE(cap.get("worked_example").as_bool());
    EXPECT_EQ(snap.get("path").items().size(), 2u);
    EXPECT_TRUE(snap.get("reading").is_null());
    // On this view model_page is missing, not null, unlike reading above, which is present but
    // empty.
    EXPECT_FALSE(snap.find("model_page"));

    const Value& answer = snap.get("answer");
    EXPECT_EQ(answer.get("state").as_string(), "answer");
    EXPECT_EQ(answer.get("title").as_string(), "Answer");
    EXPECT_EQ(answer.get("outcome").as_string(), "SOLVED");
    ASSERT_EQ(answer.get("values").items().size(), 1u);
    const Value& t = answer.get("values").items()[0];
    EXPECT_EQ(t.get("symbol").as_string(), "t");
    // 1/p is 4, so ln 4 / ln 2 = 2 half-lives, and 2 * 5730 = 11460. The digits are searched for
    // within the text, which leaves the rest of its format open.
    EXPECT_NE(t.get("value").as_string().find("11460"), std::string::npos) << text_of(t);
    EXPECT_FALSE(answer.find("message"));

    // The raw strings need the js delimiter because the meaning of T ends in a parenthesis
    // followed by a quote, which would close a plain raw string early.
    EXPECT_EQ(
        text_of(snap.get("inputs")),
        R"js({"find":null,"fields":[)js"
        R"js({"symbol":"T","meaning":"half-life (> 0)","value":"5730","unit":"","unit_default":"","type":"number","optional":false,"choices":[]},)js"
        R"js({"symbol":"p","meaning":"fraction remaining, 0 < p <= 1","value":"0.25","unit":"","unit_default":"","type":"number","optional":false,"choices":[]}]})js")
        << "the meanings as the model's pack declares them";
    const Value& ex = snap.get("explanation");
    EXPECT_EQ(ex.get("formula").as_string(), "t = T ln(1/p) / ln 2");
    EXPECT_EQ(text_of(ex.get("holds_when")), R"(["T > 0","0 < p <= 1"])");
    EXPECT_TRUE(snap.get("enlarged").is_null());
    const Value& figures = snap.get("figures");
    // The number of figures is not fixed here; only the count and the listed items have to agree.
    EXPECT_EQ(text_of(figures.get("count")), std::to_string(figures.get("items").items().size()));
}

TEST(StateSnapshot, FiguresShownOneAtATimeAndEnlarged) {
    HeadlessGui h;
    app::AppState s;
    app::open_capability(s, h.effects, app::kModelId, "radiometric_age", false);
    // Points into the state, so the figures added through it below are the ones the snapshot
    // reads.
    app::OpenCapability* cap = app::open_capability_of(s);
    ASSERT_NE(cap, nullptr);
    Value none = automation::state_snapshot(s, kScreen, 1.0f);
    EXPECT_EQ(text_of(none.get("figures")),
              R"({"count":0,"shown":"none","current":null,"items":[]})");
    for (int i = 0; i < 3; ++i) {
        app::ShownFigure f;
        f.figure.slug = "curve";
        f.figure.title = "Figure " + std::to_string(i + 1);
        f.figure.caption = "c";
        cap->figures.push_back(std::move(f));
    }
    // Both figure positions count from 0 in the state and from 1 in the snapshot: 1 is written as
    // current 2, and enlarged 2 as index 3 of 3.
    cap->selected_figure = 1;
    s.last_screen_record.figures_one_at_a_time = true;
    s.enlarged_figure = 2;
    Value snap = automation::state_snapshot(s, kScreen, 1.0f);
    EXPECT_EQ(snap.get("figures").get("shown").as_string(), "one at a time");
    EXPECT_EQ(text_of(snap.get("figures").get("current")), "2");
    EXPECT_EQ(text_of(snap.get("enlarged")),
              R"({"index":3,"of":3,"title":"Figure 3","caption":"c"})");
    s.last_screen_record.figures_one_at_a_time = false;
    // Three figures have positions 0 to 2, so 3 is the first one out of range and must give null.
    // current is null too although selected_figure is still 1, because with all figures shown none
    // is the current one.
    s.enlarged_figure = 3;  // beyond the figures
    snap = automation::state_snapshot(s, kScreen, 1.0f);
    EXPECT_EQ(snap.get("figures").get("shown").as_string(), "all");
    EXPECT_TRUE(snap.get("figures").get("current").is_null());
    EXPECT_TRUE(snap.get("enlarged").is_null());
    // A layout tab: narrow with the figures part chosen; wide has none.
    s.last_screen_record.layout = "narrow";
    cap->narrow_tab = app::NarrowTab::Figures;
    EXPECT_EQ(automation::state_snapshot(s, kScreen, 1.0f).get("capability").get("tab").as_string(),
              "figures");
    // The chosen tab is still Figures, but it is reported only for the narrow layout.
    s.last_screen_record.layout = "wide";
    EXPECT_TRUE(
        automation::state_snapshot(s, kScreen, 1.0f).get("capability").get("tab").is_null());
}

TEST(StateSnapshot, RefusedAnswerAndNotReadNote) {
    HeadlessGui h;
    app::AppState s;
    app::open_capability(s, h.effects, app::kModelId, "radiometric_age", false);
    app::OpenCapability* cap = app::open_capability_of(s);
    // The result is put in by hand, so the refusal is tested without depending on what the engine
    // decides. The outcome alone turns the state to refused and picks the title; the message is
    // passed on as it stands.
    compute::ComputeResult r;
    r.outcome = engine::Outcome::OutOfScope;
    r.message = "p must be at most 1";
    cap->result = r;
    // The note is put together from two fields: the message and the closest list from here, the
    // question from asked_question. An empty list is written as [] and not left out.
    s.closest = search::NotRead{"No model reads this question.", {}, std::nullopt};
    s.asked_question = "how old is the moon";
    Value snap = automation::state_snapshot(s, kScreen, 1.0f);
    EXPECT_EQ(
        text_of(snap.get("answer")),
        R"({"state":"refused","title":"Outside this model","outcome":"OUT_OF_SCOPE","worked_example":true,"message":"p must be at most 1"})");
    EXPECT_EQ(
        text_of(snap.get("not_read")),
        R"({"question":"how old is the moon","message":"No model reads this question.","closest":[]})");
}

TEST(WindowIdle, EachIndicator) {
    app::AppState s;
    EXPECT_TRUE(automation::window_idle(s));
    // Each indicator is set alone and cleared before the next, which shows that any one of them is
    // enough to make the window busy.
    s.asking = true;
    EXPECT_FALSE(automation::window_idle(s));
    s.asking = false;
    // A computation that is due counts as busy even though it has not started.
    s.compute_due = app::Clock::now();
    EXPECT_FALSE(automation::window_idle(s));
    s.compute_due.reset();
    s.queued_actions.push_back(action::make(action::kind::Compute{}));
    EXPECT_FALSE(automation::window_idle(s));
    s.queued_actions.clear();
    // A scroll that is still to be carried out keeps the window busy too, so idle also means that
    // the view has settled.
    s.pending_scroll = app::PendingScroll{"inputs", action::Top{}};
    EXPECT_FALSE(automation::window_idle(s));
}

}  // namespace VN_FILE_ID
}  // namespace
