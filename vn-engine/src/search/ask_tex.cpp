// TeX markup read into plain notation. A small recursive reader: a command
// takes its arguments (a "{...}" group, or one character or command), each
// read the same way; everything else is copied.

#include "search/ask_tex.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <vector>

namespace ask {

namespace {

using SV = std::string_view;

struct Written {
    SV command;
    SV plain;
};

// Commands that stand for one thing written plainly: operators, relations,
// Greek letters (as the letters themselves, which the tokenizer folds).
constexpr Written kSymbols[] = {
    {"cdot", "*"},          {"times", "*"},        {"ast", "*"},
    {"infty", "infinity"},  {"le", "<="},          {"leq", "<="},
    {"ge", ">="},           {"geq", ">="},         {"ne", "!="},
    {"neq", "!="},          {"to", "->"},          {"rightarrow", "->"},
    {"mapsto", "->"},       {"approx", "~"},       {"pm", "\u00b1"},
    {"prime", "'"},         {"partial", "\u2202"}, {"ldots", "..."},
    {"cdots", "..."},       {"dots", "..."},       {"lbrace", "{"},
    {"rbrace", "}"},        {"vert", "|"},         {"mid", "|"},
    {"alpha", "\u03b1"},    {"beta", "\u03b2"},    {"gamma", "\u03b3"},
    {"delta", "\u03b4"},    {"epsilon", "\u03b5"}, {"varepsilon", "\u03b5"},
    {"zeta", "\u03b6"},     {"eta", "\u03b7"},     {"theta", "\u03b8"},
    {"vartheta", "\u03b8"}, {"kappa", "\u03ba"},   {"lambda", "\u03bb"},
    {"mu", "\u03bc"},       {"nu", "\u03bd"},      {"xi", "\u03be"},
    {"pi", "\u03c0"},       {"rho", "\u03c1"},     {"sigma", "\u03c3"},
    {"tau", "\u03c4"},      {"phi", "\u03c6"},     {"varphi", "\u03c6"},
    {"chi", "\u03c7"},      {"psi", "\u03c8"},     {"omega", "\u03c9"},
    {"Gamma", "\u0393"},    {"Delta", "\u0394"},   {"Theta", "\u0398"},
    {"Lambda", "\u039b"},   {"Sigma", "\u03a3"},   {"Phi", "\u03a6"},
    {"Psi", "\u03a8"},      {"Omega", "\u03a9"},
};

// Commands that only space or size what follows.
constexpr SV kSpacing[] = {"quad",  "qquad",  "displaystyle", "textstyle", "left",
                           "right", "big",    "Big",          "bigg",      "Bigg",
                           "bigl",  "bigr",   "Bigl",         "Bigr",      "biggl",
                           "biggr", "middle", "limits",       "nolimits"};

// Commands whose one argument is written as it stands: fonts, text, accents
// that do not change what a letter means here.
constexpr SV kAsWritten[] = {"text",   "textrm",     "textbf",  "textit",       "mathrm",
                             "mathbf", "mathit",     "mathcal", "mathsf",       "mathbb",
                             "mbox",   "boldsymbol", "bm",      "operatorname", "vec",
                             "hat",    "bar",        "tilde",   "overline",     "widehat"};

constexpr SV kMatrices[] = {"matrix", "bmatrix", "pmatrix", "Bmatrix", "vmatrix", "smallmatrix"};

bool has(std::span<const SV> list, SV s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// A written group that needs no brackets around it: a number with its sign,
// or a name.
bool simple(SV s) {
    if (s.empty()) return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    return i < s.size() && std::all_of(s.begin() + static_cast<std::ptrdiff_t>(i), s.end(),
                                       [](char c) { return is_alnum(c) || c == '.' || c == '_'; });
}

std::string bracketed(const std::string& s) { return s.empty() || simple(s) ? s : "(" + s + ")"; }

// An exponent needs no brackets when it is a number with its sign or one
// letter ("e^{2t}" is e^(2t), never e^2 t).
std::string exponent(const std::string& s) {
    const bool letter = s.size() == 1 && is_alpha(s[0]);
    const bool number = simple(s) && std::none_of(s.begin(), s.end(), is_alpha);
    return letter || number ? s : "(" + s + ")";
}

class Reader {
  public:
    explicit Reader(SV text) : s_(text) {}

    // Reads up to the end, or up to "}" closing the group being read, or up
    // to "\end" when `stop_at_end`.
    std::string read(bool in_group = false) {
        std::string out;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (in_group && c == '}') {
                ++i_;
                return out;
            }
            if (c == '{') {
                ++i_;
                out += "{" + read(true) + "}";
            } else if (c == '\\') {
                if (s_.compare(i_, 4, "\\end") == 0 && stop_at_end_) return out;
                out += command(out);
            } else if (c == '^' || c == '_') {
                ++i_;
                out += script(c, out);
            } else {
                out += c;
                ++i_;
            }
        }
        return out;
    }

  private:
    SV s_;
    std::size_t i_ = 0;
    bool stop_at_end_ = false;

    void skip_blanks() {
        while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    }

    SV name() {
        const std::size_t from = i_;
        while (i_ < s_.size() && is_alpha(s_[i_])) ++i_;
        return s_.substr(from, i_ - from);
    }

    // One argument: a group, a command, or one character.
    std::string argument() {
        skip_blanks();
        if (i_ >= s_.size()) return "";
        if (s_[i_] == '{') {
            ++i_;
            return read(true);
        }
        if (s_[i_] == '\\') return command("");
        return std::string(1, s_[i_++]);
    }

    // "^{...}" and "_{...}": an exponent in brackets unless it is simple; a
    // subscript of letters and digits glued on ("u_{tt}" is u_tt), another
    // kept in braces ("x_{n+1}"). A transpose "^T" after a bracket is dropped.
    std::string script(char mark, const std::string& before) {
        const bool group = i_ < s_.size() && s_[i_] == '{';
        if (!group) {
            if (mark == '^' && i_ < s_.size() && s_[i_] == 'T' && !before.empty() &&
                (before.back() == ')' || before.back() == ']') &&
                (i_ + 1 >= s_.size() || !is_alnum(s_[i_ + 1]))) {
                ++i_;
                return "";
            }
            return std::string(1, mark);
        }
        const std::string in = argument();
        if (mark == '^')
            return in == "T" && !before.empty() && (before.back() == ')' || before.back() == ']')
                       ? ""
                       : "^" + exponent(in);
        const bool glued = !in.empty() && std::all_of(in.begin(), in.end(), is_alnum);
        return glued ? "_" + in : "_{" + in + "}";
    }

    std::string command(const std::string& before) {
        ++i_;  // the backslash
        if (i_ >= s_.size()) return "";
        if (!is_alpha(s_[i_])) {
            const char c = s_[i_++];
            if (c == '\\') return "; ";
            if (c == ',' || c == ';' || c == '!' || c == ':' || c == ' ') return " ";
            return std::string(1, c);  // "\{", "\}", "\%", "\$", "\|"
        }
        const SV cmd = name();
        for (const Written& w : kSymbols) {
            if (w.command != cmd) continue;
            // A letter is glued to a letter standing alone after it, as TeX
            // sets it ("\Delta x" is the one name Δx, "\lambda X" λX), not
            // to a word ("\rho do").
            const bool lone = i_ + 1 < s_.size() && s_[i_] == ' ' && is_alpha(s_[i_ + 1]) &&
                              (i_ + 2 >= s_.size() || !is_alpha(s_[i_ + 2]));
            if (static_cast<unsigned char>(w.plain[0]) >= 0x80 && lone) ++i_;
            return std::string(w.plain);
        }
        if (has(kSpacing, cmd)) {
            skip_blanks();
            if ((cmd == "left" || cmd == "right") && i_ < s_.size() && s_[i_] == '.') ++i_;
            return "";
        }
        if (has(kAsWritten, cmd)) return argument();
        if (cmd == "frac" || cmd == "dfrac" || cmd == "tfrac" || cmd == "cfrac") {
            const std::string top = argument();
            const std::string bottom = argument();
            return "(" + bracketed(top) + "/" + bracketed(bottom) + ")";
        }
        if (cmd == "sqrt") {
            std::string index;
            if (i_ < s_.size() && s_[i_] == '[') {
                const std::size_t close = s_.find(']', i_);
                if (close != SV::npos) {
                    index = std::string(s_.substr(i_ + 1, close - i_ - 1));
                    i_ = close + 1;
                }
            }
            const std::string in = argument();
            return index.empty() ? "sqrt(" + in + ")" : "(" + in + ")^(1/" + index + ")";
        }
        if (cmd == "dot") return argument() + "'";
        if (cmd == "ddot") return argument() + "''";
        if (cmd == "begin") return environment();
        if (cmd == "end") {
            argument();
            return "";
        }
        // A function or an unknown command: its name, apart from a letter
        // before it ("2\cos t" stays 2cos t, "y\cos t" is y cos t).
        const bool apart = !before.empty() && is_alpha(before.back());
        return (apart ? " " : "") + std::string(cmd);
    }

    // "\begin{bmatrix} 0 & 1 \\ -5 & -2 \end{bmatrix}" is [[0, 1], [-5, -2]];
    // other environments (cases, aligned) their rows separated by "; ".
    std::string environment() {
        const std::string env = argument();
        if (env == "array") argument();  // the column layout
        const bool saved = stop_at_end_;
        stop_at_end_ = true;
        const std::string body = read();
        stop_at_end_ = saved;
        if (i_ < s_.size()) {  // "\end{...}"
            i_ += 4;
            argument();
        }
        if (!has(kMatrices, env)) {
            std::string out = body;
            std::replace(out.begin(), out.end(), '&', ' ');
            return out;
        }
        std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
        for (std::size_t k = 0; k < body.size(); ++k) {
            if (body.compare(k, 2, "; ") == 0) {
                rows.emplace_back(1);
                ++k;
            } else if (body[k] == '&') {
                rows.back().emplace_back();
            } else {
                rows.back().back() += body[k];
            }
        }
        std::string out = "[";
        for (const std::vector<std::string>& row : rows) {
            std::string cells;
            for (const std::string& cell : row) {
                const std::size_t a = cell.find_first_not_of(' ');
                if (a == std::string::npos) continue;
                cells += (cells.empty() ? "" : ", ") +
                         cell.substr(a, cell.find_last_not_of(' ') - a + 1);
            }
            if (!cells.empty()) out += (out.size() > 1 ? ", [" : "[") + cells + "]";
        }
        return out + "] ";
    }
};

// Mathematics between two "$": no word of three letters or more apart from a
// command, its argument in braces, or a function's name.
bool is_math(SV s) {
    static constexpr SV kFunctions[] = {"sin",  "cos",  "tan",  "exp", "log",
                                        "sqrt", "sinh", "cosh", "tanh"};
    if (s.find_first_not_of(' ') == SV::npos) return false;
    for (std::size_t i = 0; i < s.size();) {
        if (!is_alpha(s[i])) {
            ++i;
            continue;
        }
        const std::size_t from = i;
        while (i < s.size() && is_alpha(s[i])) ++i;
        const bool command = from > 0 && (s[from - 1] == '\\' || s[from - 1] == '{');
        if (i - from >= 3 && !command && !has(kFunctions, s.substr(from, i - from))) return false;
    }
    return true;
}

// The text without the "$" and "$$" that stand around mathematics.
std::string without_math_marks(SV text) {
    std::vector<std::pair<std::size_t, std::size_t>> marks;  // place, length
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '$' && (i == 0 || text[i - 1] != '\\')) {
            const std::size_t n = i + 1 < text.size() && text[i + 1] == '$' ? 2 : 1;
            marks.emplace_back(i, n);
            i += n - 1;
        }
    std::vector<bool> drop(marks.size(), false);
    for (std::size_t k = 0; k + 1 < marks.size(); k += 2) {
        const std::size_t from = marks[k].first + marks[k].second;
        if (is_math(text.substr(from, marks[k + 1].first - from))) drop[k] = drop[k + 1] = true;
    }
    std::string out;
    std::size_t at = 0;
    for (std::size_t k = 0; k < marks.size(); ++k) {
        if (!drop[k]) continue;
        out += text.substr(at, marks[k].first - at);
        at = marks[k].first + marks[k].second;
    }
    return out + std::string(text.substr(at));
}

// Derivative marks written as characters of their own: the prime signs
// ("y″ + 4y′"), and Newton's dots over a letter, precomposed ("ẋ", "ẍ") or
// combining ("θ̇"), as the primes the tokenizer reads.
constexpr Written kMarks[] = {
    {"\u2032", "'"},  {"\u2033", "''"},  {"\u2034", "'''"}, {"\u0307", "'"},  {"\u0308", "''"},
    {"\u1e8b", "x'"}, {"\u1e8d", "x''"}, {"\u1e8f", "y'"},  {"\u017c", "z'"},
};

std::string plain_marks(std::string_view text) {
    std::string out(text);
    for (const Written& m : kMarks)
        for (std::size_t at = out.find(m.command); at != std::string::npos;
             at = out.find(m.command, at + m.plain.size()))
            out.replace(at, m.command.size(), m.plain);
    return out;
}

}  // namespace

std::string plain_from_tex(std::string_view written) {
    const std::string marked = plain_marks(written);
    const SV text = marked;
    if (text.find_first_of("\\${") == SV::npos) return marked;
    const std::string plain = without_math_marks(text);
    const bool markup = plain.find('\\') != std::string::npos ||
                        plain.find("^{") != std::string::npos ||
                        plain.find("_{") != std::string::npos;
    if (!markup) return plain;
    return Reader(plain).read();
}

}  // namespace ask
