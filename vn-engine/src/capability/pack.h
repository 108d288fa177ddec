// The distribution pack: the model data the engine reads once at start
// (quantity kinds, labels, relations, procedures, documented questions and word
// tables), and its reader. After reading, a Pack is shared read-only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "capability/expr.h"
#include "capability/units.h"

namespace pack {

struct KindSpec {
    std::string name;
    std::string unit;
    units::DimensionVector dim;
    bool difference = false;
};

struct SymbolDefault {
    double value = 0.0;
    std::string unit;
    std::optional<std::string> assumption;
    std::vector<std::string> unless;
};

struct SymbolSpec {
    std::string name;
    std::string kind;
    std::string role;  // never empty: "plain" stands in
    std::string sign;  // never empty: "any" stands in
    std::string desc;
    std::optional<SymbolDefault> default_value;
};

struct FormVariant {
    expr::ExprNode form;
    std::optional<expr::ExprNode> alt;
    std::vector<expr::ExprNode> variants;
    std::vector<expr::ExprNode> terms;
    std::vector<expr::ExprNode> bounded_terms;
};

struct Relation {
    std::string key;
    std::string name;
    std::string equation;
    std::string lhs;
    std::vector<SymbolSpec> symbols;  // in the order of the document's `order`
    std::vector<std::string> assumptions;
    std::vector<std::string> requires_;
    std::vector<std::string> excludes;
    std::vector<expr::ExprNode> residual_terms;
    std::vector<expr::ExprNode> residual_bounded;
    std::string family;
    std::vector<std::string> examples;
    std::unordered_map<std::string, std::vector<FormVariant>> forms;
    bool dimensions_consistent = false;
};

// A bound with the text messages show ("1", "0.5", "1.0").
struct InputBound {
    double value = 0.0;
    std::string text;
};

// The declared type of an input, which decides how its value is read.
enum class InputType : std::uint8_t {
    Number,  // "number", or no type declared
    Integer,
    Text,
    Choice,
    Boolean,
    Vector,
    Matrix,
    Edges,
    Other,  // a type text this build does not know
};

// The type a declared type text names, compared exactly: "" and "number"
// Number; "integer", "text", "choice", "boolean", "vector", "matrix", "edges"
// theirs; any other text Other.
InputType input_type_of(std::string_view text);

struct InputSpec {
    std::string symbol;
    std::string kind;
    std::string meaning;
    bool required = true;
    std::string type;  // as declared (messages quote it); read through input_type()
    std::vector<std::string> choices;
    std::optional<InputBound> min;
    std::optional<InputBound> max;
    std::optional<std::uint64_t> min_length;
    std::optional<std::uint64_t> max_length;

    InputType input_type() const { return input_type_of(type); }
};

struct OutputSpec {
    std::string symbol;
    std::string kind;
    std::string meaning;
    std::optional<expr::ExprNode> expr;
};

struct ConditionSpec {
    std::string text;
    expr::ExprNode diff;
    std::string op;
};

struct EquationSpec {
    expr::ExprNode lhs;
    expr::ExprNode rhs;
};

struct Procedure {
    std::string key;
    std::string name;
    std::string method;
    std::string primary;
    std::vector<InputSpec> inputs;
    std::vector<OutputSpec> outputs;
    std::vector<ConditionSpec> conditions;
    std::vector<EquationSpec> equations;
    std::vector<std::string> assumptions;
    std::string structured_example;
    bool native = false;
    std::string topic;
    std::vector<std::string> keywords;
    std::vector<std::string> templates;
    std::vector<std::string> questions;
};

struct Pack {
    std::string model;
    std::string distribution;
    std::string version;
    std::vector<Relation> relations;
    std::vector<Procedure> procedures;
    std::vector<json::Value> forms;
    json::Value terms;
    std::unordered_map<std::string, KindSpec> kinds;
    std::unordered_map<std::string, std::pair<std::string, std::string>> labels;
};

// Reads a whole pack from its UTF-8 JSON text; on failure the message of the
// first fault ("no kinds", "bad dimension of {}", "no relations", "no symbols",
// "{}: bad default", "no forms", "bad forms", "expected a list", the JSON
// reader's and the expression reader's messages).
vn::Result<Pack, std::string> read_pack(std::string_view text);

// Member readers: a string's text (else empty), the string elements of an
// array (else none), a JSON boolean (else the default), and a required list
// of expression nodes ("expected a list" when not an array).
std::string text_member(const json::Value& obj, std::string_view name);
std::vector<std::string> text_list(const json::Value& obj, std::string_view name);
bool flag_member(const json::Value& obj, std::string_view name, bool fallback);
vn::Result<std::vector<expr::ExprNode>, std::string> expr_list_member(const json::Value* v);

}  // namespace pack
