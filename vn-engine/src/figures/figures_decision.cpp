// The two-input decision map and the genotype figures.
#include "figures/figures_decision.h"

#include <algorithm>
#include <cmath>

#include "base/num.h"
#include "base/text.h"
#include "base/utf8.h"
#include "figures/figkit.h"
#include "figures/figures_charts.h"
#include "figures/figures_shapes.h"
#include "figures/figures_text.h"

namespace figures {
namespace {

// The smallest grid is 5 x 5, so the map needs at least 25 solves left; with 24 the side comes out
// as 4 and no map is drawn.
constexpr std::size_t kLeastSide = 5;
constexpr std::size_t kMostCategories = 4;
// Counts answered cells, not grid cells: a 5 x 5 grid may lose up to 17 of its 25 and still be
// drawn.
constexpr std::size_t kLeastCells = 8;
// The solves left from which the map takes its widest grid, 11 x 11.
constexpr std::uint64_t kWidestGrid = 202;

}  // namespace

// [SECTION] Decision map -----------------------------------------------------------------

std::vector<double> pick_evenly(const std::vector<double>& values, std::size_t n) {
    // Besides short lists, n below 2 returns the whole list, which keeps the n - 1 below from
    // dividing by zero.
    if (values.size() <= n || n < 2) return values;
    std::vector<double> out;
    // Integer arithmetic keeps the first and last values and rounds the positions between down: 8
    // values with n = 4 give indexes 0, 2, 4, 7. The list is longer than n here, so no index
    // repeats.
    for (std::size_t i = 0; i < n; ++i) out.push_back(values[i * (values.size() - 1) / (n - 1)]);
    return out;
}

std::optional<std::string> output_category(const std::vector<AnswerOutput>& outputs,
                                           std::string_view name) {
    const AnswerOutput* o = find_output(outputs, name);
    if (o == nullptr) return std::nullopt;
    return short_value_text(o->value);
}

// Sizes a grid from the solves left, solves it row by row while collecting the distinct category
// texts, and gives up as soon as the result could not be drawn. Only x_param has to name a
// categorical output; y_param just supplies the second axis.
std::optional<BuiltFigure> decision_map_figure(FigureBudget& budget, const AnswerFacts& facts,
                                               const SweepParam& x_param,
                                               const SweepParam& y_param) {
    if (!x_param.categorical) return std::nullopt;
    const std::string& category_name = *x_param.categorical;
    std::uint64_t n = solves_left_for(budget, kWidestGrid);
    // Spends about 60 % of the solves left, but up to 25 of them whatever the share, so that a
    // small budget can still pay for the smallest grid: n = 30 gives 25, not 18, and n = 100 gives
    // 60.
    std::uint64_t m = std::max<std::uint64_t>(
        std::min<std::uint64_t>(n, 25), static_cast<std::uint64_t>(0.6 * static_cast<double>(n)));
    // The side is the whole square root of the allowance, capped at 121 cells: 60 gives 7 (49
    // cells), 121 gives 11.
    std::size_t k = static_cast<std::size_t>(
        std::floor(std::sqrt(static_cast<double>(std::min<std::uint64_t>(m, 121)))));
    if (k < kLeastSide) return std::nullopt;
    // However many values the sampling returns, each side is cut to k, so the grid never asks for
    // more than k * k solves. A shorter list keeps its length, and the two sides may then differ.
    std::vector<double> xs = pick_evenly(sweep_samples(x_param, k - 1), k);
    std::vector<double> ys = pick_evenly(sweep_samples(y_param, k - 1), k);
    if (xs.empty() || ys.empty()) return std::nullopt;

    std::vector<DecisionCell> cells;
    std::vector<std::string> categories;
    for (std::size_t r = 0; r < ys.size(); ++r) {
        for (std::size_t c = 0; c < xs.size(); ++c) {
            // Each cell starts again from the request's inputs; the y value is then set on that
            // changed copy, so that both changes reach the solve.
            std::vector<engine::NamedInput> inputs =
                inputs_with_value(facts.request_inputs, x_param, xs[c]);
            inputs = inputs_with_value(inputs, y_param, ys[r]);
            std::optional<engine::Answer> answer = solve_within_budget(budget, inputs);
            // A combination without an answer, or below without a category text, adds no cell, and
            // the loop goes on with the next one.
            if (!answer) continue;
            std::optional<std::string> text =
                output_category(answer_outputs(*budget.engine, budget.key, *answer), category_name);
            if (!text) continue;
            if (std::find(categories.begin(), categories.end(), *text) == categories.end()) {
                // A fifth distinct category drops the whole map at once, before more solves are
                // spent on it.
                if (categories.size() == kMostCategories) return std::nullopt;
                categories.push_back(*text);
            }
            // Column first, then row: c indexes xs and r indexes ys. The text can be moved because
            // the category list already holds its own copy.
            cells.push_back({c, r, std::move(*text)});
        }
    }
    if (categories.size() < 2 || cells.size() < kLeastCells) return std::nullopt;

    std::string label = capitalize_first(output_label(facts.outputs, category_name));
    BuiltFigure fig;
    fig.body = draw_decision_map(xs, ys, cells, categories, x_param.value, y_param.value,
                                 axis_label(x_param), axis_label(y_param), facts.summary);
    fig.title = label + " over " + param_symbol(x_param) + " and " + param_symbol(y_param);
    fig.caption = label + " for " + std::to_string(cells.size()) + " " + std::to_string(xs.size()) +
                  " x " + std::to_string(ys.size()) + " combinations of " + param_symbol(x_param) +
                  " and " + param_symbol(y_param) +
                  " around your inputs (the other inputs as entered); the ring marks your inputs, "
                  "which give " +
                  output_category(facts.outputs, category_name).value_or("") +
                  ". Blank cells admit no answer.";
    return fig;
}

// [SECTION] Genotypes --------------------------------------------------------------------

std::vector<GenotypeInput> genotype_inputs(const AnswerFacts& facts) {
    std::vector<GenotypeInput> out;
    for (const engine::NamedInput& in : facts.request_inputs) {
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        if (info == nullptr) continue;
        std::optional<std::string> t = figkit::value_text(in.value);
        // Only inputs declared as text count, even if another type's value would read as letters.
        if (!t || info->type != pack::InputType::Text) continue;
        std::string text(utf8::trim_white_space(*t));
        // The even length from 2 to 16 means one to eight genes, so the gene list of an accepted
        // input is never empty and text[i + 1] below stays in range.
        if (text.size() < 2 || text.size() > 16 || text.size() % 2 != 0) continue;
        if (!std::all_of(text.begin(), text.end(), text::is_letter)) continue;
        GenotypeInput g{in.name, text, {}};
        bool pairs = true;
        for (std::size_t i = 0; i < text.size(); i += 2) {
            // The two letters of a pair must match apart from case: "AaBb" gives the genes "Aa"
            // and "Bb", while "AaBc" is rejected as a whole because of its second pair.
            if (text::ascii_lower(text[i]) != text::ascii_lower(text[i + 1])) pairs = false;
            g.genes.push_back(text.substr(i, 2));
        }
        if (pairs) out.push_back(std::move(g));
    }
    return out;
}

std::string gene_letters(const std::vector<std::string>& genes) {
    std::string out;
    for (const std::string& g : genes)
        if (!g.empty()) out += text::ascii_lower(g.front());
    return out;
}

std::vector<std::string> gene_genotypes(std::string_view pair) {
    char c = pair.empty() ? 'a' : pair.front();
    char u = text::ascii_upper(c), l = text::ascii_lower(c);
    // Keeps the order in which a mixed pair was written: "aA" gives AA, aA, aa. For an accepted
    // gene exactly one of the three therefore equals the pair as entered, which genotype_figures
    // relies on to find the user's own case by comparing strings.
    std::string mixed =
        pair.size() == 2 && pair[0] != pair[1] ? std::string(pair) : std::string{u, l};
    return {std::string{u, u}, mixed, std::string{l, l}};
}

std::string genotype_with_gene(const std::vector<std::string>& genes, std::size_t k,
                               std::string_view genotype) {
    std::string out;
    // With the genes "Aa" and "Bb", k = 1 and the genotype "bb", the result is "Aabb".
    for (std::size_t i = 0; i < genes.size(); ++i) out += i == k ? std::string(genotype) : genes[i];
    return out;
}

std::vector<BuiltFigure> genotype_figures(FigureBudget& budget, const AnswerFacts& facts) {
    std::vector<BuiltFigure> out;
    if (facts.plotted.empty()) return out;
    const OutputRef& ref = facts.plotted.front();
    std::vector<GenotypeInput> inputs = genotype_inputs(facts);
    if (inputs.size() < 2) return out;
    // All genotype inputs must carry the same genes in the same order: "AaBb" and "aabb" both give
    // "ab" and go together, but "BbAa" gives "ba" and ends the work with no figure.
    std::string letters = gene_letters(inputs.front().genes);
    for (const GenotypeInput& g : inputs)
        if (gene_letters(g.genes) != letters) return out;

    std::string y = output_axis_label(facts.outputs, ref);
    std::string plain = strip_paren_suffix(y);
    std::string ref_text = output_ref_label(ref);
    // The value for the inputs as entered comes from the answer already at hand, so neither figure
    // spends a solve on it.
    std::optional<double> own = output_is_finite(facts.outputs, ref);
    std::string value_text = own ? figkit::number_text(*own) : "";

    const GenotypeInput& last = inputs.back();
    // Two solves per gene suffice, since one of its three genotypes is the user's own: two genes
    // make six bars for four solves. Without that many left the bars are skipped, but the square
    // is still tried.
    if (solves_left_for(budget, 2 * last.genes.size()) >= 2 * last.genes.size()) {
        std::vector<std::string> groups;
        BarSeries series{"", {}};
        std::vector<std::size_t> highlighted;
        for (std::size_t k = 0; k < last.genes.size(); ++k) {
            for (const std::string& genotype : gene_genotypes(last.genes[k])) {
                groups.push_back(genotype);
                // The user's own genotype turns up once for each gene, so one bar per gene is
                // highlighted, each with the same value. The index is taken after the push, hence
                // the minus one.
                if (genotype == last.genes[k]) {
                    series.values.push_back(own);
                    highlighted.push_back(groups.size() - 1);
                    continue;
                }
                // A failed solve still adds an empty entry, which keeps the values in step with
                // the group labels.
                series.values.push_back(
                    solve_plotted(budget,
                                  inputs_with_text(facts.request_inputs, last.symbol,
                                                   genotype_with_gene(last.genes, k, genotype)),
                                  ref));
            }
        }
        std::size_t known = static_cast<std::size_t>(
            std::count_if(series.values.begin(), series.values.end(),
                          [](const std::optional<double>& v) { return v.has_value(); }));
        if (known >= 2) {
            BuiltFigure fig;
            fig.body = bar_chart(groups, {series}, highlighted,
                                 "Genotype of one gene of " + last.symbol, y, facts.summary);
            fig.title =
                capitalize_first(plain) + " for each genotype of each gene of " + last.symbol;
            fig.caption = "Each bar: " + uncapitalize(plain) + " with one gene of " + last.symbol +
                          " changed to the genotype under it, every other gene and input as you "
                          "entered them. Highlighted: your " +
                          last.symbol + " = " + last.text + ", which gives " + ref_text + " = " +
                          value_text + ".";
            out.push_back(std::move(fig));
        }
    }

    // Nine cells less the user's own make eight solves. The check comes after the bars have taken
    // theirs, and a shortfall still returns the bar figure.
    if (solves_left_for(budget, 8) < 8) return out;
    const GenotypeInput& p = inputs[0];
    const GenotypeInput& q = inputs[1];
    std::vector<std::string> rows = gene_genotypes(p.genes.front());
    std::vector<std::string> columns = gene_genotypes(q.genes.front());
    // Cells start as NaN, so one whose solve gives no value stays marked as missing instead of
    // reading as zero.
    std::vector<std::vector<double>> cells(3, std::vector<double>(3, std::nan("")));
    std::size_t finite = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t j = 0; j < 3; ++j) {
            std::optional<double> v;
            // True for exactly one cell: the centre one when both first genes are mixed, such as
            // Aa and Aa.
            if (rows[i] == p.genes.front() && columns[j] == q.genes.front()) {
                v = own;
            } else {
                std::vector<engine::NamedInput> changed = inputs_with_text(
                    facts.request_inputs, p.symbol, genotype_with_gene(p.genes, 0, rows[i]));
                // Builds on the list that already holds the first parent's change; starting from
                // the request's inputs again would lose it.
                changed =
                    inputs_with_text(changed, q.symbol, genotype_with_gene(q.genes, 0, columns[j]));
                v = solve_plotted(budget, changed, ref);
            }
            if (v) {
                cells[i][j] = *v;
                ++finite;
            }
        }
    }
    // The user's own cell counts towards the four when it has a value.
    if (finite < 4) return out;
    std::vector<std::string> row_labels, column_labels;
    for (const std::string& g : rows) row_labels.push_back(p.symbol + " " + g);
    for (const std::string& g : columns) column_labels.push_back(q.symbol + " " + g);
    BuiltFigure fig;
    fig.body = heat_map_cells(cells, row_labels, column_labels, facts.summary);
    fig.title = capitalize_first(plain) + " for every genotype of the first gene of " + p.symbol +
                " and " + q.symbol;
    fig.caption = "Each cell: " + uncapitalize(plain) + " with the first gene of " + p.symbol +
                  " (row) and of " + q.symbol +
                  " (column) as labelled, every other gene and input as you entered them (your " +
                  p.symbol + " = " + p.text + ", " + q.symbol + " = " + q.text + "; " + ref_text +
                  " = " + value_text + ").";
    out.push_back(std::move(fig));
    return out;
}

}  // namespace figures
