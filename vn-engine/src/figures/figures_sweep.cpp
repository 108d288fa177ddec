// Sweep parameters: gathering from the request, and the trial values and
// changed inputs of one parameter.
#include "figures/figures_sweep.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "base/num.h"
#include "base/text.h"
#include "base/utf8.h"
#include "capability/coerce.h"
#include "figures/figkit.h"
#include "figures/figures_logic.h"

namespace figures {
namespace {

// Finds the quantities of a request that can be varied and works out trial values for them.
// sweep_params collects numbers, whole numbers inside texts, vector entries and matrix cells as
// SweepParam records and trims the list to the budget. For one record, sweep_range gives the
// interval, sweep_samples the trial values and bisection_order the order to try them in;
// inputs_with_value then writes a trial back into a copy of the request. The fields filled while
// gathering (text and span, element and index, columns, whole, written unit) decide how the value
// is written back and named, so both halves must agree on them.
constexpr std::size_t kMaxParams = 10;
// Counted in bytes, not characters; a longer text is not searched for numbers.
constexpr std::size_t kMaxTextBytes = 400;
constexpr std::size_t kNumbersPerText = 2;
constexpr std::size_t kMaxDigits = 6;
// Longer vectors are left out altogether, while kEntriesPerVector limits how many entries of an
// accepted one are swept.
constexpr std::size_t kMaxVector = 64;
constexpr std::size_t kEntriesPerVector = 6;
constexpr std::size_t kMaxCells = 400;
constexpr std::size_t kCellsPerMatrix = 4;
constexpr std::size_t kMaxSweptEdges = 200;
constexpr std::size_t kMaxExplicit = 64;
// Stands for a count that no longer fits; sweep_samples checks for it before adding one.
constexpr std::uint64_t kMaxCount = std::numeric_limits<std::uint64_t>::max();

std::optional<coerce::CoercedInput> coerced(const InputInfo& info,
                                            const engine::InputValue& value) {
    if (!info.spec) return std::nullopt;
    auto c = coerce::coerce_input(*info.spec, value);
    // A value that can't be read as its declared type becomes an empty result, which the callers
    // treat as nothing to sweep.
    if (!c.ok()) return std::nullopt;
    return std::move(c).value();
}

// Whether the digits appear again as a whole number after `from` in the text.
bool repeats_after(const std::string& t, std::size_t from, const std::string& digits) {
    // Moves on by one character after each hit, so overlapping hits are seen. Looking for "1"
    // after the first digit of "1/(s + 11)^1", both digits of "11" are refused as joined and the
    // last 1 counts.
    for (std::size_t at = t.find(digits, from); at != std::string::npos;
         at = t.find(digits, at + 1)) {
        const std::size_t end = at + digits.size();
        const bool joined = (at > 0 && (text::is_digit(t[at - 1]) || t[at - 1] == '.')) ||
                            (end < t.size() && text::is_digit(t[end]));
        if (!joined) return true;
    }
    return false;
}

// Whole numbers written inside a text: runs of at most six digits that are not
// part of a decimal fraction, at most two.
void text_numbers(const engine::NamedInput& in, const std::string& t,
                  std::vector<SweepParam>& entries) {
    std::size_t found = 0;
    std::size_t i = 0;
    while (i < t.size() && found < kNumbersPerText) {
        if (!text::is_digit(t[i])) {
            ++i;
            continue;
        }
        std::size_t start = i;
        while (i < t.size() && text::is_digit(t[i])) ++i;
        std::size_t end = i;
        // In "x^2 + 3.25 + 14" the 2 and the 14 are taken: 3 is followed by a point and a digit,
        // and 25 follows a point. A number that ends a sentence, as in "add 5.", is kept because
        // no digit comes after the point.
        bool after_point = start > 0 && t[start - 1] == '.';
        bool before_fraction = end + 1 < t.size() && t[end] == '.' && text::is_digit(t[end + 1]);
        // The index already stands behind the run, so going on can't read it twice. A run of seven
        // digits is dropped whole, not cut to six.
        if (after_point || before_fraction || end - start > kMaxDigits) continue;
        double value = 0.0;
        for (std::size_t k = start; k < end; ++k) value = value * 10.0 + (t[k] - '0');
        SweepParam p;
        // A minus sign before the digits isn't part of the span, so the lower limit of 0 keeps a
        // trial from writing a second sign into the text.
        p.min_given = true;
        p.min = 0.0;
        p.input = in.name;
        // The same digits written twice ("1/(s + 1)^2") are told apart by
        // their place: "the first 1 in F", "the second 1 in F".
        const std::string digits = t.substr(start, end - start);
        // Counts the numbers already taken from this input with the same digits. As a text gives
        // at most two, this is 0 for the first and at most 1 for the second.
        const int seen = static_cast<int>(
            std::count_if(entries.begin(), entries.end(), [&](const SweepParam& e) {
                return e.input == in.name && e.text &&
                       e.text->substr(e.span.first, e.span.second - e.span.first) == digits;
            }));
        // The earlier entries tell the second number that it is a repeat; the first has to look
        // ahead in the text. In "1/(s + 1)^2" both ones are marked, and the 2 is not reached
        // because two numbers have been found.
        const bool repeated = seen > 0 || repeats_after(t, end, digits);
        p.place = repeated ? (seen == 0 ? "first " : "second ") + digits : "";
        p.label = (repeated ? "the " + p.place : "the number " + whole_text(value)) + " in " +
                  in.name + " (" + figkit::truncate(t, 24) + ")";
        p.text = t;
        // Byte positions in the stored text, end excluded. inputs_with_value replaces exactly this
        // stretch, so text and span must be kept together.
        p.span = {start, end};
        p.value = value;
        p.whole = true;
        entries.push_back(std::move(p));
        ++found;
    }
}

SweepParam whole_input(const InputInfo& info, const engine::NamedInput& in, double value) {
    // The unit and the whole-number mark are left to the caller, since integers and general
    // numbers differ in them.
    SweepParam p;
    p.min_given = info.min_given;
    p.min = info.min;
    p.max_given = info.max_given;
    p.max = info.max;
    p.input = in.name;
    p.label = quantity_name(input_label(info));
    p.value = value;
    p.from_zero = info.from_zero;
    return p;
}

// The candidates of one request input, sorted into the three lists.
void gather_input(const InputInfo& info, const engine::NamedInput& in,
                  const std::vector<std::pair<std::string, double>>& si,
                  std::vector<SweepParam>& numbers, std::vector<SweepParam>& entries,
                  std::vector<SweepParam>& cells) {
    const pack::InputType type = info.type;
    if (type == pack::InputType::Text) {
        std::optional<std::string> t = figkit::value_text(in.value);
        if (!t || t->size() > kMaxTextBytes) return;
        // A text that reads as an assignment or as a formula with variables gives no candidates,
        // even when it has digits in it.
        if (parse_assignment(*t) || formula_variables(*t)) return;
        text_numbers(in, *t, entries);
    } else if (type == pack::InputType::Integer) {
        std::optional<std::string> t = figkit::value_text(in.value);
        if (!t) return;
        auto read = split_number_unit(*t);
        if (!read || !read->second.empty()) return;
        double v = read->first;
        // NaN fails the first test, as it is unequal to itself, and the infinities fail the
        // second. Up to 1e15 a double holds whole numbers exactly, so adding small steps doesn't
        // lose them.
        if (v != std::trunc(v) || std::fabs(v) > 1e15) return;
        SweepParam p = whole_input(info, in, v);
        p.whole = true;
        numbers.push_back(std::move(p));
    } else if (type == pack::InputType::Number) {
        std::optional<std::string> t = figkit::value_text(in.value);
        if (!t) return;
        if (auto read = split_number_unit(*t)) {
            SweepParam p = whole_input(info, in, read->first);
            // Kept apart from the unit shown on the axis: an input typed as "5 cm" is written back
            // with cm, while a bare 5 is labelled with the declared unit but written back without
            // one.
            p.written_unit = read->second;
            p.unit = read->second.empty() ? info.unit : read->second;
            numbers.push_back(std::move(p));
            return;
        }
        // A number typed as a fraction, a multiple of pi or a power (1/4,
        // pi/2, 2^-3) is the number the engine read from it, written back
        // as a plain number: the same figure as its decimal.
        auto read =
            std::find_if(si.begin(), si.end(), [&](const auto& s) { return s.first == in.name; });
        if (read == si.end() || !std::isfinite(read->second)) return;
        SweepParam p = whole_input(info, in, read->second);
        p.unit = info.unit;
        numbers.push_back(std::move(p));
    } else if (type == pack::InputType::Vector) {
        std::optional<coerce::CoercedInput> c = coerced(info, in.value);
        // The kind is checked before std::get, which throws when the variant holds another type.
        if (!c || coerce::input_tag(*c) != coerce::InputTag::Vector) return;
        const auto& v = std::get<std::vector<double>>(*c);
        if (v.empty() || v.size() > kMaxVector) return;
        for (std::size_t i = 0; i < std::min(v.size(), kEntriesPerVector); ++i) {
            SweepParam p;
            p.element = true;
            p.index = i;
            p.input = in.name;
            p.label = quantity_name(input_label(info)) + ", entry " + std::to_string(i + 1);
            // Each candidate carries the whole vector, not just its own entry, because the input
            // is written back in full with one entry changed.
            p.values = v;
            p.value = v[i];
            p.unit = info.unit;
            entries.push_back(std::move(p));
        }
    } else if (type == pack::InputType::Matrix) {
        std::optional<coerce::CoercedInput> c = coerced(info, in.value);
        if (!c || coerce::input_tag(*c) != coerce::InputTag::Matrix) return;
        const auto& m = std::get<std::vector<std::vector<double>>>(*c);
        // A matrix without rows or with an empty first row gives nothing.
        if (m.empty() || m.front().empty()) return;
        std::size_t columns = m.front().size();
        // Divides instead of multiplying, so a huge row count can't overflow. With 7 columns 400 /
        // 7 is 57, and a matrix of 58 rows is left out. The check above has ruled out zero
        // columns.
        if (m.size() > kMaxCells / columns) return;
        std::vector<double> all;
        // Lays the rows end to end, so cell t sits in row t / columns and column t % columns. With
        // 3 columns, t = 3 is row 2 column 1.
        for (const auto& row : m) all.insert(all.end(), row.begin(), row.end());
        for (std::size_t t = 0; t < std::min(all.size(), kCellsPerMatrix); ++t) {
            SweepParam p;
            p.element = true;
            p.index = t;
            p.columns = columns;
            p.input = in.name;
            p.label = quantity_name(input_label(info)) + ", row " +
                      std::to_string(t / columns + 1) + " column " +
                      std::to_string(t % columns + 1);
            p.values = all;
            p.value = all[t];
            p.unit = info.unit;
            cells.push_back(std::move(p));
        }
    }
}

// The distinct node names of the edges inputs (their first 200 edges each).
std::vector<std::string> edge_nodes(const AnswerFacts& facts) {
    std::vector<std::string> nodes;
    auto add = [&nodes](const std::string& name) {
        // A linear search keeps the names distinct and in the order they first appear.
        if (std::find(nodes.begin(), nodes.end(), name) == nodes.end()) nodes.push_back(name);
    };
    for (const engine::NamedInput& in : facts.request_inputs) {
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        if (info == nullptr || info->type != pack::InputType::Edges) continue;
        std::optional<coerce::CoercedInput> c = coerced(*info, in.value);
        if (!c || coerce::input_tag(*c) != coerce::InputTag::Edges) continue;
        const auto& edges = std::get<std::vector<coerce::Edge>>(*c);
        for (std::size_t i = 0; i < std::min(edges.size(), kMaxSweptEdges); ++i) {
            add(edges[i].from);
            add(edges[i].to);
        }
    }
    return nodes;
}

}  // namespace

// Rounds to a whole number first, so a trial such as 2.6 is never written with a fraction.
std::string whole_text(double x) { return std::to_string(figkit::round_saturating(x)); }

bool same_trial(double x, double v) {
    // The tolerance is relative to v: for 100 it is 1e-10. The floor of 1e-300 keeps it above zero
    // when v is 0, where in effect just 0 itself matches.
    return std::fabs(x - v) <= std::max(std::fabs(v), 1e-300) * 1e-12;
}

void sort_doubles(std::vector<double>& xs) {
    // A plain < gives no consistent order once NaN is among the values, which sorting requires.
    // Here NaN ranks after every number and two NaNs are equal.
    std::stable_sort(xs.begin(), xs.end(), [](double a, double b) {
        if (std::isnan(a)) return false;
        if (std::isnan(b)) return true;
        return a < b;
    });
}

// [SECTION] Gathering ------------------------------------------------------------------

bool param_names_node(const std::vector<std::string>& nodes, const std::vector<InputInfo>& inputs,
                      const SweepParam& param) {
    // The result is true when the parameter may stay in the sweep, and false when its value is
    // also the name of a node.
    bool names_node = false;
    // Fractions can't match a node written as a whole number. NaN and the infinities fail as well,
    // since their difference is NaN.
    if (param.value - std::trunc(param.value) == 0.0) {
        std::string name = whole_text(std::trunc(param.value));
        names_node = std::find(nodes.begin(), nodes.end(), name) != nodes.end();
    }
    const InputInfo* info = find_input_info(inputs, param.input);
    if (info == nullptr) return true;
    // With a node named "3", a Number input or vector entry of 3 may just point at that node, so
    // varying it would switch nodes instead of changing a quantity. Other input types are kept.
    return !(names_node &&
             (info->type == pack::InputType::Number || info->type == pack::InputType::Vector));
}

std::vector<SweepParam> sweep_params(const AnswerFacts& facts, const FigureBudget& budget) {
    std::vector<SweepParam> numbers, entries, cells;
    for (const engine::NamedInput& in : facts.request_inputs) {
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        if (info != nullptr) gather_input(*info, in, facts.si, numbers, entries, cells);
    }
    std::size_t n = numbers.size();
    if (n <= 9) {
        // Entries fill the places the plain numbers leave, eight at most: 3 numbers leave 7
        // places, and no numbers give 8 entries. The test above keeps the unsigned subtraction
        // from wrapping.
        std::size_t take = std::min({entries.size(), kMaxParams - n, std::size_t{8}});
        for (std::size_t i = 0; i < take; ++i) numbers.push_back(std::move(entries[i]));
    }
    // Matrix cells are a last resort, used when there is neither a number nor an entry.
    std::vector<SweepParam> params = numbers.empty() ? std::move(cells) : std::move(numbers);
    // An answer that changes with time is seen first against time: a time
    // input is swept before the others, whatever its place in the form.
    std::stable_partition(params.begin(), params.end(), [&](const SweepParam& p) {
        const InputInfo* info = find_input_info(facts.inputs, p.input);
        // Entries of a vector or matrix stay in their place even if the input as a whole means
        // time.
        return info != nullptr && !p.element && is_time_input(info->meaning);
    });
    if (params.size() > kMaxParams) params.resize(kMaxParams);

    std::vector<std::string> nodes = edge_nodes(facts);
    if (!nodes.empty()) {
        std::vector<SweepParam> kept;
        for (SweepParam& p : params)
            if (param_names_node(nodes, facts.inputs, p)) kept.push_back(std::move(p));
        params = std::move(kept);
    }
    // Reckons ten solves for each parameter, so 35 left allow three. One parameter is kept even
    // when fewer than ten are left.
    std::size_t k = std::max<std::size_t>(
        1, static_cast<std::size_t>(solves_left_for(budget, 10 * kMaxParams) / 10));
    if (params.size() > k) params.resize(k);
    return params;
}

// [SECTION] Trial values ---------------------------------------------------------------

std::pair<double, double> sweep_range(const SweepParam& p) {
    double v = p.value;
    double lo = 0.0, hi = 0.0;
    if (p.step) {
        // Eight steps to each side matches the largest step count in sweep_samples, so the range
        // doesn't cut off its samples.
        lo = v - 8.0 * *p.step;
        hi = v + 8.0 * *p.step;
    } else if (p.by_factors && v > 0.0) {
        // The first matching branch wins, and this one needs a positive value. For 5 the range is
        // 0.5 to 50.
        lo = v / 10.0;
        hi = v * 10.0;
    } else if (p.wide) {
        // Reaches past zero to the other sign: 5 gives -5 to 15, and 0, which has no size of its
        // own, gives -3 to 3.
        double d = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
        lo = v - d;
        hi = v + d;
    } else if (p.whole && v >= 10.0) {
        lo = v - 20.0;
        hi = v + 20.0;
    } else if (p.whole) {
        // Small whole numbers get at least four to each side, and a value that isn't negative
        // doesn't go below 0: 3 gives 0 to 7, 8 gives 2 to 14, and -2 gives -6 to 2.
        double b = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
        hi = v + b;
        lo = v < 0.0 ? v - b : std::max(v - b, 0.0);
    } else if (v == 0.0) {
        lo = -1.0;
        hi = 1.0;
    } else if (p.from_zero && v > 0.0) {
        lo = 0.0;
        hi = 2.0 * v;
    } else {
        // The two products change places for a negative value, hence min and max: 4 gives 1 to 7
        // and -4 gives -7 to -1.
        lo = std::min(0.25 * v, 1.75 * v);
        hi = std::max(0.25 * v, 1.75 * v);
    }
    // The limits are applied after the range is chosen and cut whichever side lies beyond them. A
    // NaN limit is ignored.
    if (p.min_given && !std::isnan(p.min)) lo = std::max(lo, p.min);
    if (p.max_given && !std::isnan(p.max)) hi = std::min(hi, p.max);
    if (lo >= hi) hi = lo + (p.whole ? 4.0 : 1.0);
    return {lo, hi};
}

std::vector<double> sweep_samples(const SweepParam& p, std::size_t count) {
    std::vector<double> xs;
    if (p.explicit_values) {
        for (double x : *p.explicit_values) {
            // Values that aren't finite are passed over before the limit is checked, so they don't
            // use up any of the 64 places.
            if (!std::isfinite(x)) continue;
            if (xs.size() == kMaxExplicit) break;
            xs.push_back(x);
        }
    } else {
        auto [lo, hi] = sweep_range(p);
        if (p.step) {
            // Half the count goes to each side, between 1 and 8 steps: a count of 9 gives 4 steps
            // either way and 9 values.
            long long h = std::clamp<long long>(static_cast<long long>(count / 2), 1, 8);
            for (long long m = -h; m <= h; ++m) {
                // Counted from the current value, not from the lower end, so the trials are whole
                // steps away from what the user entered.
                double x = p.value + static_cast<double>(m) * *p.step;
                if (lo <= x && x <= hi) xs.push_back(x);
            }
        } else if (p.whole) {
            // The width as a count of whole values; a saturated width stays
            // saturated instead of wrapping to 0 when one is added.
            std::uint64_t width = to_count(hi - lo);
            std::uint64_t n = width == kMaxCount ? kMaxCount : width + 1;
            // Rounding up keeps the samples within the count. From 30 to 70 there are 41 whole
            // values; for a count of 9 the stride is 5, which gives 30, 35 and so on to 70.
            double per = std::ceil(static_cast<double>(n) / static_cast<double>(count));
            std::uint64_t s = std::max<std::uint64_t>(to_count(per), 1);
            for (std::uint64_t k = 0; k < n; ++k) {
                if (k != 0 && s > kMaxCount / k) break;  // k x s would overflow
                std::uint64_t ks = k * s;
                if (ks >= n) break;
                xs.push_back(lo + static_cast<double>(ks));
            }
        } else if (p.by_factors && lo > 0.0 && count >= 2) {
            // Equal ratios instead of equal gaps: from 1 to 100 with three samples the values are
            // 1, 10 and 100. The lower end must be positive for the quotient and the power to make
            // sense.
            for (std::size_t k = 0; k < count; ++k)
                xs.push_back(lo * std::pow(hi / lo, static_cast<double>(k) /
                                                        static_cast<double>(count - 1)));
        } else if (count >= 2) {
            for (std::size_t k = 0; k < count; ++k)
                xs.push_back(lo +
                             static_cast<double>(k) * (hi - lo) / static_cast<double>(count - 1));
        } else {
            xs.push_back(lo);
        }
    }
    // The current value always ends up among the samples. When the spacing missed it, it is added
    // and the list sorted, so the result can be one longer than `count`.
    for (double x : xs)
        if (same_trial(x, p.value)) return xs;
    xs.push_back(p.value);
    sort_doubles(xs);
    return xs;
}

std::vector<std::size_t> bisection_order(std::size_t n) {
    std::vector<std::size_t> out;
    if (n == 0) return out;
    out.push_back(0);
    if (n == 1) return out;
    out.push_back(n - 1);
    // A first-in, first-out queue halves all the gaps of one size before the smaller ones. For n =
    // 9 the order is 0, 8, 4, 2, 6, 1, 3, 5, 7.
    std::deque<std::pair<std::size_t, std::size_t>> queue{{0, n - 1}};
    while (!queue.empty()) {
        auto [a, b] = queue.front();
        queue.pop_front();
        std::size_t g = (a + b) / 2;
        // Neighbouring indices have no midpoint between them, since the division rounds down to a;
        // this is what ends the loop.
        if (g == a || g == b) continue;
        out.push_back(g);
        queue.push_back({a, g});
        queue.push_back({g, b});
    }
    return out;
}

// [SECTION] Changed inputs and names ---------------------------------------------------

std::vector<engine::NamedInput> inputs_with_value(const std::vector<engine::NamedInput>& inputs,
                                                  const SweepParam& p, double x) {
    std::string text;
    // The branches go from the most specific form to the plainest: a number inside a text also has
    // `whole` set, so testing that first would replace the whole text with the number.
    if (p.text) {
        const std::string& t = *p.text;
        // Puts the rounded trial in place of the old digits and keeps the rest: "x^2 + 1" with the
        // 2 swept to 5 becomes "x^5 + 1".
        text = t.substr(0, p.span.first) + whole_text(x) + t.substr(p.span.second);
    } else if (p.element) {
        std::vector<double> values = p.values;
        if (p.index < values.size()) values[p.index] = x;
        std::vector<std::string> written;
        for (double v : values) written.push_back(num::float_repr(v));
        if (p.columns) {
            // A column count of 0 is read as 1, as the loop below would otherwise never move
            // forward.
            std::size_t c = *p.columns == 0 ? 1 : *p.columns;
            std::vector<std::string> rows;
            for (std::size_t i = 0; i < written.size(); i += c) {
                std::vector<std::string> row(
                    written.begin() + static_cast<std::ptrdiff_t>(i),
                    written.begin() + static_cast<std::ptrdiff_t>(std::min(i + c, written.size())));
                // Entries are parted by spaces and rows by semicolons, so six values in 3 columns
                // become two rows of three.
                rows.push_back(figkit::join(row, " "));
            }
            text = figkit::join(rows, "; ");
        } else {
            text = figkit::join(written, ", ");
        }
    } else if (p.whole) {
        text = whole_text(x);
    } else {
        text = num::float_repr(x);
        // The unit the user typed goes back behind the number, so that the trial is read on the
        // same scale as the original.
        if (!p.written_unit.empty()) text += " " + p.written_unit;
    }
    std::vector<engine::NamedInput> out;
    out.reserve(inputs.size());
    for (const engine::NamedInput& in : inputs) {
        if (in.name == p.input) {
            // The swept input is passed on as text whatever form it came in. If no name matches,
            // the list comes back with its values unchanged.
            out.push_back({in.name, engine::InputValue::str(text)});
        } else {
            out.push_back({in.name, engine::clone_input_value(in.value)});
        }
    }
    return out;
}

std::string param_symbol(const SweepParam& p) {
    if (p.text) return (p.place.empty() ? "the number" : "the " + p.place) + " in " + p.input;
    if (!p.element) return p.input;
    if (p.columns) {
        std::size_t c = *p.columns == 0 ? 1 : *p.columns;
        // Turns the flat index back into a 1-based row and column: with 3 columns, index 3 of A is
        // A[2,1].
        return p.input + "[" + std::to_string(p.index / c + 1) + "," +
               std::to_string(p.index % c + 1) + "]";
    }
    return p.input + "[" + std::to_string(p.index + 1) + "]";
}

std::string axis_label(const SweepParam& p) {
    // The quantity shortened at word and clause breaks; an entry's place
    // ("entry 3", "row 1 column 2") is kept whole.
    std::string base = p.label, place;
    if (p.element) {
        // Searches from the end, because the place was put last and the quantity's own name might
        // hold the same words.
        std::size_t at = p.label.rfind(", entry ");
        if (at == std::string::npos) at = p.label.rfind(", row ");
        if (at != std::string::npos && at > 0) {
            base = p.label.substr(0, at);
            place = p.label.substr(at);
        }
    }
    // The quantity gets what the place leaves of 52 characters: ", entry 3" takes 9 and leaves 43.
    // The comparison comes first because the unsigned subtraction would wrap; a very long place
    // leaves 12.
    const std::size_t room = 52 > utf8::count(place) ? 52 - utf8::count(place) : 12;
    std::string label = shorten(capitalize_first(base), room) + place;
    // The unit is added after the shortening, so it is never cut. A unit of "1" is left out
    // because it tells the reader nothing.
    if (!p.unit.empty() && p.unit != "1") label += " (" + p.unit + ")";
    return label;
}

}  // namespace figures
