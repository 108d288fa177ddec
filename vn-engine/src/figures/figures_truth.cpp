// The truth-table figure: the assignment form, the formula form, and the
// drawing of truth tables and Karnaugh maps.
//
// Sections:
//   [SECTION] Assignment form
//   [SECTION] Formula form
//   [SECTION] The figure
//   [SECTION] Drawing
#include "figures/figures_truth.h"

#include <algorithm>
#include <cmath>

#include "base/num.h"
#include "base/text.h"
#include "figures/figkit.h"
#include "figures/figkit_plot.h"

namespace figures {
namespace {

using figkit::f0;
using figkit::f1;

// Up to this many variables (16 rows) are drawn as a table, more as a Karnaugh map. The captions
// choose between "row" and "cell" by the same limit, and assignment_form also writes it as n >= 5,
// so these must change together.
constexpr std::size_t kTableVariables = 4;
// Each formula may cost a full column of solves, so the number taken from a request is bounded.
constexpr std::size_t kMaxFormulas = 3;

struct TextInput {
    std::string name;
    std::string text;
};

// The occurrences are byte spans into this text, so the text must stay exactly as it was when they
// were found.
struct FormulaInput {
    std::string name;
    std::string text;
    std::vector<VariableOccurrence> occurrences;
};

// A boolean reads 1 or 0, a finite number itself; anything else is unusable.
std::optional<double> usable(const json::Value& v) {
    if (v.is_bool()) return v.as_bool() ? 1.0 : 0.0;
    return finite_number(v);
}

// Unlike output_is_finite this accepts booleans, so an output that is a truth value can fill a
// column. A missing output and an unusable value both give none.
std::optional<double> usable_output(const std::vector<AnswerOutput>& outputs,
                                    const std::string& name) {
    const AnswerOutput* o = find_output(outputs, name);
    if (o == nullptr) return std::nullopt;
    return usable(o->value);
}

// Solves the inputs and reads the named output's usable value.
std::optional<double> solve_read(FigureBudget& budget,
                                 const std::vector<engine::NamedInput>& inputs,
                                 const std::string& name) {
    std::optional<engine::Answer> answer = solve_within_budget(budget, inputs);
    if (!answer) return std::nullopt;
    return usable_output(answer_outputs(*budget.engine, budget.key, *answer), name);
}

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }

// The bit of variable i (of n) in row r: the first variable is the most
// significant bit.
bool bit_of(std::size_t r, std::size_t i, std::size_t n) { return ((r >> (n - 1 - i)) & 1U) != 0; }

// A typed truth value rewritten as the bit, in the notation it was typed in.
std::string rewrite_value(std::string_view typed, bool bit) {
    std::string low = text::ascii_lower(typed);
    // Digits have no case, so they are answered before the letter forms are looked at.
    if (low == "0" || low == "1") return bit ? "1" : "0";
    std::string value = low.size() == 1 ? (bit ? "t" : "f") : (bit ? "true" : "false");
    bool all_upper = std::all_of(typed.begin(), typed.end(), is_upper);
    // "TRUE" becomes "FALSE" and "T" becomes "F" here. A single capital must be handled in this
    // branch, because capitalize_first leaves one-letter words as they are.
    if (all_upper) {
        for (char& c : value) c = static_cast<char>(c - 'a' + 'A');
    } else if (!typed.empty() && is_upper(typed.front())) {
        value = capitalize_first(value);
    }
    return value;
}

std::string rewrite_assignment(std::string_view text, const std::vector<AssignmentItem>& items,
                               std::size_t row) {
    // Only the value spans are replaced and everything between them is copied as typed. With
    // values at the digits of "p=1, q=0", row 1 (bits 01) gives "p=0, q=1". The items must be in
    // text order and must not overlap.
    std::string out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const AssignmentItem& it = items[i];
        out.append(text.substr(at, it.value_start - at));
        out += rewrite_value(text.substr(it.value_start, it.value_end - it.value_start),
                             bit_of(row, i, items.size()));
        at = it.value_end;
    }
    out.append(text.substr(at));
    return out;
}

// Rows without a known value are not counted, so this can be lower than the number of rows that
// would be nonzero if all had been solved.
std::size_t nonzero_rows(const TruthColumn& column) {
    return static_cast<std::size_t>(
        std::count_if(column.values.begin(), column.values.end(),
                      [](const std::optional<double>& v) { return v && *v != 0.0; }));
}

std::string body_for(const std::vector<std::string>& variables,
                     const std::vector<TruthColumn>& columns, bool ring, std::size_t ring_row,
                     std::string_view headline) {
    // A table shows all columns but a map has room for one and takes the last. Callers must
    // therefore pass at least one column and put the one that matters most at the end.
    if (variables.size() <= kTableVariables)
        return draw_truth_table(variables, columns, ring, ring_row, headline);
    return draw_karnaugh_map(variables, columns.back().values, ring, ring_row, headline);
}

// [SECTION] Assignment form ------------------------------------------------------------

std::optional<BuiltFigure> assignment_form(const AnswerFacts& facts, FigureBudget& budget,
                                           const TextInput& input,
                                           const std::vector<AssignmentItem>& items,
                                           const AnswerOutput& chosen) {
    std::size_t n = items.size();
    std::size_t rows = std::size_t{1} << n;
    // The user's own row reuses the answer already at hand, so one solve fewer than the number of
    // rows is enough: three variables make 8 rows and need 7 solves.
    if (solves_left_for(budget, rows) + 1 < rows) return std::nullopt;
    // The user's row number is built with the first variable as the most significant bit, the same
    // order as bit_of. Values "true", "0", "1" give binary 101, row 5.
    std::size_t user = 0;
    for (const AssignmentItem& it : items) {
        std::string v = text::ascii_lower(
            std::string_view(input.text).substr(it.value_start, it.value_end - it.value_start));
        user = (user << 1) | (v == "true" || v == "1" || v == "t" ? 1U : 0U);
    }
    TruthColumn column{chosen.name, {}};
    for (std::size_t r = 0; r < rows; ++r) {
        if (r == user) {
            column.values.push_back(usable(chosen.value));
            continue;
        }
        std::string text = rewrite_assignment(input.text, items, r);
        // A failed solve is stored as none and not skipped, because a value's position in the
        // column is its row number.
        column.values.push_back(solve_read(
            budget, inputs_with_text(facts.request_inputs, input.name, text), chosen.name));
    }
    std::size_t known = static_cast<std::size_t>(
        std::count_if(column.values.begin(), column.values.end(),
                      [](const std::optional<double>& v) { return v.has_value(); }));
    // The user's row is known already, since the caller picks only usable outputs. This asks for
    // at least one other row, without which there is nothing to compare.
    if (known < 2) return std::nullopt;

    std::vector<std::string> variables;
    for (const AssignmentItem& it : items) variables.push_back(it.name);
    std::string label = output_label(facts.outputs, chosen.name);
    std::optional<double> own = usable(chosen.value);

    BuiltFigure fig;
    fig.body = body_for(variables, {column}, true, user, facts.summary);
    fig.title = "Truth table: " + chosen.name + " for every value of " +
                figkit::truncate(figkit::join(variables, ", "), 40);
    fig.caption = capitalize_first(strip_paren_suffix(label)) + " for each of the " +
                  std::to_string(rows) + " assignments of 0 and 1 to " +
                  figkit::join(variables, ", ") +
                  (n >= 5 ? " (cells ordered as a Karnaugh map)" : "") +
                  ", each computed with that assignment as " + input.name +
                  " and your other inputs as entered; " + std::to_string(nonzero_rows(column)) +
                  " of " + std::to_string(rows) + " give a nonzero value. " +
                  (n <= kTableVariables ? "Ringed row" : "Ringed cell") + ": your " + input.name +
                  " (" + figkit::truncate(input.text, 40) + ") gives " + chosen.name + " = " +
                  (own ? figkit::number_text(*own) : "") + ".";
    return fig;
}

// [SECTION] Formula form ---------------------------------------------------------------

std::vector<engine::NamedInput> set_formula_inputs(const std::vector<engine::NamedInput>& inputs,
                                                   const std::vector<FormulaInput>& formulas,
                                                   std::string_view text) {
    // All formulas receive the same text while the other inputs stay as the user gave them. The
    // probes with constant true are built this way.
    std::vector<engine::NamedInput> out = engine::clone_inputs(inputs);
    for (const FormulaInput& f : formulas) out = inputs_with_text(out, f.name, text);
    return out;
}

// The ring of the formula form: the first output that is an object giving
// truth values to some of the variables.
std::optional<std::pair<std::string, std::size_t>> ring_of(
    const std::vector<AnswerOutput>& outputs, const std::vector<std::string>& variables) {
    std::size_t n = variables.size();
    for (const AnswerOutput& o : outputs) {
        if (!o.value.is_object()) continue;
        const auto& members = o.value.members();
        // An object with more members than there are variables cannot be an assignment to them,
        // and an empty one names no row.
        if (members.empty() || members.size() > n) continue;
        bool fits = true;
        for (const json::Member& m : members) {
            bool known = std::find(variables.begin(), variables.end(), m.key) != variables.end();
            // One unknown key or one unusable value rules out the whole object, so objects that
            // hold other data are passed over.
            if (!known || !usable(m.value)) fits = false;
        }
        if (!fits) continue;
        std::size_t row = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const json::Value* v = o.value.find(variables[i]);
            // A variable that the object leaves out reads as 0. For p, q, r an object with p and r
            // true gives binary 101, row 5.
            bool bit = v != nullptr && usable(*v).value_or(0.0) != 0.0;
            row = (row << 1) | (bit ? 1U : 0U);
        }
        return std::pair{o.name, row};
    }
    return std::nullopt;
}

std::optional<BuiltFigure> formula_form(const AnswerFacts& facts, FigureBudget& budget,
                                        const std::vector<TextInput>& texts) {
    // This form compares truth values, so it makes its own choice among the boolean outputs, the
    // primary one first. The caller's choice may be a plain number.
    const AnswerOutput* chosen = nullptr;
    for (const AnswerOutput& o : facts.outputs) {
        if (o.name == facts.primary && o.value.is_bool()) {
            chosen = &o;
            break;
        }
    }
    if (chosen == nullptr) {
        for (const AnswerOutput& o : facts.outputs) {
            if (o.value.is_bool()) {
                chosen = &o;
                break;
            }
        }
    }
    if (chosen == nullptr) return std::nullopt;

    std::vector<FormulaInput> formulas;
    for (const TextInput& t : texts) {
        // Only texts that read as formulas count towards the limit; others are passed over without
        // using a place.
        if (formulas.size() == kMaxFormulas) break;
        if (std::optional<FormulaVariables> fv = formula_variables(t.text))
            formulas.push_back({t.name, t.text, std::move(fv->occurrences)});
    }
    if (formulas.empty()) return std::nullopt;
    std::vector<std::string> variables;
    for (const FormulaInput& f : formulas)
        for (const VariableOccurrence& o : f.occurrences) variables.push_back(o.name);
    // Formulas may share variables, so the names are merged. unique removes only neighbouring
    // duplicates and needs the sort, which also fixes the bit order: the first name in sorted
    // order is the most significant bit.
    std::sort(variables.begin(), variables.end());
    variables.erase(std::unique(variables.begin(), variables.end()), variables.end());
    std::size_t n = variables.size();
    // Six variables already mean 64 rows for each column and a map of 8 by 8 cells.
    if (n > 6) return std::nullopt;
    std::size_t rows = std::size_t{1} << n;
    // The least that makes a figure is one probe plus one full column: three variables need 9
    // solves.
    if (solves_left_for(budget, rows + 1) < rows + 1) return std::nullopt;

    const std::vector<engine::NamedInput>& request = facts.request_inputs;
    // t and f are the constants put in place of variables. They change together, so that every
    // later substitution uses the notation in which the first probe succeeded.
    std::string t = "1", f = "0";
    std::optional<double> v_true =
        solve_read(budget, set_formula_inputs(request, formulas, t), chosen->name);
    // No usable answer with "1" suggests that the digit is not accepted as a formula, so the words
    // are tried once before giving up.
    if (!v_true) {
        t = "true";
        f = "false";
        v_true = solve_read(budget, set_formula_inputs(request, formulas, t), chosen->name);
        if (!v_true) return std::nullopt;
    }
    // From here a single formula can be varied while the others are held at true, so a change in
    // the answer comes from that formula alone.
    std::vector<engine::NamedInput> base = set_formula_inputs(request, formulas, t);

    // A formula is marked when turning it false changes the answer, for only then can its value be
    // read from the answer. If the output fails only when the first formula is true and the second
    // false, the second is marked and the first is not.
    std::vector<bool> marked(formulas.size(), false);
    std::size_t marks = 0;
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        // Enough must remain for the columns already marked, this formula's column and the
        // combined column, plus this probe. With 4 rows and no marks yet that is 2 * 4 + 1 = 9
        // solves.
        std::uint64_t left = solves_left_for(budget, (marks + 2) * rows + 1);
        // The probe's own solve is taken off. The test for 0 keeps the unsigned subtraction from
        // wrapping to a huge number.
        std::uint64_t room = left == 0 ? 0 : left - 1;
        // Without room the formula stays unmarked and costs nothing; it still takes part in the
        // combined column.
        if ((marks + 2) * rows > room) continue;
        std::optional<double> v =
            solve_read(budget, inputs_with_text(base, formulas[i].name, f), chosen->name);
        if (v && *v != *v_true) {
            marked[i] = true;
            ++marks;
        }
    }

    std::vector<TruthColumn> columns;
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        if (!marked[i]) continue;
        TruthColumn column{formulas[i].name, {}};
        for (std::size_t r = 0; r < rows; ++r) {
            // Only this formula takes the row's values; the others stay at the constant true from
            // base.
            std::string text =
                substitute_values(formulas[i].text, formulas[i].occurrences, variables, r, t, f);
            std::optional<double> v =
                solve_read(budget, inputs_with_text(base, formulas[i].name, text), chosen->name);
            if (v) {
                // The cell records agreement with the all-true answer and not the answer itself.
                // It is 1 when the formula acts as true, even for an output that turns false when
                // its formulas hold.
                column.values.push_back(*v == *v_true ? 1.0 : 0.0);
            } else {
                column.values.push_back(std::nullopt);
            }
        }
        columns.push_back(std::move(column));
    }
    // With a single marked formula its own column already says everything. In every other case the
    // combined column is added last, which also guarantees that columns is not empty for the calls
    // of back() below.
    if (!(formulas.size() == 1 && marked[0])) {
        TruthColumn column{chosen->name, {}};
        for (std::size_t r = 0; r < rows; ++r) {
            // Here all formulas take the same row's values at once, so the copy starts from the
            // request and not from base.
            std::vector<engine::NamedInput> inputs = engine::clone_inputs(request);
            for (const FormulaInput& fi : formulas)
                inputs = inputs_with_text(
                    inputs, fi.name,
                    substitute_values(fi.text, fi.occurrences, variables, r, t, f));
            column.values.push_back(solve_read(budget, inputs, chosen->name));
        }
        columns.push_back(std::move(column));
    }
    if (all_columns_sparse(columns)) return std::nullopt;

    // The ring is optional in this form: it appears only when an output names a row, and the row
    // number 0 passed otherwise is ignored.
    std::optional<std::pair<std::string, std::size_t>> ring = ring_of(facts.outputs, variables);
    std::vector<std::string> names;
    for (const FormulaInput& fi : formulas) names.push_back(fi.name);

    BuiltFigure fig;
    fig.body =
        body_for(variables, columns, ring.has_value(), ring ? ring->second : 0, facts.summary);
    fig.title = "Truth table of " + figkit::truncate(figkit::join(names, " and "), 30) + " over " +
                figkit::truncate(figkit::join(variables, ", "), 30);
    std::string& c = fig.caption;
    c = "Every assignment of true (1) and false (0) to " + figkit::join(variables, ", ") + " (" +
        std::to_string(rows) + " " +
        (n <= kTableVariables ? "rows" : "cells, ordered as a Karnaugh map") +
        "), each computed with the variables of " + figkit::join(names, " and ") +
        " replaced by those values. ";
    std::vector<std::string> others;
    // What remains are the columns of single formulas; the combined column carries the output's
    // name as its header.
    for (const TruthColumn& col : columns)
        if (col.header != chosen->name) others.push_back(col.header);
    // The last column is the one a map draws, so the count in the caption matches both kinds of
    // drawing.
    std::string true_rows = std::to_string(nonzero_rows(columns.back()));
    if (others.size() == 1 && columns.back().header != chosen->name) {
        c += "Column " + others.front() + ": the formula's value in that row; " + true_rows +
             " of " + std::to_string(rows) + " rows make it true.";
    } else {
        // A map does not show the formula columns, so the caption mentions them only beside a
        // table.
        if (!others.empty() && n <= kTableVariables)
            c += "Columns " + figkit::join(others, ", ") + ": each formula's value in that row; ";
        c += "column " + chosen->name + " (" +
             uncapitalize(output_label(facts.outputs, chosen->name)) +
             "): the answer for that row's values alone; " + true_rows + " of " +
             std::to_string(rows) + " rows give true.";
    }
    if (ring) {
        std::vector<std::string> bits;
        // The row number is spelled out again as values: row 5 of p, q, r reads "p = 1, q = 0, r =
        // 1". Variables that the output left out appear here as 0.
        for (std::size_t i = 0; i < n; ++i)
            bits.push_back(variables[i] + " = " + (bit_of(ring->second, i, n) ? "1" : "0"));
        c += " Ringed: " + ring->first + " (" + figkit::join(bits, ", ") + ").";
    }
    return fig;
}

}  // namespace

// [SECTION] The figure -----------------------------------------------------------------

std::optional<BuiltFigure> truth_table_figure(const AnswerFacts& facts, FigureBudget& budget) {
    std::vector<TextInput> texts;
    for (const engine::NamedInput& in : facts.request_inputs) {
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        // Inputs are matched by their declared type, so a text typed into an input of another type
        // is not taken for a formula.
        if (info == nullptr || info->type != pack::InputType::Text) continue;
        if (std::optional<std::string> t = figkit::value_text(in.value))
            texts.push_back({in.name, *t});
    }
    if (texts.empty()) return std::nullopt;
    // The primary output is preferred, then the first one with a usable value. This choice serves
    // the assignment form only.
    const AnswerOutput* chosen = nullptr;
    for (const AnswerOutput& o : facts.outputs) {
        if (o.name == facts.primary && usable(o.value)) {
            chosen = &o;
            break;
        }
    }
    if (chosen == nullptr) {
        for (const AnswerOutput& o : facts.outputs) {
            if (usable(o.value)) {
                chosen = &o;
                break;
            }
        }
    }
    if (chosen == nullptr) return std::nullopt;
    // The first text that reads as an assignment settles the form. If assignment_form then gives
    // no figure, the formula form is not tried.
    for (const TextInput& t : texts) {
        if (std::optional<std::vector<AssignmentItem>> items = parse_assignment(t.text))
            return assignment_form(facts, budget, t, *items, *chosen);
    }
    return formula_form(facts, budget, texts);
}

std::string substitute_values(std::string_view text,
                              const std::vector<VariableOccurrence>& occurrences,
                              const std::vector<std::string>& variables, std::size_t row,
                              std::string_view t, std::string_view f) {
    // The result is built from left to right because the constants can be longer than the names,
    // and replacing in place would shift the later spans. The occurrences must be in text order.
    // For "p & q" with variables p, q, row 2 (bits 10) gives "1 & 0".
    std::string out;
    std::size_t at = 0;
    std::size_t n = variables.size();
    for (const VariableOccurrence& o : occurrences) {
        out.append(text.substr(at, o.start - at));
        auto it = std::find(variables.begin(), variables.end(), o.name);
        std::size_t i = static_cast<std::size_t>(it - variables.begin());
        // A name that is not in the list reads as false. The test must come before bit_of, whose
        // shift count would wrap for an index equal to n.
        bool bit = it != variables.end() && bit_of(row, i, n);
        out += bit ? t : f;
        at = o.end;
    }
    out.append(text.substr(at));
    return out;
}

// One column with two known values is enough to keep the figure. An empty list counts as sparse.
bool all_columns_sparse(const std::vector<TruthColumn>& columns) {
    for (const TruthColumn& c : columns) {
        std::size_t known = static_cast<std::size_t>(
            std::count_if(c.values.begin(), c.values.end(),
                          [](const std::optional<double>& v) { return v.has_value(); }));
        if (known >= 2) return false;
    }
    return true;
}

std::string bit_text(std::uint64_t n, std::size_t count) {
    std::string out;
    // The bits are written from the highest down and padded to count: 6 with count 4 gives "0110".
    // Shifting a 64-bit number by 64 or more is undefined, so positions from 64 up are written as
    // 0.
    for (std::size_t i = count; i-- > 0;) out += i < 64 && ((n >> i) & 1U) != 0 ? '1' : '0';
    return out;
}

// [SECTION] Drawing --------------------------------------------------------------------

namespace {

// x and y are the corner of the box, while tx and ty place the middle of the text on its baseline.
// Zero gets a class of its own, so zero and nonzero cells can be told apart by style.
std::string value_cell(double v, double x, double y, double w, double h, double tx, double ty,
                       double f) {
    return "<rect class=\"" + std::string(v == 0.0 ? "vnp-b4" : "vnp-b") + "\" x=\"" + f1(x) +
           "\" y=\"" + f1(y) + "\" width=\"" + f1(w) + "\" height=\"" + f1(h) +
           "\"/><text class=\"vnp-bt\" x=\"" + f1(tx) + "\" y=\"" + f1(ty) +
           "\" text-anchor=\"middle\" font-size=\"" + f0(f) + "\">" +
           figkit::xml_escape(figkit::number_text(v)) + "</text>";
}

std::string ring_rect(double x, double y, double w, double h) {
    return "<rect class=\"vnp-k\" x=\"" + f1(x) + "\" y=\"" + f1(y) + "\" width=\"" + f1(w) +
           "\" height=\"" + f1(h) + "\"/>";
}

// Gray code: 0, 1, 2, 3 give 00, 01, 11, 10, so neighbours differ in a single bit. For a full
// power of two this also holds from the last back to the first.
std::uint64_t gray(std::uint64_t k) { return k ^ (k >> 1); }

}  // namespace

std::string draw_truth_table(const std::vector<std::string>& variables,
                             const std::vector<TruthColumn>& columns, bool ring,
                             std::size_t ring_row, std::string_view headline) {
    std::size_t n = variables.size();
    // The cap bounds the shift and the amount of drawing; body_for sends at most four variables
    // here.
    std::size_t R = std::size_t{1} << std::min<std::size_t>(n, 16);
    double C = static_cast<double>(n + columns.size());
    double rows1 = static_cast<double>(R + 1);
    // The rows, with one more for the header, share a height of 300 but none exceeds 24. Four
    // variables make 17 rows of about 17.6, and two make 5 rows of 24.
    double h = std::min(300.0 / rows1, 24.0);
    double w = std::min(440.0 / C, 72.0);
    // The table is centred in a band 300 high that starts at 34, below the headline. Five rows of
    // 24 fill 120 and start at 124.
    double y0 = (300.0 - h * rows1) / 2.0 + 34.0;
    // Five columns of 72 fill 360 of the width of 520 and start at 80.
    double x0 = (520.0 - C * w) / 2.0;
    // This is the distance from the top of a row to the text baseline, shared by the header and
    // all rows so that they line up.
    double b = 0.72 * h;
    double f = std::clamp(0.72 * h, 8.0, 14.0);
    // Labels are cut to what the column holds at about 6.8 units for a character: a width of 72
    // allows 10. At least 3 are kept however narrow the column is.
    std::size_t m = std::max<std::size_t>(3, static_cast<std::size_t>(std::floor(w / 6.8)));

    std::string body;
    figkit::title_text(body, headline);
    // One index runs over the variables and then the result columns, so both kinds of header share
    // the same spacing.
    for (std::size_t k = 0; k < n + columns.size(); ++k) {
        const std::string& label = k < n ? variables[k] : columns[k - n].header;
        body += "<text class=\"vnp-bt\" x=\"" + f1(x0 + (static_cast<double>(k) + 0.5) * w) +
                "\" y=\"" + f1(y0 + b) + "\" text-anchor=\"middle\" font-size=\"" + f0(f) + "\">" +
                figkit::xml_escape(figkit::truncate(label, m)) + "</text>";
    }
    // A vertical line parts the variables from the results, and a horizontal one lies under the
    // header.
    double xs = x0 + static_cast<double>(n) * w;
    body += "<line class=\"vnp-g\" x1=\"" + f1(xs) + "\" y1=\"" + f1(y0) + "\" x2=\"" + f1(xs) +
            "\" y2=\"" + f1(y0 + h * rows1) + "\"/><line class=\"vnp-g\" x1=\"" + f1(x0) +
            "\" y1=\"" + f1(y0 + h) + "\" x2=\"" + f1(x0 + C * w) + "\" y2=\"" + f1(y0 + h) +
            "\"/>";
    for (std::size_t r = 0; r < R; ++r) {
        // Row 0 lies one row height down, because the header takes the first place.
        double yr = y0 + static_cast<double>(r + 1) * h;
        for (std::size_t i = 0; i < n; ++i) {
            body += "<text class=\"vnp-t\" x=\"" + f1(x0 + (static_cast<double>(i) + 0.5) * w) +
                    "\" y=\"" + f1(yr + b) + "\" text-anchor=\"middle\" font-size=\"" + f0(f) +
                    "\">" + (bit_of(r, i, n) ? "1" : "0") + "</text>";
        }
        for (std::size_t k = 0; k < columns.size(); ++k) {
            double xk = x0 + static_cast<double>(n + k) * w;
            const auto& values = columns[k].values;
            // A column shorter than the table is treated like unknown values: both show "-" and
            // not 0, which would read as a result.
            if (r < values.size() && values[r]) {
                // The box is set in by 3 at the sides and 1 above and below, so that neighbouring
                // boxes do not touch.
                body += value_cell(*values[r], xk + 3.0, yr + 1.0, w - 6.0, h - 2.0, xk + w / 2.0,
                                   yr + b, f);
            } else {
                body += "<text class=\"vnp-t\" x=\"" + f1(xk + w / 2.0) + "\" y=\"" + f1(yr + b) +
                        "\" text-anchor=\"middle\" font-size=\"" + f0(f) + "\">-</text>";
            }
        }
        // SVG paints in document order, so the ring follows its row's cells to lie on top of them.
        // It reaches 2 past the table on each side.
        if (ring && r == ring_row) body += ring_rect(x0 - 2.0, yr, C * w + 4.0, h);
    }
    return body;
}

std::string draw_karnaugh_map(const std::vector<std::string>& variables,
                              const std::vector<std::optional<double>>& values, bool ring,
                              std::size_t ring_index, std::string_view headline) {
    std::size_t n = std::min<std::size_t>(variables.size(), 16);
    // The first half of the variables labels the rows and the rest the columns, with the odd one
    // going to the columns. Five variables give 4 rows by 8 columns, six give 8 by 8.
    std::size_t rv = n / 2;
    std::size_t cv = n - rv;
    std::size_t G = std::size_t{1} << rv;
    std::size_t H = std::size_t{1} << cv;
    // Cells are square, and the tighter direction decides their size. Five variables give min(380
    // / 8, 240 / 4, 48) = 47.5, and six give 240 / 8 = 30.
    double s = std::min({380.0 / static_cast<double>(H), 240.0 / static_cast<double>(G), 48.0});
    double f = std::clamp(0.4 * s, 8.0, 14.0);
    // The map is centred in a width of 380, after 120 kept at the left for the row labels. With
    // six variables it is 240 wide and starts at 190.
    double x0 = (380.0 - static_cast<double>(H) * s) / 2.0 + 120.0;

    std::vector<std::string> row_names(variables.begin(),
                                       variables.begin() + static_cast<std::ptrdiff_t>(rv));
    std::vector<std::string> column_names(variables.begin() + static_cast<std::ptrdiff_t>(rv),
                                          variables.begin() + static_cast<std::ptrdiff_t>(n));
    std::string body;
    figkit::title_text(body, headline);
    body += "<text class=\"vnp-l\" x=\"" + f1(x0 + static_cast<double>(H) * s / 2.0) +
            "\" y=\"48\" text-anchor=\"middle\">" +
            figkit::xml_escape(figkit::join(column_names, " ")) +
            "</text><text class=\"vnp-l\" x=\"" + f1(x0 - 40.0) + "\" y=\"" + f1(68.0) +
            "\" text-anchor=\"end\">" + figkit::xml_escape(figkit::join(row_names, " ")) +
            "</text>";
    // The headings follow the same Gray order as the cells below, so neighbouring columns differ
    // in one variable.
    for (std::size_t j = 0; j < H; ++j) {
        body += "<text class=\"vnp-lt\" x=\"" + f1(x0 + (static_cast<double>(j) + 0.5) * s) +
                "\" y=\"" + f1(68.0) + "\" text-anchor=\"middle\">" + bit_text(gray(j), cv) +
                "</text>";
    }
    for (std::size_t D = 0; D < G; ++D) {
        double yD = 74.0 + static_cast<double>(D) * s;
        body += "<text class=\"vnp-lt\" x=\"" + f1(x0 - 6.0) + "\" y=\"" + f1(yD + s / 2.0 + 4.0) +
                "\" text-anchor=\"end\">" + bit_text(gray(D), rv) + "</text>";
        for (std::size_t j = 0; j < H; ++j) {
            double xj = x0 + static_cast<double>(j) * s;
            // The row variables come first in the list, so their bits go above the column bits and
            // give back the truth-table row number. With five variables, D = 2 and j = 1 give 11
            // and 001, binary 11001, index 25.
            std::size_t index = static_cast<std::size_t>((gray(D) << cv) | gray(j));
            if (index < values.size() && values[index]) {
                // The box is 2 smaller than the cell, which leaves the gap between boxes, so its
                // middle lies 1 left of the cell's middle. The 0.35 * f lowers the baseline so
                // that the digit looks centred.
                body += value_cell(*values[index], xj, yD, s - 2.0, s - 2.0, xj + s / 2.0 - 1.0,
                                   yD + s / 2.0 + 0.35 * f, f);
            } else {
                // An unknown value still gets a box, of another class and without text, so the
                // grid stays complete.
                body += "<rect class=\"vnp-f\" x=\"" + f1(xj) + "\" y=\"" + f1(yD) + "\" width=\"" +
                        f1(s - 2.0) + "\" height=\"" + f1(s - 2.0) + "\"/>";
            }
            if (ring && index == ring_index)
                body += ring_rect(xj - 2.0, yD - 2.0, s + 2.0, s + 2.0);
        }
    }
    return body;
}

}  // namespace figures
