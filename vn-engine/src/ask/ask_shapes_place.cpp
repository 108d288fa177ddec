// Conditions written on the unknown ("y(0) = 1, y(1) = 2", "y'(1) + 2y(1) =
// 0", "y(0) = 0, y(pi) = 0"), and the placement of everything written in a
// textbook shape on the inputs of the capability that it belongs to.
//
// Index: [points and values] [conditions] [which capability] [placement]
#include <algorithm>
#include <cmath>

#include "ask/ask_place.h"
#include "ask/ask_shapes.h"
#include "search/ask_numbers.h"
#include "search/ask_values.h"

namespace ask {

namespace {

// Reads conditions on an unknown into WrittenCondition records, decides which procedure the
// written shapes belong to, and places their numbers on its inputs. Recognition reads the whole
// question once through find_written_shapes, and shape_names_procedure and conditions_suit judge a
// procedure by that. Placement reads the tokens again through PlaceState, skipping those in
// s.used, writes to s.placed and marks what it took. Both sides share the same helpers, which know
// inputs by phrases in their meanings, so rewording a meaning can break the match. The order in
// place_textbook_shapes matters because each step hides its tokens from the next.
constexpr double kPi = 3.141592653589793;

// An index past the end of used counts as unused, so a short or empty vector means that nothing is
// taken yet.
bool shape_unused_at(const std::vector<bool>& used, std::size_t k) {
    return !(k < used.size() && used[k]);
}

// ---- [points and values] ---------------------------------------------------------------------

bool is_pi_word(const Token& t) {
    return t.kind == TokenKind::Word && (t.lower == "pi" || t.lower == "\u03c0");
}

// A point written inside "u(...)": "0", "1.5", "pi", "2pi", "2 pi"; the
// position after it.
std::optional<std::pair<double, std::size_t>> read_point(std::span<const Token> t, std::size_t k) {
    // The multiple of pi is tried before the plain number, otherwise "2pi" would be read as 2 with
    // "pi" left over. It gives 2 * kPi, about 6.283, and the position two tokens on.
    if (k >= t.size()) return std::nullopt;
    if (is_pi_word(t[k])) return std::pair{kPi, k + 1};
    if (t[k].kind != TokenKind::Number) return std::nullopt;
    if (k + 1 < t.size() && is_pi_word(t[k + 1])) return std::pair{t[k].value * kPi, k + 2};
    return std::pair{t[k].value, k + 1};
}

// A signed number at k ("-1" as one token or as "-" and "1"); its end.
std::optional<std::pair<double, std::size_t>> read_signed(std::span<const Token> t, std::size_t k) {
    // A sign standing as its own token is folded into the value; a number token that carries its
    // own sign passes through the same path with sign 1.
    double sign = 1.0;
    if (k < t.size() && (t[k].text == "-" || t[k].text == "+")) {
        sign = t[k].text == "-" ? -1.0 : 1.0;
        ++k;
    }
    if (k >= t.size() || t[k].kind != TokenKind::Number) return std::nullopt;
    // A number that goes on as a formula ("2t", "1 + t") is no value.
    if (k + 1 < t.size() &&
        (t[k + 1].text == "+" || t[k + 1].text == "*" || t[k + 1].text == "/" ||
         t[k + 1].text == "^" || (t[k + 1].kind == TokenKind::Word && !t[k + 1].space_before)))
        return std::nullopt;
    return std::pair{sign * t[k].value, k + 1};
}

// "u'(p)" at k: the letter, the order, the point (when a number) and the end.
struct Call {
    std::string letter;
    int order = 0;
    // Set when the point is a number or a multiple of pi. Otherwise point_name holds its letter;
    // read_call fills exactly one of the two.
    std::optional<double> point;
    std::string point_name;  // "L" of "y(L)"
    std::size_t end = 0;
};

std::optional<Call> read_call(std::span<const Token> t, const std::vector<bool>& used,
                              std::size_t k) {
    // The unknown is a one-byte word other than t and e, so "t(0)" and "e(1)" are not calls of an
    // unknown.
    if (k >= t.size() || !shape_unused_at(used, k) || t[k].kind != TokenKind::Word ||
        t[k].text.size() != 1 || t[k].lower == "t" || t[k].lower == "e")
        return std::nullopt;
    Call c;
    c.letter = t[k].text;
    std::size_t i = k + 1;
    // Each prime is a token of its own and adds one to the order, so "y''(0)" has order 2. A prime
    // or bracket set off by a space ends the notation.
    while (i < t.size() && t[i].text == "'" && !t[i].space_before) {
        ++c.order;
        ++i;
    }
    if (i >= t.size() || t[i].text != "(" || t[i].space_before) return std::nullopt;
    ++i;
    if (auto p = read_point(t, i)) {
        c.point = p->first;
        i = p->second;
    } else if (i < t.size() && t[i].kind == TokenKind::Word && t[i].text.size() == 1) {
        c.point_name = t[i].text;
        ++i;
    } else {
        return std::nullopt;
    }
    if (i >= t.size() || t[i].text != ")") return std::nullopt;
    c.end = i + 1;
    // One used token anywhere in the call rejects it, so that no condition is built from tokens
    // that already gave a value elsewhere.
    for (std::size_t m = k; m < c.end; ++m)
        if (!shape_unused_at(used, m)) return std::nullopt;
    return c;
}

}  // namespace

// ---- [conditions] ----------------------------------------------------------------------------

std::vector<WrittenCondition> find_written_conditions(std::span<const Token> tokens,
                                                      const std::vector<bool>& used) {
    // Each position is tried as the start of a condition. After a match k is moved to its last
    // token, and the loop's own step goes on behind it, so the parts of a Robin end are not read
    // again as conditions of their own.
    std::vector<WrittenCondition> out;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        auto call = read_call(tokens, used, k);
        if (!call) continue;
        std::size_t i = call->end;
        WrittenCondition c;
        c.unknown = call->letter;
        c.order = call->order;
        // A Robin end: "y'(p) + h y(p) = 0", "y'(L) + h*y(L) = 0".
        if (call->order == 1 && i < tokens.size() && tokens[i].text == "+") {
            // For "y'(1) + 2y(1) = 0" j starts at the 2, which gives h = 2; the second call must
            // then be y at the same point 1. A letter as the coefficient or as the point makes the
            // whole end symbolic.
            std::size_t j = i + 1;
            std::optional<double> h;
            bool symbolic = !call->point;
            if (j < tokens.size() && tokens[j].kind == TokenKind::Number) {
                h = tokens[j].value;
                ++j;
            } else if (j < tokens.size() && tokens[j].kind == TokenKind::Word &&
                       tokens[j].text.size() == 1 && tokens[j].text != call->letter) {
                symbolic = true;
                ++j;
            } else {
                // No coefficient is written, as in "y'(1) + y(1) = 0", so it is 1.
                h = 1.0;
            }
            if (j < tokens.size() && tokens[j].text == "*") ++j;
            auto second = read_call(tokens, used, j);
            // Both calls must name the same unknown at the same point, number or letter, and the
            // second must have no prime. Otherwise the sum is no Robin end.
            if (!second || second->letter != call->letter || second->order != 0 ||
                second->point != call->point || second->point_name != call->point_name)
                continue;
            j = second->end;
            // Only a right side of zero is accepted, because the record has no place for another
            // value in a Robin end.
            if (j + 1 >= tokens.size() || tokens[j].text != "=" ||
                tokens[j + 1].kind != TokenKind::Number || tokens[j + 1].value != 0.0)
                continue;
            c.symbolic = symbolic;
            // A symbolic end leaves point at 0.0 and robin empty. Readers must test symbolic
            // before they use the point, or the end would look as if it stood at 0.
            if (!symbolic) {
                c.point = *call->point;
                c.robin = h;
            }
            c.span = {k, j + 2};
            out.push_back(c);
            k = j + 1;
            continue;
        }
        // Outside a Robin end a point given by a letter has no number to store, so "y(L) = 0"
        // gives no condition.
        if (!call->point || i >= tokens.size() || tokens[i].text != "=") continue;
        auto v = read_signed(tokens, i + 1);
        if (!v) continue;
        c.point = *call->point;
        c.value = v->first;
        c.span = {k, v->second};
        out.push_back(c);
        k = v->second - 1;
    }
    return out;
}

namespace {

// ---- [which capability] ----------------------------------------------------------------------

std::string shape_lower(std::string_view text) { return lower_text(text); }

// Returns the first input whose lowercased meaning contains the phrase, or begins with it when
// at_start is set. The phrase itself must be in lower case, and the order of the inputs decides
// between several matches.
const pack::InputSpec* shape_input_with(const pack::Procedure& p, std::string_view phrase,
                                        bool at_start = false) {
    for (const pack::InputSpec& in : p.inputs) {
        std::string m = shape_lower(in.meaning);
        std::size_t at = m.find(phrase);
        if (at != std::string::npos && (!at_start || at == 0)) return &in;
    }
    return nullptr;
}

// The inputs that take a system of the kind, in the order of its values.
std::optional<std::vector<const pack::InputSpec*>> system_inputs(const pack::Procedure& p,
                                                                 const WrittenSystem& s) {
    // The pointers come back in the order of WrittenSystem::values, since place_system pairs the
    // two lists by position. A change of order here has to be matched where the values are filled.
    std::vector<const pack::InputSpec*> out;
    switch (s.kind) {
    case WrittenSystem::Kind::Linear:
        for (const pack::InputSpec& in : p.inputs)
            if (in.input_type() == pack::InputType::Matrix &&
                shape_lower(in.meaning).starts_with("matrix"))
                out.push_back(&in);
        // Two matrix inputs would leave open which one is the system's, so exactly one is
        // required.
        if (out.size() != 1) return std::nullopt;
        return out;
    case WrittenSystem::Kind::PredatorPrey:
        out = {shape_input_with(p, "prey growth rate"), shape_input_with(p, "predation rate"),
               shape_input_with(p, "predator death rate"),
               shape_input_with(p, "predator growth per prey")};
        break;
    case WrittenSystem::Kind::Competition:
        // The y half is growth, effect of x, self-limitation, matching a2, b21, b22. It does not
        // mirror the x half, where self-limitation comes second.
        out = {
            shape_input_with(p, "growth rate of x"), shape_input_with(p, "self-limitation of x"),
            shape_input_with(p, "effect of y on x"), shape_input_with(p, "growth rate of y"),
            shape_input_with(p, "effect of x on y"), shape_input_with(p, "self-limitation of y")};
        break;
    case WrittenSystem::Kind::Other:
        return std::nullopt;
    }
    // One coefficient without an input rules the procedure out, so a system is placed whole or not
    // at all.
    if (std::any_of(out.begin(), out.end(), [](const pack::InputSpec* in) { return !in; }))
        return std::nullopt;
    return out;
}

// The input of the recurrence's value.
const pack::InputSpec* recurrence_input(const pack::Procedure& p, const WrittenRecurrence& r) {
    // The name is tested as well as the input, because another procedure may also have an input
    // called "parameter r" or "diffusivity".
    const std::string name = shape_lower(p.name);
    switch (r.kind) {
    case WrittenRecurrence::Kind::LogisticMap:
        if (name.find("logistic map") == std::string::npos) return nullptr;
        return shape_input_with(p, "parameter r", true);
    case WrittenRecurrence::Kind::HeatEquation:
        if (name.find("heat equation") == std::string::npos) return nullptr;
        return shape_input_with(p, "diffusivity", true);
    }
    return nullptr;
}

// A two-point problem: the inputs of both ends and the values there.
struct BoundaryInputs {
    // The pointers refer into the procedure's own inputs and hold only as long as those do.
    const pack::InputSpec *xa = nullptr, *xb = nullptr, *ya = nullptr, *yb = nullptr;
};

// All four inputs must be present. conditions_suit and place_conditions both ask this, so they
// agree on what a two-point problem is.
std::optional<BoundaryInputs> boundary_inputs(const pack::Procedure& p) {
    BoundaryInputs b{shape_input_with(p, "left end", true), shape_input_with(p, "right end", true),
                     shape_input_with(p, "value at xa", true),
                     shape_input_with(p, "value at xb", true)};
    if (!b.xa || !b.xb || !b.ya || !b.yb) return std::nullopt;
    return b;
}

// The two conditions y(a) = A, y(b) = B at different points, a < b.
std::optional<std::pair<WrittenCondition, WrittenCondition>> two_point_values(
    std::span<const WrittenCondition> conditions) {
    // Slopes, Robin ends and symbolic ends are passed over, not refused; exactly two plain values
    // must remain. "y(1) = 2, y(0) = 1" comes back as the pair (0, 1), (1, 2), ordered by point,
    // while "x(0) = 1, y(0) = 0" has two unknowns and gives none.
    std::vector<const WrittenCondition*> values;
    for (const WrittenCondition& c : conditions)
        if (c.order == 0 && !c.robin && !c.symbolic) values.push_back(&c);
    if (values.size() != 2 || values[0]->unknown != values[1]->unknown ||
        values[0]->point == values[1]->point)
        return std::nullopt;
    if (values[0]->point > values[1]->point) return std::pair{*values[1], *values[0]};
    return std::pair{*values[0], *values[1]};
}

// The choice input of the end conditions ("dirichlet-neumann").
const pack::InputSpec* end_condition_choice(const pack::Procedure& p) {
    // The input is known by one of its choices, not by its meaning.
    for (const pack::InputSpec& in : p.inputs)
        if (in.input_type() == pack::InputType::Choice &&
            std::find(in.choices.begin(), in.choices.end(), "dirichlet-dirichlet") !=
                in.choices.end())
            return &in;
    return nullptr;
}

// The homogeneous ends "y(0) = 0" / "y'(0) = 0" and "y(L) = 0" / "y'(L) = 0":
// the choice text and L.
std::optional<std::pair<std::string, double>> homogeneous_ends(
    std::span<const WrittenCondition> conditions) {
    // "y'(0) = 0, y(2) = 0" gives "neumann-dirichlet" and 2. One end must lie at 0 and the other
    // to its right, both on the same unknown. A third condition, a nonzero value or a higher
    // derivative means that the problem is not of this kind.
    const WrittenCondition *left = nullptr, *right = nullptr;
    std::size_t count = 0;
    for (const WrittenCondition& c : conditions) {
        if (c.robin || c.symbolic) return std::nullopt;
        ++count;
        if (c.value != 0.0 || c.order > 1) return std::nullopt;
        if (c.point == 0.0) {
            left = &c;
        } else {
            right = &c;
        }
    }
    // The count alone is not enough: two conditions at 0, such as y(0) = 0 and y'(0) = 0, leave
    // right unset and are refused here.
    if (count != 2 || !left || !right || !(right->point > 0.0) || left->unknown != right->unknown)
        return std::nullopt;
    auto end = [](const WrittenCondition& c) { return c.order == 0 ? "dirichlet" : "neumann"; };
    return std::pair{std::string(end(*left)) + "-" + end(*right), right->point};
}

// A Robin end with its fixed other end "y(0) = 0".
struct RobinEnd {
    // Both pointers refer into the conditions given to robin_end, so that list must outlive the
    // result. fixed stays null when no "y(0) = 0" is written.
    const WrittenCondition* robin = nullptr;
    const WrittenCondition* fixed = nullptr;
};

// Accepts one Robin end, numeric or symbolic, and beside it only "y(0) = 0". A second Robin end or
// any other condition gives none.
std::optional<RobinEnd> robin_end(std::span<const WrittenCondition> conditions) {
    RobinEnd r;
    for (const WrittenCondition& c : conditions) {
        if (c.robin || c.symbolic) {
            if (r.robin) return std::nullopt;
            r.robin = &c;
        } else if (c.order == 0 && c.point == 0.0 && c.value == 0.0) {
            r.fixed = &c;
        } else {
            return std::nullopt;
        }
    }
    if (!r.robin) return std::nullopt;
    return r;
}

// The phrase about the eigenvalue's index is the only sign used, both for recognition and for
// placement.
bool is_eigenvalue_problem(const pack::Procedure& p) {
    return shape_input_with(p, "index of the eigenvalue", true) != nullptr;
}

}  // namespace

// Nothing counts as used here, so the result describes the question alone and can be compared with
// one procedure after another.
WrittenShapes find_written_shapes(std::span<const Token> tokens) {
    std::vector<bool> none(tokens.size(), false);
    WrittenShapes shapes{find_written_system(tokens, none), find_written_recurrence(tokens, none),
                         find_written_conditions(tokens, none)};
    // Only the brace form sets the flag; "L(" does not.
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k)
        if ((tokens[k].text == "L" || tokens[k].text == "\u2112") && tokens[k + 1].text == "{" &&
            !tokens[k + 1].space_before)
            shapes.transform = true;
    return shapes;
}

// A system or recurrence names the procedure as soon as its inputs exist. Written conditions do so
// only for an eigenvalue problem, where they fix the type of the ends; elsewhere they are left to
// conditions_suit.
bool shape_names_procedure(const pack::Procedure& p, const WrittenShapes& shapes) {
    if (shapes.system && system_inputs(p, *shapes.system)) return true;
    if (shapes.recurrence && recurrence_input(p, *shapes.recurrence)) return true;
    if (shapes.transform && shape_input_with(p, "function f(t)", true) &&
        shape_input_with(p, "transform variable", true))
        return true;
    if (!is_eigenvalue_problem(p)) return false;
    std::span<const WrittenCondition> conditions = shapes.conditions;
    // With a Robin coefficient input only a Robin end will do, and the choice of end conditions is
    // not looked at.
    if (shape_input_with(p, "robin coefficient", true)) return robin_end(conditions).has_value();
    return end_condition_choice(p) && homogeneous_ends(conditions);
}

// "y(0) = 1, y(1) = 2" suits a two-point procedure and speaks against one with an initial value or
// slope. "y(0) = 1, y'(0) = 0" holds a single value, so the outcome is the reverse. A procedure of
// neither sort suits whatever is written.
bool conditions_suit(const pack::Procedure& p, const WrittenShapes& shapes) {
    bool two_points = two_point_values(shapes.conditions).has_value();
    if (boundary_inputs(p)) return two_points;
    bool initial = std::any_of(p.inputs.begin(), p.inputs.end(), [](const pack::InputSpec& in) {
        std::string m = shape_lower(in.meaning);
        return m.starts_with("initial value") || m.starts_with("initial slope");
    });
    return !(initial && two_points);
}

// ---- [placement] -----------------------------------------------------------------------------

namespace {

// The span is half-open, and its words also go into s.formula_words, which keeps them apart as
// part of a formula.
void use_span(PlaceState& s, TokenSpan span) {
    for (std::size_t k = span.first; k < span.second && k < s.used.size(); ++k) {
        s.used[k] = true;
        if (s.words[k].kind == TokenKind::Word) s.formula_words.insert(s.words[k].lower);
    }
}

// Writes over a value already placed, so a step that must respect an earlier one has to test
// s.placed first. For an Integer input the number is rounded to the nearest integer, halves away
// from zero: 2.5 becomes 3.
void put_number(PlaceState& s, const pack::InputSpec& in, double v) {
    s.placed.insert_or_assign(
        in.symbol, in.input_type() == pack::InputType::Integer
                       ? engine::InputValue::integer(static_cast<std::int64_t>(std::llround(v)))
                       : engine::InputValue::real(v));
}

// The initial vector of a system: "x(0) = 1, y(0) = 0" for the letters in
// order.
void place_initial_vector(PlaceState& s, const WrittenSystem& system) {
    const pack::InputSpec* x0 = nullptr;
    for (const pack::InputSpec& in : s.procedure.inputs)
        if (in.input_type() == pack::InputType::Vector &&
            shape_lower(in.meaning).starts_with("initial vector"))
            x0 = &in;
    if (!x0 || s.placed.count(x0->symbol) != 0) return;
    // The conditions are read afresh against s.used, which by now includes the system's own
    // tokens.
    std::vector<WrittenCondition> conditions = find_written_conditions(s.tokens(), s.used);
    const WrittenCondition *a = nullptr, *b = nullptr;
    for (const WrittenCondition& c : conditions) {
        if (c.order != 0 || c.robin || c.symbolic || c.point != 0.0) continue;
        // The first condition at 0 for each letter counts; a later one for the same letter is
        // ignored.
        if (c.unknown == system.first && !a) a = &c;
        if (c.unknown == system.second && !b) b = &c;
    }
    // A vector with one component missing is not placed, and the condition that was found stays
    // unused.
    if (!a || !b) return;
    // The order follows the system's letters, not the text: for x and y, "y(0) = 0, x(0) = 1"
    // still gives [1, 0].
    json::Value list = json::Value::array();
    list.push_back(json_number(a->value));
    list.push_back(json_number(b->value));
    s.placed.insert_or_assign(x0->symbol, engine::InputValue::json(std::move(list)));
    use_span(s, a->span);
    use_span(s, b->span);
}

void place_system(PlaceState& s) {
    auto system = find_written_system(s.tokens(), s.used);
    if (!system) return;
    auto inputs = system_inputs(s.procedure, *system);
    // Nothing has been marked yet, so when the procedure does not take this kind of system its
    // tokens stay free for other steps.
    if (!inputs) return;
    if (system->kind == WrittenSystem::Kind::Linear) {
        const std::vector<double>& v = system->values;
        json::Value matrix = json::Value::array();
        // The four values lie row by row: "x' = x + 2y, y' = -3x - 4y" has 1, 2, -3, -4 and
        // becomes [[1, 2], [-3, -4]].
        for (int row = 0; row < 2; ++row) {
            json::Value r = json::Value::array();
            r.push_back(json_number(v[2 * row]));
            r.push_back(json_number(v[2 * row + 1]));
            matrix.push_back(std::move(r));
        }
        s.placed.insert_or_assign((*inputs)[0]->symbol,
                                  engine::InputValue::json(std::move(matrix)));
    } else {
        // Pairs inputs and values by position, which relies on system_inputs returning one input
        // for each value.
        for (std::size_t k = 0; k < inputs->size(); ++k)
            put_number(s, *(*inputs)[k], system->values[k]);
    }
    s.equation_read = true;
    use_span(s, system->span);
    if (system->kind == WrittenSystem::Kind::Linear) place_initial_vector(s, *system);
}

void place_recurrence(PlaceState& s) {
    auto r = find_written_recurrence(s.tokens(), s.used);
    if (!r) return;
    const pack::InputSpec* in = recurrence_input(s.procedure, *r);
    // As with a system, a recurrence that is not this procedure's leaves the state untouched.
    if (!in) return;
    put_number(s, *in, r->value);
    s.equation_read = true;
    use_span(s, r->span);
}

// "y'' + lambda y = 0" written before the conditions of an eigenvalue problem
// is the problem's own equation: it states no value.
void use_eigenvalue_equation(PlaceState& s) {
    std::span<const Token> t = s.tokens();
    // The shortest form, "y", two primes, "+", "λy", "=", "0", has seven tokens, hence the bound
    // of k + 6. It also makes the fixed offsets up to t[i] valid before any further check.
    for (std::size_t k = 0; k + 6 < t.size(); ++k) {
        if (!shape_unused_at(s.used, k) || t[k].kind != TokenKind::Word || t[k].text.size() != 1)
            continue;
        const std::string u = t[k].text;
        std::size_t i = k + 1;
        if (!(t[i].text == "'" && t[i + 1].text == "'" && t[i + 2].text == "+")) continue;
        i += 3;
        if (t[i].lower == "lambda" + u || t[i].lower == "\u03bb" + u) {
            // "λy" written as one word.
        } else if (t[i].lower == "lambda" || t[i].lower == "\u03bb") {
            // Here lambda stands as a separate word, so i moves on past an optional "*" to the
            // unknown. Both branches leave i on the token that holds the unknown, and the test for
            // "= 0" counts from there.
            ++i;
            if (i < t.size() && t[i].text == "*") ++i;
            if (!(i < t.size() && t[i].text == u)) continue;
        } else {
            continue;
        }
        if (!(i + 2 < t.size() && t[i + 1].text == "=" && t[i + 2].kind == TokenKind::Number &&
              t[i + 2].value == 0.0))
            continue;
        // The equation is marked only when all its tokens are still free. Either way the search
        // ends with the first equation found.
        if (std::all_of(s.used.begin() + static_cast<std::ptrdiff_t>(k),
                        s.used.begin() + static_cast<std::ptrdiff_t>(i + 3),
                        [](bool b) { return !b; }))
            use_span(s, {k, i + 3});
        return;
    }
}

void place_conditions(PlaceState& s) {
    const pack::Procedure& p = s.procedure;
    // For "y(0) = 1, y(1) = 2" this places xa = 0, ya = 1, xb = 1 and yb = 2. Without two such
    // values nothing is placed, not even one end.
    if (auto ends = boundary_inputs(p)) {
        auto conditions = find_written_conditions(s.tokens(), s.used);
        auto two = two_point_values(conditions);
        if (!two) return;
        put_number(s, *ends->xa, two->first.point);
        put_number(s, *ends->ya, two->first.value);
        put_number(s, *ends->xb, two->second.point);
        put_number(s, *ends->yb, two->second.value);
        use_span(s, two->first.span);
        use_span(s, two->second.span);
        return;
    }
    if (!is_eigenvalue_problem(p)) return;
    use_eigenvalue_equation(s);
    auto conditions = find_written_conditions(s.tokens(), s.used);
    if (const pack::InputSpec* h = shape_input_with(p, "robin coefficient", true)) {
        // r points into the local conditions, so that list has to stay alive and unchanged until
        // both spans are marked.
        auto r = robin_end(conditions);
        const pack::InputSpec* length = shape_input_with(p, "interval length", true);
        if (!r || !length) return;
        // In a symbolic end the letters give no numbers, so length and coefficient stay open for
        // other steps. Its tokens are marked all the same, which keeps its 0 from being taken for
        // a value.
        if (!r->robin->symbolic) {
            put_number(s, *length, r->robin->point);
            put_number(s, *h, *r->robin->robin);
        }
        use_span(s, r->robin->span);
        if (r->fixed) use_span(s, r->fixed->span);
        return;
    }
    const pack::InputSpec* choice = end_condition_choice(p);
    const pack::InputSpec* length = shape_input_with(p, "interval length", true);
    auto ends = homogeneous_ends(conditions);
    if (!choice || !length || !ends) return;
    s.placed.insert_or_assign(choice->symbol, engine::InputValue::str(ends->first));
    put_number(s, *length, ends->second);
    // homogeneous_ends accepts exactly two conditions, so both belong to the choice just placed
    // and all spans can be marked.
    for (const WrittenCondition& c : conditions) use_span(s, c.span);
}

// The input a variable of the notation names: the input of that symbol, or
// the one whose meaning starts "x of ..." ("x of the equilibrium").
const pack::InputSpec* variable_input(const pack::Procedure& p, const std::string& variable) {
    // An exact symbol goes before a meaning, so the second loop runs only when no number input
    // carries the variable's own name.
    for (const pack::InputSpec& in : p.inputs)
        if (in.symbol == variable && is_number_type(in.input_type())) return &in;
    for (const pack::InputSpec& in : p.inputs)
        if (is_number_type(in.input_type()) &&
            shape_lower(in.meaning).starts_with(variable + " of "))
            return &in;
    return nullptr;
}

// The two numbers of a point written "(a, b)".
std::optional<std::pair<double, double>> point_pair(const Token& t) {
    // Round brackets are required, so an interval such as "[0, 2]" is not mistaken for a point.
    if (t.kind != TokenKind::List || t.text.empty() || t.text[0] != '(') return std::nullopt;
    auto list = read_number_list(t.text);
    if (!list || !list->is_array() || list->items().size() != 2) return std::nullopt;
    auto a = list->items()[0].to_f64();
    auto b = list->items()[1].to_f64();
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

// "u(1, 0.5)" where the result is "u(x, y)": x = 1, y = 0.5; "(2, 0.5)"
// after "at" or "point" for a function of (t, y): t = 2, y = 0.5.
void place_points(PlaceState& s) {
    const pack::Procedure& p = s.procedure;
    std::span<const Token> t = s.tokens();
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (!shape_unused_at(s.used, k)) continue;
        auto point = point_pair(t[k]);
        if (!point) continue;
        std::vector<std::string> variables;
        std::size_t from = k;
        // The bracket touches a single letter, as in "u(1, 0.5)". The numbers are then named by
        // the procedure's output that contains the same letter and an opening bracket.
        if (k > 0 && !t[k].space_before && t[k - 1].kind == TokenKind::Word &&
            t[k - 1].text.size() == 1 && shape_unused_at(s.used, k - 1)) {
            // The result's own notation: the letters between its brackets.
            const std::string call = t[k - 1].text + "(";
            for (const pack::OutputSpec& out : p.outputs) {
                std::string m = without_spaces(out.meaning);
                std::size_t open = m.find(call);
                if (open == std::string::npos) continue;
                std::size_t close = m.find(')', open);
                std::size_t comma = m.find(',', open);
                if (close == std::string::npos || comma == std::string::npos || comma > close)
                    continue;
                // In "u(x,y)" the call "u(" is at 0, the comma at 3 and the bracket at 5, so the
                // pieces are "x" and "y". Spaces were removed beforehand, so the names can be
                // compared with input symbols directly.
                variables = {m.substr(open + call.size(), comma - open - call.size()),
                             m.substr(comma + 1, close - comma - 1)};
                break;
            }
            from = k - 1;
        } else if (k > 0 && (t[k - 1].lower == "at" || t[k - 1].lower == "point")) {
            // The first Text input alone decides the variables, even when it does not have two.
            for (const pack::InputSpec& in : p.inputs) {
                if (in.input_type() != pack::InputType::Text) continue;
                variables = expression_variables(in.meaning, in.symbol);
                break;
            }
        }
        if (variables.size() != 2) continue;
        const pack::InputSpec* a = variable_input(p, variables[0]);
        const pack::InputSpec* b = variable_input(p, variables[1]);
        // Both numbers must go to different, still empty inputs. Otherwise the point is left and
        // the search goes on, so half a point is not placed.
        if (!a || !b || a == b || s.placed.count(a->symbol) || s.placed.count(b->symbol)) continue;
        put_number(s, *a, point->first);
        put_number(s, *b, point->second);
        for (std::size_t m = from; m <= k; ++m) s.used[m] = true;
        return;
    }
}

// "b1", "b_3", "lambda_2": the result's symbol written with its index in
// place of n gives the index input n.
void place_indexed_symbol(PlaceState& s) {
    const pack::Procedure& p = s.procedure;
    const pack::InputSpec* n = nullptr;
    for (const pack::InputSpec& in : p.inputs)
        if (in.symbol == "n" && in.input_type() == pack::InputType::Integer) n = &in;
    if (!n || s.placed.count(n->symbol)) return;
    std::span<const Token> t = s.tokens();
    for (const pack::OutputSpec& out : p.outputs) {
        // The length test makes sure that something stands before "_n". An empty stem would match
        // the start of any word.
        if (!out.symbol.ends_with("_n") || out.symbol.size() < 3) continue;
        const std::string stem = lower_text(out.symbol.substr(0, out.symbol.size() - 2));
        for (std::size_t k = 0; k < t.size(); ++k) {
            if (!shape_unused_at(s.used, k) || t[k].kind != TokenKind::Word) continue;
            std::string w = t[k].lower;
            if (!w.starts_with(stem)) continue;
            // After the stem "b", "b1" leaves "1" and "b_3" leaves "_3", which loses its
            // underscore. A word such as "beta" leaves "eta" and fails the digit test.
            std::string digits = w.substr(stem.size());
            if (!digits.empty() && digits[0] == '_') digits.erase(0, 1);
            // At most three digits are taken, which keeps std::stoi within range.
            if (digits.empty() || digits.size() > 3 ||
                !std::all_of(digits.begin(), digits.end(),
                             [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            int index = std::stoi(digits);
            if (index < 1) continue;
            put_number(s, *n, index);
            s.used[k] = true;
            return;
        }
    }
}

// "the 2nd one", "the third one": an ordinal standing for the item asked is
// the index input ("index of the eigenvalue").
void place_ordinal_index(PlaceState& s) {
    const pack::InputSpec* index = nullptr;
    for (const pack::InputSpec& in : s.procedure.inputs)
        if (in.input_type() == pack::InputType::Integer &&
            shape_lower(in.meaning).starts_with("index"))
            index = &in;
    if (!index || s.placed.count(index->symbol)) return;
    std::span<const Token> t = s.tokens();
    for (std::size_t k = 0; k + 1 < t.size(); ++k) {
        if (!shape_unused_at(s.used, k)) continue;
        std::optional<std::uint64_t> ordinal;
        std::size_t end = k + 1;
        if (t[k].kind == TokenKind::Number && t[k + 1].kind == TokenKind::Word &&
            !t[k + 1].space_before) {
            // An ordinal in digits arrives as a number and a word without a space, "2" and "nd",
            // and is joined again before it is looked up. The word "one" is then expected two
            // tokens on instead of one.
            ordinal = ordinal_value(t[k].lower + t[k + 1].lower);
            end = k + 2;
        } else if (t[k].kind == TokenKind::Word) {
            ordinal = ordinal_value(t[k].lower);
        }
        // Without "one" behind it an ordinal is not taken as the index, so "second order" places
        // nothing here.
        if (!ordinal || *ordinal < 1 || end >= t.size() || t[end].lower != "one" ||
            !shape_unused_at(s.used, end))
            continue;
        put_number(s, *index, static_cast<double>(*ordinal));
        for (std::size_t m = k; m <= end; ++m) s.used[m] = true;
        return;
    }
}

// The length of the interval as notation gives it: "[0, 2]" after "on" or
// "over", "length pi", "length 2pi".
void place_interval_length(PlaceState& s) {
    const pack::InputSpec* length = nullptr;
    for (const pack::InputSpec& in : s.procedure.inputs)
        if (is_number_type(in.input_type()) &&
            shape_lower(in.meaning).find("length") != std::string::npos)
            length = &in;
    if (!length || s.placed.count(length->symbol)) return;
    std::span<const Token> t = s.tokens();
    // Starts at 1 because both patterns look at the word before the token.
    for (std::size_t k = 1; k < t.size(); ++k) {
        if (!shape_unused_at(s.used, k)) continue;
        if (t[k].kind == TokenKind::List && t[k].text.starts_with("[") &&
            (t[k - 1].lower == "on" || t[k - 1].lower == "over")) {
            auto list = read_number_list(t[k].text);
            if (!list || !list->is_array() || list->items().size() != 2) continue;
            auto a = list->items()[0].to_f64();
            auto b = list->items()[1].to_f64();
            // Only an interval that starts at 0 is taken, where the right end is itself the
            // length: "[0, 2]" gives 2, "[1, 3]" is passed over.
            if (!a || !b || *a != 0.0 || !(*b > 0.0)) continue;
            put_number(s, *length, *b);
            s.used[k] = true;
            return;
        }
        if (t[k - 1].lower != "length") continue;
        auto point = read_point(t, k);
        // At least one token must be pi: "length 2pi" is placed as about 6.283, while a bare
        // "length 2" is left unused by this step.
        if (!point || !(is_pi_word(t[k]) || is_pi_word(t[point->second - 1]))) continue;
        put_number(s, *length, point->first);
        for (std::size_t m = k; m < point->second; ++m) s.used[m] = true;
        return;
    }
}

// "period 2 cycle" for the capability named "period-2 cycle": the number is
// part of the name, no stated value.
void use_number_of_name(PlaceState& s) {
    const std::string name = shape_lower(s.procedure.name);
    std::span<const Token> t = s.tokens();
    for (std::size_t k = 1; k + 1 < t.size(); ++k) {
        if (!shape_unused_at(s.used, k) || t[k].kind != TokenKind::Number ||
            t[k - 1].kind != TokenKind::Word || t[k + 1].kind != TokenKind::Word)
            continue;
        // For "period 2 cycle" the text compared is "period-2 cycle". Only the number is marked,
        // and the loop goes on, so each repeat of the name is covered.
        if (name.find(t[k - 1].lower + "-" + t[k].text + " " + t[k + 1].lower) != std::string::npos)
            s.used[k] = true;
    }
}

}  // namespace

// Later steps see only what earlier ones left. The number in the procedure's name is hidden before
// any values are read, and a system takes its initial conditions before place_conditions looks at
// what remains. Points and indexed symbols follow, and functions in transform notation come last.
// Moving a step changes which reader gets a token that two of them could use.
void place_textbook_shapes(PlaceState& s) {
    place_ordinal_index(s);
    place_interval_length(s);
    use_number_of_name(s);
    place_system(s);
    place_recurrence(s);
    place_conditions(s);
    place_points(s);
    place_indexed_symbol(s);
    place_written_functions(s);
}

}  // namespace ask
