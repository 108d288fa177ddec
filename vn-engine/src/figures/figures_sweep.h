// Sweep parameters: the numbers of a request that a figure may vary (a whole
// numeric input, an entry of a vector, a cell of a matrix, a whole number
// written inside a text), gathered from the request and cut to what the
// budget affords; and the services every sweep uses: the default range, the
// trial values, the coarse-to-fine visiting order, the request with one
// number changed (written back the way the user typed it), and the names of
// a parameter on axes and in captions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "capability/engine.h"
#include "figures/figures_budget.h"
#include "figures/figures_facts.h"
#include "figures/figures_text.h"

namespace figures {

// One number that a figure may vary. The fields from `step` on marked
// "probing" are filled when the parameter is probed.
struct SweepParam {
    bool element = false;   // an entry of a vector or a cell of a matrix
    std::size_t index = 0;  // the entry, or the cell counted row by row
    bool min_given = false;
    double min = 0.0;
    bool max_given = false;
    double max = 0.0;
    std::optional<double> step;                      // probing: 0.5 or 1
    std::optional<std::size_t> columns;              // a matrix cell: the row length
    std::string input;                               // the request input that holds it
    std::string written_unit;                        // a number input's unit as typed
    std::string label;                               // its name on axes and in captions
    std::string unit;                                // the unit shown with it
    std::vector<double> values;                      // all entries of the vector or matrix
    std::vector<OutputRef> plotted;                  // probing: what to plot against it
    std::optional<std::string> text;                 // a number inside a text: the text
    std::pair<std::size_t, std::size_t> span{0, 0};  // its bytes in `text`
    std::string place;  // a number written twice in its text: "first 1", "second 1"
    std::optional<std::string> categorical;              // probing
    std::optional<std::vector<double>> explicit_values;  // probing
    double value = 0.0;                                  // the user's value
    bool whole = false;       // an integer input or a number inside a text
    bool wide = false;        // probing: the wide probe won
    bool by_factors = false;  // probing: the factor probe won
    bool int_steps = false;   // probing: the whole-step probe won
    bool from_zero = false;   // its domain starts at 0 (a time): sweep from 0
};

// The parameters of a request in order (numbers, then entries, else cells; at
// most 10), without those that name a node of an edges input, cut to a tenth
// of the solves left (at least one).
std::vector<SweepParam> sweep_params(const AnswerFacts& facts, const FigureBudget& budget);
// Whether a parameter stays beside edges with these node names: not when its
// whole value names a node and its input is a number or a vector.
bool param_names_node(const std::vector<std::string>& nodes, const std::vector<InputInfo>& inputs,
                      const SweepParam& param);

// The default range around the user's value, clipped to the declared limits
// (a range that closes gets a width of 4 for a whole parameter, else 1). A
// plain number whose domain starts at 0 (a time) runs from 0 to twice its
// value, so that a curve shows where the motion starts and goes past it.
std::pair<double, double> sweep_range(const SweepParam& param);
// The trial values for a count (at least 2): the explicit values (finite ones,
// at most 64) or the range sampled by step, by whole numbers, geometrically or
// evenly; the user's value added and the list sorted when none matches it.
std::vector<double> sweep_samples(const SweepParam& param, std::size_t count);
// 0, n - 1, then midpoints from coarse to fine: every index below n once.
std::vector<std::size_t> bisection_order(std::size_t n);
// A copy of the request inputs with the parameter's input set to x, written
// as the user wrote it (inside its text, inside its vector or matrix, as a
// whole number, or with its unit).
std::vector<engine::NamedInput> inputs_with_value(const std::vector<engine::NamedInput>& inputs,
                                                  const SweepParam& param, double x);
// "x", "v[3]", "A[2,2]", "the number in s" or, for digits written twice in
// the text, "the second 1 in s".
std::string param_symbol(const SweepParam& param);
// The label capitalised and cut to 52 characters, with " ({unit})" unless
// the unit is empty or "1".
std::string axis_label(const SweepParam& param);

// x rounded half away from zero as a 64-bit integer in decimal (saturating;
// NaN gives 0).
std::string whole_text(double x);
// Sorts doubles ascending, keeping the order of equal ones; NaN goes last.
void sort_doubles(std::vector<double>& xs);
// Whether a trial value x is the value v itself, within a relative 1e-12.
bool same_trial(double x, double v);

}  // namespace figures
