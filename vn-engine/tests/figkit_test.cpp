// The figure kit's document, number forms, caption texts and model figures.
#include "figures/figkit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using engine::InputValue;
using engine::NamedInput;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// [numbers] ----------------------------------------------------------------------------

TEST(Numbers, OneDecimalAndPlainForms) {
    struct Case {
        double x;
        const char* f1;
        const char* plain;
    };
    // The values 0.25 and 2.75 are exact in binary, so they are true ties and f1 takes the even
    // digit: 0.2 and 2.8. The double nearest 0.35 lies just under it, so it gives 0.3 with no tie
    // at all.
    const Case cases[] = {
        {96.0, "96.0", "96"},
        {120.5, "120.5", "120.5"},
        {-3.0, "-3.0", "-3"},
        {0.5, "0.5", "0.5"},
        {234.0, "234.0", "234"},
        {kNaN, "NaN", "NaN"},
        {kInf, "inf", "inf"},
        {-kInf, "-inf", "-inf"},
        // Ties round as printf rounds the exact binary value: 0.25 and 0.35
        // are below their written value or exactly on it.
        {0.25, "0.2", "0.25"},
        {0.35, "0.3", "0.35"},
        {2.75, "2.8", "2.75"},
        {1e21, "1000000000000000000000.0", "1000000000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f1);
        EXPECT_EQ(figkit::f1(c.x), c.f1);
        // Unlike f1, plain drops a zero fraction (96.0 gives "96") and keeps the decimals it needs
        // (0.25 stays "0.25"). It does not switch to an exponent for large values: 1e21 is written
        // out with all its zeros.
        EXPECT_EQ(figkit::plain(c.x), c.plain);
    }
    EXPECT_EQ(figkit::f2(0.123), "0.12");
    EXPECT_EQ(figkit::f0(13.44), "13");
}

TEST(Numbers, RoundingSaturates) {
    EXPECT_EQ(figkit::round_saturating(339.6), 340);
    // A negative half goes away from zero here. Rounding to even, or floor(x + 0.5), would give
    // -2, so neither can replace the present rule.
    EXPECT_EQ(figkit::round_saturating(-2.5), -3);
    // NaN has no nearest integer, and converting NaN or an out-of-range double to long long is
    // undefined in C++. These cases therefore have to be settled before any cast.
    EXPECT_EQ(figkit::round_saturating(kNaN), 0);
    EXPECT_EQ(figkit::round_saturating(kInf), std::numeric_limits<long long>::max());
    EXPECT_EQ(figkit::round_saturating(-kInf), std::numeric_limits<long long>::min());
    // 1e300 is finite but far above the long long maximum of about 9.2e18, so a test for infinity
    // alone would not be enough.
    EXPECT_EQ(figkit::round_saturating(1e300), std::numeric_limits<long long>::max());
}

// [document] ---------------------------------------------------------------------------

TEST(Document, StyleSheetIsFixed) {
    std::string_view css = figkit::style_sheet();
    // A run of whole rules, selector{declarations}: none empty, none left open or nested.
    std::size_t rules = 0;
    // Each pass handles one rule: at is where its selector starts, and the next pass starts just
    // after its closing brace. An empty sheet skips the loop and fails the count below.
    for (std::size_t at = 0; at < css.size(); ++rules) {
        const std::size_t open = css.find('{', at);
        const std::size_t close = css.find('}', at);
        // This must stop the test rather than just record a failure: npos + 1 wraps to 0, so the
        // loop would start over from the beginning and never end.
        ASSERT_NE(close, std::string_view::npos);
        // Also catches a missing opening brace, since find then returns npos, which is larger than
        // any position of the closing one.
        ASSERT_LT(open, close);
        EXPECT_GT(open, at);
        EXPECT_GT(close, open + 1);
        // close is the first closing brace after at, so a nested block, or a rule left open before
        // the next one, shows up as a second opening brace in this span.
        EXPECT_EQ(css.substr(open + 1, close - open - 1).find('{'), std::string_view::npos);
        at = close + 1;
    }
    EXPECT_GT(rules, 1u);
    // 39 is the length of the expected rule, so the number and the text have to change together.
    EXPECT_EQ(css.substr(0, 39), ".vnp-g{stroke:#8a879455;stroke-width:1}");
    EXPECT_NE(css.find(".vnp-c2,.vnp-c3,.vnp-c4{fill:none;stroke-width:2.4;"), std::string::npos);
    // The marked point is white in a grey ring and its label grey, colours no
    // series and no category uses; texts on strong fills are dark.
    EXPECT_NE(css.find(".vnp-m{fill:#ffffff;stroke:#8a8794;stroke-width:2}"), std::string::npos);
    EXPECT_NE(css.find(".vnp-mt{fill:#7f7c8a;"), std::string::npos);
    constexpr std::string_view kLast =
        ".vnp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}"
        ".vnp-hd{fill:#19171f}";
    // Pins the end of the sheet: a rule appended after these two fails here, even if it is well
    // formed.
    EXPECT_TRUE(css.ends_with(kLast));
    EXPECT_EQ(css.find(' '), std::string::npos);
}

TEST(Document, Escaping) {
    struct Case {
        const char* in;
        const char* out;
    };
    // An ampersand is escaped even where it already starts an entity, so escaping twice changes
    // the text. The control character row is split into two literals because a hex escape swallows
    // every hex digit after it, and b is one.
    constexpr Case kCases[] = {
        {"a < b & \"c\"", "a &lt; b &amp; &quot;c&quot;"},
        {"&lt;", "&amp;lt;"},
        {"it's > 2", "it's &gt; 2"},
        {"", ""},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        // XML allows no C0 control but tab, line feed and carriage return,
        // and neither U+FFFE nor U+FFFF: they go or become U+FFFD.
        {"a\x01"
         "b\x1f\x0b\x0c",
         "ab"},
        {"tab\tnl\ncr\r", "tab\tnl\ncr\r"},
        {"\xef\xbf\xbe\xef\xbf\xbf\xef\xbf\xbd", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(figkit::xml_escape(c.in), c.out);
    }
    // A NUL inside a user's text (from a JSON escape) never makes a document
    // ill-formed.
    std::string user("x = \0\x02<1>", 9);
    // The string is built with an explicit length of 9, as the NUL would otherwise end it after "x
    // = ". Title and caption go in raw because svg_document escapes them; the body is inserted as
    // markup, so the caller escapes any text in it.
    EXPECT_XML(figkit::svg_document("t", user, user, 340,
                                    "<text>" + figkit::xml_escape(user) + "</text>"));
}

TEST(Document, GoldenDocument) {
    // CLIPID in the body stands for the document id plus "-k", which keeps clip ids apart when
    // several figures share a page. Only that word is replaced, so CLIPID2 becomes vnr-x-1-k2. The
    // height 339.6 is rounded to 340 in both the viewBox and the height attribute.
    std::string doc =
        figkit::svg_document("vnr-x-1", "a < b & \"c\"", "caption", 339.6,
                             "<clipPath id=\"CLIPID\"/><g clip-path=\"url(#CLIPID)\"/>"
                             "<clipPath id=\"CLIPID2\"/>");
    std::string want =
        "<svg class=\"vnp\" viewBox=\"0 0 520 340\" role=\"img\" aria-labelledby=\"vnr-x-1-t\" "
        "aria-describedby=\"vnr-x-1-d\" xmlns=\"http://www.w3.org/2000/svg\" "
        "font-family=\"system-ui, sans-serif\" font-size=\"12\" width=\"520\" height=\"340\">"
        "<style>" +
        std::string(figkit::style_sheet()) +
        "</style><title id=\"vnr-x-1-t\">a &lt; b &amp; &quot;c&quot;</title>"
        "<desc id=\"vnr-x-1-d\">caption</desc>"
        "<clipPath id=\"vnr-x-1-k\"/><g clip-path=\"url(#vnr-x-1-k)\"/>"
        "<clipPath id=\"vnr-x-1-k2\"/></svg>";
    EXPECT_EQ(doc, want);
    EXPECT_XML(doc);
}

TEST(Document, HeightsAndEmptyTexts) {
    std::string a = figkit::svg_document("i", "", "", 340.0, "");
    EXPECT_NE(a.find("height=\"340\"><style>"), std::string::npos);
    // The title and desc elements are written even when empty, so the ids named by the aria
    // attributes still exist.
    EXPECT_NE(a.find("<title id=\"i-t\"></title><desc id=\"i-d\"></desc></svg>"),
              std::string::npos);
    // A size that is not a number still gives a whole number (saturated).
    std::string nan = figkit::svg_document("i", "", "", kNaN, "");
    EXPECT_NE(nan.find("viewBox=\"0 0 520 0\""), std::string::npos);
    std::string huge = figkit::svg_document("i", "", "", kInf, "");
    EXPECT_NE(huge.find("height=\"9223372036854775807\""), std::string::npos);
    // The id is written as it is.
    std::string odd = figkit::svg_document("a&b", "", "", 680, "");
    EXPECT_NE(odd.find("aria-labelledby=\"a&b-t\""), std::string::npos);
    EXPECT_NE(odd.find("height=\"680\""), std::string::npos);
}

// [caption texts] ----------------------------------------------------------------------

TEST(CaptionTexts, Truncate) {
    struct Case {
        const char* in;
        std::size_t limit;
        const char* out;
    };
    // The limit includes the three dots. With limit 7, "abc defgh" keeps its first four
    // characters, "abc ", and the space before the dots is dropped. A text exactly at the limit is
    // left alone, and a limit of 3 leaves room for the dots only.
    constexpr Case kCases[] = {
        {"abc defgh", 7, "abc..."},
        {"abcdefg", 7, "abcdefg"},
        {"abcdefgh", 3, "..."},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 4, "\xc3\xa9..."},  // characters, not bytes
        {"", 5, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(figkit::truncate(c.in, c.limit), c.out);
    }
}

TEST(CaptionTexts, ValueText) {
    EXPECT_EQ(figkit::value_text(InputValue::str("series")), "series");
    EXPECT_EQ(figkit::value_text(InputValue::integer(-120)), "-120");
    EXPECT_EQ(figkit::value_text(InputValue::real(1e-05)), "1e-05");
    // Reals keep their ".0" here, unlike in figkit::plain, so a caption tells a real input from an
    // integer one.
    EXPECT_EQ(figkit::value_text(InputValue::real(2.0)), "2.0");
    EXPECT_EQ(figkit::value_text(InputValue::real(kInf)), "inf");
    EXPECT_EQ(figkit::value_text(InputValue::json(json::Value::boolean(true))), "true");
    EXPECT_EQ(figkit::value_text(InputValue::json(json::Value::string("s"))), "s");
    // No value means there is no text for this kind of JSON. The caller decides what to show
    // instead: inputs_note writes "(list)" for an array.
    EXPECT_EQ(figkit::value_text(InputValue::json(json::Value())), std::nullopt);
    EXPECT_EQ(figkit::value_text(InputValue::json(json::Value::number_text("3"))), std::nullopt);
    EXPECT_EQ(figkit::value_text(InputValue::json(json::Value::array())), std::nullopt);
}

TEST(CaptionTexts, InputsNote) {
    std::vector<NamedInput> inputs = {
        {"R", InputValue::integer(120)},
        {"C", InputValue::real(1e-05)},
        {"mode", InputValue::str("series")},
        {"data",
         InputValue::json(json::Value::array({json::Value::number(1), json::Value::number(2)}))},
    };
    // The note starts with a space and ends with a full stop so that it can be appended directly
    // to a caption. Inputs keep the order they were given in.
    EXPECT_EQ(figkit::inputs_note(inputs),
              " Your inputs: R = 120, C = 1e-05, mode = series, data = (list).");
    EXPECT_EQ(figkit::inputs_note({}), "");

    std::vector<NamedInput> ten;
    for (int i = 0; i < 10; ++i) ten.push_back({"x" + std::to_string(i), InputValue::integer(i)});
    std::string note = figkit::inputs_note(ten);
    // Only the first eight inputs, x0 to x7, are listed. The full stop right after the last value
    // shows that nothing marks the ones left out.
    EXPECT_NE(note.find("x7 = 7."), std::string::npos);
    EXPECT_EQ(note.find("x8"), std::string::npos);

    std::string forty(40, 'v');
    std::string exact(28, 'w');
    // A value may take 28 characters. The 40 are cut to 25 plus three dots, and the fourth dot is
    // the full stop of the note; the 28-character value below passes whole.
    EXPECT_EQ(figkit::inputs_note({{"a", InputValue::str(forty)}}),
              " Your inputs: a = " + std::string(25, 'v') + "....");
    EXPECT_EQ(figkit::inputs_note({{"a", InputValue::str(exact)}}),
              " Your inputs: a = " + exact + ".");
}

// [model figures] ----------------------------------------------------------------------

struct ModelFigureCase {
    // The optional fields are copied into the Answer as they are, so an unset one tests a missing
    // value, which can differ from an empty string.
    std::optional<double> value;
    std::optional<std::string> unit, target, solved_for;
    std::string caption;
    std::string want_caption;
};

TEST(ModelFigure, SlugIdAndNotes) {
    engine::Answer a;
    a.outcome = engine::Outcome::Solved;
    a.value = 2.5;
    a.unit = "m";
    a.solved_for = "x";
    std::vector<NamedInput> inputs = {{"k", InputValue::real(4.0)}};
    // The context holds only pointers to the inputs and the answer, so both must outlive the build
    // call.
    engine::SolveContext ctx;
    ctx.key = "damped_oscillator";
    ctx.inputs = &inputs;
    ctx.answer = &a;
    figures::Figure f =
        figkit::build_model_figure(ctx, "phase", "Phase plane", 340, "Orbits.", "<g/>");
    // The slug is the key with underscores turned into hyphens, then a hyphen and the kind. With
    // "vnm-" in front, it is also the id of the SVG document.
    EXPECT_EQ(f.slug, "damped-oscillator-phase");
    EXPECT_EQ(f.kind, "phase");
    EXPECT_EQ(f.title, "Phase plane");
    // The order is fixed: the given caption, the SI note, then the inputs note.
    EXPECT_EQ(f.caption, "Orbits. In SI units: x = 2.5 m. Your inputs: k = 4.0.");
    EXPECT_NE(f.svg.find("aria-labelledby=\"vnm-damped-oscillator-phase-t\""), std::string::npos);
    // The whole caption, notes included, is repeated in desc. It can be compared unescaped only
    // because this text has no character that XML escapes.
    EXPECT_NE(f.svg.find("<desc id=\"vnm-damped-oscillator-phase-d\">" + f.caption + "</desc>"),
              std::string::npos);
    EXPECT_XML(f.svg);

    // Any height is taken (two panels, a figure grown by its legend).
    for (double h : {680.0, 364.0, 384.0}) {
        figures::Figure g = figkit::build_model_figure(ctx, "stability", "", h, "", "");
        EXPECT_NE(g.svg.find("height=\"" + figkit::plain(h) + "\""), std::string::npos);
    }
}

TEST(ModelFigure, SiNoteCases) {
    const ModelFigureCase cases[] = {
        // The caption already shows the value with 4 significant digits.
        {2.5, "m", std::nullopt, "x", "x is 2.5.", "x is 2.5."},
        // The target's name wins over solved_for; a unit "1" is not shown.
        {1234567.0, "1", "T", "x", "", " In SI units: T = 1.235e+06."},
        {3.0, std::nullopt, std::nullopt, "x", "", " In SI units: x = 3."},
        {3.0, "", std::nullopt, "x", "", " In SI units: x = 3."},
        // No name, or a value that is not finite: no note.
        {3.0, "m", std::nullopt, std::nullopt, "", ""},
        {kNaN, "m", std::nullopt, "x", "", ""},
        {std::nullopt, "m", std::nullopt, "x", "", ""},
    };
    for (const ModelFigureCase& c : cases) {
        SCOPED_TRACE(c.want_caption);
        engine::Answer a;
        a.value = c.value;
        a.unit = c.unit;
        a.target = c.target;
        a.solved_for = c.solved_for;
        engine::SolveContext ctx;
        ctx.key = "k";
        ctx.answer = &a;
        // With no inputs the inputs note is empty, so the caption differs from the given one by
        // the SI note alone.
        std::vector<NamedInput> none;
        ctx.inputs = &none;
        // For 1234567 the note rounds to four significant digits, 1.235e+06. The same short form
        // is looked for in the given caption, so "x is 2.5." already covers 2.5 and gets no note.
        EXPECT_EQ(figkit::build_model_figure(ctx, "curve-2", "", 340, c.caption, "").caption,
                  c.want_caption);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
