// Formulas on screen: segments and line breaking of a long formula, the
// shrinking of conditions (on fake metrics), the layout with the installed
// fonts, and a picture of three formulas of the built-in description drawn
// by the formula block, rasterised here from ImGui's draw lists and compared
// with the reviewed picture in data/formulas.png.
//
// VN_WRITE_PICTURES=1 writes the picture into the source tree instead (look
// at it before committing it).
#include "ui/math_display.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bridge/data.h"
#include "math_fake_fonts.h"
#include "pack_counts.h"
#include "ui/app_fonts.h"

namespace {
namespace VN_FILE_ID {

using fake::kTol;

// A bar goes before each segment rather than between segments, so one empty segment gives "|"
// while no segments at all give an empty string. The empty-group case below relies on that
// difference.
std::string write_segments(const std::vector<std::vector<json::Value>>& segments) {
    std::string out;
    for (const auto& segment : segments) {
        out += "|";
        for (const json::Value& v : segment) out += json::write(v);
    }
    return out;
}

// [line breaking] ----------------------------------------------------------------

TEST(FormulaSegments, WideSpacesSplitAGroup) {
    // The expected text lists the nodes left in each segment. A space that splits is dropped from
    // both sides, whereas a space that does not split must stay in place.
    struct Case {
        const char* node;
        const char* segments;
    };
    // The limit lies between 0.98 and 1.0 em, with 1.0 already splitting. The later cases fit one
    // rule: a wide space splits only when the current segment already holds something, so a
    // leading one is kept, and so is the second of two in a row, because the split has just
    // started an empty segment.
    const Case cases[] = {
        {R"j(["g",[["i","a"],["s",1.0],["i","b"]]])j", R"j(|["i","a"]|["i","b"])j"},
        {R"j(["g",[["i","a"],["s",0.98],["i","b"]]])j", R"j(|["i","a"]["s",0.98]["i","b"])j"},
        {R"j(["g",[["i","a"],["s",2],["i","b"]]])j", R"j(|["i","a"]|["i","b"])j"},
        // a wide space at the start stays in the first segment
        {R"j(["g",[["s",1.0],["i","a"],["s",1.0],["i","b"]]])j",
         R"j(|["s",1.0]["i","a"]|["i","b"])j"},
        // two in a row split once; the second starts the next segment
        {R"j(["g",[["i","a"],["s",1.0],["s",1.0],["i","b"]]])j",
         R"j(|["i","a"]|["s",1.0]["i","b"])j"},
        {R"j(["f",["i","a"],["i","b"]])j", R"j(|["f",["i","a"],["i","b"]])j"},
        {R"j(["g",[]])j", "|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        EXPECT_EQ(write_segments(math::formula_segments(fake::node(c.node))), c.segments);
    }
}

// Three segments at size 21 (10.5 per character, relations 5.88 apart):
// "a=b" and "c=d" are 43.26 wide, "e" 10.5; the whole is 139.02.
constexpr const char* kLong =
    R"j(["g",[["i","a"],["o","="],["i","b"],["s",1.0],["i","c"],["o","="],["i","d"],["s",1.0],["i","e"]]])j";

// Gives one width per laid-out line, top to bottom, so the size of the result is also the number
// of lines.
std::vector<float> line_widths(const char* node, float available) {
    std::vector<float> out;
    for (const math::MathBox& b : math::formula_lines(fake::context(), fake::node(node), available))
        out.push_back(b.width);
    return out;
}

// Lines fill greedily, and the 21 wide space returns only between segments that share a line. At
// 100, "a=b" and "c=d" would need 43.26 + 21 + 43.26 = 107.52, so "c=d" moves down and is joined
// by "e": 43.26 + 21 + 10.5 = 74.76.
TEST(FormulaLines, ALongFormulaBreaksAtItsWideSpaces) {
    struct Case {
        float available;
        std::vector<float> widths;
    };
    // At 50 and 0 the second line is still 74.76 wide. Without the minimum of 80 it would have
    // been broken again or shrunk.
    const Case cases[] = {
        {200.0f, {139.02f}},        {139.02f, {139.02f}},  // exactly the width: one line
        {120.0f, {107.52f, 10.5f}},  // 21 + 43.26 + 43.26 fits, 21 + 107.52 + 10.5 does not
        {100.0f, {43.26f, 74.76f}}, {50.0f, {43.26f, 74.76f}},  // laid out for 80 at least
        {0.0f, {43.26f, 74.76f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        std::vector<float> got = line_widths(kLong, c.available);
        ASSERT_EQ(got.size(), c.widths.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.widths[i], kTol);
    }
}

// The scale is the available width over the natural width, here 84 / 105 = 0.8, with a floor of
// 0.7. For 20 digits 84 / 210 = 0.4 is below the floor, so the size is 21 × 0.7 = 14.7 and the
// width 20 × 7.35 = 147.
TEST(FormulaLines, ALineTooWideIsShrunkButNotBelowSeventyPercent) {
    // One segment of 10 digits (105 wide) in 84: shrunk to 21 × 0.8 = 16.8.
    std::vector<math::MathBox> one =
        math::formula_lines(fake::context(), fake::node(R"j(["n","1234567890"])j"), 84.0f);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_NEAR(one[0].width, 84.0f, kTol);
    EXPECT_NEAR(one[0].items[0].size, 16.8f, kTol);
    // 20 digits (210 wide) would need 0.4: it stays at 14.7 and overflows.
    std::vector<float> w = line_widths(R"j(["n","12345678901234567890"])j", 84.0f);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_NEAR(w[0], 147.0f, kTol);
    // A segment of a group that is wider than the line on its own.
    w = line_widths(R"j(["g",[["n","1234567890"],["s",1.0],["i","x"]]])j", 84.0f);
    // Shrinking is per line: the digits are scaled to 84, while the "x" on the second line keeps
    // its full 10.5.
    ASSERT_EQ(w.size(), 2u);
    EXPECT_NEAR(w[0], 84.0f, kTol);
    EXPECT_NEAR(w[1], 10.5f, kTol);
}

// Characters are half the size wide, 7.75 at 15.5. Twelve digits take 93, so in 80 the size
// becomes 15.5 × 80 / 93 = 13.3333. Twenty take 155, and 100 / 155 is below 0.75, so the size
// stops at 15.5 × 0.75 = 11.625.
TEST(ConditionBox, ShrinksToTheWidthDownToThreeQuarters) {
    struct Case {
        const char* node;
        float available;
        float size;
    };
    const Case cases[] = {
        {R"j(["n","1234567890"])j", 200.0f, 15.5f},  // 77.5 wide: fits
        {R"j(["n","1234567890"])j", 10.0f, 15.5f},   // laid out for 80
        {R"j(["n","123456789012"])j", 80.0f, 13.3333f},
        {R"j(["n","12345678901234567890"])j", 100.0f, 11.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        math::MathBox b = math::condition_box(fake::context(), fake::node(c.node), c.available);
        EXPECT_NEAR(b.items[0].size, c.size, kTol);
    }
    // Conditions are not in display style: a fraction's parts are at the
    // script size of 15.5.
    math::MathBox f =
        math::condition_box(fake::context(), fake::node(R"j(["f",["n","1"],["n","2"]])j"), 200);
    // 0.71 × 15.5 = 11.005. In display style the numerator would have kept 15.5.
    EXPECT_NEAR(f.items[0].size, 11.005f, kTol);
}

// [ImGui] ------------------------------------------------------------------------

// An ImGui context with the program's fonts, its atlas turned into pixels.
class ImGuiFrame : public ::testing::Test {
  protected:
    // Serves as the display size, the window size and the size of the picture in pixels, so
    // changing it means writing the reviewed picture again.
    static constexpr int kWidth = 380, kHeight = 270;

    // The order matters: the fonts must be in the atlas before its pixels are requested, because
    // that request builds the atlas, and ImGui needs a built atlas and a display size before the
    // first NewFrame.
    void SetUp() override {
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGuiIO& io = ImGui::GetIO();
        // Keeps ImGui from reading or writing a settings file, so window positions saved by an
        // earlier run cannot shift the picture.
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(kWidth, kHeight);
        io.DeltaTime = 1.0f / 60.0f;
        app::install_fonts(context_);
        unsigned char* pixels = nullptr;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &tex_width_, &tex_height_);
        // The pixels belong to the font atlas and are only borrowed here. They are valid as long
        // as the context is, so they must not be freed or used after TearDown.
        texture_ = pixels;
        // No renderer runs in these tests, so the id is just a non-zero marker. The rasteriser
        // gets the atlas pixels directly and does not look at it.
        io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
        ImGui::StyleColorsLight();
    }
    void TearDown() override { ImGui::DestroyContext(context_); }

    ImGuiContext* context_ = nullptr;
    const unsigned char* texture_ = nullptr;
    int tex_width_ = 0, tex_height_ = 0;
};

TEST_F(ImGuiFrame, TextIsMeasuredWithTheFamiliesFonts) {
    ImGui::NewFrame();
    math::MathBox b = math::layout_with_fonts(
        context_, fake::node(R"j(["g",[["i","x"],["o","="],["k","v"],["t","if"]]])j"), 21.0f,
        0xFF0000FFu);
    ASSERT_EQ(b.items.size(), 4u);
    const app::Family families[] = {app::Family::MathIt, app::Family::Math, app::Family::MathBf,
                                    app::Family::Proportional};
    // The families are listed in the order of the nodes: italic, operator, bold, text. The font is
    // looked up again at each item's own size, and the pointers must be equal.
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const ImFont* font = app::family_font(families[i], b.items[i].size);
        EXPECT_EQ(b.items[i].font, font);
        EXPECT_EQ(b.items[i].colour, 0xFF0000FFu);
        // The run's first baseline lies on the box's baseline.
        EXPECT_NEAR(b.items[i].a.y, -font->Ascent * b.items[i].size / font->FontSize, kTol);
    }
    // The bounds are loose because the exact width depends on the metrics of the real fonts.
    EXPECT_GT(b.width, 30.0f);
    EXPECT_LT(b.width, 120.0f);
    ImGui::EndFrame();
}

// Checks each formula and condition against the real fonts at the size it is shown in. The totals
// at the end keep the test from passing when the loop finds nothing to check.
TEST_F(ImGuiFrame, EveryFormulaOfTheDescriptionTypesets) {
    ImGui::NewFrame();
    const data::ModelDescription& d = data::model_description(0);
    const math::MathFonts fonts = math::imgui_fonts();
    int formulas = 0, conditions = 0;
    for (const auto& [key, cap] : d.caps) {
        SCOPED_TRACE(key);
        if (cap.math) {
            auto r = math::check_formula_layout(fonts, *cap.math, math::kFormulaSize);
            EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
            ++formulas;
        }
        for (const std::optional<json::Value>& c : cap.cond_math) {
            // A condition without a formula may be an empty optional or a JSON null. Neither is
            // checked or counted.
            if (!c || c->is_null()) continue;
            auto r = math::check_formula_layout(fonts, *c, math::kConditionSize);
            EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
            ++conditions;
        }
    }
    EXPECT_EQ(static_cast<std::size_t>(formulas), pack_counts::capabilities());
    // A fixed total: adding or removing a condition formula in the description means changing this
    // number too.
    EXPECT_EQ(conditions, 111);
    ImGui::EndFrame();
}

// An italic node without its text is invalid, so the text runs in eq must be drawn instead. The
// formula is handed over unchecked, which makes show_formula itself responsible for noticing.
TEST_F(ImGuiFrame, InvalidMathFallsBackToTheEquationText) {
    data::CapData cap;
    cap.eq = {{"x", 0}, {"2", 1}, {" + y", 0}, {"0", 2}};
    cap.math = fake::node(R"j(["i"])j");
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    ImGui::Begin("details");
    const ImDrawList* list = ImGui::GetWindowDrawList();
    // The window has already put its own background and title into the list, so only the growth
    // from here on belongs to the formula.
    const int before = list->VtxBuffer.Size;
    const float top = ImGui::GetCursorPosY();
    // The visible glyphs are x, 2, +, y and 0. Spaces add no vertices, hence five quads of four.
    math::show_formula(cap, 0xFF000000u);
    // The runs as one line at the plain size: five visible glyphs, a quad each.
    EXPECT_EQ(list->VtxBuffer.Size - before, 5 * 4);
    EXPECT_NEAR(ImGui::GetCursorPosY() - top, 20.0f + ImGui::GetStyle().ItemSpacing.y, kTol);
    EXPECT_TRUE(math::show_condition_math(fake::node(R"j(["i","x"])j"), 0xFF000000u));
    ImGui::End();
    ImGui::EndFrame();
}

// [picture] ----------------------------------------------------------------------

using Image = std::vector<std::array<float, 3>>;  // RGB in 0..1, row by row

// Bilinear sample of the RGBA atlas at (u, v).
std::array<float, 4> sample(const unsigned char* tex, int w, int h, float u, float v) {
    // Texel centres lie at half-integers, so half a texel is subtracted: u = 0.5 / w gives x = 0,
    // exactly texel 0 with full weight.
    const float x = u * static_cast<float>(w) - 0.5f, y = v * static_cast<float>(h) - 0.5f;
    // It has to be floor, not a plain cast. At u = 0, x is −0.5: floor gives −1 and a fraction of
    // 0.5, while truncation to 0 would give a negative weight.
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    std::array<float, 4> out{};
    for (int dy = 0; dy <= 1; ++dy) {
        for (int dx = 0; dx <= 1; ++dx) {
            // At the border both neighbours become the same edge texel, so nothing outside the
            // atlas is read and the weights still add up to 1.
            const int sx = std::clamp(x0 + dx, 0, w - 1), sy = std::clamp(y0 + dy, 0, h - 1);
            const float weight = (dx ? fx : 1.0f - fx) * (dy ? fy : 1.0f - fy);
            const unsigned char* p =
                tex + 4 * (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                           static_cast<std::size_t>(sx));
            for (int c = 0; c < 4; ++c) out[static_cast<std::size_t>(c)] += weight * p[c] / 255.0f;
        }
    }
    return out;
}

// Rasterises ImGui's draw data over a white image: textured, coloured
// triangles, alpha blended, within each command's clip rectangle.
Image rasterise(const ImDrawData& dd, int width, int height, const unsigned char* tex, int tw,
                int th) {
    Image img(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), {1, 1, 1});
    // Lists, commands and triangles are taken in ImGui's order, because alpha blending depends on
    // what is already beneath.
    for (int l = 0; l < dd.CmdListsCount; ++l) {
        const ImDrawList& list = *dd.CmdLists[l];
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            // The clip rectangle is widened to whole pixels and cut to the image. This also keeps
            // the pixel index further down in range.
            const int cx0 = std::max(0, static_cast<int>(cmd.ClipRect.x));
            const int cy0 = std::max(0, static_cast<int>(cmd.ClipRect.y));
            const int cx1 = std::min(width, static_cast<int>(std::ceil(cmd.ClipRect.z)));
            const int cy1 = std::min(height, static_cast<int>(std::ceil(cmd.ClipRect.w)));
            for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
                const ImDrawVert* v[3];
                // Indices count from the command's own vertex offset, so it is added before
                // looking into the list's shared vertex buffer.
                for (int k = 0; k < 3; ++k)
                    v[k] = &list.VtxBuffer[static_cast<int>(
                        cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + e) + k])];
                // Twice the signed area of the triangle. Its sign gives the winding, and its size
                // scales the edge values below into weights.
                float area = (v[1]->pos.x - v[0]->pos.x) * (v[2]->pos.y - v[0]->pos.y) -
                             (v[2]->pos.x - v[0]->pos.x) * (v[1]->pos.y - v[0]->pos.y);
                // A degenerate triangle covers nothing and would cause a division by zero below.
                if (area == 0.0f) continue;
                if (area < 0.0f) {  // one orientation, so a shared edge has one owner
                    std::swap(v[1], v[2]);
                    area = -area;
                }
                const float minx = std::min({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x});
                const float maxx = std::max({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x});
                const float miny = std::min({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y});
                const float maxy = std::max({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y});
                const int x0 = std::max(cx0, static_cast<int>(std::floor(minx)));
                const int x1 = std::min(cx1, static_cast<int>(std::ceil(maxx)));
                const int y0 = std::max(cy0, static_cast<int>(std::floor(miny)));
                const int y1 = std::min(cy1, static_cast<int>(std::ceil(maxy)));
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        // Coverage is decided at the pixel's centre, so a pixel is either fully in
                        // a triangle or not in it at all.
                        const float px = static_cast<float>(x) + 0.5f;
                        const float py = static_cast<float>(y) + 0.5f;
                        float w[3];
                        bool inside = true;
                        // w[k] is the weight of vertex k, measured from the opposite edge: 1 at
                        // the vertex, 0 on the edge. The loop stops at the first failure and
                        // leaves later weights unset, so they may be read only when inside is
                        // still true.
                        for (int k = 0; k < 3 && inside; ++k) {
                            const ImVec2 a = v[(k + 1) % 3]->pos, b = v[(k + 2) % 3]->pos;
                            const float dx = b.x - a.x, dy = b.y - a.y;
                            w[k] = (dx * (py - a.y) - dy * (px - a.x)) / area;
                            // A centre exactly on an edge counts only if the edge runs downwards,
                            // or level to the left. Two triangles sharing an edge run along it in
                            // opposite directions, so just one takes the pixel. Otherwise the
                            // diagonal of a half-transparent quad would be blended twice and show
                            // as a line.
                            inside = w[k] > 0.0f ||
                                     (w[k] == 0.0f && (dy > 0.0f || (dy == 0.0f && dx < 0.0f)));
                        }
                        if (!inside) continue;
                        float u = 0, t = 0;
                        std::array<float, 4> col{};
                        // Texture position and colour are mixed with the same weights. The packed
                        // colour has red in its lowest byte, so channel c sits at bit 8 × c, in
                        // the same order as the atlas samples.
                        for (int k = 0; k < 3; ++k) {
                            u += w[k] * v[k]->uv.x;
                            t += w[k] * v[k]->uv.y;
                            for (int c = 0; c < 4; ++c)
                                col[static_cast<std::size_t>(c)] +=
                                    w[k] * static_cast<float>((v[k]->col >> (8 * c)) & 0xFF) /
                                    255.0f;
                        }
                        const std::array<float, 4> s = sample(tex, tw, th, u, t);
                        const float alpha = col[3] * s[3];
                        auto& dst =
                            img[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                static_cast<std::size_t>(x)];
                        // Colour is not premultiplied, so it is scaled by alpha here. Black at
                        // alpha 0.25 over white gives 0 + 1 × 0.75 = 0.75, which is stored as byte
                        // 191.
                        for (std::size_t c = 0; c < 3; ++c)
                            dst[c] = col[c] * s[c] * alpha + dst[c] * (1.0f - alpha);
                    }
                }
            }
        }
    }
    return img;
}

// Rounds to the nearest byte instead of truncating, so 0.5 becomes 128. The result is three bytes
// per pixel with no row padding, the layout the PNG calls expect with a stride of width × 3.
std::vector<unsigned char> to_bytes(const Image& img) {
    std::vector<unsigned char> out;
    for (const auto& p : img)
        for (float c : p)
            out.push_back(
                static_cast<unsigned char>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)));
    return out;
}

std::filesystem::path reviewed_picture() {
    const std::filesystem::path here = "desktop/tests/data/formulas.png";
    // The second test covers a picture that does not exist yet: when run from the top of the
    // source tree, the path is still the right place to write it. From any other directory the
    // path is derived from this source file.
    if (std::filesystem::exists(here) || std::filesystem::exists("desktop/tests")) return here;
    return std::filesystem::path(__FILE__).parent_path() / "data" / "formulas.png";
}

TEST_F(ImGuiFrame, ThreeFormulasMatchTheReviewedPicture) {
    const data::ModelDescription& d = data::model_description(0);
    const char* keys[] = {"laplace_transform", "characteristic_roots", "logistic_inflection"};
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(kWidth, kHeight));
    // Without decoration or background the window leaves no marks of its own, so whatever is not
    // white comes from the formulas.
    ImGui::Begin("formulas", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
    for (const char* key : keys) {
        auto it = d.caps.find(key);
        ASSERT_NE(it, d.caps.end()) << key;
        math::show_formula(it->second, IM_COL32(28, 32, 40, 255));
        ImGui::Dummy(ImVec2(0, 6));
    }
    ImGui::End();
    // Render closes the frame and fills the draw data, which stays valid only until the next
    // NewFrame. It is therefore rasterised straight away.
    ImGui::Render();
    const std::vector<unsigned char> got = to_bytes(
        rasterise(*ImGui::GetDrawData(), kWidth, kHeight, texture_, tex_width_, tex_height_));

    const std::filesystem::path path = reviewed_picture();
    // Being set is enough, whatever the value. The test then ends as skipped, since comparing the
    // picture with itself would prove nothing.
    if (std::getenv("VN_WRITE_PICTURES") != nullptr) {
        std::filesystem::create_directories(path.parent_path());
        ASSERT_NE(stbi_write_png(path.c_str(), kWidth, kHeight, 3, got.data(), kWidth * 3), 0);
        GTEST_SKIP() << "wrote " << path;
    }
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three channels whatever the file holds, so both buffers have the
    // same layout. The size checks below must pass before the loop, which indexes this buffer by
    // the length of the new one.
    unsigned char* want = stbi_load(path.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(want, nullptr) << "no reviewed picture at " << path;
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    // Text edges may differ by a shade; a moved or missing glyph differs by
    // much more over many pixels.
    std::size_t differing = 0, inked = 0;
    // A pixel is judged by its worst channel and counts as differing once, however many channels
    // are off.
    for (std::size_t i = 0; i < got.size(); i += 3) {
        int most = 0;
        for (std::size_t c = 0; c < 3; ++c)
            most = std::max(most, std::abs(got[i + c] - want[i + c]));
        if (most > 64) ++differing;
        // Ink is counted in the reviewed picture by its red channel alone, which is enough for
        // dark text on white.
        if (want[i] < 128) ++inked;
    }
    stbi_image_free(want);
    EXPECT_GT(inked, 2000u);  // the picture is not blank
    // One pixel in 400 may differ: 380 × 270 = 102600 pixels, so up to 256 are accepted.
    EXPECT_LE(differing, got.size() / 3 / 400) << "differing pixels: " << differing;
    // EXPECT_LE does not end the test, so the new picture can still be saved and its path reported
    // for comparison by eye.
    if (differing > got.size() / 3 / 400) {
        const std::filesystem::path out =
            std::filesystem::temp_directory_path() / "velnor-formulas.png";
        stbi_write_png(out.c_str(), kWidth, kHeight, 3, got.data(), kWidth * 3);
        ADD_FAILURE() << "the picture drawn now is at " << out;
    }
}

}  // namespace VN_FILE_ID
}  // namespace
