// TeX markup read into plain notation: the commands a question pastes from a
// forum or a typeset sheet, "$" around mathematics against "$" of money, and
// markup left half-written.
#include "search/ask_tex.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {
namespace VN_FILE_ID {

struct Case {
    std::string_view tex, plain;
};

constexpr Case kCases[] = {
    // No markup: the text as it is.
    {"y' = 2y, y(0) = 3", "y' = 2y, y(0) = 3"},
    {"L{sinh(2t)} at s = 5", "L{sinh(2t)} at s = 5"},
    // "$" around mathematics, and money kept.
    {"$y'' + 4y = 0$, $y(0) = 1$", "y'' + 4y = 0, y(0) = 1"},
    {"$$u_t = 2u_{xx}$$", "u_t = 2u_xx"},
    {"$2,500 at 4.2% a year. How long until it's $4,000?",
     "$2,500 at 4.2% a year. How long until it's $4,000?"},
    {"costs $5 now", "costs $5 now"},
    // Functions, fractions, brackets, roots.
    {"$y'' + 0.5y' + 4y = 2\\cos(1.5t)$", "y'' + 0.5y' + 4y = 2cos(1.5t)"},
    {"$y' = y\\cos t$", "y' = y cos t"},
    {"P' = 0.14P\\left(1 - \\frac{P}{5000}\\right)", "P' = 0.14P(1 - (P/5000))"},
    {"\\frac{3s + 2}{(s + 1)^2(s + 4)}", "((3s + 2)/((s + 1)^2(s + 4)))"},
    {"\\dfrac12 + \\sqrt{x + 1} + \\sqrt[3]{8}", "(1/2) + sqrt(x + 1) + (8)^(1/3)"},
    {"\\mathcal{L}^{-1}\\left\\{\\frac{1}{s^2}\\right\\}", "L^-1{(1/(s^2))}"},
    // Exponents and subscripts.
    {"e^{-x^2} + e^{2t}", "e^(-x^2) + e^(2t)"},
    {"u_{tt} = 4u_{xx}", "u_tt = 4u_xx"},
    {"x_{n+1} = 2.7x_n(1 - x_n)", "x_{n+1} = 2.7x_n(1 - x_n)"},
    {"$\\mathbf{x}(0) = (1, -1)^T$", "x(0) = (1, -1)"},
    // Letters, dots, relations.
    {"$\\dot x = \\sigma(y - x)$, $\\ddot{y} + \\omega^2 y = 0$",
     "x' = \u03c3(y - x), y'' + \u03c9^2 y = 0"},
    {"$X'' + \\lambda X = 0$, $\\lambda_3$?", "X'' + \u03bbX = 0, \u03bb_3?"},
    {"$-\\infty < x < \\infty$, $t \\geq 0$, $a \\cdot b$",
     "-infinity < x < infinity, t >= 0, a * b"},
    {"$\\Delta x = 0.1$, \\text{with } h", "\u0394x = 0.1, with  h"},
    {"for which $\\rho$ do they", "for which \u03c1 do they"},
    // Derivative marks written as characters: primes and Newton's dots.
    {"y\u2033 + 0.8y\u2032 = 0, y\u2032(0) = 1, y\u2034", "y'' + 0.8y' = 0, y'(0) = 1, y'''"},
    {"\u1e8b = 10(y \u2212 x), \u1e8f = x, \u017c = xy, \u1e8d",
     "x' = 10(y \u2212 x), y' = x, z' = xy, x''"},
    {"\u03b8\u0307 = \u03c9, x\u0308 = -x, $\\dot x$", "\u03b8' = \u03c9, x'' = -x, x'"},
    // A matrix written as rows.
    {"$\\mathbf{x}' = \\begin{bmatrix} 0 & 1 \\\\ -5 & -2 \\end{bmatrix}\\mathbf{x}$",
     "x' = [[0, 1], [-5, -2]] x"},
    {"A = \\begin{pmatrix}1&2&0\\\\0&3&1\\\\0&0&-1\\end{pmatrix}",
     "A = [[1, 2, 0], [0, 3, 1], [0, 0, -1]] "},
    // Half-written markup ends without harm.
    {"\\frac{1}{", "(1/)"},
    {"\\begin{bmatrix} 1 & 2", "[[1, 2]] "},
    {"trailing \\", "trailing "},
    {"x^", "x^"},
};

TEST(AskTex, ReadsMarkupIntoPlainNotation) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.tex);
        EXPECT_EQ(ask::plain_from_tex(c.tex), c.plain);
    }
}

}  // namespace VN_FILE_ID
}  // namespace
