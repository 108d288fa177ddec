// The symbolic derivative of an expression with respect to one named symbol,
// by the textbook rules, assembled through the simplifying builders.
#pragma once

#include <string_view>

#include "exact/sym.h"

namespace sym {

// de/dx. Never fails: ComplexInfinity and NaN give NaN.
ExprRef derivative(const ExprRef& e, std::string_view x);

}  // namespace sym
