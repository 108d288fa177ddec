// Rational: an exact rational number on signed big integers (GMP), always in
// lowest terms with a positive denominator.
#pragma once

#include <gmpxx.h>

namespace sym {

using Rational = mpq_class;
using BigInt = mpz_class;

}  // namespace sym
