// The truth-table figure on the synthetic logic procedures (an assignment
// counted, two formulas tested for satisfiability) and the drawing of tables
// and Karnaugh maps.
#include "figures/figures_truth.h"

#include <gtest/gtest.h>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

using figures::TruthColumn;

TEST(TruthFigure, AssignmentForm) {
    figtest::SynthModel m;
    auto facts = m.facts("assign", R"({"a":"p=1, q=0"})");
    figures::FigureBudget budget = m.budget("assign");
    int before = m.calls;
    auto f = figures::truth_table_figure(*facts, budget);
    ASSERT_TRUE(f);
    EXPECT_EQ(m.calls - before, 3);  // rows 0, 1 and 3; row 2 is the user's
    EXPECT_EQ(f->title, "Truth table: count for every value of p, q");
    EXPECT_EQ(f->caption,
              "True values for each of the 4 assignments of 0 and 1 to p, q, each computed with "
              "that assignment as a and your other inputs as entered; 3 of 4 give a nonzero "
              "value. Ringed row: your a (p=1, q=0) gives count = 1.");
    // Rows 0 to 3 count 0, 1, 1, 2 true values; the ring spans row 2.
    EXPECT_EQ(figtest::count(f->body, "class=\"vnp-b4\""), 1u);
    EXPECT_EQ(figtest::count(f->body, "class=\"vnp-b\""), 3u);
    EXPECT_NE(f->body.find("<rect class=\"vnp-k\" x=\"150.0\" y=\"196.0\" width=\"220.0\" "
                           "height=\"24.0\"/>"),
              std::string::npos);
    EXPECT_BODY_XML(f->body);
}

TEST(TruthFigure, RewritesValuesAsTyped) {
    // Five variables in three notations: a Karnaugh map, and rows written in
    // the user's own forms.
    figtest::SynthModel m;
    auto facts = m.facts("assign", R"({"a":"a=1, b=True, c=F, d=false, e=t"})");
    figures::FigureBudget budget = m.budget("assign");
    auto f = figures::truth_table_figure(*facts, budget);
    ASSERT_TRUE(f);
    EXPECT_NE(f->caption.find(" (cells ordered as a Karnaugh map)"), std::string::npos);
    EXPECT_NE(f->caption.find("Ringed cell: your a (a=1, b=True, c=F, d=false, e=t) gives "
                              "count = 3."),
              std::string::npos);
    EXPECT_NE(f->caption.find("; 31 of 32 give a nonzero value."), std::string::npos);

    // Too small a budget: no figure.
    figures::FigureBudget small = m.budget("assign", 30);
    EXPECT_FALSE(figures::truth_table_figure(*facts, small));
}

TEST(TruthFigure, FormulaForm) {
    figtest::SynthModel m;
    auto facts = m.facts("formula", R"({"f":"p and not q","g":"q or r"})");
    figures::FigureBudget budget = m.budget("formula");
    auto f = figures::truth_table_figure(*facts, budget);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "Truth table of f and g over p, q, r");
    // f and g both matter; f and g together hold only for p = 1, q = 0, r = 1.
    EXPECT_EQ(f->caption,
              "Every assignment of true (1) and false (0) to p, q, r (8 rows), each computed with "
              "the variables of f and g replaced by those values. Columns f, g: each formula's "
              "value in that row; column sat (is satisfiable): the answer for that row's values "
              "alone; 1 of 8 rows give true. Ringed: m (p = 1, q = 0, r = 0).");
    EXPECT_BODY_XML(f->body);

    // One formula that matters: its own column and no answer column.
    auto one = m.facts("formula", R"({"f":"p or q","g":"true"})");
    figures::FigureBudget b1 = m.budget("formula");
    auto g = figures::truth_table_figure(*one, b1);
    ASSERT_TRUE(g);
    EXPECT_NE(g->caption.find("Column f: the formula's value in that row; 3 of 4 rows make it "
                              "true."),
              std::string::npos);
    // Words that are neither: no figure.
    auto none = m.facts("formula", R"({"f":"hello","g":"true"})");
    figures::FigureBudget b2 = m.budget("formula");
    EXPECT_FALSE(figures::truth_table_figure(*none, b2));
}

TEST(TruthDrawing, TableSizes) {
    std::vector<TruthColumn> col = {{"y", {0.0, 1.0, std::nullopt, 2.5}}};
    std::string body = figures::draw_truth_table({"p", "q"}, col, false, 0, "");
    // R = 4, C = 3: h = 24, w = 72, y0 = 124, x0 = 152, font 14.
    EXPECT_NE(body.find("<text class=\"vnp-bt\" x=\"188.0\" y=\"141.3\" text-anchor=\"middle\" "
                        "font-size=\"14\">p</text>"),
              std::string::npos);
    EXPECT_NE(body.find("<line class=\"vnp-g\" x1=\"296.0\" y1=\"124.0\" x2=\"296.0\" "
                        "y2=\"244.0\"/>"),
              std::string::npos);
    EXPECT_NE(body.find(">-</text>"), std::string::npos);
    EXPECT_NE(body.find(">2.5</text>"), std::string::npos);
    EXPECT_BODY_XML(body);

    std::vector<TruthColumn> three(
        3, TruthColumn{"a long header name", std::vector<std::optional<double>>(16, 1.0)});
    std::string big = figures::draw_truth_table({"a", "b", "c", "d"}, three, false, 0, "");
    EXPECT_NE(big.find("font-size=\"13\""), std::string::npos);   // 0.72 x 300 / 17 = 12.7
    EXPECT_NE(big.find(">a long...</text>"), std::string::npos);  // 62.86 / 6.8: 9 characters
}

TEST(TruthDrawing, KarnaughMapInGrayOrder) {
    std::vector<std::optional<double>> values(32);
    for (std::size_t i = 0; i < 32; ++i) values[i] = static_cast<double>(i);
    values[7].reset();
    std::string body =
        figures::draw_karnaugh_map({"a", "b", "c", "d", "e"}, values, true, 5, "Map");
    // Column headers in Gray order: column 2 is 011, column 3 is 010.
    EXPECT_NE(body.find(">011</text><text class=\"vnp-lt\" x=\"286.2\" y=\"68.0\" "
                        "text-anchor=\"middle\">010</text>"),
              std::string::npos);
    // Map row 0, column 2 holds index 3; column 3 index 2 (s = 47.5, x0 = 120).
    EXPECT_NE(body.find("x=\"215.0\" y=\"74.0\" width=\"45.5\" height=\"45.5\"/><text "
                        "class=\"vnp-bt\" x=\"237.8\" y=\"102.7\" text-anchor=\"middle\" "
                        "font-size=\"14\">3</text>"),
              std::string::npos);
    // A missing value is an empty framed cell; the ring is 2 pixels outside.
    EXPECT_EQ(figtest::count(body, "class=\"vnp-f\""), 1u);
    EXPECT_EQ(figtest::count(body, "class=\"vnp-k\""), 1u);
    EXPECT_EQ(figures::bit_text(3, 3), "011");
    EXPECT_EQ(figures::bit_text(5, 0), "");
    EXPECT_BODY_XML(body);
}

}  // namespace VN_FILE_ID
}  // namespace
