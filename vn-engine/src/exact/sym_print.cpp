// The expression printer.
#include "exact/sym_print.h"

#include <algorithm>

#include "exact/pysym_poly.h"
#include "exact/sym_arith.h"
#include "exact/sym_pow.h"

namespace sym {

// Turns expression trees into text and rebuilds polynomials as trees. expr_to_string picks a
// printer by kind, and the printers for sums, products and powers call it again for their parts,
// each adding the parentheses its own operator needs. Sums are ordered by the degree computed
// here, in which a product adds up its factors, a symbol counts 1, a symbol to a numeric power
// counts that power, and everything else counts 0; x*y**2 has degree 3. Products are written as
// one fraction, with negative powers moved below the bar.
Rational display_degree(const Expr& e) {
    switch (e.kind()) {
    case ExprKind::Symbol:
        return Rational(1);
    case ExprKind::Mul: {
        Rational d(0);
        for (const ExprRef& c : e.children()) d += display_degree(*c);
        return d;
    }
    case ExprKind::Pow:
        if (e.base()->is(ExprKind::Symbol) && e.exponent()->is_number()) {
            return e.exponent()->number();
        }
        return Rational(0);
    case ExprKind::Number:
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::Add:
    case ExprKind::Function:
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return Rational(0);
    }
    return Rational(0);
}

// The same order as the comparator in print_add, which works on degrees computed beforehand; a
// change to one has to be made in the other.
bool display_before(const Expr& a, const Expr& b) {
    Rational da = display_degree(a);
    Rational db = display_degree(b);
    if (da != db) return da > db;
    return !a.is_number() && b.is_number();
}

namespace {

void append_join(std::string& out, const std::vector<std::string>& parts, std::string_view sep) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i != 0) out += sep;
        out += parts[i];
    }
}

// For x**2 - 3*x + 2 the terms have degrees 2, 1 and 0 and the texts 'x**2', '-3*x' and '2'. A
// text that starts with a minus is joined by ' - ' without its first character, so '+ -3*x' does
// not appear.
std::string print_add(const Expr& e) {
    // Sort references, with each term's degree computed once.
    struct Item {
        const Expr* term;
        Rational degree;
    };
    std::vector<Item> items;
    items.reserve(e.children().size());
    for (const ExprRef& c : e.children()) items.push_back({c.get(), display_degree(*c)});
    // The sort is stable, so terms that tie keep the order they have in the tree. A number comes
    // last only among terms of degree 0: 1/x has degree -1 and is printed after it, as in '5 +
    // 1/x'.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.degree != b.degree) return a.degree > b.degree;
        return !a.term->is_number() && b.term->is_number();
    });
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string t = expr_to_string(*items[i].term);
        if (i == 0) {
            out = std::move(t);
        } else if (!t.empty() && t[0] == '-') {
            out += " - ";
            out.append(t, 1, std::string::npos);
        } else {
            out += " + ";
            out += t;
        }
    }
    return out;
}

// Worked example, x/(2*(x + 1)): the coefficient 1/2 puts 2 below the bar, x stays above, and (x +
// 1)**(-1) goes below as x + 1. Two texts below the bar need parentheses around them.
std::string print_mul(const ExprRef& e) {
    auto [c, rest] = split_coefficient(e);
    ExprList factors;
    if (rest->is(ExprKind::Mul)) {
        factors = rest->children();
    } else {
        factors.push_back(rest);
    }
    ExprList num_list, den_list;
    for (const ExprRef& f : factors) {
        if (f->is(ExprKind::Pow) && f->exponent()->is_number() &&
            sgn(f->exponent()->number()) < 0) {
            // Rebuilding with the negated exponent lets expr_pow simplify, so x**(-1) becomes x
            // and not x**1.
            den_list.push_back(expr_pow(f->base(), make_number(-f->exponent()->number())));
        } else {
            num_list.push_back(f);
        }
    }
    std::vector<std::string> num_texts, den_texts;
    BigInt num_abs = abs(c.get_num());
    // A coefficient of 1 or -1 is left out if another factor stands above the bar, as in '-x'.
    // With none there the 1 must be written, as in '1/(x*y)'.
    if (!(num_abs == 1 && !num_list.empty())) num_texts.push_back(bigint_to_string(num_abs));
    print_factors(num_list, num_texts);
    if (c.get_den() != 1) den_texts.push_back(bigint_to_string(c.get_den()));
    print_factors(den_list, den_texts);

    std::string out = sgn(c) < 0 ? "-" : "";
    append_join(out, num_texts, "*");
    // A single text can follow the slash directly. With two or more, a/b*c would read as (a/b)*c,
    // so they are enclosed.
    if (den_texts.size() == 1) {
        out += "/";
        out += den_texts[0];
    } else if (den_texts.size() >= 2) {
        out += "/(";
        append_join(out, den_texts, "*");
        out += ")";
    }
    return out;
}

// ** binds tighter than a leading minus or a slash, so -2 and 1/2 need parentheses as bases. It
// also groups from the right, so a power as base needs them too: (x**y)**z.
bool base_needs_parens(const Expr& b) {
    switch (b.kind()) {
    case ExprKind::Add:
    case ExprKind::Mul:
    case ExprKind::Pow:
        return true;
    case ExprKind::Number:
        return sgn(b.number()) < 0 || !is_integer(b.number());
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::Symbol:
    case ExprKind::Function:
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return false;
    }
    return false;
}

bool symbolic_exponent_needs_parens(const Expr& r) {
    switch (r.kind()) {
    case ExprKind::Add:
    case ExprKind::Mul:
    case ExprKind::Pow:
    case ExprKind::Function:
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN:
        return true;
    // The answer for Number is not used, because print_pow deals with numeric exponents before it
    // asks.
    case ExprKind::Pi:
    case ExprKind::E:
    case ExprKind::Symbol:
    case ExprKind::Number:
        return false;
    }
    return false;
}

// The sqrt forms take the bare text of the base, since the call's own parentheses enclose it; the
// other forms use base_text. Only non-negative integer exponents go without parentheses, so the
// rest print like x**(-2) and x**(2/3).
std::string print_pow(const Expr& e) {
    const Expr& b = *e.base();
    const Expr& r = *e.exponent();
    std::string bt = expr_to_string(b);
    std::string base_text = base_needs_parens(b) ? "(" + bt + ")" : bt;
    if (!r.is_number()) {
        std::string rt = expr_to_string(r);
        if (symbolic_exponent_needs_parens(r)) rt = "(" + rt + ")";
        return base_text + "**" + rt;
    }
    const Rational& q = r.number();
    if (q == small_rational(1, 2)) return "sqrt(" + bt + ")";
    if (q == -1) return "1/" + base_text;
    if (q == small_rational(-1, 2)) return "1/sqrt(" + bt + ")";
    if (is_integer(q) && sgn(q) >= 0) return base_text + "**" + bigint_to_string(q.get_num());
    return base_text + "**(" + expr_to_string(r) + ")";
}

}  // namespace

// Only a sum binds more loosely than the '*' that joins these texts, so it alone gets parentheses.
void print_factors(const ExprList& factors, std::vector<std::string>& out) {
    for (const ExprRef& f : factors) {
        if (f->is(ExprKind::Add)) {
            out.push_back("(" + expr_to_string(*f) + ")");
        } else {
            out.push_back(expr_to_string(*f));
        }
    }
}

std::string expr_to_string(const Expr& e) {
    switch (e.kind()) {
    case ExprKind::Number: {
        const Rational& r = e.number();
        if (is_integer(r)) return bigint_to_string(r.get_num());
        // A reduced rational keeps its sign in the numerator, so the minus comes first, as in
        // '-1/2'.
        return bigint_to_string(r.get_num()) + "/" + bigint_to_string(r.get_den());
    }
    case ExprKind::Pi:
        return "pi";
    case ExprKind::E:
        return "E";
    case ExprKind::ComplexInfinity:
        return "zoo";
    case ExprKind::NaN:
        return "nan";
    case ExprKind::Symbol:
        return e.name();
    case ExprKind::Function:
        return std::string(func_name(e.func())) + "(" + expr_to_string(*e.arg()) + ")";
    case ExprKind::Add:
        return print_add(e);
    case ExprKind::Mul: {
        // The coefficient split shares the node; wrap it without copying.
        return print_mul(ExprRef(&e));
    }
    case ExprKind::Pow:
        return print_pow(e);
    }
    return "";
}

// The index is the degree: {1, 0, 3} in x gives 1 + 3*x**2, with the zero entry skipped. At index
// 0 expr_pow returns 1, so the constant term needs no case of its own.
ExprRef coeffs_to_expr(const std::vector<Rational>& coeffs, std::string_view gen) {
    ExprRef x = make_symbol(std::string(gen));
    ExprList terms;
    for (std::size_t i = 0; i < coeffs.size(); ++i) {
        if (sgn(coeffs[i]) == 0) continue;
        terms.push_back(expr_mul_many(
            {make_number(coeffs[i]), expr_pow(x, make_int(static_cast<std::int64_t>(i)))}));
    }
    return expr_add_many(std::move(terms));
}

ExprRef poly_to_expr(const pysym::Poly& p) {
    // Without coefficient expressions the rational list is used; with them, p.coeffs is not read.
    if (!p.exprs) return coeffs_to_expr(p.coeffs, p.gen);
    // Coefficient expressions: none is dropped before the builders see it.
    ExprRef x = make_symbol(p.gen);
    ExprList terms;
    const ExprList& items = p.exprs->items;
    for (std::size_t i = 0; i < items.size(); ++i) {
        terms.push_back(
            expr_mul_many({items[i], expr_pow(x, make_int(static_cast<std::int64_t>(i)))}));
    }
    return expr_add_many(std::move(terms));
}

}  // namespace sym
