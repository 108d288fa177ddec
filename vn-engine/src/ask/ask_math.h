// The mathematics written in a question, read into pieces that the engine's
// expression reader takes: equations ("dT/dt = -0.1(T - 25)", "x'' + 9x =
// 4cos(2t)", "u_t = 0.5u_xx", "x_{n+1} = 2.8x_n(1 - x_n)"), conditions and
// values asked at a point ("y(0) = 1", "y'(1) + 2y(1) = 0", "u(x, 0) =
// x(1 - x)", "y(4) = ?", "u(0.5, 0.5)"), transforms ("L{cos(3t)}", "L^-1
// of ...") and bare expressions ("(3s + 5)/((s + 1)(s + 2))").
//
// Every notation is brought to one form: a derivative y', dy/dt, d^2y/dt^2 or
// u_xx becomes a name (y__d1, y__d2, u__xx); a map's x_{n+1} and x_n become
// x__next and x__now; a value at a point, y'(0), becomes a call name
// (y__d1__c0) with the call kept aside; a blank between two factors ("y
// cos(t)", "3 sin 2t") becomes a product; u(t - c) and delta(t - c) of a
// question whose unknown is not u become the step and the impulse (step__c,
// delta__c). The pieces are texts; the caller parses them with the symbolic
// layer for the letters of the capability it reads them for.
#pragma once

#include <cctype>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ask/ask_phrase.h"
#include "search/ask_tokens.h"

namespace ask {

// A value at a point written in a piece: the letter, the order of the
// derivative (a PDE derivative "t", "x" ... in `partial`), and the point's
// coordinates as texts ("0", "1.5", "x", "pi").
struct MathCall {
    std::string letter;
    int order = 0;
    std::string partial;
    std::vector<std::string> args;
    std::string name;  // the name that stands for it in the piece's text
};

struct MathPiece {
    std::size_t start = 0, end = 0;     // the tokens it covers, [start, end)
    std::string written;                // as written (tokens joined with their blanks)
    std::string lhs, rhs;               // the normalised sides; rhs empty when there is no "="
    bool equals = false;                // an "=" stands between the sides
    bool asked = false;                 // "y(4) = ?", "y(4)?"
    int transform = 0;                  // 1: L{...}, -1: L^-1{...}: lhs is what is transformed
    bool transform_mark = false;        // "L^-1 of ...": the next piece is transformed
    std::string transform_point;        // "L{sinh(2t)}(5)": the point written after the transform
    std::vector<std::string> unknowns;  // letters written with a derivative, in order
    std::string independent;            // the variable of dy/dx, dT/dt; empty when not written
    bool map = false;                   // x_{n+1} is written
    // A differential equation whose right side is a forcing left to the
    // words: "= f(t)", "= (input)".
    bool open_rhs = false;
    std::vector<MathCall> calls;
    std::vector<double> numbers;  // the numbers written in it (as the tokens read them)

    // A derivative is written ("y' = ...", "u_t = ...", "x_{n+1} = ...").
    bool differential() const { return !unknowns.empty() || map; }
};

// The pieces of mathematics of a question, in question order. A piece is a
// run of tokens that reads as mathematics (numbers, letters, function names,
// operators, brackets) holding an operator, a bracket or "="; a comma or a
// semicolon outside brackets, or a word, ends it. Pieces of one number or one
// word alone are not made. `used` marks tokens that are no longer read (they
// end a piece).
std::vector<MathPiece> read_math(std::span<const Token> tokens, const std::vector<bool>& used);

// The piece that holds token `k`; null when none does.
const MathPiece* piece_holding(std::span<const MathPiece> pieces, std::size_t k);

// The name added at the end of the list unless the list holds it.
inline void add_once(std::vector<std::string>& list, const std::string& name) {
    if (!has(list, name)) list.push_back(name);
}

// The name a letter takes in the expression reader: "lambda" is a word of
// that reader's language, so the letter is read as "lamda"; every other
// name stays as it is.
std::string expression_letter(std::string_view name);

// The text with each name of it (a letter or "_" followed by letters, digits
// and "_") replaced by what `rename` gives for it, told whether a bracket
// follows the name; the rest as written.
template <class Rename>
std::string renamed_names(std::string_view text, Rename rename) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (!std::isalpha(static_cast<unsigned char>(text[i])) && text[i] != '_') {
            out += text[i++];
            continue;
        }
        std::size_t j = i;
        while (j < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_'))
            ++j;
        out += rename(std::string(text.substr(i, j - i)), j < text.size() && text[j] == '(');
        i = j;
    }
    return out;
}

// The names of a normalised text (symbols of the expression reader), each
// once, in order; function names, e and pi left out. With `split`, a run of
// letters that is neither a Greek letter's name nor a name with a digit or
// an underscore gives its letters instead ("xt" is x times t).
std::vector<std::string> math_names(std::string_view text, bool split = false);

// The name of a Greek letter the tokenizer keeps as a one-character word
// ("λ" is "lambda").
std::optional<std::string_view> greek_name(std::string_view w);

// True for the name of a Greek letter a question may write ("lambda", "pi").
bool is_greek_name(std::string_view word);

// The normalised form of a declared equation, condition or expression of a
// capability (written as the model writes them: "y' = k*y", "u_tt = c^2*u_xx",
// "y'(L) + h*y(L) = 0"), read as a piece.
MathPiece read_declared_math(std::string_view text);

}  // namespace ask
