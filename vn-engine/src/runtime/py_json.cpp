// Values to the engine's JSON.
#include "runtime/py_json.h"

#include <cmath>

#include "exact/pysym_poly.h"
#include "exact/sym.h"
#include "exact/sym_eval.h"
#include "exact/sym_print.h"
#include "runtime/py_convert.h"
#include "runtime/py_payload.h"
#include "runtime/py_text.h"

namespace py {

namespace {

// Nesting of containers being converted on this thread; a container that
// holds itself (or nesting past the JSON reader's own depth) becomes null.
thread_local int t_json_depth = 0;

// The constructor counts the container in before ok() is asked, so the destructor's decrement
// balances it even when the container is refused. Exactly kMaxDepth nested containers pass, and
// the next one inward becomes null.
class JsonDepth {
  public:
    JsonDepth() { ++t_json_depth; }
    ~JsonDepth() { --t_json_depth; }
    bool ok() const { return t_json_depth <= json::kMaxDepth; }
};

// JSON has no number for NaN or an infinity, so both become null.
json::Value float_json(double d) {
    if (!std::isfinite(d)) return json::Value::null();
    return json::Value::number(d + 0.0);  // -0.0 becomes 0.0
}

}  // namespace

json::Value to_json(const Value& v) {
    switch (v.kind()) {
    case Kind::None:
    VN_CASE_OPAQUE:
        return json::Value::null();
    case Kind::Bool:
        return json::Value::boolean(v.as_bool());
    case Kind::Int:
        return json::Value::number(v.as_int());
    case Kind::BigInt: {
        // Past the decimal digit limit this fails and the result is null; otherwise the digits
        // travel as text, which keeps an integer exact where a double would round it.
        auto digits = bigint_to_decimal(v.as_bigint());
        if (!digits.ok()) return json::Value::null();
        return json::Value::number_text(std::move(digits).value());
    }
    case Kind::Float:
        return float_json(v.as_float());
    case Kind::Complex: {
        ComplexPair c = v.as_complex_pair();
        json::Value o = json::Value::object();
        o.append("re", float_json(c.re));
        o.append("im", float_json(c.im));
        return o;
    }
    case Kind::Fraction: {
        // A failed conversion is turned into NaN only so that float_json maps it to null.
        auto d = to_float(v);
        return float_json(d.ok() ? d.value() : NAN);
    }
    case Kind::Str:
        return json::Value::string(std::string(v.as_str()));
    case Kind::List:
    case Kind::Set: {
        // Must stay alive until the items are converted, because to_json_values calls back into
        // to_json and deeper containers read the same counter.
        JsonDepth depth;
        if (!depth.ok()) return json::Value::null();
        py::List& l = v.as_list();
        ReadBorrow rb(l.borrow);
        if (!rb.ok()) return json::Value::null();
        return json::Value::array(to_json_values(l.items));
    }
    case Kind::Tuple: {
        JsonDepth depth;
        if (!depth.ok()) return json::Value::null();
        return json::Value::array(to_json_values(v.as_tuple().items));
    }
    case Kind::Dict: {
        JsonDepth depth;
        if (!depth.ok()) return json::Value::null();
        py::Dict& d = v.as_dict();
        ReadBorrow rb(d.borrow);
        if (!rb.ok()) return json::Value::null();
        json::Value o = json::Value::object();
        // Keys are flattened to text, so the distinct keys 1 and "1" both reach set() under the
        // name "1".
        for (const DictEntry& e : d.entries) o.set(to_str(e.key), to_json(e.value));
        return o;
    }
    case Kind::Expr: {
        auto d = sym::expr_to_f64(*v.as_expr(), sym::lookup_nothing());
        // Both conditions are needed for a number; any other expression is sent as its printed
        // text. A constant whose value is not finite ends up as null, not as text.
        if (d.ok() && sym::is_constant_expr(v.as_expr())) return float_json(d.value());
        return json::Value::string(sym::expr_to_string(*v.as_expr()));
    }
    case Kind::Poly:
        return json::Value::string(sym::expr_to_string(sym::poly_to_expr(*v.as_poly())));
    case Kind::Mpf:
        if (auto to_f64 = payload_ops(Kind::Mpf).to_f64) return float_json(to_f64(v));
        return json::Value::null();
    }
    return json::Value::null();
}

std::vector<json::Value> to_json_values(std::span<const Value> xs) {
    std::vector<json::Value> out;
    out.reserve(xs.size());
    // An element without a JSON form still contributes a null, so positions match the input.
    for (const Value& x : xs) out.push_back(to_json(x));
    return out;
}

}  // namespace py
