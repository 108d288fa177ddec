// Formulas over runtime values: the parts that need no template.
#include "support/procedures_num.h"

namespace procedures {

py::Result<bool> is_finite(const py::Value& x) {
    VN_TRY(py::Value finite, pymath::call_math(pymath::MathFn::IsFinite, x));
    return py::truthy(finite);
}

}  // namespace procedures
