// The built-in model description, read strictly once per process, and the
// lookups that join it with the distribution pack and the catalog: capability
// forms, kind units and the model's example question.
//
// Sections: [record reader] [description reader] [description table]
//           [capability forms] [example question]
#include <array>
#include <string>
#include <utility>

#include "base/json.h"
#include "bridge/data.h"
#include "capability/pack.h"
#include "model/lib.h"
#include "platform/event_log.h"
#include "platform/threads.h"
#include "resources_embedded.h"

namespace data {
namespace {

using Error = std::string;
using Done = vn::Result<vn::Unit, Error>;

// [record reader] ----------------------------------------------------------------

vn::Result<std::string, Error> read_text(const json::Value& v) {
    // A null is refused here as well; fields that may be null go through read_optional_text. The
    // message names no place because the callers put the field and the capability key in front of
    // it.
    if (!v.is_string()) return vn::Err{Error("expected a text")};
    return v.as_string();
}

// Null and the empty text stay distinct: null gives no value, while "" gives a value that is
// empty.
vn::Result<std::optional<std::string>, Error> read_optional_text(const json::Value& v) {
    if (v.is_null()) return std::optional<std::string>();
    VN_TRY(std::string t, read_text(v));
    return std::optional<std::string>(std::move(t));
}

// A style: a JSON integer from 0 to 255, written without fraction or exponent.
vn::Result<std::uint8_t, Error> read_style(const json::Value& v) {
    const Error bad = "a style must be an integer from 0 to 255";
    if (!v.is_number()) return vn::Err{bad};
    const std::string& t = v.number_text();
    // The written form is tested, not the value, so 1.0 and 1e2 are refused although both are
    // whole numbers in range.
    if (t.find_first_of(".eE") != std::string::npos) return vn::Err{bad};
    auto i = v.to_i64();
    // The range must be tested before the cast below, which would otherwise wrap: 256 would turn
    // into style 0.
    if (!i || *i < 0 || *i > 255) return vn::Err{bad};
    return static_cast<std::uint8_t>(*i);
}

// The returned pointer leads into v and is good only while v lives; the setters copy what they
// keep.
vn::Result<const std::vector<json::Value>*, Error> read_list(const json::Value& v) {
    if (!v.is_array()) return vn::Err{Error("expected a list")};
    return &v.items();
}

// A pair is an array of exactly two elements.
vn::Result<const std::vector<json::Value>*, Error> read_pair(const json::Value& v) {
    if (!v.is_array() || v.items().size() != 2) return vn::Err{Error("expected a pair")};
    return &v.items();
}

// Field setters take the field's position in declaration order; a record
// reader calls them for the object form (by name) and the array form (by place).
template <class R>
using Setter = Done (*)(R& record, std::size_t field, const json::Value& v);

// Fills one record from either JSON form. The index into names ties everything together: it is the
// field number given to set, the place in the array form and the slot in seen. The required count
// covers the first names of the list, so required fields must be declared first. Fields that are
// not given keep the defaults of R.
template <class R, std::size_t N>
vn::Result<R, Error> read_record(const json::Value& v, const std::array<std::string_view, N>& names,
                                 Setter<R> set, std::string_view struct_name,
                                 std::size_t required) {
    R record{};
    // Puts the field name in front of the setter's error. Nested records add theirs in turn, so a
    // number given as an output's unit under the key growth ends as "caps.growth: field `outputs`:
    // field `unit`: expected a text".
    auto set_named = [&](std::size_t i, const json::Value& value) -> Done {
        Done d = set(record, i, value);
        if (!d.ok()) return vn::Err{"field `" + std::string(names[i]) + "`: " + d.error()};
        return vn::Unit{};
    };
    if (v.is_object()) {
        // Tracks only the names the record takes, so a repeated unknown key passes. A repeated
        // known key is refused before its second value is read.
        std::array<bool, N> seen{};
        for (const json::Member& m : v.members()) {
            std::size_t i = 0;
            while (i < N && names[i] != m.key) ++i;
            if (i == N) continue;  // a key the record does not take is read over
            if (seen[i]) return vn::Err{"duplicate field `" + m.key + "`"};
            seen[i] = true;
            VN_CHECK(set_named(i, m.value));
        }
        // This is a test of presence, made after all members are read, so a wrong type in a field
        // is reported before a missing one.
        for (std::size_t i = 0; i < required; ++i)
            if (!seen[i]) return vn::Err{"missing field `" + std::string(names[i]) + "`"};
        return record;
    }
    if (v.is_array()) {
        const auto& items = v.items();
        // The upper bound keeps names[i] and the setters' slot arrays within range. An array may
        // stop early: ["Decay"] is a full CapData with only its name set, while [] gives "invalid
        // length 0, expected struct CapData with 1 to 11 elements". The words "1 to" fit because
        // the callers pass a required count of 0 or 1.
        if (items.size() < required || items.size() > N) {
            return vn::Err{"invalid length " + std::to_string(items.size()) + ", expected " +
                           std::string(struct_name) + " with " + (required ? "1 to " : "up to ") +
                           std::to_string(N) + " elements"};
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            VN_CHECK(set_named(i, items[i]));
        }
        return record;
    }
    return vn::Err{"expected " + std::string(struct_name)};
}

// The order here must match the slots in set_output, and it is also the order of the array form:
// ["y", "amount", "mg"] sets symbol, meaning and unit.
constexpr std::array<std::string_view, 3> kOutputFields = {"symbol", "meaning", "unit"};

// The field number is used as an index without a test; read_record passes only numbers below the
// length of kOutputFields.
Done set_output(Output& o, std::size_t field, const json::Value& v) {
    std::string* slot[] = {&o.symbol, &o.meaning, &o.unit};
    VN_TRY(*slot[field], read_text(v));
    return vn::Unit{};
}

constexpr std::array<std::string_view, 2> kExplainFields = {"short", "standard"};

// Either template may be null, which leaves it without a value, just as when its key is absent.
Done set_explain(Explain& e, std::size_t field, const json::Value& v) {
    std::optional<std::string>* slot[] = {&e.short_, &e.standard};
    VN_TRY(*slot[field], read_optional_text(v));
    return vn::Unit{};
}

// Positions here are the case numbers in set_cap, so a name that is added or moved needs its case
// changed too. "name" stands first because read_map is told that one leading field is required.
constexpr std::array<std::string_view, 11> kCapFields = {
    "name",      "kind",    "purpose",  "eq",     "math",   "conditions",
    "cond_math", "outputs", "question", "target", "example"};

// Writes straight into the record. If a case fails halfway, the half-filled record is never seen,
// because read_record then returns the error instead of the record.
Done set_cap(CapData& c, std::size_t field, const json::Value& v) {
    switch (field) {
    case 0: {
        VN_TRY(c.name, read_text(v));
        break;
    }
    case 1: {
        VN_TRY(c.kind, read_text(v));
        break;
    }
    case 2: {
        VN_TRY(c.purpose, read_text(v));
        break;
    }
    case 3: {
        VN_TRY(const std::vector<json::Value>* runs, read_list(v));
        c.eq.clear();
        // Each run is a pair of text and style, so [["x", 0], ["2", 1]] is an x with a raised 2.
        // One bad run fails the whole field.
        for (const json::Value& run : *runs) {
            VN_TRY(const std::vector<json::Value>* pair, read_pair(run));
            VN_TRY(std::string text, read_text((*pair)[0]));
            VN_TRY(std::uint8_t style, read_style((*pair)[1]));
            c.eq.emplace_back(std::move(text), style);
        }
        break;
    }
    case 4: {
        // A null means the same as leaving the key out: no typeset equation.
        if (v.is_null()) {
            c.math.reset();
        } else {
            // The tree is stored without a look at its shape, so a malformed one is not reported
            // by this reader.
            c.math = v;
        }
        break;
    }
    case 5: {
        VN_TRY(const std::vector<json::Value>* items, read_list(v));
        c.conditions = *items;
        break;
    }
    case 6: {
        VN_TRY(const std::vector<json::Value>* items, read_list(v));
        c.cond_math.clear();
        // A null still takes a place, so that positions keep matching those in conditions: [a,
        // null, b] gives three entries with b at index 2.
        for (const json::Value& node : *items)
            c.cond_math.push_back(node.is_null() ? std::nullopt : std::optional(node));
        break;
    }
    case 7: {
        VN_TRY(const std::vector<json::Value>* items, read_list(v));
        c.outputs.clear();
        for (const json::Value& o : *items) {
            // No output field is required, so {} gives an output with three empty texts. The error
            // of a bad output carries its field but not its position in the list.
            VN_TRY(Output out,
                   read_record<Output>(o, kOutputFields, &set_output, "struct Output", 0));
            c.outputs.push_back(std::move(out));
        }
        break;
    }
    case 8: {
        VN_TRY(c.question, read_text(v));
        break;
    }
    case 9: {
        // Without a target, capability_form falls back to the left-hand side of the formula.
        VN_TRY(c.target, read_optional_text(v));
        break;
    }
    case 10: {
        if (!v.is_object()) return vn::Err{Error("expected a map")};
        c.example.clear();
        // The key is an input symbol and the pair its value and unit, both texts: "y0": ["5",
        // "mg"]. The unit cannot be left out, but it may be "", which fill_example replaces with
        // the unit of the input's kind.
        for (const json::Member& m : v.members()) {
            VN_TRY(const std::vector<json::Value>* pair, read_pair(m.value));
            VN_TRY(std::string value, read_text((*pair)[0]));
            VN_TRY(std::string unit, read_text((*pair)[1]));
            c.example[m.key] = {std::move(value), std::move(unit)};  // a later entry replaces
        }
        break;
    }
    // Not reached through read_record, which passes 0 to 10 for the eleven names.
    default:
        break;
    }
    return vn::Unit{};
}

// A map of capability key to record; a key given twice keeps the later entry.
template <class R, std::size_t N>
vn::Result<std::unordered_map<std::string, R>, Error> read_map(
    const json::Value& v, std::string_view member, const std::array<std::string_view, N>& names,
    Setter<R> set, std::string_view struct_name, std::size_t required) {
    // Reads the capability records of "caps" and the template records of "explain". The first
    // entry that fails ends the reading, and its key goes into the message so that the place can
    // be found in the document.
    if (!v.is_object()) return vn::Err{"`" + std::string(member) + "` must be a map"};
    std::unordered_map<std::string, R> out;
    out.reserve(v.members().size());
    for (const json::Member& m : v.members()) {
        auto r = read_record<R>(m.value, names, set, struct_name, required);
        if (!r.ok()) return vn::Err{std::string(member) + "." + m.key + ": " + r.error()};
        // insert_or_assign lets the later entry win where a plain insert would keep the earlier
        // one. Both entries are read in full, so a faulty earlier one is still an error.
        out.insert_or_assign(m.key, std::move(r).value());
    }
    return out;
}

}  // namespace

// [description reader] -------------------------------------------------------------

vn::Result<ModelDescription, std::string> parse_model_description(std::string_view text) {
    VN_TRY(json::Value doc, json::parse(text));
    // The document itself must be an object; the positional form is accepted only for the records
    // inside it.
    if (!doc.is_object()) return vn::Err{Error("expected struct ModelDescription")};
    ModelDescription d;
    // The order carries meaning: positions 0 to 3 are the plain texts and index the texts array
    // below, 4 is "caps" and 5 is "explain". The list of required positions after the loop relies
    // on it as well.
    constexpr std::array<std::string_view, 6> kFields = {"id",      "dist", "display",
                                                         "version", "caps", "explain"};
    std::array<bool, 6> seen{};
    for (const json::Member& m : doc.members()) {
        std::size_t i = 0;
        while (i < kFields.size() && kFields[i] != m.key) ++i;
        if (i == kFields.size()) continue;
        if (seen[i]) return vn::Err{"duplicate field `" + m.key + "`"};
        seen[i] = true;
        std::string* texts[] = {&d.id, &d.dist, &d.display, &d.version};
        if (i < 4) {
            auto t = read_text(m.value);
            // The field name is added here by hand because the top level does not go through
            // read_record. The two maps need no such step, since read_map already names the place.
            if (!t.ok()) return vn::Err{"field `" + m.key + "`: " + t.error()};
            *texts[i] = std::move(t).value();
        } else if (i == 4) {
            VN_TRY(d.caps,
                   read_map<CapData>(m.value, "caps", kCapFields, &set_cap, "struct CapData", 1));
        } else {
            VN_TRY(d.explain, read_map<Explain>(m.value, "explain", kExplainFields, &set_explain,
                                                "struct Explain", 0));
        }
    }
    // Required fields, reported in declaration order.
    for (std::size_t i : {0u, 2u, 4u})
        if (!seen[i]) return vn::Err{"missing field `" + std::string(kFields[i]) + "`"};
    // "dist", "version" and "explain" may be absent and are then left empty.
    return d;
}

// [description table] ----------------------------------------------------------------

namespace {

// Ties a model id to the document that describes it. The index of an entry is the position used by
// the functions below.
struct DescriptionEntry {
    std::string_view model_id;
    std::string_view resource;  // name of the embedded document
};
// The array length is kDescriptionCount, which also sizes the cells in model_description. A new
// row needs that constant raised, and raising it without a row would leave an entry with empty
// names.
constexpr std::array<DescriptionEntry, kDescriptionCount> kDescriptions = {{
    {"differential_equations", "model.json"},
}};

}  // namespace

// Compares ids byte for byte and gives the position that model_description takes.
std::optional<std::size_t> description_position(std::string_view model_id) {
    for (std::size_t i = 0; i < kDescriptions.size(); ++i)
        if (kDescriptions[i].model_id == model_id) return i;
    return std::nullopt;
}

std::string_view description_document(std::size_t position) {
    panic::expect(position < kDescriptions.size(), "a description position is in the table");
    return resources::embedded(kDescriptions[position].resource);
}

// The id serves only for the log line; it is not compared with the id inside the document. On
// failure nothing that was read is kept. Lookups in the empty description then find nothing, so
// forms still come from the pack, but without example values, and there is no example question.
ModelDescription description_or_empty(std::string_view model_id, std::string_view text) {
    auto d = parse_model_description(text);
    if (!d.ok()) {
        // The program goes on without capability texts; the log says why.
        event_log::log_line("the model description of " + std::string(model_id) +
                            " could not be read: " + d.error());
        return ModelDescription{};
    }
    return std::move(d).value();
}

// The position must already be in the table, since it is used as an index here; model_description
// tests it before its cell runs this.
ModelDescription read_model_description(std::size_t position) {
    return description_or_empty(kDescriptions[position].model_id, description_document(position));
}

const ModelDescription& model_description(std::size_t position) {
    // One cell for each position, so a description is read only when it is first asked for. The
    // cells are static, so the returned reference stays good for the callers that hold it.
    static std::array<threads::OnceCell<ModelDescription>, kDescriptionCount> cells;
    panic::expect(position < cells.size(), "a description position is in the table");
    return cells[position].get_or_init([position] { return read_model_description(position); });
}

// [capability forms] ----------------------------------------------------------------

std::string kind_unit_in(const pack::Pack& pack, std::string_view kind) {
    auto it = pack.kinds.find(std::string(kind));
    // The empty text for an unknown kind makes InputField::has_unit() false, so such an input is
    // shown as one without a unit.
    return it == pack.kinds.end() ? std::string() : it->second.unit;
}

std::string kind_unit(std::string_view kind) {
    return kind_unit_in(model_lib::bundled_model().pack, kind);
}

namespace {

// The worked example's texts for a field: (value, unit), the unit falling
// back to the kind's unit when the example gives none.
void fill_example(InputField& f, const CapData* described) {
    // Stays null in two cases that are treated alike: the capability has no description, or its
    // example does not mention this symbol.
    const std::pair<std::string, std::string>* ex = nullptr;
    if (described != nullptr) {
        auto it = described->example.find(f.symbol);
        if (it != described->example.end()) ex = &it->second;
    }
    f.value = ex != nullptr ? ex->first : std::string();
    // Needs f.symbol and f.kind_unit set beforehand. With the kind unit "1/s", the example ("0.3",
    // "") gives 0.3 in 1/s, ("0.3", "1/h") keeps 1/h, and no example gives an empty value in 1/s.
    f.unit = ex != nullptr && !ex->second.empty() ? ex->second : f.kind_unit;
    // The form starts out showing the example. value and unit change as the user edits, while this
    // second pair keeps the starting texts.
    f.example_value = f.value;
    f.example_unit = f.unit;
}

}  // namespace

// The pack decides whether a form exists and which inputs it has; the description only adds
// example values and the target. A key known only to the description therefore gives none, and a
// key known only to the pack gives a form with empty values.
std::optional<CapabilityForm> capability_form(const pack::Pack& pack,
                                              const ModelDescription& description,
                                              std::string_view key) {
    auto found = description.caps.find(std::string(key));
    const CapData* described = found == description.caps.end() ? nullptr : &found->second;

    CapabilityForm form;
    // Relations are searched before procedures, so a key present in both gives the formula's form.
    if (const pack::Relation* rel = engine::find_procedure(pack.relations, key)) {
        for (const pack::SymbolSpec& s : rel->symbols) {
            InputField f;
            f.symbol = s.name;
            f.meaning = s.desc;
            // A symbol without a description is labelled by its kind, made readable:
            // "rate_constant" becomes "rate constant".
            if (f.meaning.empty()) {
                f.meaning = s.kind;
                for (char& ch : f.meaning)
                    if (ch == '_') ch = ' ';
            }
            f.kind_unit = kind_unit_in(pack, s.kind);
            f.type = "number";
            // A symbol with a default value may be left empty by the user.
            f.required = !s.default_value.has_value();
            // Comes after symbol and kind_unit are set, because the example is looked up by the
            // one and falls back to the other.
            fill_example(f, described);
            form.inputs.push_back(std::move(f));
        }
        // The described target is taken only if it is one of the formula's own symbols. If the
        // symbols are y, k and t and the left-hand side is y, then the target "k" is kept, while
        // "z" gives y.
        bool names_symbol = false;
        if (described != nullptr && described->target) {
            for (const pack::SymbolSpec& s : rel->symbols)
                names_symbol = names_symbol || s.name == *described->target;
        }
        form.target = names_symbol ? *described->target : rel->lhs;
        // Keeps the starting choice beside target, which may later be changed.
        form.default_target = form.target;
        form.is_formula = true;
    } else if (const pack::Procedure* proc = engine::find_procedure(pack.procedures, key)) {
        // A procedure brings its own types, choices and required flags. Its form has no target,
        // and is_formula stays false, so a target in the description has no effect here.
        for (const pack::InputSpec& in : proc->inputs) {
            InputField f;
            f.symbol = in.symbol;
            f.meaning = in.meaning;
            f.kind_unit = kind_unit_in(pack, in.kind);
            f.type = in.type.empty() ? std::string("number") : in.type;
            f.choices = in.choices;
            f.required = in.required;
            fill_example(f, described);
            form.inputs.push_back(std::move(f));
        }
    } else {
        return std::nullopt;
    }
    form.key = std::string(key);
    form.model = std::string(kCatalogModelId);
    return form;
}

// Position 0 is the description of the built-in model, whose pack is used beside it. The form
// holds its own copies of the texts, so editing it does not touch the shared data.
std::optional<CapabilityForm> find_capability(std::string_view key) {
    const engine::Engine& engine = model_lib::bundled_model();
    return capability_form(engine.pack, model_description(0), key);
}

// [example question] ----------------------------------------------------------------

std::optional<std::string> model_question_in(const std::vector<IndexModel>& catalog,
                                             const ModelDescription& description,
                                             std::string_view model_id) {
    for (const IndexModel& m : catalog) {
        if (m.id != model_id) continue;
        for (const IndexTopic& topic : m.topics) {
            for (const IndexCap& row : topic.caps) {
                // The row key joins the two documents. A row that has no description, or an empty
                // question, is passed over and the walk goes on. The order comes from the catalog,
                // because the description's map has no fixed order.
                auto it = description.caps.find(row.key);
                if (it != description.caps.end() && !it->second.question.empty())
                    return it->second.question;
            }
        }
        return std::nullopt;  // only the first entry with the id is walked
    }
    return std::nullopt;
}

std::optional<std::string> model_question(std::string_view model_id) {
    // The description at position 0 belongs to this model only. Testing the id first also avoids
    // reading the catalog and the description for an id that could have no answer.
    if (model_id != kCatalogModelId) return std::nullopt;
    return model_question_in(read_catalog(), model_description(0), model_id);
}

}  // namespace data
