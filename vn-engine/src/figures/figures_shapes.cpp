// Choice bars, complex roots, the matrix heat map, letter shifts and prefix
// figures.
#include "figures/figures_shapes.h"

#include <algorithm>
#include <cmath>

#include "base/num.h"
#include "base/text.h"
#include "base/utf8.h"
#include "figures/figkit.h"
#include "figures/figures_charts.h"
#include "figures/figures_graph.h"
#include "figures/figures_lines.h"
#include "figures/figures_text.h"
#include "figures/figures_values.h"

namespace figures {
namespace {

// Turns the facts of one answer into figures chosen by the shape of an input or output: choices,
// complex values, a matrix, letters or words. Each builder scans the facts for something it can
// draw and returns nothing when none fits or, in some, when the values hardly differ. Builders
// that take a budget make changed copies of the request inputs, solve them again and collect
// optional values, a missing one standing for a solve without a usable number. The user's own
// point is taken from the answer at hand where possible, which saves a solve. Drawing is left to
// the shared chart functions, while titles and captions are written here.
constexpr std::size_t kMostRoots = 4;
// The most entries of a list output drawn as points of the complex plane.
constexpr std::size_t kMostEntryPoints = 12;
// The solves left from which the root paths take their most samples (31).
constexpr std::uint64_t kLongestTrack = 104;
// Caps the bars drawn, not the text read: a text of 100 letters still gets a figure of its first
// 40, while one above kMostLetters gets none.
constexpr std::size_t kMostShifts = 40;
constexpr std::size_t kMostLetters = 400;
constexpr std::size_t kMostPrefixes = 40;
// Counts one side of the grid, so the solves grow with its square: 10 by 10 cells are at most 100
// solves.
constexpr std::size_t kMostPrefixGrid = 10;

// Whether the present values differ beyond a relative 1e-12; none with fewer
// than `least` present values.
bool values_differ(const std::vector<std::optional<double>>& values, std::size_t least) {
    std::vector<double> present;
    for (const std::optional<double>& v : values)
        if (v) present.push_back(*v);
    // With no present value the iterators below would point past the end, so `least` must be at
    // least 1; the callers pass 2 and 3.
    if (present.size() < least) return false;
    auto [lo, hi] = std::minmax_element(present.begin(), present.end());
    // The tolerance follows the larger magnitude: around 1000 it is 1e-9, so 1000 and
    // 1000.0000000001 count as equal. The strict comparison makes a list of zeros equal too, as 0
    // > 0 is false.
    return *hi - *lo > 1e-12 * std::max(std::fabs(*hi), std::fabs(*lo));
}

// The first k characters of a text.
std::string prefix(std::string_view text, std::size_t k) {
    // k counts characters while substr counts bytes, so the offset is converted first; cutting at
    // byte k could split a multi-byte character.
    return std::string(text.substr(0, utf8::byte_of_char(text, k)));
}

// The ASCII letters of a text, in order.
std::string letters_of(std::string_view text) {
    std::string out;
    // Spaces, digits and punctuation are dropped, so "Ab, c" gives "Abc" and the k-th letters of
    // two texts can be compared even when their spacing differs.
    for (char c : text)
        if (text::is_letter(c)) out += c;
    return out;
}

}  // namespace

// [SECTION] Choice bars ------------------------------------------------------------------

std::string choice_bar_chart(const std::vector<std::string>& groups,
                             const std::vector<std::optional<double>>& values,
                             std::optional<std::size_t> highlight, std::string_view x_label,
                             std::string_view y_label, std::string_view title) {
    std::vector<std::size_t> highlighted;
    if (highlight) highlighted.push_back(*highlight);
    return bar_chart(groups, {BarSeries{"", values}}, highlighted, x_label, y_label, title);
}

std::vector<std::string> choice_value_labels(const std::vector<std::string>& labels,
                                             const std::vector<std::optional<double>>& values) {
    std::vector<std::string> out;
    // Stops at the shorter list, so a label without a value slot is left out instead of reading
    // past the end.
    for (std::size_t i = 0; i < std::min(labels.size(), values.size()); ++i)
        out.push_back(labels[i] + ": " +
                      (values[i] ? figkit::number_text(*values[i]) : "no answer"));
    return out;
}

std::optional<BuiltFigure> choice_bars(FigureBudget& budget, const AnswerFacts& facts,
                                       const engine::NamedInput& input, const InputInfo& info) {
    if (facts.plotted.empty()) return std::nullopt;
    const OutputRef& ref = facts.plotted.front();
    // Trimmed because the match against the choices below is exact. A value without text becomes
    // an empty string.
    std::string current(utf8::trim_white_space(figkit::value_text(input.value).value_or("")));
    std::vector<std::string> labels;
    std::vector<std::optional<double>> values;
    std::optional<std::size_t> highlight;
    for (const std::string& choice : info.choices) {
        labels.push_back(choice);
        if (choice == current) {
            // The user's own choice is read from the answer already computed and costs no solve.
            values.push_back(output_is_finite(facts.outputs, ref));
            // The label was pushed just above, so its index is the size less one; values and
            // labels grow in step, which makes it the bar's index as well.
            highlight = labels.size() - 1;
            continue;
        }
        // A solve that gives no number still adds an empty slot. Skipping it would shift later
        // values under the wrong labels and misplace the highlight.
        values.push_back(
            solve_plotted(budget, inputs_with_text(facts.request_inputs, input.name, choice), ref));
    }
    // Two present values that differ are the least that makes a comparison; missing ones don't
    // count towards the two.
    if (!values_differ(values, 2)) return std::nullopt;

    std::string y = output_axis_label(facts.outputs, ref);
    std::string meaning = quantity_name(info.meaning);
    BuiltFigure fig;
    fig.body = choice_bar_chart(labels, values, highlight, shorten(capitalize_first(meaning), 60),
                                y, facts.summary);
    fig.title = strip_paren_suffix(y) + " for each choice of " + uncapitalize(meaning);
    fig.caption = capitalize_first(strip_paren_suffix(y)) + " for every choice of " + input.name +
                  ", every other input as you entered it (highlighted: your choice). " +
                  figkit::join(choice_value_labels(labels, values), "; ") + ".";
    return fig;
}

// [SECTION] Complex roots ----------------------------------------------------------------

std::optional<BuiltFigure> complex_roots_figure(FigureBudget& budget, const AnswerFacts& facts,
                                                const SweepParam* param) {
    std::vector<std::string> names;
    for (const AnswerOutput& o : facts.outputs) {
        if (names.size() == kMostRoots) break;
        // Tests just that both keys are there; whether their contents can be read is left to
        // complex_value below.
        if (o.value.is_object() && o.value.find("re") != nullptr && o.value.find("im") != nullptr)
            names.push_back(o.name);
    }
    if (names.empty()) return std::nullopt;
    std::vector<ComplexPoint> current;
    for (const std::string& name : names) {
        // The lookup needs no null check because the names were gathered from this same output
        // list. A value that can't be read adds no point.
        if (auto c = complex_value(find_output(facts.outputs, name)->value))
            current.push_back({name, c->first, c->second});
    }
    // One track per name, in the order of `names`. They stay empty when there is no parameter to
    // vary.
    std::vector<std::vector<std::pair<double, double>>> tracks(names.size());
    if (param != nullptr) {
        std::uint64_t n = solves_left_for(budget, kLongestTrack);
        // Takes up to nine samples while solves are few and three tenths of them once that is
        // more, then holds the count between 2 and 31. With 5 solves left it asks for 5, with 20
        // for 9, with 34 for 10 and with 104 for 31.
        std::uint64_t m =
            std::max<std::uint64_t>(std::min<std::uint64_t>(n, 9),
                                    static_cast<std::uint64_t>(0.3 * static_cast<double>(n)));
        std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(31, std::max<std::uint64_t>(m, 2)));
        // May hold one value more than `count`, since sweep_samples adds the current value when
        // the spacing misses it.
        std::vector<double> trials = sweep_samples(*param, count);
        struct Sample {
            double x;
            std::vector<std::optional<std::pair<double, double>>> roots;
        };
        std::vector<Sample> samples;
        // Visits the ends first and then the midpoints, so if the budget runs out the solved
        // samples are still spread over the range instead of crowding at its start.
        for (std::size_t index : bisection_order(trials.size())) {
            if (!admits(budget)) break;
            double x = trials[index];
            std::optional<engine::Answer> answer =
                solve_within_budget(budget, inputs_with_value(facts.request_inputs, *param, x));
            // A trial that can't be solved is skipped and the rest go on; just the budget check
            // above ends the loop.
            if (!answer) continue;
            std::vector<AnswerOutput> outputs = answer_outputs(*budget.engine, budget.key, *answer);
            Sample s{x, {}};
            for (const std::string& name : names) {
                const AnswerOutput* o = find_output(outputs, name);
                // An absent root is stored as an empty slot, so that roots[k] keeps belonging to
                // names[k].
                s.roots.push_back(o != nullptr ? complex_value(o->value) : std::nullopt);
            }
            samples.push_back(std::move(s));
        }
        // The samples were taken in bisection order. Without sorting them by x the track points
        // would jump back and forth across the range.
        std::stable_sort(samples.begin(), samples.end(),
                         [](const Sample& a, const Sample& b) { return a.x < b.x; });
        for (const Sample& s : samples)
            for (std::size_t k = 0; k < names.size(); ++k)
                if (s.roots[k]) tracks[k].push_back(*s.roots[k]);
    }
    bool unit_circle = false;
    for (const AnswerOutput& o : facts.outputs) {
        // The meaning may contain "radius" anywhere, in lower case, whereas the name has to be
        // exactly that word.
        if (o.meaning.find("radius") != std::string::npos || o.name == "radius") {
            unit_circle = true;
            break;
        }
    }
    BuiltFigure fig;
    fig.body = complex_plane(tracks, current, unit_circle, facts.summary);
    fig.title = param != nullptr
                    ? "The roots in the complex plane as " + param_symbol(*param) + " varies"
                    : "The roots in the complex plane";
    std::vector<std::string> listed;
    for (const ComplexPoint& p : current)
        listed.push_back(p.name + " = " + complex_text(p.re, p.im));
    fig.caption = "Your inputs give " + figkit::join(listed, ", ") + ".";
    if (param != nullptr) {
        auto [lo, hi] = sweep_range(*param);
        fig.caption += " The lines trace each root as " + param_symbol(*param) + " runs from " +
                       figkit::number_text(lo) + " to " + figkit::number_text(hi) +
                       " (the other inputs as entered).";
    }
    if (unit_circle) fig.caption += " Dashed: the unit circle.";
    return fig;
}

std::optional<BuiltFigure> complex_entries_figure(const AnswerFacts& facts) {
    for (const AnswerOutput& o : facts.outputs) {
        // The size is checked before any entry is read, so a long list is passed over whole, not
        // cut down to twelve points.
        if (!o.value.is_array() || o.value.items().empty() ||
            o.value.items().size() > kMostEntryPoints)
            continue;
        std::vector<ComplexPoint> points;
        bool readable = true, non_real = false;
        for (const json::Value& item : o.value.items()) {
            std::optional<std::pair<double, double>> c = complex_value(item);
            // One entry that is neither a number nor a complex value rules out the whole list, as
            // a partial plot would misstate the output.
            if (!c) {
                readable = false;
                break;
            }
            // A single entry with a non-zero imaginary part is enough. A list of plain real
            // numbers is passed over and the search goes on to the next output.
            non_real = non_real || c->second != 0.0;
            // The size is read before the push, so the first point is labelled [1].
            points.push_back(
                {o.name + "[" + std::to_string(points.size() + 1) + "]", c->first, c->second});
        }
        if (!readable || !non_real) continue;
        std::vector<std::string> listed;
        for (const ComplexPoint& p : points) listed.push_back(complex_text(p.re, p.im));
        BuiltFigure fig;
        fig.body = complex_plane({}, points, false, facts.summary);
        fig.title = computed_phrase(strip_paren_suffix(o.meaning.empty() ? o.name : o.meaning)) +
                    " in the complex plane";
        fig.caption = "Every entry of " + o.name +
                      " as computed for your inputs, drawn in the complex plane (" +
                      std::to_string(points.size()) + " entries: " + figkit::join(listed, ", ") +
                      ").";
        return fig;
    }
    return std::nullopt;
}

// [SECTION] Matrix heat map --------------------------------------------------------------

std::optional<BuiltFigure> matrix_figure(const AnswerFacts& facts) {
    for (const AnswerOutput& o : facts.outputs) {
        if (o.name.find("edge") != std::string::npos) continue;
        std::optional<std::vector<std::vector<double>>> m = json_matrix(o.value);
        // A lone cell has nothing to be compared with, so 1 x 1 is passed over while 1 x 2 is
        // drawn.
        if (!m || m->size() * m->front().size() < 2) continue;
        std::size_t rows = m->size(), columns = m->front().size();
        std::vector<std::string> row_labels, column_labels;
        for (std::size_t i = 0; i < rows; ++i) row_labels.push_back(std::to_string(i + 1));
        for (std::size_t i = 0; i < columns; ++i) column_labels.push_back(std::to_string(i + 1));
        BuiltFigure fig;
        fig.body = heat_map_cells(*m, row_labels, column_labels, facts.summary);
        fig.title = computed_phrase(o.meaning.empty() ? o.name : o.meaning) + " (" +
                    std::to_string(rows) + " x " + std::to_string(columns) + ")";
        fig.caption = "Each cell is one entry of " + o.name +
                      " for your inputs (row by row; shade by size and sign).";
        return fig;
    }
    return std::nullopt;
}

// [SECTION] Letter shifts ----------------------------------------------------------------

std::optional<BuiltFigure> letter_shift_figure(const AnswerFacts& facts) {
    for (const engine::NamedInput& in : facts.request_inputs) {
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        if (info == nullptr || info->type != pack::InputType::Text) continue;
        std::optional<std::string> text = figkit::value_text(in.value);
        if (!text) return std::nullopt;
        std::string a = letters_of(*text);
        std::size_t count = a.size();
        for (const AnswerOutput& o : facts.outputs) {
            if (!o.value.is_string()) continue;
            std::string b = letters_of(o.value.as_string());
            // The figure pairs letters by position, so both texts need the same number of them. A
            // text output of another length is skipped, and a later one may still fit.
            if (b.size() != count || count < 2 || count > kMostLetters) continue;
            bool differ = false;
            // Compares without case, so an output that merely turns "abc" into "ABC" doesn't count
            // as a shift. All the letters are compared, including those beyond the 40 that are
            // drawn.
            for (std::size_t k = 0; k < count; ++k)
                differ = differ || text::ascii_upper(a[k]) != text::ascii_upper(b[k]);
            if (!differ) continue;

            std::vector<std::string> groups;
            BarSeries shifts{"", {}};
            for (std::size_t k = 0; k < std::min(count, kMostShifts); ++k) {
                // The remainder of a negative number is negative in C++, hence the added 26 and
                // the second remainder. From X to A the difference is -23, which stays -23,
                // becomes 3 and remains 3, so the result lies in 0 to 25.
                int shift = ((text::ascii_upper(b[k]) - text::ascii_upper(a[k])) % 26 + 26) % 26;
                groups.push_back(std::string{a[k], b[k]});
                shifts.values.push_back(static_cast<double>(shift));
            }
            BuiltFigure fig;
            fig.body = bar_chart(groups, {shifts}, {}, "Letter (in, out)", "Shift in the alphabet",
                                 facts.summary);
            fig.title = "How far each letter of " + in.name + " moves";
            // The caption spells out 40 as text, so it has to be changed together with
            // kMostShifts.
            fig.caption = "For each letter of " + in.name + " and the same position of " + o.name +
                          ": how many places along the alphabet (A to Z, wrapping round) it moved" +
                          (count > kMostShifts ? " (first 40 letters)" : "") + ".";
            return fig;
        }
    }
    return std::nullopt;
}

// [SECTION] Prefix figures ---------------------------------------------------------------

std::vector<std::size_t> prefix_lengths(std::size_t len, std::size_t n) {
    std::vector<std::size_t> out;
    // Covers an empty text too: with len 0 the loop doesn't run and the list is empty.
    if (n >= len) {
        for (std::size_t k = 1; k <= len; ++k) out.push_back(k);
        return out;
    }
    // A single sample goes to the full length. Returning here also keeps the divisor n - 1 below
    // from being zero.
    if (n <= 1) return {len};
    for (std::size_t i = 0; i < n; ++i) {
        // Whole-number division spreads n lengths from 1 to len: for len 12 and n 5 they are 1, 3,
        // 6, 9 and 12. As n is below len here, the step is above one and the lengths strictly
        // grow.
        std::size_t k = 1 + i * (len - 1) / (n - 1);
        if (out.empty() || out.back() != k) out.push_back(k);
    }
    return out;
}

std::vector<std::string> prefix_labels(const std::vector<std::size_t>& lengths,
                                       std::string_view text) {
    std::vector<std::string> out;
    // Successive prefixes share their beginning, so their last characters are what tells the rows
    // and columns apart.
    for (std::size_t k : lengths) out.push_back(tail_label(prefix(text, k), 6));
    return out;
}

std::string output_ref_label(const OutputRef& ref) {
    if (!ref.index) return ref.name;
    return ref.name + "[" + std::to_string(*ref.index + 1) + "]";
}

std::optional<BuiltFigure> prefix_figure(FigureBudget& budget, const AnswerFacts& facts) {
    if (facts.plotted.empty()) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> words = word_inputs(facts, 2);
    if (words.empty()) return std::nullopt;
    const OutputRef& ref = facts.plotted.front();
    std::string y = output_axis_label(facts.outputs, ref);
    // A line of prefixes takes at most kMostPrefixes solves, a grid of two
    // words at most kMostPrefixGrid squared.
    std::uint64_t n = solves_left_for(
        budget, words.size() == 1 ? kMostPrefixes : kMostPrefixGrid * kMostPrefixGrid);
    // The value for the unchanged request, used for the full-length prefixes below so that they
    // need no solve.
    std::optional<double> own = output_is_finite(facts.outputs, ref);
    BuiltFigure fig;

    if (words.size() == 1) {
        const auto& [s, t] = words.front();
        std::size_t len = utf8::count(t);
        std::vector<std::size_t> lengths = prefix_lengths(
            len, static_cast<std::size_t>(std::min<std::uint64_t>(n, kMostPrefixes)));
        std::vector<LinePoint> points;
        std::vector<std::optional<double>> values;
        for (std::size_t k : lengths) {
            std::optional<double> v =
                k == len
                    ? own
                    : solve_plotted(budget, inputs_with_text(facts.request_inputs, s, prefix(t, k)),
                                    ref);
            values.push_back(v);
            // The 0.0 is a mere filler for a missing value; the flag in front of it marks the
            // point as absent.
            points.push_back({v.has_value(), static_cast<double>(k), v.value_or(0.0)});
        }
        // A line needs three present values that are not all alike. `own` has to exist as well,
        // since the marked point and the caption both read it.
        if (!values_differ(values, 3) || !own) return std::nullopt;
        LineSeries series{"", std::move(points)};
        fig.body =
            line_plot({series}, {}, "Length of the prefix of " + s, 1.0, static_cast<double>(len),
                      y, LinePoint{true, static_cast<double>(len), *own}, "your full input",
                      facts.summary, true, false, false);
        fig.title = strip_paren_suffix(y) + " for growing prefixes of " + s;
        fig.caption = capitalize_first(strip_paren_suffix(y)) +
                      " for the first 1, 2, ... letters of " + s +
                      "; the last point is your full input (" + output_ref_label(ref) + " = " +
                      figkit::number_text(*own) + ").";
        return fig;
    }

    const auto& [s1, t1] = words[0];
    const auto& [s2, t2] = words[1];
    // The side is the whole part of the square root, so the grid fits the solves: 50 left gives 7,
    // and 7 by 7 is 49.
    std::size_t g = static_cast<std::size_t>(std::floor(std::sqrt(static_cast<double>(n))));
    // Below nine solves the side is under three, too coarse for a grid.
    if (g < 3) return std::nullopt;
    std::size_t m = std::min(g, kMostPrefixGrid);
    std::size_t len1 = utf8::count(t1), len2 = utf8::count(t2);
    std::vector<std::size_t> rows = prefix_lengths(len1, m);
    std::vector<std::size_t> columns = prefix_lengths(len2, m);
    // Cells start as NaN, so one whose solve gives no number keeps a mark distinct from a computed
    // 0.
    std::vector<std::vector<double>> cells(rows.size(),
                                           std::vector<double>(columns.size(), std::nan("")));
    std::size_t finite = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < columns.size(); ++j) {
            std::optional<double> v;
            // True for the bottom-right cell alone, because both length lists strictly grow and
            // end at the full length.
            if (rows[i] == len1 && columns[j] == len2) {
                v = own;
            } else {
                std::vector<engine::NamedInput> inputs =
                    inputs_with_text(facts.request_inputs, s1, prefix(t1, rows[i]));
                // Starts from the list changed one line earlier, not from the request, so that
                // both prefixes hold in the same solve.
                inputs = inputs_with_text(inputs, s2, prefix(t2, columns[j]));
                v = solve_plotted(budget, inputs, ref);
            }
            if (v) {
                cells[i][j] = *v;
                ++finite;
            }
        }
    }
    // Counts the cells that got a value, the user's own included; fewer than four are not drawn.
    if (finite < 4) return std::nullopt;
    fig.body =
        heat_map_cells(cells, prefix_labels(rows, t1), prefix_labels(columns, t2), facts.summary);
    fig.title = strip_paren_suffix(y) + " for the prefixes of " + s1 + " and " + s2;
    fig.caption = "Each cell: " + uncapitalize(strip_paren_suffix(y)) +
                  " for the first letters of " + s1 + " (row, its last letters shown) and of " +
                  s2 + " (column); the bottom-right cell is your full input.";
    return fig;
}

}  // namespace figures
