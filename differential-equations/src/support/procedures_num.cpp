// Formulas over runtime values: the parts that need no template.
#include "support/procedures_num.h"

#include <cmath>

#include "exact/sym_rational.h"

namespace procedures {

py::Result<py::Value> sqrt_exact(const py::Value& d) {
    if (!d.is(py::Kind::Fraction)) return eval(sqrt(d));
    const sym::Rational& q = d.as_fraction();
    // A zero, subnormal or infinite double fails this test and goes on below.
    if (std::isnormal(sym::rational_to_f64(q))) return eval(sqrt(d));
    if (sgn(q) == 0) return py::new_float(0.0);
    // The bit lengths place q strictly between 2^(e-1) and 2^(e+1).
    const long e = static_cast<long>(mpz_sizeinbase(q.get_num_mpz_t(), 2)) -
                   static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 2));
    // Rounds e / 2 down for negative e too (-3 gives -2), which leaves scaled between 1/2 and 4.
    const long half_shift = e >= 0 ? e / 2 : -((1 - e) / 2);
    sym::Rational scaled = q;
    if (half_shift >= 0) {
        mpq_div_2exp(scaled.get_mpq_t(), scaled.get_mpq_t(),
                     static_cast<mp_bitcnt_t>(2 * half_shift));
    } else {
        mpq_mul_2exp(scaled.get_mpq_t(), scaled.get_mpq_t(),
                     static_cast<mp_bitcnt_t>(-2 * half_shift));
    }
    // The even shift comes out of the root as 2^half_shift: for q = 2^2000, half_shift is 1000 and
    // scaled is 1, giving 2^1000.
    const double root = std::sqrt(sym::rational_to_f64(scaled));
    return py::new_float(std::ldexp(root, static_cast<int>(half_shift)));
}

py::Result<py::Value> sum(std::vector<py::Value> terms) {
    return py::builtin_sum(py::new_list(std::move(terms)));
}

py::Result<py::Value> sum(std::vector<py::Value> terms, const py::Value& start) {
    return py::builtin_sum(py::new_list(std::move(terms)), &start);
}

py::Result<bool> is_finite(const py::Value& x) {
    // A failed call returns its error here, so false always means a computed answer.
    VN_TRY(py::Value finite, pymath::call_math(pymath::MathFn::IsFinite, x));
    return py::truthy(finite);
}

}  // namespace procedures
