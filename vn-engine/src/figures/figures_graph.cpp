// The graph figure and the points-and-vectors figure.
//
// Sections:
//   [SECTION] Graph
//   [SECTION] Points and vectors
#include "figures/figures_graph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "base/num.h"
#include "base/utf8.h"
#include "capability/coerce.h"
#include "figures/figkit.h"
#include "figures/figkit_plot.h"
#include "figures/figures_lines.h"

namespace figures {
namespace {

using figkit::f1;

// Upper limit for a drawn graph. The same number bounds how many entries graph_edges reads from
// one answer list, while graph_figure tests the total.
constexpr std::size_t kMaxEdges = 60;
constexpr std::size_t kMaxNodes = 32;
constexpr std::size_t kMaxNodeList = 64;
// Above this many edges no weights are written, because their labels would crowd the lines.
constexpr std::size_t kWeightedEdges = 30;
constexpr std::size_t kMaxPoints = 400;
// Applies to matrices from the inputs only. Matrices of the answer pass through json_matrix, which
// has its own limit of 40 rows.
constexpr std::size_t kMaxInputSquares = 20;
constexpr std::size_t kSquaresDrawn = 40;
constexpr std::size_t kMaxVectors = 5;

struct Edge {
    std::string from;
    std::string to;
    // Set only for edges read from an input; edges read from the answer carry no weight.
    std::optional<double> weight;
};

std::string fs(double x, unsigned digits) {
    // Four digits go through number_text, so such numbers look the same here as in the summary
    // line. Other digit counts use the general rounding.
    return digits == 4 ? figkit::number_text(x) : num::format_significant(x, digits);
}

bool is_listed(const std::vector<std::string>& list, std::string_view s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

std::optional<coerce::CoercedInput> coerced_at(const InputInfo* info,
                                               const engine::InputValue& value) {
    // An undeclared input, a formula's symbol without a spec and a value that does not coerce all
    // give none, so callers need a single test for "not usable".
    if (info == nullptr || !info->spec) return std::nullopt;
    auto c = coerce::coerce_input(*info->spec, value);
    if (!c.ok()) return std::nullopt;
    return std::move(c).value();
}

// The payloads of a coerced_at input (pointers into it: keep the input alive).
const std::vector<std::vector<double>>* as_matrix(const std::optional<coerce::CoercedInput>& c) {
    if (!c || coerce::input_tag(*c) != coerce::InputTag::Matrix) return nullptr;
    return &std::get<std::vector<std::vector<double>>>(*c);
}

const std::vector<double>* as_vector(const std::optional<coerce::CoercedInput>& c) {
    if (!c || coerce::input_tag(*c) != coerce::InputTag::Vector) return nullptr;
    return &std::get<std::vector<double>>(*c);
}

// A node name read as a row number: digits with one optional leading "+".
std::optional<std::uint64_t> row_number(std::string_view name) {
    // The sign is removed by hand because from_chars does not accept a leading "+". The digit test
    // then refuses "-1", "1.5" and "++2", and from_chars itself reports a number too large for 64
    // bits. So "+07" reads as 7.
    if (!name.empty() && name.front() == '+') name.remove_prefix(1);
    if (name.empty()) return std::nullopt;
    for (char c : name)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
    return n;
}

// The text of a JSON item naming a node: a string's own text, an integer in
// decimal; none otherwise.
std::optional<std::string> item_text(const json::Value& v) {
    if (v.is_string()) return v.as_string();
    if (std::optional<std::int64_t> i = v.to_i64()) return std::to_string(*i);
    return std::nullopt;
}

// [SECTION] Graph ------------------------------------------------------------------------

struct GraphSource {
    std::vector<Edge> edges;
    // The input or output the edges came from. graph_figure leaves out the input of this name when
    // it looks for ringed nodes, and the title uses it.
    std::string name;
    bool from_input = false;
};

// Edges from the first edges input that coerces; then, when it gives none,
// from the answer's edge lists. None when an answer edge is malformed.
std::optional<GraphSource> graph_edges(const AnswerFacts& facts) {
    GraphSource src;
    for (const engine::NamedInput& in : facts.request_inputs) {
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        // The declared type is checked before coercing, so a text that merely looks like an edge
        // list is not taken for one.
        if (info == nullptr || info->type != pack::InputType::Edges) continue;
        std::optional<coerce::CoercedInput> c = coerced_at(info, in.value);
        if (!c || coerce::input_tag(*c) != coerce::InputTag::Edges) continue;
        src.name = in.name;
        src.from_input = true;
        for (const coerce::Edge& e : std::get<std::vector<coerce::Edge>>(*c))
            src.edges.push_back({e.from, e.to, e.weight});
        // An edges input that coerces to an empty list ends the search through the inputs; the
        // edges are then looked for in the answer, not in a further input.
        if (!src.edges.empty()) return src;
        break;
    }
    for (const AnswerOutput& o : facts.outputs) {
        if (o.name.find("edge") == std::string::npos || !o.value.is_array()) continue;
        const auto& items = o.value.items();
        for (std::size_t i = 0; i < std::min(items.size(), kMaxEdges); ++i) {
            const json::Value& e = items[i];
            // One entry that is not a list of at least two items gives up the whole figure, since
            // a graph with an edge left out would misstate the answer.
            if (!e.is_array() || e.items().size() < 2) return std::nullopt;
            auto text = [](const json::Value& v) {
                // A node that is not a string is named by its JSON text, so the edge [1, 2] joins
                // nodes "1" and "2", the same form item_text gives for whole numbers.
                return v.is_string() ? v.as_string() : json::write(v);
            };
            src.edges.push_back({text(e.items()[0]), text(e.items()[1]), std::nullopt});
        }
        src.name = o.name;
        src.from_input = false;
    }
    return src;
}

// The coordinates of the nodes from the last matrix input that gives every
// node a row; none when no input does.
std::optional<std::vector<std::pair<double, double>>> node_coordinates(
    const AnswerFacts& facts, const std::vector<std::string>& nodes) {
    std::optional<std::vector<std::pair<double, double>>> out;
    for (const engine::NamedInput& in : facts.request_inputs) {
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        if (info == nullptr || info->type != pack::InputType::Matrix) continue;
        std::optional<coerce::CoercedInput> c = coerced_at(info, in.value);
        const auto* m = as_matrix(c);
        // Only the first row's width is tested here, which is why the loop below checks the length
        // of a row again before reading it.
        if (m == nullptr || m->empty() || m->front().size() != 2) continue;
        std::vector<std::pair<double, double>> at;
        for (const std::string& node : nodes) {
            std::optional<std::uint64_t> k = row_number(node);
            // Node names serve as row numbers counted from 0: node "0" takes the first row. With
            // three rows a node "3" has none, the loop stops early, and the size test after it
            // rejects this matrix.
            if (!k || *k >= m->size() || (*m)[*k].size() < 2) break;
            at.push_back({(*m)[*k][0], (*m)[*k][1]});
        }
        // A later matrix that covers all nodes replaces an earlier one; one that fails leaves the
        // earlier result in place.
        if (at.size() == nodes.size()) out = std::move(at);
    }
    return out;
}

}  // namespace

std::vector<std::string> list_pieces(std::string_view text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final piece is closed too. In "a,
    // b;c" the empty piece between the comma and the space is dropped, leaving "a", "b" and "c".
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ',' && text[i] != ';' && text[i] != ' ') continue;
        std::string_view piece = utf8::trim_white_space(text.substr(start, i - start));
        if (!piece.empty()) out.emplace_back(piece);
        start = i + 1;
    }
    return out;
}

// Nodes are numbered by their first appearance in the edges, and the positions, the values under
// the nodes and the drawing loop all share that index. The work runs from the edges to the nodes,
// then to the marks taken from the answer and the inputs, then to positions, and only then to the
// markup.
std::optional<BuiltFigure> graph_figure(const AnswerFacts& facts) {
    std::optional<GraphSource> src = graph_edges(facts);
    if (!src || src->edges.empty() || src->edges.size() > kMaxEdges) return std::nullopt;
    const std::vector<Edge>& edges = src->edges;
    std::vector<std::string> nodes;
    for (const Edge& e : edges) {
        if (!is_listed(nodes, e.from)) nodes.push_back(e.from);
        if (!is_listed(nodes, e.to)) nodes.push_back(e.to);
    }
    if (nodes.size() > kMaxNodes) return std::nullopt;
    std::optional<std::vector<std::pair<double, double>>> coords = node_coordinates(facts, nodes);

    // Filled nodes and per-node values, from the answer.
    std::vector<std::string> filled;
    std::optional<std::pair<std::string, std::vector<std::string>>> values;
    for (const AnswerOutput& o : facts.outputs) {
        const json::Value& v = o.value;
        if (v.is_array() && !v.items().empty() && v.items().size() <= kMaxNodeList) {
            std::vector<std::optional<std::string>> texts;
            // Each answer list is sorted into one of two uses. With nodes "0", "1" and "2", the
            // list [0.5, 1.2, 3] holds a value for each node, while [0, 2] names nodes to fill.
            // [2, 0, 1] could be either and is used for neither.
            bool all_numbers = true;
            for (const json::Value& item : v.items()) {
                texts.push_back(item_text(item));
                if (!finite_number(item)) all_numbers = false;
            }
            bool all_nodes = std::all_of(texts.begin(), texts.end(), [&](const auto& t) {
                return t.has_value() && is_listed(nodes, *t);
            });
            // One number per node is required because entry i is written under node i. Only the
            // first such list is kept, and a list made up wholly of node names is not read as
            // values.
            if (texts.size() == nodes.size() && all_numbers && !values && !all_nodes) {
                std::vector<std::string> shown;
                for (const json::Value& item : v.items())
                    shown.push_back(fs(*finite_number(item), 3));
                values = std::pair{o.name, std::move(shown)};
                continue;
            }
            // Filling needs fewer entries than there are nodes, since a list naming them all would
            // mark none of them out.
            if (all_nodes && texts.size() < nodes.size()) {
                for (const auto& t : texts)
                    if (!is_listed(filled, *t)) filled.push_back(*t);
            }
            continue;
        }
        std::optional<std::string> t;
        if (v.is_string()) {
            t = v.as_string();
        } else if (std::optional<std::int64_t> i = v.to_i64()) {
            t = std::to_string(*i);
        }
        if (!t || !is_listed(nodes, *t)) continue;
        // A single value can equal a node name by chance, a count of 3 beside a node "3" for
        // instance, so the output's name must also contain one of these words.
        for (std::string_view word : {"best", "most", "node", "nearest", "farthest"}) {
            if (o.name.find(word) != std::string::npos) {
                filled.push_back(*t);
                break;
            }
        }
    }

    // Ringed nodes, from the other inputs.
    std::vector<std::string> ringed;
    for (const engine::NamedInput& in : facts.request_inputs) {
        // The edges input names the nodes by its nature, so it says nothing about which ones are
        // special.
        if (in.name == src->name) continue;
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        if (info == nullptr) continue;
        std::string text = figkit::value_text(in.value).value_or("");
        std::vector<std::string> pieces;
        if (info->type == pack::InputType::Text || info->type == pack::InputType::Integer ||
            info->type == pack::InputType::Vector) {
            pieces = list_pieces(text);
            if (pieces.empty()) continue;
        } else if (info->type == pack::InputType::Number) {
            // A number is kept as one trimmed piece instead of being split at separators, so a
            // text such as "3 m" does not match a node "3".
            pieces.emplace_back(utf8::trim_white_space(text));
        } else {
            continue;
        }
        // As with filling, an input with as many names as there are nodes would single out
        // nothing.
        if (pieces.size() >= nodes.size()) continue;
        // A single piece that is not a node rejects the whole input: with nodes A, B and C, "A, C"
        // rings two nodes and "A, X" rings none.
        if (!std::all_of(pieces.begin(), pieces.end(),
                         [&](const std::string& p) { return is_listed(nodes, p); }))
            continue;
        for (const std::string& p : pieces)
            if (!is_listed(ringed, p)) ringed.push_back(p);
    }

    // Positions.
    std::size_t n = nodes.size();
    std::vector<std::pair<double, double>> at;
    if (coords) {
        std::vector<double> xs, ys;
        for (const auto& [x, y] : *coords) {
            xs.push_back(x);
            ys.push_back(y);
        }
        // The plot serves only to scale the given coordinates into the drawing area; no axes are
        // drawn for a graph.
        figkit::Plot plot = figkit::plot_for_data(xs, ys, "", "", "");
        for (const auto& [x, y] : *coords) at.push_back(figkit::plot_to_pixel(plot, x, y));
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            // The quarter turn back puts the first node at the top, and since y grows downwards in
            // SVG the others follow clockwise. With four nodes the places are (300, 56), (436.25,
            // 165), (300, 274) and (163.75, 165). The two radii differ, which makes the ring wider
            // than it is high.
            double t = static_cast<double>(i) * 2.0 * std::numbers::pi / static_cast<double>(n) -
                       std::numbers::pi / 2.0;
            at.push_back({300.0 + 136.25 * std::cos(t), 165.0 + 109.0 * std::sin(t)});
        }
    }
    // The search cannot fail, because both ends of each edge were put into `nodes` above; a name
    // from elsewhere could index past the end of `at`.
    auto position = [&](const std::string& name) {
        return at[static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), name) -
                                           nodes.begin())];
    };

    // Used for the caption only. The drawing loop tests the same edge limit itself, so the two
    // conditions must be changed together or the caption will not match the picture.
    bool weights_shown =
        edges.size() <= kWeightedEdges &&
        std::any_of(edges.begin(), edges.end(), [](const Edge& e) { return e.weight.has_value(); });
    BuiltFigure fig;
    std::string& body = fig.body;
    figkit::title_text(body, facts.summary);
    // Edges are written before the nodes because SVG paints in document order, so the circles and
    // names lie over the line ends.
    for (const Edge& e : edges) {
        auto [x1, y1] = position(e.from);
        auto [x2, y2] = position(e.to);
        body += "<line class=\"vnp-k\" x1=\"" + f1(x1) + "\" y1=\"" + f1(y1) + "\" x2=\"" + f1(x2) +
                "\" y2=\"" + f1(y2) + "\"/>";
        // The label sits at the middle of the edge, moved 4 right and 4 up to clear the line: an
        // edge from (100, 100) to (200, 140) gets its weight at (154, 116).
        if (edges.size() <= kWeightedEdges && e.weight) {
            body += "<text class=\"vnp-vt\" x=\"" + f1((x1 + x2) / 2.0 + 4.0) + "\" y=\"" +
                    f1((y1 + y2) / 2.0 - 4.0) + "\" text-anchor=\"middle\">" +
                    figkit::xml_escape(fs(*e.weight, 4)) + "</text>";
        }
    }
    // More than 16 nodes get smaller circles. The rings and the values below take their distance
    // from this radius.
    double r = n <= 16 ? 13.0 : 9.0;
    for (std::size_t i = 0; i < n; ++i) {
        auto [x, y] = at[i];
        // The ring is 5 larger than the node's circle, so a node can be ringed and filled at once
        // and both marks stay visible.
        if (is_listed(ringed, nodes[i]))
            body += "<circle class=\"vnp-k\" cx=\"" + f1(x) + "\" cy=\"" + f1(y) + "\" r=\"" +
                    f1(r + 5.0) + "\"/>";
        // The name is cut to four characters before it is escaped; the other way round, the cut
        // could split an entity such as "&amp;". The full names of marked nodes remain readable in
        // the caption.
        body += "<circle class=\"" + std::string(is_listed(filled, nodes[i]) ? "vnp-d" : "vnp-d4") +
                "\" cx=\"" + f1(x) + "\" cy=\"" + f1(y) + "\" r=\"" + figkit::plain(r) +
                "\"/><text class=\"vnp-bt vnp-hd\" x=\"" + f1(x) + "\" y=\"" + f1(y + 4.5) +
                "\" text-anchor=\"middle\">" + figkit::xml_escape(figkit::truncate(nodes[i], 4)) +
                "</text>";
        // Index i is valid because a list was accepted as values only when it had exactly one
        // entry per node.
        if (values)
            body += "<text class=\"vnp-vt\" x=\"" + f1(x) + "\" y=\"" + f1(y + r + 15.0) +
                    "\" text-anchor=\"middle\">" + figkit::xml_escape(values->second[i]) +
                    "</text>";
    }
    fig.title = src->from_input ? "The network of " + src->name + " (" + std::to_string(n) +
                                      " nodes, " + std::to_string(edges.size()) + " edges)"
                                : "The computed " + src->name + " as a graph";
    fig.caption = "The " + std::to_string(edges.size()) + " edges as given" +
                  (weights_shown ? " (weights written on them)" : "") + ", drawn " +
                  (coords ? "at the given coordinates" : "with the nodes on a circle") + ".";
    if (!filled.empty())
        fig.caption += " Filled: nodes named by the answer (" + figkit::join(filled, ", ") + ").";
    if (!ringed.empty())
        fig.caption += " Ringed: nodes named in the inputs (" + figkit::join(ringed, ", ") + ").";
    if (values) fig.caption += " Under each node: its " + values->first + ".";
    return fig;
}

// [SECTION] Points and vectors -----------------------------------------------------------

std::optional<std::vector<std::vector<double>>> json_matrix(const json::Value& v) {
    if (!v.is_array() || v.items().empty() || v.items().size() > 40) return std::nullopt;
    std::vector<std::vector<double>> rows;
    for (const json::Value& row : v.items()) {
        if (!row.is_array() || row.items().empty() || row.items().size() > 40) return std::nullopt;
        std::optional<std::vector<double>> xs = finite_number_list(row.items());
        // Rows must all be as wide as the first, so callers may judge the whole matrix by its
        // first row.
        if (!xs || (!rows.empty() && xs->size() != rows.front().size())) return std::nullopt;
        rows.push_back(std::move(*xs));
    }
    return rows;
}

std::vector<std::string> number_texts(const std::vector<double>& xs) {
    std::vector<std::string> out;
    for (double x : xs) out.push_back(fs(x, 4));
    return out;
}

bool unit_matches(const AnswerFacts& facts, std::string_view unit, const PlaneVector& v) {
    // A name that is not found leaves the unit empty, and that matches an empty `unit` like any
    // other vector without a unit.
    std::string own;
    if (v.answer) {
        if (const AnswerOutput* o = find_output(facts.outputs, v.name)) own = o->unit;
    } else if (const InputInfo* i = find_input_info(facts.inputs, v.name)) {
        own = i->unit;
    }
    return own == unit;
}

namespace {

struct PointSet {
    // The same shape holds the main points and each group of squares; the name goes into the title
    // or the caption.
    std::string name;
    std::vector<std::pair<double, double>> points;
};

std::string_view dot_class(std::size_t k) {
    // Only four classes are in use, so a fifth distinct label would look like the first.
    // points_form leaves out the legend in that case.
    return figkit::dot_class(static_cast<unsigned>(k % 4));
}

// Everything to be drawn is gathered before the plot is made, because the axis ranges must cover
// the points, the squares and the stars together. The drawing that follows converts data to pixels
// through that one plot.
std::optional<BuiltFigure> points_form(const AnswerFacts& facts, const PointSet& points,
                                       const std::vector<PlaneVector>& vectors) {
    std::size_t n = points.points.size();
    // Labels: an answer list as long as the points, else an input vector.
    std::optional<std::pair<std::string, std::vector<std::string>>> labels;
    for (const AnswerOutput& o : facts.outputs) {
        const json::Value& v = o.value;
        // A list is taken as labels purely by its length and by holding only numbers and strings.
        // The first match wins, and label i belongs to point i.
        if (!v.is_array() || v.items().size() != n) continue;
        if (!std::all_of(v.items().begin(), v.items().end(),
                         [](const json::Value& i) { return i.is_number() || i.is_string(); }))
            continue;
        std::vector<std::string> texts;
        for (const json::Value& i : v.items())
            texts.push_back(i.is_string() ? i.as_string() : fs(finite_number(i).value_or(0.0), 4));
        labels = std::pair{o.name, std::move(texts)};
        break;
    }
    // Input vectors are looked at only when the answer offers no labels, so a computed grouping
    // takes precedence over a given one.
    if (!labels) {
        for (const engine::NamedInput& in : facts.request_inputs) {
            std::optional<coerce::CoercedInput> c =
                coerced_at(find_input_info(facts.inputs, in.name), in.value);
            const auto* vec = as_vector(c);
            if (vec != nullptr && vec->size() == n) {
                labels = std::pair{in.name, number_texts(*vec)};
                break;
            }
        }
    }
    // Squares: two-column matrices of the answer, then of the other inputs.
    std::vector<PointSet> squares;
    for (const AnswerOutput& o : facts.outputs) {
        std::optional<std::vector<std::vector<double>>> m = json_matrix(o.value);
        // Only two-column matrices can be read as points of the plane; others are passed over
        // without affecting the figure.
        if (!m || m->front().size() != 2) continue;
        PointSet s{o.name, {}};
        for (const auto& row : *m) s.points.push_back({row[0], row[1]});
        squares.push_back(std::move(s));
    }
    for (const engine::NamedInput& in : facts.request_inputs) {
        // Without this test each point would also get a square around it.
        if (in.name == points.name) continue;
        std::optional<coerce::CoercedInput> c =
            coerced_at(find_input_info(facts.inputs, in.name), in.value);
        const auto* m = as_matrix(c);
        if (m == nullptr || m->empty() || m->front().size() != 2 || m->size() > kMaxInputSquares)
            continue;
        PointSet s{in.name, {}};
        for (const auto& row : *m)
            if (row.size() >= 2) s.points.push_back({row[0], row[1]});
        squares.push_back(std::move(s));
    }
    // The line w.x + b = 0 and the stars.
    const PlaneVector* w = nullptr;
    for (const PlaneVector& v : vectors) {
        // A two-entry vector named "w" is the normal of a line, not a position, so it is kept out
        // of the stars and of the axis ranges.
        if (v.name == "w") {
            w = &v;
            break;
        }
    }
    std::optional<double> b;
    if (w != nullptr) {
        for (const engine::NamedInput& in : facts.request_inputs) {
            if (in.name != "b") continue;
            if (std::optional<std::string> t = figkit::value_text(in.value))
                if (auto read = split_number_unit(*t)) b = read->first;
            break;
        }
    }
    std::vector<const PlaneVector*> stars;
    for (const PlaneVector& v : vectors)
        if (v.name != "w") stars.push_back(&v);

    // The line is not among the data for the ranges, so it may run beyond the plot; the clip
    // rectangle below cuts it at the frame.
    std::vector<double> xs, ys;
    auto add = [&](double x, double y) {
        xs.push_back(x);
        ys.push_back(y);
    };
    for (const auto& [x, y] : points.points) add(x, y);
    for (const PointSet& s : squares)
        for (const auto& [x, y] : s.points) add(x, y);
    for (const PlaneVector* v : stars) add(v->x, v->y);
    figkit::Plot plot = figkit::plot_for_data(xs, ys, "", "", "");
    auto px = [&](double x, double y) { return figkit::plot_to_pixel(plot, x, y); };

    BuiltFigure fig;
    std::string& body = fig.body;
    figkit::axes(body, &plot.x, &plot.y, "First column", "Second column", facts.summary);
    // The clip path and the group that refers to it must carry the same id text, or the clipping
    // has no effect.
    body +=
        "<clipPath id=\"CLIPID\"><rect x=\"96\" y=\"44\" width=\"408\" height=\"234\"/>"
        "</clipPath><g clip-path=\"url(#CLIPID)\">";
    if (w != nullptr && b) {
        double wx = w->x, wy = w->y;
        std::optional<std::pair<std::pair<double, double>, std::pair<double, double>>> ends;
        // With a second entry of practically zero the line is vertical and dividing by it would
        // fail, so x is solved instead: w = (2, 0) and b = -6 give x = 3.
        if (std::fabs(wy) <= 1e-300) {
            if (std::fabs(wx) > 1e-300) {
                double x = -*b / wx;
                ends = std::pair{px(x, plot.y.min), px(x, plot.y.max)};
            }
        } else {
            double x0 = plot.x.min, x1 = plot.x.max;
            // The line is followed from the left to the right end of the x axis by solving for y:
            // w = (1, 2) and b = -4 give y = 2 at x = 0 and y = 0 at x = 4.
            ends = std::pair{px(x0, -(wx * x0 + *b) / wy), px(x1, -(wx * x1 + *b) / wy)};
        }
        if (ends)
            body += "<line class=\"vnp-c4\" stroke-dasharray=\"6 4\" x1=\"" +
                    f1(ends->first.first) + "\" y1=\"" + f1(ends->first.second) + "\" x2=\"" +
                    f1(ends->second.first) + "\" y2=\"" + f1(ends->second.second) + "\"/>";
    }
    std::vector<std::string> distinct;
    for (std::size_t i = 0; i < n; ++i) {
        std::string_view cls = "vnp-d";
        if (labels) {
            const std::string& label = i < labels->second.size() ? labels->second[i] : "";
            // Colours go by the order in which labels first appear: for labels 1, 0, 1 the first
            // and third points get class 0 and the second gets class 1. The legend lists
            // `distinct` in the same order and so agrees with the dots.
            auto it = std::find(distinct.begin(), distinct.end(), label);
            if (it == distinct.end()) {
                distinct.push_back(label);
                // The iterator has to be taken anew, since push_back may have moved the vector's
                // storage.
                it = distinct.end() - 1;
            }
            cls = dot_class(static_cast<std::size_t>(it - distinct.begin()));
        }
        auto [x, y] = px(points.points[i].first, points.points[i].second);
        body += "<circle class=\"" + std::string(cls) + "\" cx=\"" + f1(x) + "\" cy=\"" + f1(y) +
                "\" r=\"5\"/>";
    }
    for (const PointSet& s : squares) {
        for (std::size_t i = 0; i < std::min(s.points.size(), kSquaresDrawn); ++i) {
            auto [x, y] = px(s.points[i].first, s.points[i].second);
            // A square of side 12 is placed by its corner, so 6 is taken off both coordinates to
            // centre it on its point.
            body += "<rect class=\"vnp-k\" x=\"" + f1(x - 6.0) + "\" y=\"" + f1(y - 6.0) +
                    "\" width=\"12\" height=\"12\"/>";
        }
    }
    for (const PlaneVector* v : stars) {
        auto [x, y] = px(v->x, v->y);
        // A five-pointed star in one stroke: from the top to the lower right, the upper left, the
        // upper right, the lower left and back.
        body += "<path class=\"vnp-m\" d=\"M" + f1(x) + "," + f1(y - 9.0) + " L" + f1(x + 8.0) +
                "," + f1(y + 6.0) + " L" + f1(x - 8.0) + "," + f1(y - 3.0) + " L" + f1(x + 8.0) +
                "," + f1(y - 3.0) + " L" + f1(x - 8.0) + "," + f1(y + 6.0) + " Z\"/>";
    }
    // The clipped group ends here, so the legend written next is not cut at the plot's frame.
    body += "</g>";
    // Past four distinct labels the classes repeat and an entry would no longer identify one
    // label, so no legend is drawn.
    if (labels && distinct.size() <= 4) {
        std::vector<LegendEntry> legend;
        for (std::size_t k = 0; k < distinct.size(); ++k)
            legend.push_back({labels->first + " " + distinct[k], std::string(dot_class(k))});
        draw_legend(body, legend);
    }
    fig.title = "The points of " + points.name + " in the plane";
    std::string& c = fig.caption;
    c = "The " + std::to_string(n) + " rows of " + points.name +
        " as points (first column across, second up)";
    if (labels) c += ", coloured by " + labels->first;
    c += ".";
    for (const PointSet& s : squares)
        c += " Squares: " + s.name + " (" + std::to_string(s.points.size()) + " points).";
    for (const PlaneVector* v : stars)
        c += " Star: " + v->name + " = (" + fs(v->x, 4) + ", " + fs(v->y, 4) + ").";
    if (w != nullptr && b) c += " Line: where w.x + b = 0.";
    return fig;
}

// Two-number lists of the answer are added behind the input vectors. The list is then narrowed to
// one unit, freed of zero vectors and checked, and the axes are fitted to what remains.
std::optional<BuiltFigure> vectors_form(const AnswerFacts& facts, std::vector<PlaneVector> list) {
    for (const AnswerOutput& o : facts.outputs) {
        std::optional<std::vector<double>> xs = number_list_value(o.value);
        if (xs && xs->size() == 2) list.push_back({o.name, (*xs)[0], (*xs)[1], true});
    }
    // The unit of the first answer vector decides which vectors stay, since lengths in different
    // units cannot share axes. Without an answer vector nothing is filtered, and the test further
    // down ends in none.
    auto first_answer =
        std::find_if(list.begin(), list.end(), [](const PlaneVector& v) { return v.answer; });
    if (first_answer != list.end()) {
        const AnswerOutput* o = find_output(facts.outputs, first_answer->name);
        std::string unit = o != nullptr ? o->unit : "";
        std::vector<PlaneVector> same;
        for (PlaneVector& v : list)
            if (unit_matches(facts, unit, v)) same.push_back(std::move(v));
        list = std::move(same);
    }
    std::vector<std::string> zeros;
    std::vector<PlaneVector> kept;
    for (PlaneVector& v : list) {
        // A zero vector would be a mere dot on the origin. It is taken out before the count below,
        // so it cannot help to reach the two vectors needed, but the caption still names it.
        if (v.x == 0.0 && v.y == 0.0) {
            zeros.push_back(v.name);
        } else {
            kept.push_back(std::move(v));
        }
    }
    bool any_answer =
        std::any_of(kept.begin(), kept.end(), [](const PlaneVector& v) { return v.answer; });
    if (kept.size() < 2 || !any_answer) return std::nullopt;
    if (kept.size() > kMaxVectors) kept.resize(kMaxVectors);

    // The origin is put among the data so that the axis ranges include the point where the arrows
    // start.
    std::vector<double> xs{0.0}, ys{0.0};
    for (const PlaneVector& v : kept) {
        xs.push_back(v.x);
        ys.push_back(v.y);
    }
    figkit::Plot plot = figkit::plot_for_data(xs, ys, "", "", "");
    BuiltFigure fig;
    std::string& body = fig.body;
    figkit::axes(body, &plot.x, &plot.y, "First entry", "Second entry", facts.summary);
    auto [ox, oy] = figkit::plot_to_pixel(plot, 0.0, 0.0);
    std::vector<std::string> listed;
    for (std::size_t k = 0; k < kept.size(); ++k) {
        const PlaneVector& v = kept[k];
        auto [px, py] = figkit::plot_to_pixel(plot, v.x, v.y);
        // Classes 0 to 2 are for answers and class 3 for inputs, so the two kinds never share a
        // class. The index counts inputs as well, so the first answer need not get class 0.
        unsigned cls = v.answer ? static_cast<unsigned>(k % 3) : 3U;
        std::string label = v.name + " (" + fs(v.x, 4) + ", " + fs(v.y, 4) + ")";
        // The label's width is estimated at 7.6 per character. Ten characters make 76: at px = 400
        // the label ends at 483 and goes to the right, while at px = 450 it would end at 533, past
        // 516, and goes to the left.
        double w = 7.6 * static_cast<double>(utf8::count(label));
        bool right = px + 7.0 + w <= 516.0;
        // On the left the text is anchored at its end, so its end must be at least w + 4 or the
        // beginning would pass the left border. The line below keeps the label from leaving at the
        // top in the same way.
        double lx = right ? px + 7.0 : std::max(px - 7.0, w + 4.0);
        double ly = std::max(py - 7.0, 16.0);
        body += "<line class=\"" + std::string(figkit::line_class(cls)) + "\" x1=\"" + f1(ox) +
                "\" y1=\"" + f1(oy) + "\" x2=\"" + f1(px) + "\" y2=\"" + f1(py) +
                "\"/><circle class=\"" + std::string(figkit::dot_class(cls)) + "\" cx=\"" + f1(px) +
                "\" cy=\"" + f1(py) + "\" r=\"4.5\"/><text class=\"vnp-bt\" x=\"" + f1(lx) +
                "\" y=\"" + f1(ly) + "\" text-anchor=\"" + (right ? "start" : "end") + "\">" +
                figkit::xml_escape(label) + "</text>";
        listed.push_back(v.name + " = (" + fs(v.x, 4) + ", " + fs(v.y, 4) + ")");
    }
    fig.title = "The vectors in the plane";
    fig.caption = "Each vector drawn from the origin: " + figkit::join(listed, ", ") +
                  " (answers drawn bold).";
    if (!zeros.empty()) fig.caption += " Zero (not drawn): " + figkit::join(zeros, ", ") + ".";
    return fig;
}

}  // namespace

// All inputs are read once to find the points and the plane vectors, and the result decides
// between the two forms. A matrix takes precedence: vectors found beside it become stars or the
// normal of the line.
std::optional<BuiltFigure> points_figure(const AnswerFacts& facts) {
    std::optional<PointSet> points;
    std::vector<PlaneVector> vectors;
    for (const engine::NamedInput& in : facts.request_inputs) {
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        std::optional<coerce::CoercedInput> c = coerced_at(info, in.value);
        if (const auto* m = as_matrix(c)) {
            // The first two-column matrix with 3 to 400 rows gives the points. Later matrices are
            // not lost, since points_form looks at them again as squares.
            if (!points && !m->empty() && m->front().size() == 2 && m->size() >= 3 &&
                m->size() <= kMaxPoints) {
                PointSet s{in.name, {}};
                for (const auto& row : *m)
                    if (row.size() >= 2) s.points.push_back({row[0], row[1]});
                points = std::move(s);
            }
        } else if (const auto* v = as_vector(c)) {
            if (v->size() == 2) vectors.push_back({in.name, (*v)[0], (*v)[1], false});
        }
    }
    for (const engine::NamedInput& in : facts.request_inputs) {
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        // The declared type alone is enough to decline, even if the edges did not coerce: a matrix
        // given beside edges holds node coordinates for graph_figure.
        if (info != nullptr && info->type == pack::InputType::Edges) return std::nullopt;
    }
    if (points) return points_form(facts, *points, vectors);
    return vectors_form(facts, std::move(vectors));
}

}  // namespace figures
