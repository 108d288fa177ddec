// Helper module brondel: the Debye heat capacity by Gauss-Legendre quadrature.
#pragma once

#include "runtime/py.h"

namespace handwritten::brondel {

// {"Cv": molar heat capacity in J/(mol K), "Cv_over_3R": Cv / 3R}, both to 12
// significant digits. Value "{} must be a positive number" (theta_D or T
// missing, not a positive finite number), Value "T is below theta_D/300: use
// the low-temperature T^3 law"; far above theta_D the value tends to 3R.
py::Result<py::Value> debye_heat_capacity(const py::Value& theta_d, const py::Value& t);

}  // namespace handwritten::brondel
