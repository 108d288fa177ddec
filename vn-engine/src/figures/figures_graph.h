// Figures of networks and of the plane, drawn from the request and the
// answer without solving again: the graph of an edge list (nodes on a circle
// or at given coordinates, weights on the edges, nodes the answer names
// filled, nodes the inputs name ringed, per-node values underneath), and the
// points of a two-column matrix (coloured by label, with squares, stars and a
// separating line) or the two-entry vectors of the inputs and the answer as
// arrows from the origin. Both use equal scale across and up.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "figures/figures_built.h"
#include "figures/figures_facts.h"

namespace figures {

// The network of the request's edges input or of the answer's edge lists
// (1 to 60 edges, at most 32 nodes); none otherwise.
std::optional<BuiltFigure> graph_figure(const AnswerFacts& facts);
// The pieces of a text split at ",", ";" and blanks, each trimmed, empty
// pieces left out.
std::vector<std::string> list_pieces(std::string_view text);

// The points of a two-column matrix input (3 to 400 rows), else the vectors
// of two entries drawn from the origin (at least two of one unit, one of them
// from the answer); none beside an edges input.
std::optional<BuiltFigure> points_figure(const AnswerFacts& facts);
// A JSON array of 1 to 40 rows, every row an array of finite numbers, all of
// one length from 1 to 40; none otherwise.
std::optional<std::vector<std::vector<double>>> json_matrix(const json::Value& v);
// Each number with 4 significant digits.
std::vector<std::string> number_texts(const std::vector<double>& xs);

// A vector of the plane: from the answer (drawn bold) or from the inputs.
struct PlaneVector {
    std::string name;
    double x = 0.0;
    double y = 0.0;
    bool answer = false;
};
// Whether the vector's unit (its output's for an answer vector, else its
// input's) equals the reference unit.
bool unit_matches(const AnswerFacts& facts, std::string_view unit, const PlaneVector& v);

}  // namespace figures
