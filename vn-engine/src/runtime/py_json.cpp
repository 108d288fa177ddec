// Inputs of procedures to values, and values to the engine's JSON.
#include "runtime/py_json.h"

#include <cmath>

#include "runtime/py_convert.h"
#include "runtime/py_handover.h"
#include "runtime/py_text.h"

namespace py {

namespace {

// Nesting of containers being converted on this thread; a container that
// holds itself (or nesting past the JSON reader's own depth) becomes null.
thread_local int t_json_depth = 0;

class JsonDepth {
  public:
    JsonDepth() { ++t_json_depth; }
    ~JsonDepth() { --t_json_depth; }
    bool ok() const { return t_json_depth <= json::kMaxDepth; }
};

json::Value float_json(double d) {
    if (!std::isfinite(d)) return json::Value::null();
    return json::Value::number(d + 0.0);  // -0.0 becomes 0.0
}

}  // namespace

Value from_input(const coerce::CoercedInput& in) {
    switch (coerce::input_tag(in)) {
    case coerce::InputTag::Number:
        return Value::from_float(std::get<double>(in));
    case coerce::InputTag::Integer:
        return Value::from_int(std::get<std::int64_t>(in));
    case coerce::InputTag::Text:
        return new_str(std::string_view(std::get<std::string>(in)));
    case coerce::InputTag::Boolean:
        return Value::from_bool(std::get<bool>(in));
    case coerce::InputTag::Vector:
        return float_list(std::get<std::vector<double>>(in));
    case coerce::InputTag::Matrix: {
        std::vector<Value> rows;
        for (const auto& row : std::get<std::vector<std::vector<double>>>(in))
            rows.push_back(float_list(row));
        return new_list(std::move(rows));
    }
    case coerce::InputTag::Edges: {
        std::vector<Value> edges;
        for (const coerce::Edge& e : std::get<std::vector<coerce::Edge>>(in)) {
            std::vector<Value> t{new_str(std::string_view(e.from)),
                                 new_str(std::string_view(e.to))};
            if (e.weight) t.push_back(Value::from_float(*e.weight));
            edges.push_back(new_tuple(std::move(t)));
        }
        return new_list(std::move(edges));
    }
    }
    return Value();
}

json::Value to_json(const Value& v) {
    switch (v.kind()) {
    case Kind::None:
    case Kind::Function:
    case Kind::Regex:
    case Kind::Match:
        return json::Value::null();
    case Kind::Bool:
        return json::Value::boolean(v.as_bool());
    case Kind::Int:
        return json::Value::number(v.as_int());
    case Kind::BigInt: {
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
        auto d = to_float(v);
        return float_json(d.ok() ? d.value() : NAN);
    }
    case Kind::Str:
        return json::Value::string(std::string(v.as_str()));
    case Kind::List:
    case Kind::Set: {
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
        for (const DictEntry& e : d.entries) o.set(to_str(e.key), to_json(e.value));
        return o;
    }
    case Kind::Expr: {
        auto d = handover::expr_to_f64(v);
        if (d && !handover::expr_has_symbols(v)) return float_json(*d);
        return json::Value::string(handover::expr_to_string(v));
    }
    case Kind::Poly:
        return json::Value::string(handover::poly_to_string(v));
    case Kind::Mpf:
        return float_json(handover::mpf_to_f64(v));
    }
    return json::Value::null();
}

std::vector<json::Value> to_json_values(std::span<const Value> xs) {
    std::vector<json::Value> out;
    out.reserve(xs.size());
    for (const Value& x : xs) out.push_back(to_json(x));
    return out;
}

}  // namespace py
