// Steps while recording, on a recorder that counts frames without writing a
// video: the pointer's move and click, regions of steps, the input reveal,
// waits as frames, captions, zooms, highlights and chapters, and the note of
// the video-only steps without a recording.
#include "automation/step_recording.h"

#include <gtest/gtest.h>

#include "gui_harness.h"
#include "state/app_actions.h"
#include "state/app_apply.h"

namespace {
namespace VN_FILE_ID {

using harness::HeadlessGui;
namespace k {
using namespace action::kind;
using namespace step::kind;
}  // namespace k

// The recorder starts on one picture of w by h pixels. The tests below turn regions in pixels into
// fractions of this picture, so their expected values divide by the default 1320 and 860; a change
// of these defaults changes those values too.
record::Recorder counting_recorder(std::uint32_t fps, bool pointer, std::uint32_t w = 1320,
                                   std::uint32_t h = 860) {
    // settings.fps sets how many frames a second of video takes: at 30, a length in milliseconds
    // times 0.03 gives its frames.
    record::StartSettings settings;  // an empty video name: frames are counted only
    settings.fps = fps;
    settings.pointer = pointer;
    // Widening w before the product keeps the byte count out of 32-bit arithmetic. At the default
    // size it is 1320 * 860 * 4 = 4540800 bytes, four for each pixel.
    record::Picture first{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, 255)};
    auto rec = record::start_recording(settings, first);
    EXPECT_TRUE(rec.ok()) << (rec.ok() ? "" : rec.error());
    return std::move(rec).value();
}

// The port is built from window, and members are initialised in the order they are declared, so
// window has to stay above port.
struct Fake {
    std::shared_ptr<automation_port::FakeWindow> window =
        std::make_shared<automation_port::FakeWindow>();
    automation_port::Port port = automation_port::fake_port(window);
};

TEST(VideoOnlySteps, NoteWithoutARecording) {
    EXPECT_EQ(json::write(automation::not_recording_reply()),
              R"({"note":"not recording: this shows only in a video"})");
    // One step of each kind that has an effect only in a video. Compute and Wait, checked after
    // the loop, stand for the steps that mean something without one.
    const step::Kind video[] = {k::Caption{"x", {}},
                                k::Title{"t", "", {}, {}, {}},
                                k::Narrate{"x", {}, false},
                                k::Chapter{"c"},
                                k::Zoom{{}, {}},
                                k::Highlight{"ask_box", {}}};
    for (const step::Kind& kind : video) EXPECT_TRUE(automation::video_only(kind));
    EXPECT_FALSE(automation::video_only(k::Compute{}));
    EXPECT_FALSE(automation::video_only(k::Wait{10}));
}

// The length never falls below 2.5 s: three words give 3 / 2.6 + 1 = 2.15, which is raised to 2.5,
// and so is text of blanks alone. Thirteen words give 13 / 2.6 + 1 = 6. Tabs and line ends part
// words as spaces do.
TEST(NarrationSeconds, WordsOverTwoPointSixPlusOne) {
    EXPECT_FLOAT_EQ(automation::narration_seconds("one two three"), 2.5f);
    EXPECT_FLOAT_EQ(automation::narration_seconds("a b c d e f g h i j k l m"), 6.0f);
    EXPECT_FLOAT_EQ(automation::narration_seconds("  \n "), 2.5f);
    EXPECT_FLOAT_EQ(
        automation::narration_seconds("a\tb\nc d e f g h i j k l m n o p q r s t u v w x y z"),
        26.0f / 2.6f + 1.0f);
}

// action_region names the region a step would point at, but only if the last screen record holds
// it. All regions here share one rectangle because just their names matter.
TEST(ActionRegion, OnlyRegionsDrawnInTheLastFrame) {
    app::AppState s;
    auto& regions = s.last_screen_record.regions;
    for (const char* name : {"home_button", "compute_button", "tab:figures", "result:2", "input:T",
                             "closest:1", "reading:2", "copy_button", "ask_box"})
        regions[name] = {0.0f, 0.0f, 10.0f, 10.0f};
    struct Case {
        step::Kind kind;
        std::optional<std::string> want;
    };
    // A reading given by number is found under either "closest:" or "reading:", whichever is
    // drawn: 1 gives closest:1 and 2 gives reading:2. Choose 3 has no region since only result:2
    // is on screen.
    const Case kCases[] = {
        {k::Home{}, "home_button"},
        {k::Compute{}, "compute_button"},
        {k::Reset{}, std::nullopt},  // not drawn
        {k::Tab{action::TabPart::Figures}, "tab:figures"},
        {k::Choose{2}, "result:2"},
        {k::Choose{3}, std::nullopt},
        {k::Set{"t", "1", {}}, "input:T"},  // as spelled on screen
        {k::OpenReading{action::ByNumber{1}}, "closest:1"},
        {k::OpenReading{action::ByNumber{2}}, "reading:2"},
        {k::OpenReading{action::ByTitle{"age"}}, std::nullopt},
        {k::CopyAnswer{}, "copy_button"},
        {k::Ask{"how old"}, "ask_box"},
        {k::Scroll{"inputs", action::Top{}}, std::nullopt},
        {k::CloseReading{}, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.want.value_or("(none)"));
        EXPECT_EQ(automation::action_region(s, step::Step{c.kind, std::nullopt, true}), c.want);
    }
}

// At 30 frames a second the pointer moves over 21 frames and 11 more follow
// the click; it ends at the middle of the region (in picture fractions).
TEST(AnimatePointer, MovesClicksAndHolds) {
    app::AppState s;
    // The numbers are left, top, right and bottom, so the middle is (100 + 300) / 2 = 200 across
    // and (200 + 240) / 2 = 220 down.
    s.last_screen_record.regions["compute_button"] = {100.0f, 200.0f, 300.0f, 240.0f};
    Fake fake;
    record::Recorder rec = counting_recorder(30, true);
    // Counts are taken as differences from here, so frames the recorder counted at its start do
    // not matter.
    const std::uint64_t n = rec.frames;
    auto done = automation::animate_pointer(rec, s, fake.port, step::make(k::Compute{}));
    ASSERT_TRUE(done.ok()) << done.error();
    EXPECT_EQ(rec.frames - n, 21u + 11u);
    ASSERT_TRUE(rec.pointer);
    EXPECT_FLOAT_EQ(rec.pointer->x, 200.0f / 1320.0f);
    EXPECT_FLOAT_EQ(rec.pointer->y, 220.0f / 860.0f);
    ASSERT_TRUE(rec.click);
    // The click starts on the frame after the 21 frames of movement, not when the step begins.
    EXPECT_EQ(rec.click->start, n + 21);

    // A typed step aims at 0.86 across and 0.6 down its box.
    s.last_screen_record.regions["ask_box"] = {0.0f, 0.0f, 100.0f, 50.0f};
    // In a box of 100 by 50 pixels that is 86 across and 30 down, again divided by the size of the
    // picture.
    ASSERT_TRUE(automation::animate_pointer(rec, s, fake.port, step::make(k::Ask{"q"})).ok());
    EXPECT_FLOAT_EQ(rec.pointer->x, 86.0f / 1320.0f);
    EXPECT_FLOAT_EQ(rec.pointer->y, 30.0f / 860.0f);

    // No region on screen, or no pointer drawn: nothing moves.
    const std::uint64_t m = rec.frames;
    // A step without a region still succeeds; it just adds no frames.
    ASSERT_TRUE(automation::animate_pointer(rec, s, fake.port, step::make(k::Reset{})).ok());
    EXPECT_EQ(rec.frames, m);
    record::Recorder quiet = counting_recorder(30, false);
    const std::uint64_t q = quiet.frames;
    ASSERT_TRUE(automation::animate_pointer(quiet, s, fake.port, step::make(k::Compute{})).ok());
    EXPECT_EQ(quiet.frames, q);
}

// Both later counts are measured from the same n, so 32 is the 30 frames of the first wait plus 2
// of the second, and a wait of 0 adds none.
TEST(HoldFrames, WaitsAsFrames) {
    record::Recorder rec = counting_recorder(30, false);
    const std::uint64_t n = rec.frames;
    ASSERT_TRUE(automation::hold_frames(rec, 1000).ok());
    EXPECT_EQ(rec.frames - n, 30u);
    ASSERT_TRUE(automation::hold_frames(rec, 50).ok());  // 1.5 frames round to 2
    EXPECT_EQ(rec.frames - n, 32u);
    ASSERT_TRUE(automation::hold_frames(rec, 0).ok());
    EXPECT_EQ(rec.frames - n, 32u);
}

TEST(RecordingEffect, CaptionZoomHighlightChapter) {
    app::AppState s;
    // The region covers half the picture each way: 660 of 1320 and 430 of 860.
    s.last_screen_record.regions["ask_box"] = {0.0f, 0.0f, 660.0f, 430.0f};
    Fake fake;
    record::Recorder rec = counting_recorder(30, false);
    automation::EffectContext ctx{&s, &fake.port, nullptr, nullptr};

    // A caption without a length stays for as long as narration_seconds gives its text: three
    // words take the least time, 2.5 s, or 75 frames at 30 a second.
    auto caption =
        automation::recording_effect(rec, ctx, step::make(k::Caption{"one two three", {}}));
    ASSERT_TRUE(caption.ok()) << caption.error();
    EXPECT_TRUE(caption.value().is_null());
    ASSERT_TRUE(rec.caption);
    EXPECT_EQ(rec.caption->end - rec.caption->start, 75u);  // 2.5 s

    std::uint64_t n = rec.frames;
    // A zoom without a region goes back to the whole picture, and without a length it takes 0.9 s.
    // The next zoom names 1 s and so takes 30 frames.
    ASSERT_TRUE(automation::recording_effect(rec, ctx, step::make(k::Zoom{{}, {}})).ok());
    EXPECT_EQ(rec.frames - n, 27u);  // zoom out: 0.9 s
    n = rec.frames;
    ASSERT_TRUE(automation::recording_effect(rec, ctx, step::make(k::Zoom{"ask_box", 1.0f})).ok());
    EXPECT_EQ(rec.frames - n, 30u);
    EXPECT_FLOAT_EQ(rec.view.w, 0.58f);  // the recorder frames the half-wide region with a margin

    ASSERT_TRUE(
        automation::recording_effect(rec, ctx, step::make(k::Highlight{"ask_box", {}})).ok());
    ASSERT_TRUE(rec.ring);
    // The ring is kept in fractions of the picture, not in pixels.
    EXPECT_EQ(rec.ring->rect, (record::Rect{0.0f, 0.0f, 0.5f, 0.5f}));
    // An unknown region fails the step, and the message lists the names on screen, here ask_box
    // alone.
    auto missing = automation::recording_effect(rec, ctx, step::make(k::Highlight{"nowhere", {}}));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(),
              "no region \"nowhere\" on screen: give x,y,w,h in pixels or one of ask_box");

    ASSERT_TRUE(automation::recording_effect(rec, ctx, step::make(k::Chapter{"Inputs"})).ok());
    ASSERT_FALSE(rec.chapters.empty());
    EXPECT_EQ(rec.chapters.back().title, "Inputs");
}

TEST(RecordingEffect, SilentNarrationAndTitle) {
    app::AppState s;
    Fake fake;
    record::Recorder rec = counting_recorder(30, false);
    // With no voice configured, a narration still succeeds and its reply still tells its seconds.
    rec.narration.settings = narrate::not_configured();
    bool warned = true;  // the warning was given already
    automation::EffectContext ctx{&s, &fake.port, nullptr, &warned};
    auto said = automation::recording_effect(rec, ctx,
                                             step::make(k::Narrate{"a few words here", {}, false}));
    ASSERT_TRUE(said.ok()) << said.error();
    EXPECT_TRUE(said.value().find("seconds"));
    // Taken after the narration, so that only the title's own frames are counted.
    const std::uint64_t n = rec.frames;
    auto title = automation::recording_effect(
        rec, ctx, step::make(k::Title{"Logistic growth", "", {}, {}, {}}));
    ASSERT_TRUE(title.ok()) << title.error();
    EXPECT_TRUE(title.value().is_null());
    EXPECT_GE(rec.frames - n, 90u);  // 3 s of title card
}

// unrevealed_input compares the step's text with that of the step last revealed; when they are
// equal it gives nothing, so an input that stays out of sight is not revealed again and again.
TEST(Reveal, AnInputNotDrawnIsRevealedOnce) {
    HeadlessGui h;
    app::AppState s;
    app::open_capability(s, h.effects, app::kModelId, "radiometric_age", false);
    const step::Step step = step::make(k::Set{"t", "5730", {}});
    // The result is the symbol as the capability spells it, "T", though the step says "t".
    EXPECT_EQ(automation::unrevealed_input(s, step, std::nullopt, "set t 5730"), "T");
    EXPECT_EQ(automation::unrevealed_input(s, step, "set t 5730", "set t 5730"), std::nullopt);
    s.last_screen_record.regions["input:T"] = {0.0f, 0.0f, 1.0f, 1.0f};
    EXPECT_EQ(automation::unrevealed_input(s, step, std::nullopt, "set t 5730"), std::nullopt);
    // No input answers to "q", so there is nothing to reveal.
    EXPECT_EQ(automation::unrevealed_input(s, step::make(k::Set{"q", "1", {}}), std::nullopt, "x"),
              std::nullopt);
}

// The last argument picks the field: false fills the search text, true the ask text. The selection
// starts at 4 so that its return to 0 can be seen. The typing intervals share 1.6 s among the
// characters, 1.6 / 5 = 0.32, and an empty text counts as one character.
TEST(TypedPrefix, SearchGoesBackToTheFirstResult) {
    app::AppState s;
    s.search_selected = 4;
    app::show_typed_prefix(s, "logis", false);
    EXPECT_EQ(s.search_text, "logis");
    EXPECT_EQ(s.search_selected, 0u);
    app::show_typed_prefix(s, "How old", true);
    EXPECT_EQ(s.ask_text, "How old");
    EXPECT_FLOAT_EQ(automation::typing_interval(5), 0.32f);
    EXPECT_FLOAT_EQ(automation::typing_interval(0), 1.6f);
}

}  // namespace VN_FILE_ID
}  // namespace
