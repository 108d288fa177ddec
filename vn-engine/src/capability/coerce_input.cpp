// Coerced procedure inputs as runtime values.
#include "capability/coerce_input.h"

namespace coerce {

// Converts a coerced input into the runtime value a procedure receives, by switching on the
// variant's index read as an InputTag. The enumerators must stay in the order of the variant's
// alternatives, because a case whose std::get names another type throws std::bad_variant_access.
// Matrices and edges are built item by item and then moved into one list.
py::Value to_value(const CoercedInput& in) {
    switch (input_tag(in)) {
    case InputTag::Number:
        return py::Value::from_float(std::get<double>(in));
    case InputTag::Integer:
        return py::Value::from_int(std::get<std::int64_t>(in));
    case InputTag::Text:
        return py::new_str(std::string_view(std::get<std::string>(in)));
    case InputTag::Boolean:
        return py::Value::from_bool(std::get<bool>(in));
    case InputTag::Vector:
        return py::float_list(std::get<std::vector<double>>(in));
    case InputTag::Matrix: {
        std::vector<py::Value> rows;
        for (const auto& row : std::get<std::vector<std::vector<double>>>(in))
            rows.push_back(py::float_list(row));
        return py::new_list(std::move(rows));
    }
    case InputTag::Edges: {
        std::vector<py::Value> edges;
        for (const Edge& e : std::get<std::vector<Edge>>(in)) {
            std::vector<py::Value> t{py::new_str(std::string_view(e.from)),
                                     py::new_str(std::string_view(e.to))};
            // An edge without a weight stays a pair, so tuple length tells the two forms apart.
            if (e.weight) t.push_back(py::Value::from_float(*e.weight));
            edges.push_back(py::new_tuple(std::move(t)));
        }
        return py::new_list(std::move(edges));
    }
    }
    return py::Value();
}

}  // namespace coerce
