// Drawn texts of recordings: escaping, measuring and wrapping with the title
// fonts, SVG rendering, title cards and captions.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/png.h"
#include "record/record.h"

namespace {
namespace VN_FILE_ID {

using record::Recorder;

record::Picture solid(std::uint32_t w, std::uint32_t h, std::uint8_t v) {
    record::Picture p{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, v)};
    return p;
}

Recorder off_recorder(std::uint32_t w, std::uint32_t h, std::uint8_t grey = 255) {
    auto rec = record::start_recording({}, solid(w, h, grey));
    EXPECT_TRUE(rec.ok());
    return std::move(rec).value();
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Card and caption texts are escaped as the figures' texts are: markup
// characters become entities and a control character, which XML does not
// allow, is dropped, so any title makes a well-formed picture.
TEST(RecordText, TextsAreEscapedForXml) {
    const std::string svg = record::title_card_svg("a < b & \"c\"\x01", "", false, 1280, 720);
    EXPECT_NE(svg.find("a &lt; b &amp; &quot;c&quot;<"), std::string::npos) << svg;
    EXPECT_EQ(svg.find('\x01'), std::string::npos);
    EXPECT_TRUE(record::render_svg(svg, 1280, 720).has_value());
}

TEST(RecordText, WordsSplitAtAnyUnicodeWhiteSpace) {
    struct Case {
        std::string_view text;
        std::vector<std::string> want;
    };
    // U+00A0 no-break space, U+2003 em space and U+3000 ideographic space
    // are white space; U+200B zero width space is not; a bad byte stays.
    const Case kCases[] = {
        {"", {}},
        {" \t\n ", {}},
        {"  one\ttwo\r\nthree  ", {"one", "two", "three"}},
        {"a\u00A0b\u2003c\u3000d", {"a", "b", "c", "d"}},
        {"zero\u200Bwidth caf\u00E9 \xff!", {"zero\u200Bwidth", "caf\u00E9", "\xff!"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(record::words_of(c.text), c.want);
    }
}

TEST(RecordText, WidthsComeFromTheTitleFonts) {
    EXPECT_EQ(record::text_width("   ", 20, false), 0.0f);
    float hi = record::text_width("Hi", 20, false);
    EXPECT_GT(hi, 15.0f);
    EXPECT_LT(hi, 25.0f);
    EXPECT_GT(record::text_width("Heading text", 20, true),
              record::text_width("Heading text", 20, false));
    // Twice the size, about twice the width.
    EXPECT_NEAR(record::text_width("Measure", 40, false),
                2 * record::text_width("Measure", 20, false), 2.0f);
    // Markup characters are measured as text.
    EXPECT_GT(record::text_width("a < b & c", 20, false), record::text_width("a b c", 20, false));
}

TEST(RecordText, WrapGreedily) {
    float one_two = record::text_width("one two", 30, false);
    float all = record::text_width("one two three", 30, false);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(record::wrap_text("one two three", 30, one_two - 1, false),
              (Lines{"one", "two", "three"}));
    EXPECT_EQ(record::wrap_text("one two three", 30, all + 1, false), (Lines{"one two three"}));
    EXPECT_EQ(record::wrap_text("  ", 30, 100, false), Lines{});
    EXPECT_EQ(record::wrap_text(" one\t\n two  three ", 30, all + 1, false),
              (Lines{"one two three"}));
    // A word wider than the limit stands alone, unbroken.
    EXPECT_EQ(record::wrap_text("a Supercalifragilistic b", 30, 40, false),
              (Lines{"a", "Supercalifragilistic", "b"}));
}

TEST(RecordText, RenderSvg) {
    EXPECT_FALSE(record::render_svg("not svg at all", 10, 10));
    auto tiny = record::render_svg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>", 0, 0);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->width, 1u);
    EXPECT_EQ(tiny->height, 1u);
    EXPECT_FALSE(record::render_svg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\" height=\"1\"/>", 1u << 29, 1));
    // One unit is one pixel, not scaled to the picture; premultiplied colour.
    auto pic = record::render_svg(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect x=\"0\" y=\"0\" "
        "width=\"2\" height=\"2\" fill=\"#ff0000\" fill-opacity=\"0.5\"/></svg>",
        8, 8);
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 8u);
    EXPECT_NEAR(pic->rgba[0], 128, 1);
    EXPECT_NEAR(pic->rgba[3], 128, 1);
    EXPECT_EQ(pic->rgba[(8 * 3 + 3) * 4 + 3], 0);  // (3, 3) lies outside the square
}

TEST(RecordText, CaptionSizesScaleWithTheFrame) {
    struct Case {
        std::uint32_t w, h;
        const char* font;
        const char* rx;
        const char* stroke;
    };
    const Case kCases[] = {{1920, 1080, "34", "14", "2"},
                           {1280, 720, "23", "9", "1.3333333333333333"},
                           {320, 180, "12", "2", "1"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.w);
        auto layout = record::caption_layout(
            "A first line and then a good deal more words so "
            "that the caption takes two lines or more here",
            c.w, c.h);
        ASSERT_TRUE(layout);
        const std::string& s = layout->svg;
        EXPECT_EQ(s.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", 0), 0u);
        EXPECT_TRUE(contains(s, "font-size=\"" + std::string(c.font) + "\" fill=\"#ffffff\""));
        EXPECT_TRUE(contains(s, "rx=\"" + std::string(c.rx) + "\" fill=\"#0b0b10\""));
        EXPECT_TRUE(contains(s, "stroke-width=\"" + std::string(c.stroke) + "\"/>"));
        EXPECT_TRUE(contains(s, "font-family=\"Liberation Sans, DejaVu Sans\""));
        EXPECT_LE(layout->width, c.w - 8);
    }
    // 1920 x 1080: inner margins 30 and 18, line height 44: one line gives a
    // box 2 x 18 + 44 = 80 high with its baseline at 0.98 x 34 + 18.
    auto one = record::caption_layout("Short", 1920, 1080);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->height, 80u);
    EXPECT_TRUE(contains(one->svg, "y=\"51.3\""));
    // Mend: a frame narrower than 8 pixels gives a box of one pixel, not an
    // underflowed width.
    auto narrow = record::caption_layout("Hi", 6, 4);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->width, 1u);
}

TEST(RecordText, CaptionTimingCueAndPosition) {
    Recorder rec = off_recorder(320, 180);
    rec.frames = 40;
    ASSERT_TRUE(record::caption_box(rec, "  Look here  ", 2).ok());
    ASSERT_TRUE(rec.caption);
    EXPECT_EQ(rec.caption->start, 40u);
    EXPECT_EQ(rec.caption->end, 100u);
    EXPECT_EQ(rec.caption_cues.back(), (record::Cue{40, 100, "Look here"}));
    EXPECT_EQ(rec.frames, 40u);            // no frame added
    EXPECT_EQ(rec.caption->top_y, 11.0f);  // round(0.06 x 180)
    EXPECT_EQ(rec.caption->bottom_y, std::round(180 - rec.caption->picture.height - 0.05 * 180));
    EXPECT_EQ(rec.caption->left_x,
              static_cast<std::int32_t>(std::round((320.0 - rec.caption->picture.width) / 2)));
    // A blank caption lets the running one end (frames up to 100) and clears it.
    ASSERT_TRUE(record::caption_box(rec, " ", 1).ok());
    EXPECT_EQ(rec.frames, 100u);
    EXPECT_FALSE(rec.caption);
    EXPECT_EQ(rec.caption_cues.size(), 1u);
    // A caption too tall for the frame sits at the top.
    Recorder small = off_recorder(320, 40);
    ASSERT_TRUE(record::caption_box(small,
                                    "one two three four five six seven eight nine ten "
                                    "eleven twelve thirteen fourteen fifteen sixteen seventeen "
                                    "eighteen nineteen twenty twenty-one twenty-two",
                                    1)
                    .ok());
    EXPECT_EQ(small.caption->bottom_y, 0.0f);
}

TEST(RecordText, TitleCardSvg) {
    std::string plain = record::title_card_svg("Heat flow", "", true, 1920, 1080);
    EXPECT_TRUE(contains(plain, "<rect width=\"1920\" height=\"1080\" fill=\"#0b0b10\"/>"));
    EXPECT_TRUE(
        contains(plain, "font-size=\"70\" font-weight=\"700\" fill=\"#eeedf3\">Heat flow</text>"));
    EXPECT_FALSE(contains(plain, "<rect x="));  // no subtitle, no bar
    // A single title line is centred alone: baseline (1080 - 82.6) / 2 + 66.5.
    EXPECT_TRUE(contains(plain, "y=\"565.2\""));
    std::string both = record::title_card_svg("Heat & flow", "Part one", false, 1280, 720);
    EXPECT_TRUE(contains(both, "fill=\"#f6f4ef\""));
    EXPECT_TRUE(contains(both, "Heat &amp; flow"));
    EXPECT_TRUE(contains(both, "font-size=\"47\""));
    EXPECT_TRUE(contains(both, "font-size=\"24\" fill=\"#57545f\">Part one</text>"));
    EXPECT_TRUE(contains(both, "width=\"80.0\" height=\"4.0\" rx=\"2.0\" fill=\"#c8155a\"/>"));
}

TEST(RecordText, TitleCardFramesFadeInAndOut) {
    // The first thing recorded: 3 s at 30 fps is 90 frames, fading in over 15
    // from black; afterwards the card fades out over the next 15 frames.
    Recorder rec = off_recorder(192, 108, 255);
    rec.ring = record::Ring{{0, 0, 1, 1}, 0, 1000};
    ASSERT_TRUE(record::title_card(rec, "Title", "Sub", 3, std::string(" Start ")).ok());
    EXPECT_EQ(rec.frames, 90u);
    EXPECT_FALSE(rec.ring);
    ASSERT_TRUE(rec.fade);
    EXPECT_EQ(rec.fade->start, 90u);
    EXPECT_EQ(rec.chapters, (std::vector<record::ChapterMark>{{0, "Start"}}));
    EXPECT_EQ(rec.cached->key.substr(rec.cached->key.size() - 10), ":1000:true");
    // Fade-in steps 1/15 .. 14/15, then the full card: 15 distinct frames.
    EXPECT_EQ(rec.distinct, 15u);

    // A second card fades in from the white window: its first frame is the
    // window with 1/5 of the card (0.5 s: 15 frames, fade-in 5).
    ASSERT_TRUE(record::hold(rec, 1).ok());
    EXPECT_FALSE(rec.fade);
    std::uint64_t before = rec.frames;
    Recorder copy_check = off_recorder(192, 108, 255);
    copy_check.frames = 1;
    ASSERT_TRUE(record::title_card(copy_check, "T", "", 0.5f, std::nullopt).ok());
    EXPECT_EQ(copy_check.frames, 16u);
    EXPECT_EQ(rec.frames, before);
}

TEST(RecordText, TitleCardPictures) {
    // Look at a card and a caption over a window (written for viewing).
    Recorder rec = off_recorder(640, 360, 230);
    ASSERT_TRUE(record::title_card(rec, "Newton's law of cooling",
                                   "Exponential decay toward the room", 1, std::nullopt)
                    .ok());
    ASSERT_TRUE(png::write_rgba("/tmp/velnor_record_title.png", rec.cached->pixels, 640, 360).ok());
    ASSERT_TRUE(record::hold(rec, 1).ok());
    ASSERT_TRUE(
        record::caption_box(rec, "The temperature falls quickly at first, then slowly", 3).ok());
    rec.pointer_switch = true;
    rec.pointer = record::Point{0.3f, 0.4f};
    rec.click = record::ClickMark{{0.3f, 0.4f}, rec.frames - 3};
    rec.ring = record::Ring{{0.2f, 0.3f, 0.2f, 0.2f}, rec.frames - 20, rec.frames + 20};
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(record::add_frame(rec).ok());
    ASSERT_TRUE(
        png::write_rgba("/tmp/velnor_record_caption.png", rec.cached->pixels, 640, 360).ok());
    // The caption's box is dark where it is drawn, bottom centre.
    const auto& f = rec.cached->pixels;
    std::size_t i = (std::size_t{360 - 41} * 640 + 320) * 4;  // above the text
    EXPECT_LT(f[i], 60);
}

// Texts beyond their limits are refused before anything is drawn or added:
// the caption on screen is not let run out, no frame is written, and the
// message quotes the first 80 characters. A 250,000-character caption would
// take over a minute to lay out, a 10 MB title gigabytes.
TEST(RecordText, TextsBeyondTheirLimitsAreRefused) {
    const std::string caption(250'000, 'c');
    const std::string title(10'000'000, 't');
    const std::string quoted_c = "\"" + std::string(80, 'c') + "...\"";
    const std::string quoted_t = "\"" + std::string(80, 't') + "...\"";
    Recorder rec = off_recorder(320, 180);
    ASSERT_TRUE(record::caption_box(rec, "on screen", 1.0f).ok());
    auto long_caption = record::caption_box(rec, caption, 1.0f);
    ASSERT_FALSE(long_caption.ok());
    EXPECT_EQ(long_caption.error(), "the caption is longer than 2000 characters: " + quoted_c);
    auto long_title = record::title_card(rec, title, "", 1.0f, std::nullopt);
    ASSERT_FALSE(long_title.ok());
    EXPECT_EQ(long_title.error(), "the title is longer than 200 characters: " + quoted_t);
    auto long_line = record::title_card(rec, "T", std::string(201, 's'), 1.0f, std::nullopt);
    ASSERT_FALSE(long_line.ok());
    EXPECT_EQ(long_line.error(), "the line under the title is longer than 200 characters: \"" +
                                     std::string(80, 's') + "...\"");
    EXPECT_EQ(rec.frames, 0u);
    ASSERT_TRUE(rec.caption.has_value());
    EXPECT_EQ(rec.caption_cues.size(), 1u);
    // At the limits both are drawn.
    EXPECT_TRUE(record::title_card(rec, std::string(200, 'T'), "", 0.1f, std::nullopt).ok());
}

// A signal while a long text is laid out ends the step at the next word, as
// a frame refused for it would: the step says so and the recorder notes the
// signal. Laying out 2,000 characters takes seconds; here the signal is
// there from the fifth look.
TEST(RecordText, ASignalEndsTheLayoutOfALongText) {
    std::string text;
    while (text.size() + 5 <= 2000) text += "word ";
    for (bool card : {false, true}) {
        SCOPED_TRACE(card ? "title card" : "caption");
        Recorder rec = off_recorder(320, 180);
        int looks = 0;
        rec.stop_requested = [&looks]() -> std::optional<std::string> {
            if (++looks >= 5) return std::string("SIGTERM");
            return std::nullopt;
        };
        auto done = card ? record::title_card(rec, text.substr(0, 200), "", 1.0f, std::nullopt)
                         : record::caption_box(rec, text, 1.0f);
        ASSERT_FALSE(done.ok());
        EXPECT_EQ(done.error(), "the run was stopped by SIGTERM before this step ended");
        EXPECT_EQ(rec.stopped_by, "SIGTERM");
        EXPECT_FALSE(rec.caption.has_value());
        EXPECT_EQ(rec.frames, 0u);
        // Four looks said go on and the fifth ended the layout.
        EXPECT_EQ(looks, 5);
    }
}

// Without a give-up test the layout is the plain wrap; a test that says stop
// before the first word gives none.
TEST(RecordText, WrapUntilGivesUp) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(record::wrap_text_until("one two", 30, 10000, false, {}), (Lines{"one two"}));
    EXPECT_EQ(record::wrap_text_until("one two", 30, 10000, false, [] { return true; }),
              std::nullopt);
    EXPECT_EQ(record::wrap_text_until("", 30, 10000, false, [] { return true; }), Lines{});
    EXPECT_EQ(record::caption_layout("one two", 320, 180, [] { return true; }), std::nullopt);
}

}  // namespace VN_FILE_ID
}  // namespace
