// The entries figure, the values side by side and the plain-word inputs.
#include "figures/figures_values.h"

#include <algorithm>
#include <cmath>

#include "base/num.h"
#include "base/utf8.h"
#include "figures/figkit.h"
#include "figures/figkit_plot.h"
#include "figures/figures_charts.h"
#include "figures/figures_lines.h"
#include "modules/py_str.h"

namespace figures {
namespace {

using figkit::f1;

// Caps the curves in one plot against a rising list; entries_figure stops collecting once it is
// reached.
constexpr std::size_t kMostYLists = 3;
// Compared with the entry count of the anchor list: 40 entries still give bars, 41 give a line
// plot.
constexpr std::size_t kBarsUpTo = 40;
constexpr std::size_t kStemsUpTo = 40;
// Limits only the circles and stems; the path in against_figure still runs through every point.
constexpr std::size_t kPointsDrawn = 200;
// Counts all members of an object, numeric or not, so an object with 31 members is passed over
// even if few of them are numbers.
constexpr std::size_t kMostMembers = 30;
constexpr std::size_t kMostUnitBars = 12;

// Subtracting the truncated value leaves the fraction: 2.5 gives 0.5 and fails, -3.0 gives 0 and
// passes. An infinity or NaN gives NaN here, which never equals 0, so neither counts as whole.
bool is_whole(double v) { return v - std::trunc(v) == 0.0; }

bool all_whole(const std::vector<double>& xs) {
    return std::all_of(xs.begin(), xs.end(), is_whole);
}

// Strictly rising: 1, 2, 2 fails on the tie. The negated comparison also rejects NaN, which a
// plain "less or equal" test would let through. Lists of zero or one value pass, so the caller
// checks the length itself.
bool rises(const std::vector<double>& xs) {
    for (std::size_t i = 1; i < xs.size(); ++i)
        if (!(xs[i] > xs[i - 1])) return false;
    return true;
}

// Needs a non-empty x, at least one y, and every y as long as x, because the values are paired by
// index without a check. entries_figure ensures all three before calling.
std::optional<BuiltFigure> against_figure(const AnswerFacts& facts, const NumericList& x,
                                          const std::vector<const NumericList*>& ys) {
    double xmin = *std::min_element(x.values.begin(), x.values.end());
    double xmax = *std::max_element(x.values.begin(), x.values.end());
    // One range is gathered over all y lists, so the curves share a single axis and can be
    // compared by height.
    double ymin = ys.front()->values.front(), ymax = ymin;
    for (const NumericList* y : ys) {
        for (double v : y->values) {
            ymin = std::min(ymin, v);
            ymax = std::max(ymax, v);
        }
    }
    std::string x_label = output_axis_label(facts.outputs, {x.output->name, std::nullopt});
    // A single list can give the axis its own label; several lists may differ in name and unit, so
    // they get the neutral "Value".
    std::string y_label =
        ys.size() == 1 ? output_axis_label(facts.outputs, {ys.front()->output->name, std::nullopt})
                       : "Value";
    figkit::Plot plot =
        figkit::plot_for_ranges(x_label, y_label, facts.summary, xmin, xmax, ymin, ymax);
    BuiltFigure fig;
    std::string& body = fig.body;
    figkit::axes(body, &plot.x, &plot.y, x_label, y_label, facts.summary);
    // Stems start at the pixel of y = 0, so a negative value hangs from that level and a positive
    // one stands on it.
    double zero = figkit::axis_pixel(plot.y, 0.0);
    std::vector<LegendEntry> legend;
    for (std::size_t k = 0; k < ys.size(); ++k) {
        unsigned series = static_cast<unsigned>(k);
        std::vector<LinePoint> points;
        for (std::size_t i = 0; i < x.values.size(); ++i)
            points.push_back({true, x.values[i], ys[k]->values[i]});
        std::string d = series_path_data(points, plot.x, plot.y);
        if (!d.empty())
            body +=
                "<path class=\"" + std::string(figkit::line_class(series)) + "\" d=\"" + d + "\"/>";
        // The stem test looks at the full list length, not at the loop index, so either every
        // point gets a stem or none does.
        for (std::size_t i = 0; i < std::min(points.size(), kPointsDrawn); ++i) {
            auto [px, py] = figkit::plot_to_pixel(plot, points[i].x, points[i].y);
            if (x.values.size() <= kStemsUpTo)
                body += "<line class=\"vnp-g\" x1=\"" + f1(px) + "\" y1=\"" + f1(zero) +
                        "\" x2=\"" + f1(px) + "\" y2=\"" + f1(py) + "\"/>";
            body += "<circle class=\"" + std::string(figkit::dot_class(series)) + "\" cx=\"" +
                    f1(px) + "\" cy=\"" + f1(py) + "\" r=\"3.5\"/>";
        }
        // The class suffix starts at 2: the first curve has "vnp-b", the second "vnp-b2", the
        // third "vnp-b3".
        legend.push_back({ys[k]->output->name, k == 0 ? "vnp-b" : "vnp-b" + std::to_string(k + 1)});
    }
    if (ys.size() > 1) draw_legend(body, legend);
    fig.title =
        strip_paren_suffix(y_label) + " against " + uncapitalize(strip_paren_suffix(x_label));
    std::vector<std::string> names;
    for (const NumericList* y : ys) names.push_back(y->output->name);
    fig.caption = "The computed " + figkit::join(names, " and ") + " plotted against " +
                  x.output->name + " (" + std::to_string(x.values.size()) +
                  " points, from your inputs).";
    return fig;
}

// Needs a non-empty `lists`. The first list is the anchor: it sets the entry count, the unit and
// the caption's sample values, and the others join only by resembling it. The members are pointers
// into `lists`, which must stay alive during the call.
std::optional<BuiltFigure> entries_of(const AnswerFacts& facts,
                                      const std::vector<NumericList>& lists) {
    const NumericList& anchor = lists.front();
    std::size_t n = anchor.values.size();
    std::vector<const NumericList*> members{&anchor};
    // Each candidate is compared with the anchor, not with lists already taken, and the size test
    // stops at the anchor plus two.
    for (std::size_t i = 1; i < lists.size() && members.size() < 3; ++i)
        if (resembles(lists[i], anchor)) members.push_back(&lists[i]);

    // Entry labels come from the first output that is an array of exactly n strings, so an answer
    // that also lists names gets them under its bars. Only the bar chart uses them; the line plot
    // numbers its entries.
    std::vector<std::string> labels;
    for (const AnswerOutput& o : facts.outputs) {
        const json::Value& v = o.value;
        if (!v.is_array() || v.items().size() != n) continue;
        if (!std::all_of(v.items().begin(), v.items().end(),
                         [](const json::Value& i) { return i.is_string(); }))
            continue;
        for (const json::Value& i : v.items())
            labels.push_back(figkit::truncate(i.as_string(), 10));
        break;
    }
    if (labels.empty())
        for (std::size_t i = 0; i < n; ++i) labels.push_back(std::to_string(i + 1));

    // resembles() demands equal units, so the anchor's unit holds for every member. An empty unit
    // and "1" both mean that no unit is shown.
    const std::string& unit = anchor.output->unit;
    std::string y_label =
        members.size() == 1
            ? output_axis_label(facts.outputs, {anchor.output->name, std::nullopt})
            : "Value" + (unit.empty() || unit == "1" ? std::string() : " (" + unit + ")");
    BuiltFigure fig;
    if (n <= kBarsUpTo) {
        std::vector<BarSeries> series;
        for (const NumericList* m : members) {
            BarSeries s{m->output->name, {}};
            for (double v : m->values) s.values.push_back(v);
            series.push_back(std::move(s));
        }
        fig.body = bar_chart(labels, series, {}, "Entry", y_label, facts.summary);
    } else {
        std::vector<LineSeries> series;
        for (const NumericList* m : members) {
            LineSeries s{m->output->name, {}};
            // Positions count from 1, matching the axis range 1 to n passed to line_plot below.
            for (std::size_t i = 0; i < m->values.size(); ++i)
                s.points.push_back({true, static_cast<double>(i + 1), m->values[i]});
            series.push_back(std::move(s));
        }
        fig.body = line_plot(series, {}, "Entry", 1.0, static_cast<double>(n), y_label, LinePoint{},
                             "", facts.summary, true, false, false);
    }
    std::vector<std::string> names;
    for (const NumericList* m : members) names.push_back(m->output->name);
    fig.title = members.size() == 1 ? computed_phrase(strip_paren_suffix(y_label))
                                    : "The computed " + figkit::join(names, ", ");
    // The caption quotes at most eight anchor values: with n = 8 all are listed, with n = 9 the
    // first eight are followed by ", ...".
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < std::min<std::size_t>(n, 8); ++i)
        shown.push_back(figkit::number_text(anchor.values[i]));
    fig.caption = "Every entry of " + figkit::join(names, ", ") + " as computed for your inputs (" +
                  std::to_string(n) + " entries" +
                  (members.size() > 1 ? ", " + anchor.output->name + " first" : "") + ": " +
                  figkit::join(shown, ", ") + (n >= 9 ? ", ..." : "") + ").";
    return fig;
}

}  // namespace

// [SECTION] Entries figure ---------------------------------------------------------------

std::vector<NumericList> numeric_lists(const std::vector<AnswerOutput>& outputs) {
    // Each entry keeps a pointer to its output, so the `outputs` vector must outlive the result
    // and must not be resized meanwhile. Lists of a single number are dropped.
    std::vector<NumericList> out;
    for (const AnswerOutput& o : outputs) {
        std::optional<std::vector<double>> xs = number_list_value(o.value);
        if (xs && xs->size() >= 2) out.push_back({&o, std::move(*xs)});
    }
    return out;
}

bool resembles(const NumericList& list, const NumericList& anchor) {
    if (list.values.size() != anchor.values.size()) return false;
    if (list.output->unit != anchor.output->unit) return false;
    if (all_whole(list.values) != all_whole(anchor.values)) return false;
    std::string_view a = list.output->name, b = anchor.output->name;
    // Two short names such as "x" and "y" count as alike, since they have no three-byte end to
    // compare. A short name beside a long one never does.
    if (a == b || (a.size() < 3 && b.size() < 3)) return true;
    if (a.size() < 3 || b.size() < 3) return false;
    // Both names have at least 3 bytes here, which the suffix positions rely on. "x_max" and
    // "y_max" match by their last three bytes, "force_a" and "force_b" by their first three.
    return a.substr(0, 3) == b.substr(0, 3) || a.substr(a.size() - 3) == b.substr(b.size() - 3);
}

std::optional<BuiltFigure> entries_figure(const AnswerFacts& facts) {
    std::vector<NumericList> lists = numeric_lists(facts.outputs);
    if (lists.empty()) return std::nullopt;
    // Tries each list as the x axis and takes the first that finds a partner. With 0, 0.5, 1, 1.5
    // followed by 0, 1, 2, 3, the first list finds only a whole-valued partner and is passed over;
    // the second then serves as x and the first is plotted against it. If none works, the entries
    // are drawn instead.
    for (const NumericList& x : lists) {
        if (x.values.size() < 4 || !rises(x.values)) continue;
        std::vector<const NumericList*> ys;
        for (const NumericList& y : lists) {
            if (ys.size() == kMostYLists) break;
            // The name test keeps x from being plotted against itself; the length test upholds the
            // pairing by index in against_figure.
            if (y.output->name == x.output->name || y.values.size() != x.values.size()) continue;
            if (all_whole(y.values)) continue;
            ys.push_back(&y);
        }
        if (!ys.empty()) return against_figure(facts, x, ys);
    }
    return entries_of(facts, lists);
}

std::string computed_phrase(std::string_view text) {
    // The cut comes before the test, and lowercasing serves only the test, so "The" and "the" are
    // treated alike. "the total load" becomes "The total load, as computed", while "Total load"
    // becomes "The computed total load".
    std::string t = figkit::truncate(text, 70);
    if (py::str_lower(t).rfind("the ", 0) == 0) return capitalize_first(t) + ", as computed";
    return "The computed " + uncapitalize(t);
}

// [SECTION] Values side by side ----------------------------------------------------------

std::optional<BuiltFigure> entry_values_figure(const AnswerFacts& facts, std::size_t least) {
    for (const AnswerOutput& o : facts.outputs) {
        const json::Value& v = o.value;
        // An object holding both "re" and "im" is taken as one complex number, not as a set of
        // entries to compare.
        if (!v.is_object() || (v.find("re") != nullptr && v.find("im") != nullptr)) continue;
        const auto& members = v.members();
        if (members.size() < least || members.size() > kMostMembers) continue;
        std::vector<std::pair<std::string, double>> entries;
        for (const json::Member& m : members)
            if (std::optional<double> d = finite_number(m.value)) entries.push_back({m.key, *d});
        // The earlier test counted all members, this one only the numbers. With `least` 2, an
        // object of one number and one text passes the first, fails here, and the search moves to
        // the next output.
        if (entries.size() < least) continue;

        std::vector<std::string> groups;
        BarSeries series{o.name, {}};
        std::vector<std::string> listed;
        for (const auto& [key, value] : entries) {
            // Only the bar label is cut; the caption keeps the full key.
            groups.push_back(figkit::truncate(key, 10));
            series.values.push_back(value);
            listed.push_back(key + " " + figkit::number_text(value));
        }
        std::string y_label = output_axis_label(facts.outputs, {o.name, std::nullopt});
        BuiltFigure fig;
        fig.body = bar_chart(groups, {series}, {}, "", y_label, facts.summary);
        fig.title = computed_phrase(strip_paren_suffix(y_label));
        fig.caption = capitalize_first(strip_paren_suffix(y_label)) +
                      " for your inputs: " + figkit::join(listed, ", ") + ".";
        return fig;
    }
    return std::nullopt;
}

std::optional<BuiltFigure> unit_values_figure(const AnswerFacts& facts, std::size_t least) {
    std::vector<const AnswerOutput*> numeric;
    for (const AnswerOutput& o : facts.outputs)
        if (finite_number(o.value)) numeric.push_back(&o);
    // Keeps best.front() below valid even when `least` is 0, as the size test alone would then let
    // an empty group through.
    if (numeric.empty()) return std::nullopt;
    std::vector<const AnswerOutput*> best;
    // Builds the group anew for every output. Only a strictly larger group replaces the best, so
    // on a tie the unit that appears first wins: m, s, m, s yields the two in m.
    for (const AnswerOutput* lead : numeric) {
        std::vector<const AnswerOutput*> group;
        for (const AnswerOutput* o : numeric)
            if (o->unit == lead->unit) group.push_back(o);
        if (group.size() > best.size()) best = std::move(group);
    }
    if (best.size() < least) return std::nullopt;
    // Trimming follows the `least` test, so that test sees the full group; the first 12 in output
    // order remain.
    if (best.size() > kMostUnitBars) best.resize(kMostUnitBars);

    const std::string& unit = best.front()->unit;
    std::vector<std::string> groups;
    BarSeries series{"", {}};
    std::vector<std::string> listed;
    for (const AnswerOutput* o : best) {
        // The value is present because `numeric` took in only outputs for which finite_number
        // succeeded.
        double value = *finite_number(o->value);
        groups.push_back(figkit::truncate(o->name, 12));
        series.values.push_back(value);
        listed.push_back(o->name + " (" + (o->meaning.empty() ? o->name : o->meaning) +
                         ") = " + figkit::number_text(value));
    }
    std::string y_label = unit.empty() || unit == "1" ? "Value" : "Value (" + unit + ")";
    BuiltFigure fig;
    fig.body = bar_chart(groups, {series}, {}, "", y_label, facts.summary);
    std::string lead;
    if (best.size() == 1) {
        fig.title = computed_phrase(strip_paren_suffix(
            output_axis_label(facts.outputs, {best.front()->name, std::nullopt})));
        lead = "The answer";
    } else {
        fig.title = "The computed values side by side";
        lead = "Every answer of one unit";
    }
    fig.caption = lead + " for your inputs: " + figkit::join(listed, "; ") + ".";
    return fig;
}

std::vector<std::pair<std::string, std::string>> word_inputs(const AnswerFacts& facts,
                                                             std::size_t n) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const engine::NamedInput& in : facts.request_inputs) {
        if (out.size() >= n) break;
        const InputInfo* info = find_input_info(facts.inputs, in.name);
        if (info == nullptr || info->type != pack::InputType::Text) continue;
        std::optional<std::string> t = figkit::value_text(in.value);
        if (!t) continue;
        // The limits apply to characters, not bytes, so accented text is not counted as longer
        // than it reads.
        std::size_t count = utf8::count(*t);
        if (count < 3 || count > 400) continue;
        bool words = true;
        // The loop has no increment of its own; utf8::next moves i past each character. It ends at
        // the first character that is not a letter or a space, so "abc1" is rejected at the digit,
        // and a tab or line break rejects a text too.
        for (std::size_t i = 0; i < t->size() && words;) {
            char32_t c = utf8::next(*t, i);
            bool letter = (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U' ' ||
                          (c >= 0xAA && py::is_alpha_char(c));
            words = letter;
        }
        if (words) out.push_back({in.name, *t});
    }
    return out;
}

}  // namespace figures
