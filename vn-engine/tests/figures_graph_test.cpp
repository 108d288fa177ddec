// The graph figure and the points-and-vectors figure on the synthetic
// network, point-set and vector procedures, and on facts made up here.
#include "figures/figures_graph.h"

#include <gtest/gtest.h>

#include "figures_test_util.h"

namespace {
namespace VN_FILE_ID {

// Takes the value as JSON text, so a test can write a list or a string the way an answer would
// hold it. The check is an EXPECT because ASSERT needs a void function; on bad JSON it prints the
// text that failed.
figures::AnswerOutput out(std::string name, std::string_view value, std::string unit = "") {
    auto v = json::parse(value);
    EXPECT_TRUE(v.ok()) << value;
    return {std::move(name), std::move(unit), "", v.value()};
}

TEST(Graph, FromAnEdgesInput) {
    figtest::SynthModel m;
    // The start "B" names a node of the network, and that is what earns B its ring.
    auto facts = m.facts("net", R"({"roads":"A-B 4, B-C 2, C-A 1","start":"B"})");
    auto f = figures::graph_figure(*facts);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The network of roads (3 nodes, 3 edges)");
    EXPECT_EQ(f->caption,
              "The 3 edges as given (weights written on them), drawn with the nodes on a circle. "
              "Filled: nodes named by the answer (C). Ringed: nodes named in the inputs (B). "
              "Under each node: its dist.");
    // A at the top, B and C clockwise; C filled, the others grey; B ringed.
    EXPECT_NE(f->body.find("<circle class=\"vnp-d4\" cx=\"300.0\" cy=\"56.0\" r=\"13\"/>"),
              std::string::npos);
    // The ring shares B's centre but has radius 18 against the node's 13, so it stands clear of
    // the disc. B lies 118 right of A and 163.5 below it, a third of the way round.
    EXPECT_NE(f->body.find("<circle class=\"vnp-k\" cx=\"418.0\" cy=\"219.5\" r=\"18.0\"/>"),
              std::string::npos);
    // The closing quote is part of the pattern, so the class vnp-d4 of the grey nodes is not
    // counted.
    EXPECT_EQ(figtest::count(f->body, "class=\"vnp-d\""), 1u);
    // 2.5 is none of the weights 4, 2 and 1, so the match cannot come from a text on an edge.
    EXPECT_NE(f->body.find(">2.5</text>"), std::string::npos);
    EXPECT_BODY_XML(f->body);
}

TEST(Graph, FromTheAnswerAndItsLimits) {
    figures::AnswerFacts facts;
    // With no inputs at all, the edges come from an output whose rows are pairs. Pairs carry no
    // weight and nothing else names a node, so the caption loses the weights, the fill, the ring
    // and the values.
    facts.outputs = {out("mst_edges", R"([["A","B"],["B","C"]])")};
    auto f = figures::graph_figure(facts);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The computed mst_edges as a graph");
    EXPECT_EQ(f->caption, "The 2 edges as given, drawn with the nodes on a circle.");

    // A row with one name is no edge, and the figure is refused.
    facts.outputs = {out("edges", R"([["A"]])")};
    EXPECT_FALSE(figures::graph_figure(facts));
    // A star: n0 to n32 each joined to hub, which makes 33 edges and 33 + 1 nodes.
    std::string many = "[";
    for (int i = 0; i < 33; ++i)
        many += (i ? "," : "") + std::string("[\"n") + std::to_string(i) + "\",\"hub\"]";
    facts.outputs = {out("edges", many + "]")};
    EXPECT_FALSE(figures::graph_figure(facts));  // 34 nodes

    // Numbers naming every node are names, not values, and fill nothing.
    facts.outputs = {out("edges", R"([[0,1],[1,2],[2,3]])"), out("order", "[0,1,2,3]"),
                     out("alpha_node", "\"Alpha\"")};
    // "Alpha" is not a node here either, so neither extra output may mark anything.
    auto g = figures::graph_figure(facts);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->caption.find("Filled"), std::string::npos);
    EXPECT_EQ(g->caption.find("Under each node"), std::string::npos);
}

TEST(Graph, PieceSplitter) {
    // Commas, semicolons and blanks all separate, and runs of them leave no empty pieces.
    EXPECT_EQ(figures::list_pieces(" A, B;C  D ,,"),
              (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_TRUE(figures::list_pieces(" , ").empty());
}

TEST(Points, LabelledPointsWithSquaresAndALine) {
    figtest::SynthModel m;
    auto facts =
        m.facts("plane", R"({"X":"[[0,0],[1,0],[0,1],[1,1],[2,2],[3,3]]","w":"1, -1","b":"0.5"})");
    // labels and centroids are not in the request; they come from the model's answer.
    auto f = figures::points_figure(*facts);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The points of X in the plane");
    // With w = (1, -1) and b = 0.5 the line is second = first + 0.5, so it passes through (0,
    // 0.5).
    EXPECT_EQ(f->caption,
              "The 6 rows of X as points (first column across, second up), coloured by labels. "
              "Squares: centroids (2 points). Line: where w.x + b = 0.");
    // Three labels with two points each account for all 6 rows. The " cx" in the pattern ties the
    // count to placed circles.
    EXPECT_EQ(figtest::count(f->body, "class=\"vnp-d\" cx"), 2u);
    EXPECT_EQ(figtest::count(f->body, "class=\"vnp-d2\" cx"), 2u);
    EXPECT_EQ(figtest::count(f->body, "class=\"vnp-d3\" cx"), 2u);
    EXPECT_NE(f->body.find(">labels c</text>"), std::string::npos);
    EXPECT_EQ(figtest::count(f->body, "<rect class=\"vnp-k\""), 2u);
    EXPECT_EQ(figtest::count(f->body, "stroke-dasharray=\"6 4\""), 1u);
    EXPECT_EQ(f->body.find("class=\"vnp-m\""), std::string::npos);  // w is the line, no star
    EXPECT_BODY_XML(f->body);

    // Two rows are no point set: the vectors form is tried (and w alone is
    // no answer vector).
    auto two = m.facts("plane", R"({"X":"[[0,0],[1,0]]","w":"1, -1","b":"0.5"})");
    EXPECT_FALSE(figures::points_figure(*two));
}

TEST(Points, VectorsFromTheOrigin) {
    figtest::SynthModel m;
    // q = (1.5, 2) is the answer's vector, half of p; without one there would be no figure.
    auto facts = m.facts("vec", R"({"p":"3, 4","F":"1, 1"})");
    auto f = figures::points_figure(*facts);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The vectors in the plane");
    // F (newtons) is dropped; z = (0, 0) is not drawn.
    EXPECT_EQ(f->caption,
              "Each vector drawn from the origin: p = (3, 4), q = (1.5, 2) (answers drawn "
              "bold). Zero (not drawn): z.");
    EXPECT_NE(f->body.find("<line class=\"vnp-c4\""), std::string::npos);
    EXPECT_NE(f->body.find("<line class=\"vnp-c2\""), std::string::npos);
    EXPECT_BODY_XML(f->body);
}

TEST(Points, NothingBesideEdgesOrWithoutAnAnswerVector) {
    figures::AnswerFacts facts;
    // q alone serves both refusals below: first beside an input of type Edges, then with that
    // input's description removed.
    facts.outputs = {out("q", "[1, 2]")};
    figures::InputInfo edges;
    edges.symbol = "roads";
    edges.type = pack::InputType::Edges;
    facts.inputs = {edges};
    facts.request_inputs = {{"roads", engine::InputValue::str("A-B")}};
    EXPECT_FALSE(figures::points_figure(facts));
    facts.inputs.clear();
    EXPECT_FALSE(figures::points_figure(facts));  // one vector only
}

TEST(Points, JsonMatrix) {
    // A matrix needs at least one row, rows of equal length and finite numbers. 1e400 is valid
    // JSON but lies above the largest double, about 1.8e308.
    EXPECT_TRUE(figures::json_matrix(json::parse("[[1,2],[3,4]]").value()));
    EXPECT_FALSE(figures::json_matrix(json::parse("[[1,2],[3]]").value()));
    EXPECT_FALSE(figures::json_matrix(json::parse("[]").value()));
    EXPECT_FALSE(figures::json_matrix(json::parse("[[1,\"a\"]]").value()));
    EXPECT_FALSE(figures::json_matrix(json::parse("[[1e400]]").value()));
}

}  // namespace VN_FILE_ID
}  // namespace
