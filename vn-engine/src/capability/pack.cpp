// The pack reader: one pass over the JSON document in a fixed order; the first
// fault ends the reading and nothing of the Pack survives it.
#include "capability/pack.h"

#include <charconv>
#include <cmath>

#include "base/num.h"
#include "base/utf8.h"

namespace pack {

namespace {

using Err = vn::Err<std::string>;

// member() hands out a reference to this object when a name is absent, so it has to have static
// lifetime.
const json::Value kNull;

// An absent member and one written as null look the same to callers, so they can test the type
// straight away without checking a pointer. The reference points into obj or at kNull, so it must
// not outlive the document.
const json::Value& member(const json::Value& obj, std::string_view name) {
    const json::Value* v = obj.find(name);
    return v != nullptr ? *v : kNull;
}

// A count: the number's text as an unsigned 64-bit decimal integer, else none.
std::optional<std::uint64_t> count_member(const json::Value& obj, std::string_view name) {
    const json::Value& v = member(obj, name);
    if (!v.is_number()) return std::nullopt;
    // Reading the text instead of a double keeps counts above 2^53 exact.
    const std::string& t = v.number_text();
    std::uint64_t n = 0;
    if (t.empty() || t[0] < '0' || t[0] > '9') return std::nullopt;
    auto r = std::from_chars(t.data(), t.data() + t.size(), n);
    // The whole text must be digits: "2.0" and "1e3" stop from_chars before the end, and a value
    // above 2^64-1 reports an error, so each gives none.
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
    return n;
}

// A bound keeps the number to compare with and the text for messages. A missing, non-numeric or
// non-finite bound gives none, which is not a fault of the pack.
std::optional<InputBound> bound_member(const json::Value& obj, std::string_view name) {
    const json::Value& v = member(obj, name);
    if (!v.is_number()) return std::nullopt;
    // The integer reading is tried first so that the text is plain digits. Above 2^53 the double
    // may be rounded while the text still holds each digit.
    if (auto i = v.to_i64()) return InputBound{static_cast<double>(*i), std::to_string(*i)};
    auto d = v.to_f64();
    if (!d || !std::isfinite(*d)) return std::nullopt;
    return InputBound{*d, num::float_repr(*d)};
}

// A missing member reaches the expression reader as a JSON null, so it is that reader that decides
// the result and words the message.
vn::Result<expr::ExprNode, std::string> expr_member(const json::Value& obj, std::string_view name) {
    return expr::read_expression(member(obj, name));
}

// Reads a symbol's default from a JSON number or from decimal text; any other type of value is a
// fault. The key of the relation is passed in only to name it in that message.
vn::Result<SymbolDefault, std::string> read_default(const json::Value& d, const std::string& key) {
    SymbolDefault out;
    const json::Value& value = member(d, "value");
    if (value.is_number()) {
        auto x = value.to_f64();
        // A number without a finite double becomes 0.0 here and does not end the reading, unlike
        // text that cannot be read.
        out.value = (x && std::isfinite(*x)) ? *x : 0.0;
    } else if (value.is_string()) {
        // Trimming comes before the empty test, so text of blanks alone gets the empty-string
        // message and not the invalid-literal one.
        std::string_view t = utf8::trim_white_space(value.as_string());
        if (t.empty()) return Err{std::string("cannot parse float from empty string")};
        auto x = units::read_decimal(t);
        if (!x) return Err{std::string("invalid float literal")};
        out.value = *x;
    } else {
        return Err{key + ": bad default"};
    }
    out.unit = text_member(d, "unit");
    // The optional is set only for a string, so an empty assumption stays distinct from none at
    // all.
    if (const json::Value* a = d.find("assumption"); a != nullptr && a->is_string())
        out.assumption = a->as_string();
    out.unless = text_list(d, "unless");
    return out;
}

// Builds a relation from the `symbols` object, walked in the sequence given by `order`, and then
// from its forms. Text members fall back to empty, but `symbols`, `forms` and the expression lists
// are required, and the first one that is bad returns its message.
vn::Result<Relation, std::string> read_relation(const json::Value& r) {
    Relation rel;
    const json::Value& symbols = member(r, "symbols");
    if (!symbols.is_object()) return Err{std::string("no symbols")};
    // Only names in `order` become symbols: one described but not listed is dropped, and one
    // listed twice is added twice. A missing `order` gives no symbols and no fault.
    for (const std::string& name : text_list(r, "order")) {
        const json::Value* s = symbols.find(name);
        if (s == nullptr)
            return Err{"the symbol " + name + " of " + text_member(r, "key") + " is not described"};
        SymbolSpec spec;
        spec.name = name;
        // A default that is not an object, null included, leaves default_value unset; an object
        // must read without fault.
        if (const json::Value* d = s->find("default"); d != nullptr && d->is_object()) {
            VN_TRY(spec.default_value, read_default(*d, text_member(r, "key")));
        }
        spec.role = text_member(*s, "role");
        if (spec.role.empty()) spec.role = "plain";
        spec.sign = text_member(*s, "sign");
        if (spec.sign.empty()) spec.sign = "any";
        spec.kind = text_member(*s, "kind");
        spec.desc = text_member(*s, "desc");
        rel.symbols.push_back(std::move(spec));
    }
    const json::Value& forms = member(r, "forms");
    if (!forms.is_object()) return Err{std::string("no forms")};
    for (const json::Member& m : forms.members()) {
        if (!m.value.is_array()) return Err{std::string("bad forms")};
        std::vector<FormVariant> variants;
        for (const json::Value& fv : m.value.items()) {
            FormVariant f;
            // `alt` and `variants` may be absent or of another type and are then passed over. Once
            // they have the right type, a fault inside them fails the pack.
            if (const json::Value* alt = fv.find("alt"); alt != nullptr && alt->is_object()) {
                VN_TRY(f.alt, expr::read_expression(*alt));
            }
            if (const json::Value* vs = fv.find("variants"); vs != nullptr && vs->is_array()) {
                VN_TRY(f.variants, expr::read_list(*vs));
            }
            VN_TRY(f.form, expr_member(fv, "form"));
            // Unlike `variants`, both term lists must be present as arrays; a form without terms
            // has to say so with an empty list.
            VN_TRY(f.terms, expr_list_member(fv.find("terms")));
            VN_TRY(f.bounded_terms, expr_list_member(fv.find("bounded_terms")));
            variants.push_back(std::move(f));
        }
        // The first member of a name counts, as everywhere else in the engine.
        rel.forms.emplace(m.key, std::move(variants));
    }
    rel.key = text_member(r, "key");
    rel.name = text_member(r, "name");
    rel.equation = text_member(r, "equation");
    rel.lhs = text_member(r, "lhs");
    rel.assumptions = text_list(r, "assumptions");
    rel.requires_ = text_list(r, "requires");
    rel.excludes = text_list(r, "excludes");
    rel.dimensions_consistent = flag_member(r, "dimensions_consistent", false);
    VN_TRY(rel.residual_terms, expr_list_member(r.find("residual_terms")));
    VN_TRY(rel.residual_bounded, expr_list_member(r.find("residual_bounded")));
    rel.family = text_member(r, "family");
    rel.examples = text_list(r, "examples");
    return rel;
}

// Each of the four lists may be absent, and a value that is not an array counts as absent. The
// only faults that can come from here are those of the expression reader.
vn::Result<Procedure, std::string> read_procedure(const json::Value& p) {
    Procedure proc;
    if (const json::Value& ins = member(p, "inputs"); ins.is_array()) {
        for (const json::Value& i : ins.items()) {
            InputSpec in;
            in.symbol = text_member(i, "symbol");
            in.kind = text_member(i, "kind");
            in.meaning = text_member(i, "meaning");
            // An input counts as required unless the document holds a JSON false here.
            in.required = flag_member(i, "required", true);
            in.type = text_member(i, "type");
            in.choices = text_list(i, "choices");
            in.min = bound_member(i, "min");
            in.max = bound_member(i, "max");
            in.min_length = count_member(i, "min_length");
            in.max_length = count_member(i, "max_length");
            proc.inputs.push_back(std::move(in));
        }
    }
    if (const json::Value& outs = member(p, "outputs"); outs.is_array()) {
        for (const json::Value& o : outs.items()) {
            OutputSpec out;
            // A null `expr` means the output has no expression. Any other value, even of a wrong
            // type, goes to the expression reader and can fail the pack.
            if (const json::Value* e = o.find("expr"); e != nullptr && !e->is_null()) {
                VN_TRY(out.expr, expr::read_expression(*e));
            }
            out.symbol = text_member(o, "symbol");
            out.kind = text_member(o, "kind");
            out.meaning = text_member(o, "meaning");
            proc.outputs.push_back(std::move(out));
        }
    }
    if (const json::Value& conds = member(p, "conditions"); conds.is_array()) {
        for (const json::Value& c : conds.items()) {
            ConditionSpec cond;
            cond.text = text_member(c, "text");
            VN_TRY(cond.diff, expr_member(c, "diff"));
            cond.op = text_member(c, "op");
            proc.conditions.push_back(std::move(cond));
        }
    }
    if (const json::Value& eqs = member(p, "equations"); eqs.is_array()) {
        for (const json::Value& e : eqs.items()) {
            EquationSpec eq;
            VN_TRY(eq.lhs, expr_member(e, "lhs"));
            VN_TRY(eq.rhs, expr_member(e, "rhs"));
            proc.equations.push_back(std::move(eq));
        }
    }
    proc.key = text_member(p, "key");
    proc.name = text_member(p, "name");
    proc.method = text_member(p, "method");
    proc.primary = text_member(p, "primary");
    proc.assumptions = text_list(p, "assumptions");
    proc.structured_example = text_member(p, "structured_example");
    proc.native = flag_member(p, "native", false);
    proc.topic = text_member(p, "topic");
    proc.keywords = text_list(p, "keywords");
    proc.templates = text_list(p, "templates");
    proc.questions = text_list(p, "questions");
    return proc;
}

}  // namespace

// Looks the text up in a small fixed table, first match wins. The comparison is exact, so
// "Integer" gives Other, while the empty text of an input without a type gives Number.
InputType input_type_of(std::string_view text) {
    struct Name {
        std::string_view text;
        InputType type;
    };
    static constexpr Name kNames[] = {
        {"", InputType::Number},         {"number", InputType::Number},
        {"integer", InputType::Integer}, {"text", InputType::Text},
        {"choice", InputType::Choice},   {"boolean", InputType::Boolean},
        {"vector", InputType::Vector},   {"matrix", InputType::Matrix},
        {"edges", InputType::Edges},
    };
    for (const Name& n : kNames)
        if (n.text == text) return n.type;
    return InputType::Other;
}

std::string text_member(const json::Value& obj, std::string_view name) {
    const json::Value& v = member(obj, name);
    return v.is_string() ? v.as_string() : std::string();
}

// Elements that are not strings are left out and later ones move up: ["a", 1, "b"] gives {"a",
// "b"}. Code that goes by position must allow for that.
std::vector<std::string> text_list(const json::Value& obj, std::string_view name) {
    std::vector<std::string> out;
    const json::Value& v = member(obj, name);
    if (!v.is_array()) return out;
    for (const json::Value& item : v.items())
        if (item.is_string()) out.push_back(item.as_string());
    return out;
}

// Only a real JSON boolean counts; 1 or "true" gives the fallback.
bool flag_member(const json::Value& obj, std::string_view name, bool fallback) {
    const json::Value& v = member(obj, name);
    return v.is_bool() ? v.as_bool() : fallback;
}

// Takes the pointer from find() directly, so a missing list and a member of another type end in
// the same message.
vn::Result<std::vector<expr::ExprNode>, std::string> expr_list_member(const json::Value* v) {
    if (v == nullptr || !v->is_array()) return Err{std::string("expected a list")};
    return expr::read_list(*v);
}

// Fills a local Pack section by section; each early return drops it, so callers get a whole pack
// or a message. The sequence of the sections decides which message a document with several faults
// yields.
vn::Result<Pack, std::string> read_pack(std::string_view text) {
    VN_TRY(json::Value doc, json::parse(text));
    Pack pack;

    const json::Value& kinds = member(doc, "kinds");
    if (!kinds.is_object()) return Err{std::string("no kinds")};
    for (const json::Member& m : kinds.members()) {
        KindSpec k;
        k.name = m.key;
        std::vector<std::string> dims = text_list(m.value, "dim");
        // Entry i is the exponent of dimension i, such as "-3/2" stored as -3 over 2. Entries past
        // the eighth are ignored, and with fewer than eight the rest keep the default exponent.
        for (std::size_t i = 0; i < dims.size() && i < 8; ++i) {
            auto q = units::parse_rational(dims[i]);
            if (!q) return Err{"bad dimension of " + m.key};
            k.dim.e[i] = units::Exponent{q->first, q->second};
        }
        k.unit = text_member(m.value, "unit");
        k.difference = flag_member(m.value, "difference", false);
        // emplace leaves an existing key alone, so of two kinds with one name the first stays. The
        // second has still been read, and a bad dimension in it ends the reading.
        pack.kinds.emplace(m.key, std::move(k));
    }

    const json::Value& relations = member(doc, "relations");
    // Relations are required, though the array may be empty; procedures, labels and the document's
    // own forms may be missing.
    if (!relations.is_array()) return Err{std::string("no relations")};
    for (const json::Value& r : relations.items()) {
        VN_TRY(Relation rel, read_relation(r));
        pack.relations.push_back(std::move(rel));
    }

    if (const json::Value& procs = member(doc, "procedures"); procs.is_array()) {
        for (const json::Value& p : procs.items()) {
            VN_TRY(Procedure proc, read_procedure(p));
            pack.procedures.push_back(std::move(proc));
        }
    }

    if (const json::Value& labels = member(doc, "labels"); labels.is_object()) {
        for (const json::Member& m : labels.members()) {
            // A label must be an array of exactly two items or it is skipped without a fault. An
            // item of the pair that is not a string becomes empty text.
            if (!m.value.is_array() || m.value.items().size() != 2) continue;
            const json::Value& a = m.value.items()[0];
            const json::Value& b = m.value.items()[1];
            pack.labels.emplace(m.key,
                                std::make_pair(a.is_string() ? a.as_string() : std::string(),
                                               b.is_string() ? b.as_string() : std::string()));
        }
    }

    pack.model = text_member(doc, "model");
    pack.distribution = text_member(doc, "distribution");
    pack.version = text_member(doc, "version");
    // The word tables stay as raw JSON. They are copied because member() refers into doc, which
    // ends with this call; without them the field is null.
    pack.terms = member(doc, "terms");
    if (const json::Value& forms = member(doc, "forms"); forms.is_array())
        pack.forms = forms.items();
    return pack;
}

}  // namespace pack
