"""Math markup for the model description, written in a small TeX-like notation.

The model description stores every formula as a tree of JSON arrays (tag first,
then arguments). Writing those trees by hand is error-prone, so the capability
data spells each formula in a compact notation that this module turns into the
tree:

    letters          identifiers, one letter each ("dy" is d then y); primes
                     after an identifier join it (y' -> y′, y'' -> y″)
    digits           numbers ("0.5", "12")
    + - = < > / ! *  operators (- becomes the minus sign −, * the centred dot)
    <= >= != ->      ≤ ≥ ≠ →
    , ;              punctuation
    ( ) [ ] |        upright brackets
    x^{...} x_{...}  scripts (a single character needs no braces)
    \\frac{a}{b}      fraction        \\sqrt{a}       square root
    \\lr(...)  \\lr[...]  \\lr|...|   delimiters that stretch around the body
    \\sin \\ln ...     upright function names (see FUNCTIONS)
    \\alpha ...       Greek letters (see GREEK)
    \\text{...}       prose inside a formula
    \\rm{...}         upright text (symbols, short words)
    \\bf{A}           bold symbol
    \\hat{x} \\dot{x}  accents
    \\sum_{a}^{b}     big operators (\\sum, \\int, \\prod, \\max) with optional limits
    \\mat(a & b \\\\ c & d)   matrix in parentheses (\\mat[...] for brackets)
    \\,  \\quad       thin and wide spaces
    {...}            a group

`to_tree(text)` returns the root group node; `check_node(node)` validates a
tree with the same rules the program applies when it reads the description.
"""

import json

FUNCTIONS = {
    "sin", "cos", "tan", "sinh", "cosh", "tanh", "coth", "artanh", "arcoth",
    "arctan", "atan2", "exp", "ln", "log", "det", "tr", "min", "sgn",
    "Re", "Im", "erf",
}

GREEK = {
    "alpha": "α", "beta": "β", "gamma": "γ", "delta": "δ", "epsilon": "ε",
    "zeta": "ζ", "theta": "θ", "lambda": "λ", "mu": "μ", "pi": "π",
    "rho": "ρ", "sigma": "σ", "tau": "τ", "phi": "φ", "omega": "ω",
    "Delta": "Δ", "Omega": "Ω", "sigmaH": "σ",
}

SYMBOLS = {
    "infty": ("r", "∞"), "L": ("r", "ℒ"), "pm": ("o", "±"), "mp": ("o", "∓"),
    "cdot": ("o", "·"), "times": ("o", "×"), "approx": ("o", "≈"),
    "Rightarrow": ("o", "⇒"), "to": ("o", "→"), "le": ("o", "≤"),
    "ge": ("o", "≥"), "ne": ("o", "≠"), "in": ("o", "∈"), "ldots": ("r", "…"),
    "partial": ("r", "∂"), "lbrace": ("r", "{"), "rbrace": ("r", "}"),
    "star": ("r", "∗"), "prime": ("r", "′"), "leftarrow": ("o", "←"),
    "ast": ("o", "∗"),
}

ACCENTS = {"hat", "bar", "vec", "dot", "ddot", "ring", "tilde"}
BIG = {"sum": "∑", "int": "∫", "prod": "∏", "max": "max"}


class MarkupError(Exception):
    pass


class _Parser:
    def __init__(self, text):
        self.s = text
        self.i = 0

    def peek(self, k=0):
        j = self.i + k
        return self.s[j] if j < len(self.s) else ""

    def error(self, what):
        raise MarkupError(f"{what} at {self.i} in {self.s!r}")

    def skip_space(self):
        while self.peek() == " ":
            self.i += 1

    def parse_sequence(self, stop):
        """Nodes up to (not including) a character of `stop`."""
        nodes = []
        while True:
            self.skip_space()
            c = self.peek()
            if c == "" or c in stop:
                return nodes
            node = self.parse_atom(nodes)
            if node is None:
                continue
            node = self.parse_scripts(node)
            nodes.append(node)

    def parse_group_arg(self):
        """The argument of a command or script: {...} or one atom."""
        self.skip_space()
        if self.peek() == "{":
            self.i += 1
            nodes = self.parse_sequence("}")
            if self.peek() != "}":
                self.error("missing }")
            self.i += 1
            return ["g", nodes]
        node = self.parse_atom([])
        if node is None:
            self.error("empty argument")
        return ["g", [node]]

    def parse_raw_braced(self):
        self.skip_space()
        if self.peek() != "{":
            self.error("expected {")
        depth = 0
        start = self.i + 1
        while True:
            c = self.peek()
            if c == "":
                self.error("missing }")
            if c == "{":
                depth += 1
            elif c == "}":
                depth -= 1
                if depth == 0:
                    text = self.s[start:self.i]
                    self.i += 1
                    return text
            self.i += 1

    def parse_scripts(self, base):
        sub = sup = None
        while self.peek() in ("^", "_"):
            c = self.peek()
            self.i += 1
            arg = self.parse_group_arg()
            if c == "^":
                sup = arg
            else:
                sub = arg
        if sub is not None and sup is not None:
            return ["^_", base, sub, sup]
        if sup is not None:
            return ["^", base, sup]
        if sub is not None:
            return ["_", base, sub]
        return base

    def parse_atom(self, before):
        c = self.peek()
        if c.isdigit() or (c == "." and self.peek(1).isdigit()):
            j = self.i
            while self.peek().isdigit() or (self.peek() == "." and self.peek(1).isdigit()):
                self.i += 1
            return ["n", self.s[j:self.i]]
        if c.isalpha():
            self.i += 1
            name = c
            primes = ""
            while self.peek() == "'":
                primes += "'"
                self.i += 1
            if primes == "'":
                name += "′"
            elif primes == "''":
                name += "″"
            elif primes:
                name += "‴"
            return ["i", name]
        if c == "\\":
            return self.parse_command()
        if c == "{":
            return self.parse_group_arg()
        two = self.s[self.i:self.i + 2]
        if two in ("<=", ">=", "!=", "->"):
            self.i += 2
            return ["o", {"<=": "≤", ">=": "≥", "!=": "≠", "->": "→"}[two]]
        self.i += 1
        if c in "=+<>/!":
            return ["o", c]
        if c == "-":
            return ["o", "−"]
        if c == "*":
            return ["o", "·"]
        if c in ",;":
            return ["p", c]
        if c in "()[]|":
            return ["r", c]
        if c == "'":
            return ["r", "′"]
        self.error(f"unexpected {c!r}")

    def parse_delimited(self, open_c):
        close_c = {"(": ")", "[": "]", "|": "|"}[open_c]
        nodes = self.parse_sequence(close_c)
        if self.peek() != close_c:
            self.error(f"missing {close_c}")
        self.i += 1
        return ["d", open_c, close_c, ["g", nodes]]

    def parse_matrix(self, open_c):
        close_c = {"(": ")", "[": "]"}[open_c]
        rows = [[]]
        while True:
            nodes = self.parse_sequence("&\\" + close_c)
            c = self.peek()
            if c == "&":
                self.i += 1
                rows[-1].append(["g", nodes])
            elif c == "\\" and self.peek(1) == "\\":
                self.i += 2
                rows[-1].append(["g", nodes])
                rows.append([])
            elif c == close_c:
                self.i += 1
                rows[-1].append(["g", nodes])
                return ["m", rows, open_c, close_c]
            else:
                self.error("bad matrix")

    def parse_command(self):
        self.i += 1
        c = self.peek()
        if c == ",":
            self.i += 1
            return ["s", 0.17]
        if c == "{":
            self.i += 1
            return ["r", "{"]
        if c == "}":
            self.i += 1
            return ["r", "}"]
        j = self.i
        while self.peek().isalpha():
            self.i += 1
        name = self.s[j:self.i]
        if not name:
            self.error("bad command")
        if name == "quad":
            return ["s", 1.0]
        if name == "frac":
            num = self.parse_group_arg()
            den = self.parse_group_arg()
            return ["f", num, den]
        if name == "stack":
            num = self.parse_group_arg()
            den = self.parse_group_arg()
            return ["f", num, den, 0]
        if name == "sqrt":
            return ["q", self.parse_group_arg()]
        if name == "lr":
            open_c = self.peek()
            self.i += 1
            return self.parse_delimited(open_c)
        if name == "mat":
            open_c = self.peek()
            self.i += 1
            return self.parse_matrix(open_c)
        if name == "text":
            return ["t", self.parse_raw_braced()]
        if name == "rm":
            return ["r", self.parse_raw_braced()]
        if name == "bf":
            return ["k", self.parse_raw_braced()]
        if name in ACCENTS:
            return ["a", name, self.parse_group_arg()]
        if name in BIG:
            lower = upper = None
            while self.peek() in ("_", "^"):
                k = self.peek()
                self.i += 1
                arg = self.parse_group_arg()
                if k == "_":
                    lower = arg
                else:
                    upper = arg
            return ["L", BIG[name], lower, upper]
        if name in FUNCTIONS:
            return ["r", name]
        if name in GREEK:
            return ["i", GREEK[name]]
        if name in SYMBOLS:
            tag, text = SYMBOLS[name]
            return [tag, text]
        self.error(f"unknown command \\{name}")


def to_tree(text):
    p = _Parser(text)
    nodes = p.parse_sequence("")
    if p.i != len(text):
        p.error("trailing text")
    return ["g", nodes]


def eq_runs(text):
    """Styled runs of an equation line: ^{..} raised, _{..} lowered, else plain."""
    runs = []
    buf = ""
    i = 0
    while i < len(text):
        c = text[i]
        if c in "^_" and i + 1 < len(text) and text[i + 1] == "{":
            depth = 0
            j = i + 1
            while True:
                if text[j] == "{":
                    depth += 1
                elif text[j] == "}":
                    depth -= 1
                    if depth == 0:
                        break
                j += 1
            if buf:
                runs.append([buf, 0])
                buf = ""
            runs.append([text[i + 2:j], 1 if c == "^" else 2])
            i = j + 1
            continue
        buf += c
        i += 1
    if buf:
        runs.append([buf, 0])
    return runs


ONE_TEXT = set("iknoprt")


def check_node(v):
    """The program's validation of a markup node; returns an error text or None."""
    if not isinstance(v, list) or not v or not isinstance(v[0], str):
        return "not a node: " + json.dumps(v, ensure_ascii=False, separators=(",", ":"))
    tag = v[0]
    n = len(v) - 1
    unknown = f"unknown node {tag} with {n} arguments"
    if len(tag) == 1:
        if tag in ONE_TEXT:
            return None if n >= 1 and isinstance(v[1], str) else f"{tag}: text"
        if tag == "g":
            if n < 1 or not isinstance(v[1], list):
                return "g: row"
            for child in v[1]:
                e = check_node(child)
                if e:
                    return e
            return None
        if tag in "^_":
            if n != 2:
                return unknown
            return check_node(v[1]) or check_node(v[2])
        if tag == "f":
            if n < 2:
                return unknown
            return check_node(v[1]) or check_node(v[2])
        if tag == "a":
            if n != 2:
                return unknown
            if not isinstance(v[1], str):
                return "a: text"
            return check_node(v[2])
        if tag == "d":
            if n != 3:
                return unknown
            if not isinstance(v[1], str) or not isinstance(v[2], str):
                return "d: text"
            return check_node(v[3])
        if tag == "L":
            if n != 3:
                return unknown
            if not isinstance(v[1], str):
                return "L: text"
            for arg in v[2:4]:
                if arg is not None:
                    e = check_node(arg)
                    if e:
                        return e
            return None
        if tag == "q":
            if n < 1:
                return unknown
            e = check_node(v[1])
            if e:
                return e
            return check_node(v[2]) if n >= 2 else None
        if tag == "s":
            ok = n >= 1 and isinstance(v[1], (int, float)) and not isinstance(v[1], bool)
            return None if ok else "s: em"
        if tag == "m":
            if n < 3:
                return unknown
            if not isinstance(v[1], list):
                return "m: rows"
            for row in v[1]:
                if not isinstance(row, list):
                    return "m: row"
                for cell in row:
                    e = check_node(cell)
                    if e:
                        return e
            if not isinstance(v[2], str) or not isinstance(v[3], str):
                return "m: text"
            return None
        return unknown
    if tag == "^_":
        if n != 3:
            return unknown
        return check_node(v[1]) or check_node(v[2]) or check_node(v[3])
    return unknown
