"""Shared machinery of the reference-value generator.

A capability is described by a generator of input sets and a reference function that
computes the true outputs at high precision (mpmath, 50 digits by default) from the
exact values of the input doubles, or raises Refuse when no answer exists (an input
outside the capability's conditions, or a true result beyond the double range).

The driver turns each reference result into a table case: the outcome the program must
give ("solved", "refused", or "either" when the true answer is so ill-conditioned that a
refusal in words is acceptable) and, per output, the expected value with a tolerance.
The relative tolerance is tied to the 12-digit display: 1e-10 (ten of the twelve shown
digits) widened by the condition number of the output, measured by perturbing the
numeric inputs, so that an answer is only called wrong when a backward-stable
computation in doubles would have done better.
"""

import math
import random

import mpmath as mp

mp.mp.dps = 50

DBL_MAX = mp.mpf(2) ** 1024 - mp.mpf(2) ** 971  # the largest double, exactly
# The smallest magnitude that rounds to infinity (half an ulp above DBL_MAX, where the tie
# goes to the even 2^1024): a value below it rounds to a finite double.
OVERFLOW = mp.mpf(2) ** 1024 - mp.mpf(2) ** 970
DBL_MIN = mp.mpf(2) ** -1022  # smallest normal double
EPS = 2.0 ** -52
BASE_RTOL = 1e-10
# Beyond this relative tolerance a refusal ("ill-conditioned") is acceptable.
EITHER_RTOL = 1e-4
# Beyond this the value carries no information worth checking.
UNCHECKED_RTOL = 1e-2


class Refuse(Exception):
    """No answer exists: the program must refuse in words (and, with says, in words that
    contain that text)."""

    def __init__(self, reason, says=None):
        super().__init__(reason)
        self.reason = reason
        self.says = says


def refuse(reason, says=None):
    raise Refuse(reason, says)


class Num:
    """A real or complex output with an optional absolute scale: values below
    1e-13 * scale count as zero (the terms that form the value set the scale)."""

    def __init__(self, v, scale=None, exact=False):
        self.v = v
        self.scale = scale
        self.exact = exact


class AnyOf:
    """A text, flag or count output where any of the listed values is right (a decision
    taken on a value within rounding of its boundary)."""

    def __init__(self, *choices):
        self.choices = list(choices)


class Absent:
    """An output that must not appear in the answer."""


class NumSet:
    """A list of numbers whose order is not part of the answer (conjugate poles)."""

    def __init__(self, items):
        self.items = list(items)


ABSENT = Absent()


def mpf(x):
    """The exact value of a double (or int) as an mpf; a perturbed input gives its
    perturbed value."""
    e = getattr(x, "exact", None)
    if e is not None:
        return e
    return mp.mpf(x)


# ---- sampling -------------------------------------------------------------------------


def sig(x, digits):
    """x rounded to a few significant decimal digits, as a double (inputs a user types)."""
    if x == 0 or not math.isfinite(x):
        return x
    return float(f"{x:.{digits - 1}e}")


def mag(rng, lo=-300, hi=300, neg=False, digits=None):
    """A number spread over magnitudes 10^lo .. 10^hi, log-uniformly."""
    e = rng.uniform(lo, hi)
    x = 10.0 ** e
    if x == 0.0 or not math.isfinite(x):
        x = 10.0 ** round(e)
    if digits is None:
        digits = rng.choice([1, 2, 3, 6, 17])
    x = sig(x, digits)
    if neg and rng.random() < 0.5:
        x = -x
    return x


def moderate(rng, lo=-3, hi=3, neg=True):
    return mag(rng, lo, hi, neg)


def near(x, rel):
    """x moved by a relative amount (as a double)."""
    return float(mpf(x) * (1 + mpf(rel)))


def nextup(x):
    return math.nextafter(x, math.inf)


def nextdown(x):
    return math.nextafter(x, -math.inf)


# ---- checks on reference results ------------------------------------------------------


def overflows(v):
    """Whether v rounds beyond the largest double (a value that rounds to DBL_MAX does not)."""
    if isinstance(v, mp.mpc):
        return abs(v.real) >= OVERFLOW or abs(v.imag) >= OVERFLOW
    return abs(v) >= OVERFLOW


def _leaves(x, path=()):
    """Paths of the float leaves of an input value (numbers in lists of lists)."""
    if isinstance(x, float):
        yield path
    elif isinstance(x, list):
        for i, e in enumerate(x):
            yield from _leaves(e, path + (i,))


def _get(x, path):
    for i in path:
        x = x[i]
    return x


def _set(x, path, v):
    if not path:
        return v
    y = list(x)
    y[path[0]] = _set(x[path[0]], path[1:], v)
    return y


def perturbation_points(inputs, skip, rng):
    """Input sets with one (or, for many leaves, all) float inputs moved by a relative
    1e-30, with the sign pattern of each move, for the condition estimate."""
    leaves = []
    for name, v in inputs.items():
        if name in skip:
            continue
        for p in _leaves(v):
            if _get(v, p) != 0.0:
                leaves.append((name, p))
    d = mp.mpf("1e-30")
    out = []
    if len(leaves) <= 10:
        for name, p in leaves:
            pair = []
            for s in (1, -1):
                moved = dict(inputs)
                x = _get(inputs[name], p)
                moved[name] = _set(inputs[name], p, PerturbedFloat(mpf(x) * (1 + s * d)))
                pair.append(moved)
            out.append((pair, 1))
    else:
        for _ in range(4):
            moved = dict(inputs)
            for name, p in leaves:
                x = _get(moved[name], p)
                s = 1 if rng.random() < 0.5 else -1
                moved[name] = _set(moved[name], p, PerturbedFloat(mpf(x) * (1 + s * d)))
            out.append(([moved], 2))
    return out, d


class PerturbedFloat(float):
    """A float input carrying a perturbed exact value; mpf() of it gives that value."""

    def __new__(cls, value):
        obj = float.__new__(cls, float(value))
        obj.exact = value
        return obj


def _flat_numbers(v):
    if isinstance(v, Num):
        return [v]
    if isinstance(v, (list, tuple)):
        out = []
        for e in v:
            out.extend(_flat_numbers(e))
        return out
    if isinstance(v, NumSet):
        return _flat_numbers(v.items)
    return []


def _flat_discrete(v):
    if isinstance(v, (str, bool, int)) and not isinstance(v, Num):
        return [v]
    if isinstance(v, (list, tuple)):
        out = []
        for e in v:
            out.extend(_flat_discrete(e))
        return out
    return []


# ---- case building -------------------------------------------------------------------


def json_float(x):
    """A double for JSON; NaN and infinities never reach the tables."""
    f = float(x)
    assert math.isfinite(f), x
    return f


def encode_value(v, kappa):
    """The JSON form of an expected output (see the test harness for the forms)."""
    if isinstance(v, Absent):
        return {"absent": True}
    if isinstance(v, AnyOf):
        return {"any": [encode_value(c, kappa) for c in v.choices]}
    if isinstance(v, bool):
        return {"b": v}
    if isinstance(v, int):
        return {"i": v}
    if isinstance(v, str):
        return {"s": v}
    if isinstance(v, NumSet):
        return {"set": [encode_value(e, kappa) for e in v.items]}
    if isinstance(v, (list, tuple)):
        return {"l": [encode_value(e, kappa) for e in v]}
    if not isinstance(v, Num):
        v = Num(v)
    rt = BASE_RTOL if v.exact else max(BASE_RTOL, 32 * EPS * kappa)
    at = 2.3e-308
    if v.scale is not None:
        at = max(at, 1e-13 * float(abs(v.scale)))
    out = {}
    if isinstance(v.v, mp.mpc):
        out["re"] = json_float(v.v.real)
        out["im"] = json_float(v.v.imag)
    else:
        out["n"] = json_float(v.v)
    if rt != BASE_RTOL:
        out["rt"] = float(f"{rt:.2g}")
    if at != 2.3e-308:
        out["at"] = float(f"{at:.2g}")
    return out


def _num_value(n):
    return n.v


def _rel_change(a, b, scale):
    """|a - b| relative to |a| (and to the output's own absolute scale)."""
    d = abs(a - b)
    # Values below the double range count as zero.
    m = max(abs(a), DBL_MIN)
    if scale is not None:
        m = max(m, mpf(1e-13) * abs(scale))
    if m == 0:
        return mp.inf if d != 0 else mp.mpf(0)
    return d / m


class Capability:
    """One capability: key, input generator and reference function.

    gen(rng) yields (tag, inputs) pairs; ref(inputs) returns a dict of outputs (values:
    mpf/mpc or Num, str, bool, int, lists, AnyOf, ABSENT) or raises Refuse.
    special(rng) yields the ordinary special values of the capability (see SPECIAL), drawn
    from a stream of their own so that the other cases stay as they are.
    no_kappa: input names not perturbed (counts, texts, choices are never perturbed).
    """

    def __init__(self, key, gen, ref, no_kappa=(), kappa=True, dps=60, special=None):
        self.key = key
        self.gen = gen
        self.special = special
        self.dps = dps
        self.ref = lambda inputs: _at_dps(ref, inputs, dps)
        self.no_kappa = set(no_kappa)
        self.kappa = kappa


def _at_dps(ref, inputs, dps):
    with mp.workdps(dps):
        out = ref(inputs)
    return out


def _normalise(out):
    norm = {}
    for k, v in out.items():
        norm[k] = _wrap(v)
    return norm


def _wrap(v):
    if isinstance(v, (mp.mpf, mp.mpc)):
        return Num(v)
    if isinstance(v, float):
        return Num(mpf(v))
    if isinstance(v, list):
        return [_wrap(e) for e in v]
    if isinstance(v, NumSet):
        return NumSet([_wrap(e) for e in v.items])
    return v


def _refusal_for_range(out):
    for k, v in out.items():
        for n in _flat_numbers(v):
            if overflows(n.v):
                return f"{k} beyond the double range"
    return None


def build_case(cap, tag, inputs, rng):
    case = {"key": cap.key, "tag": tag, "inputs": inputs}
    try:
        out = cap.ref(inputs)
        forced_either = bool(out.pop("__either__", False))
        out = _normalise(out)
    except Refuse as r:
        case["want"] = "refused"
        case["why"] = r.reason
        if r.says:
            case["says"] = r.says
        return case
    why = _refusal_for_range(out)
    if why:
        case["want"] = "refused"
        case["why"] = why
        return case
    kappa = {k: mp.mpf(1) for k in out}
    either = forced_either
    if cap.kappa:
        points, d = perturbation_points(inputs, cap.no_kappa, rng)
        for tries, weight in points:
            other = None
            # A move that leaves the capability's domain (an input on its boundary) is
            # tried the other way.
            for moved in tries:
                try:
                    other = cap.ref(moved)
                    other.pop("__either__", None)
                    other = _normalise(other)
                    break
                except Refuse:
                    other = None
            if other is None:
                continue
            for k, v in out.items():
                ov = other.get(k)
                a = _flat_numbers(v)
                b = _flat_numbers(ov) if ov is not None else []
                if len(a) != len(b) or _flat_discrete(v) != _flat_discrete(ov):
                    # The answer changes its shape under a perturbation of 1e-30: the
                    # inputs sit on a boundary, which the exact inputs decide.
                    continue
                worst = mp.mpf(0)
                for x, y in zip(a, b):
                    if x.exact:
                        continue
                    worst = max(worst, _rel_change(x.v, y.v, x.scale))
                c = worst / d * weight
                if cap.kappa == "max":
                    kappa[k] = max(kappa[k], c)
                else:
                    kappa[k] = kappa[k] + c
    values = {}
    for k, v in out.items():
        kap = float(min(kappa[k], mp.mpf(1e300)))
        if 32 * EPS * kap > EITHER_RTOL:
            either = True
        if 32 * EPS * kap > UNCHECKED_RTOL and _flat_numbers(v):
            continue
        values[k] = encode_value(v, kap)
    case["want"] = "either" if either else "solved"
    case["values"] = values
    return case


def generate(caps, seed, per_cap_limit=None):
    """All cases of a topic, reproducibly from the seed."""
    cases = []
    for cap in caps:
        rng = random.Random(f"{seed}:{cap.key}")
        n = 0
        for tag, inputs in cap.gen(rng):
            cases.append(build_case(cap, tag, inputs, rng))
            n += 1
            if per_cap_limit and n >= per_cap_limit:
                break
        if cap.special is not None:
            srng = random.Random(f"{seed}:{cap.key}:special")
            for tag, inputs in cap.special(srng):
                cases.append(build_case(cap, tag, inputs, srng))
    return cases


# ---- ordinary special values -------------------------------------------------------------
# Values a textbook exercise uses and random draws rarely hit: zero and unit coefficients,
# small integers, and the doubles of short fractions as a user types them (1/3 is
# 0.3333333333333333, whose exact value is not 1/3).

THIRD, TWO_THIRDS, SEVENTH, NINTH = 1 / 3, 2 / 3, 1 / 7, 1 / 9
ZERO_ONE = [0.0, 1.0, -1.0]
INTEGERS = [1.0, 2.0, 3.0, 4.0, 5.0, 10.0, -1.0, -2.0, -3.0]
FRACTIONS = [0.5, 0.25, 0.1, THIRD, TWO_THIRDS, SEVENTH, -THIRD, -0.5]
ORDINARY = ZERO_ONE + INTEGERS + FRACTIONS
POSITIVE = [1.0, 2.0, 3.0, 4.0, 10.0, 0.5, 0.25, 0.1, THIRD, TWO_THIRDS, SEVENTH]


def sweep(rng, base, pools, per_input=3, combos=8, tag="special"):
    """Input sets from `base` with ordinary special values: each input named in `pools`
    replaced in turn by a few values of its pool, then sets with every pooled input drawn
    from its pool."""
    seen = set()

    def emit(inputs):
        key = repr(sorted(inputs.items()))
        if key in seen:
            return None
        seen.add(key)
        return (tag, inputs)

    for name, pool in pools.items():
        for v in rng.sample(pool, min(per_input, len(pool))):
            case = emit(dict(base, **{name: v}))
            if case:
                yield case
    for _ in range(combos):
        case = emit(dict(base, **{name: rng.choice(pool) for name, pool in pools.items()}))
        if case:
            yield case


# ---- range-safe elementary functions ------------------------------------------------------
# mpmath has an unbounded exponent, but building numbers like e^(1e300) exhausts memory;
# beyond these bounds the value is far outside the double range either way.

_HUGE_EXP = mp.mpf(10) ** 7


def sexp(x):
    """e^x, or +inf / 0 when x is so large in magnitude that the value cannot matter."""
    if x > _HUGE_EXP:
        return mp.inf
    if x < -_HUGE_EXP:
        return mp.mpf(0)
    return mp.exp(x)


def spow(b, e):
    """b^e for b >= 0, range-safe like sexp."""
    if b == 0:
        return mp.mpf(0) if e > 0 else (mp.mpf(1) if e == 0 else mp.inf)
    return sexp(e * mp.log(b)) if b > 0 else mp.power(b, e)


def times(c, v):
    """c * v with 0 * inf taken as 0 (a zero factor wins)."""
    if c == 0:
        return mp.mpf(0)
    return c * v
