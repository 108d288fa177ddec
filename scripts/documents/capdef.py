"""Records of one capability as the data files write them.

A capability is written once and gives both its distribution-pack entry and its
model-description entry (see gen_documents.py for the assembly). Its key and
the order of its inputs are the row of the model's capability list in C++
(differential-equations/src/procedures/procedures_capabilities.inc), read here:
the records name a key as K.<key>, and gen_documents.py checks each record's
inputs against its row.
"""

import os
import re
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CAPABILITY_LIST = os.path.join(ROOT, "differential-equations", "src", "procedures",
                               "procedures_capabilities.inc")
_ROW = re.compile(r'^VN_CAPABILITY\(\s*(\w+)\s*,\s*"([^"]*)"\s*,\s*(\w+)\s*\)', re.M)


def read_capability_list(text):
    """{key: [input symbol, ...]} of the list's rows in their order; a symbol
    written with a final '?' may be absent (its record says required=False)."""
    rows = {}
    for m in _ROW.finditer(text):
        if m.group(1) in rows:
            raise SystemExit(f"procedures_capabilities.inc: {m.group(1)} has two rows")
        rows[m.group(1)] = m.group(2).split()
    return rows


with open(CAPABILITY_LIST, encoding="utf-8") as _f:
    INPUTS = read_capability_list(_f.read())


class _Keys:
    """The capability keys as names: K.radiometric_age is "radiometric_age",
    and a key that the list has no row for stops the generator."""

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        if name not in INPUTS:
            raise SystemExit(f"{name} is no capability of procedures_capabilities.inc")
        return name


K = _Keys()


@dataclass
class In:
    symbol: str
    meaning: str
    type: str = "number"
    required: bool = True
    choices: list = field(default_factory=list)
    min: object = None
    max: object = None
    min_length: int = None
    max_length: int = None


@dataclass
class Out:
    symbol: str
    kind: str
    meaning: str


@dataclass
class Stated:
    """One value that a documented question states: the input it gives, the
    value as written and where the written value stands in the question."""
    symbol: str
    text: str
    start: int
    end: int


@dataclass
class Form:
    q: str
    outcome: str
    inputs: dict = None
    stated: list = field(default_factory=list)  # Stated, in question order
    rewordings: list = None  # other wordings of the same question (not written to the pack)


# A stated value in a documented question's source: "p = {p:0.25}" states the
# input p with the text 0.25. The marks are removed from the question itself;
# they say which number stands for which input, also where two inputs share a
# value ("p = {p:1}, q = {q:1}") or the same number stands elsewhere in the
# question without stating an input ("y(0) = {y0:1}").
_STATED = re.compile(r"\{([A-Za-z_][A-Za-z0-9_]*):([^{}]+)\}")


def read_stated(marked):
    """The question without its marks, and its stated values."""
    text, stated, pos = "", [], 0
    for m in _STATED.finditer(marked):
        text += marked[pos:m.start()]
        stated.append(Stated(m.group(1), m.group(2), len(text), len(text) + len(m.group(2))))
        text += m.group(2)
        pos = m.end()
    text += marked[pos:]
    if "{" in text or "}" in text:
        raise SystemExit(f"a stated value is not marked as {{symbol:value}}: {marked!r}")
    return text, stated


def solved(q, inputs, *rewordings):
    text, stated = read_stated(q)
    return Form(text, "SOLVED", inputs, stated, list(rewordings))


def invalid(q):
    return Form(q, "INVALID_INPUT")


def needs(q):
    return Form(q, "NEEDS_INPUT")


@dataclass
class Cap:
    key: str
    name: str
    topic: str
    method: str
    assumptions: list
    primary: str
    inputs: list
    outputs: list
    example: list  # (symbol, value text) in input order
    forms: list
    templates: list
    purpose: str
    eq: str
    math: str
    short: str = None  # the explanation's two texts; both are written unless explained=False
    standard: str = None
    explained: bool = True
    keywords: list = field(default_factory=list)
    conditions: list = None  # default: the assumptions
    cond: object = "auto"  # "auto", None (no cond_math) or a list of notation texts / None
    question: str = None  # default: the first SOLVED form


GREEK_WORDS = {"alpha", "beta", "gamma", "lambda", "mu", "pi", "rho", "sigma", "zeta", "omega"}
_TOKEN = re.compile(r"\s+|<=|>=|!=|[A-Za-z_]+\d*|\d+(?:\.\d+)?|[<>=,+\-*/()^|]")


def cond_notation(text):
    """The math notation of a condition text, or None when it is prose."""
    out = []
    pos = 0
    while pos < len(text):
        m = _TOKEN.match(text, pos)
        if not m:
            return None
        tok = m.group(0)
        pos = m.end()
        if tok.isspace():
            out.append(" ")
            continue
        if tok[0].isalpha() or tok[0] == "_":
            word = re.match(r"[A-Za-z_]+", tok).group(0)
            digits = tok[len(word):]
            if word in GREEK_WORDS:
                base = "\\" + word
            elif "_" in word:
                head, tail = word.split("_", 1)
                if not head or len(head) > 1:
                    return None
                base = head + "_{" + tail + "}"
            elif len(word) <= 2:
                base = word
            else:
                return None
            if digits:
                base = base + "_{" + digits + "}"
            out.append(base)
            continue
        out.append(tok)
    return "".join(out)
