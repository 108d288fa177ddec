"""Expression texts as the program reads them, for the reference values.

The program reads decimals in typed expressions as exact decimal fractions (0.1 is
1/10), so the references parse the same texts with sympy in rational mode and evaluate
them with mpmath at the working precision. A value that is not real, not finite or not
defined at the point is a refusal.
"""

import sympy
from sympy.parsing.sympy_parser import (
    convert_xor,
    implicit_multiplication_application,
    parse_expr,
    rationalize,
    standard_transformations,
)

import mpmath as mp

from refcore import Refuse

_TRANSFORMS = standard_transformations + (implicit_multiplication_application, convert_xor,
                                          rationalize)
_CACHE = {}


def parse(text, names):
    """The sympy expression of a typed text in the given variable names."""
    key = (text, tuple(names))
    if key not in _CACHE:
        local = {n: sympy.Symbol(n) for n in names}
        local["e"] = sympy.E
        local["ln"] = sympy.log
        try:
            expr = parse_expr(text.replace("^", "**"), local_dict=local,
                              transformations=_TRANSFORMS, evaluate=True)
        except Exception:
            expr = None
        if expr is not None and not {str(s) for s in expr.free_symbols} <= set(names):
            expr = None
        _CACHE[key] = expr
    if _CACHE[key] is None:
        raise Refuse("the text is not an expression in " + ", ".join(names))
    return _CACHE[key]


_FN_CACHE = {}


def function(text, names):
    """A callable of mpf arguments giving the real mpf value, or raising Refuse."""
    key = (text, tuple(names))
    if key not in _FN_CACHE:
        expr = parse(text, names)
        syms = [sympy.Symbol(n) for n in names]
        _FN_CACHE[key] = sympy.lambdify(syms, expr, modules="mpmath")
    f = _FN_CACHE[key]

    def call(*args):
        try:
            v = f(*args)
        except (ZeroDivisionError, ValueError, OverflowError):
            raise Refuse("f is not defined there")
        v = mp.mpmathify(v)
        if isinstance(v, mp.mpc):
            if v.imag != 0:
                raise Refuse("f is not real there")
            v = v.real
        if not mp.isfinite(v):
            raise Refuse("f is not finite there")
        return v

    return call
