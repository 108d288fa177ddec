// The program's built-in documents as records: the catalog of models with
// their topics and capability rows, the model description with its capability
// texts, and the capability forms that join them with the distribution pack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "capability/pack.h"

namespace pack {
struct Pack;
}

namespace data {

// One capability row of a topic: [key, name, kind] in the document.
struct IndexCap {
    std::string key;
    std::string name;
    std::string kind;  // "procedure" or "formula"
};

struct IndexTopic {
    std::string name;
    std::vector<IndexCap> caps;  // document order
};

// One model entry of the catalog.
struct IndexModel {
    std::string id;
    std::string display;
    std::string field;
    std::string summary;
    std::string version;
    std::vector<IndexTopic> topics;  // document order
};

// The model this build serves; only its catalog entries are kept.
inline constexpr std::string_view kCatalogModelId = "differential_equations";

// Every entry of a catalog document (a JSON array of model objects), read
// strictly: each key of the records is required and must have its type, a key
// given twice is refused, other keys are ignored, and each capability row is an
// array of exactly three texts. Errors: the JSON reader's "{} at line {} column
// {}", "the catalog must be an array", "{} must be an object" (model, topic),
// "missing field `{}`", "duplicate field `{}`", "field `{}` must be a text",
// "field `{}` must be an array", "a capability row must be three texts".
vn::Result<std::vector<IndexModel>, std::string> parse_catalog(std::string_view text);

// The entries of a built-in catalog document whose id is kCatalogModelId, in
// document order. A document that does not read is a broken build: the program
// stops with "the bundled index is valid" on standard error.
std::vector<IndexModel> catalog_from_document(std::string_view text);

// The built-in catalog as the program holds it, read from the embedded
// document on the first call (thread-safe); every call returns the same list.
const std::vector<IndexModel>& read_catalog();
// The built-in catalog's entry of the model with this id; null when it has none.
const IndexModel* catalog_model(std::string_view id);

// "VELNOR" and the display name of the model this build serves, from the
// built-in catalog ("VELNOR" alone when the catalog lacks the model).
std::string display_name();

// ---------------------------------------------------------------------------
// Model description: what to show about each capability
// ---------------------------------------------------------------------------

// One declared output of a capability.
struct Output {
    std::string symbol;
    std::string meaning;
    std::string unit;
};

// The two explanation templates of a capability ("{in:k}", "{out:t}", "{val:y0}").
struct Explain {
    std::optional<std::string> short_;  // document key "short"
    std::optional<std::string> standard;
};

// One capability's description; only `name` is required.
struct CapData {
    std::string name;
    std::string kind;
    std::string purpose;
    // The equation as styled runs: 0 plain, 1 raised, 2 lowered.
    std::vector<std::pair<std::string, std::uint8_t>> eq;
    std::optional<json::Value> math;  // a math-markup tree, kept unparsed
    std::vector<json::Value> conditions;
    std::vector<std::optional<json::Value>> cond_math;  // one per condition, none where untypeset
    std::vector<Output> outputs;
    std::string question;
    std::optional<std::string> target;
    // The worked example: input symbol -> (value text, unit text).
    std::unordered_map<std::string, std::pair<std::string, std::string>> example;
};

struct ModelDescription {
    std::string id;
    std::string dist;
    std::string display;
    std::string version;
    std::unordered_map<std::string, CapData> caps;
    std::unordered_map<std::string, Explain> explain;
};

// Reads a model description document strictly: one JSON object; the keys
// "id", "display" and "caps" required; no key twice in one record; texts must
// be strings, styles integers 0 to 255, optional fields may be null; records
// may also be positional arrays (CapData 1 to 11 values, Output up to 3,
// Explain up to 2); other keys are read over. A capability key given twice in
// "caps" or "explain" keeps the later entry. Errors name the place and the
// fault, e.g. "caps.doubling_time: missing field `name`" or "duplicate field
// `{}`", "{} must be a text", "expected struct CapData".
vn::Result<ModelDescription, std::string> parse_model_description(std::string_view text);

// The built-in description table: position 0 is "differential_equations".
inline constexpr std::size_t kDescriptionCount = 1;
// The table position of a model id; none for a model without a description.
std::optional<std::size_t> description_position(std::string_view model_id);
// The embedded description document at a table position.
std::string_view description_document(std::size_t position);
// The description a document gives; an unreadable one gives the empty
// description and the log line "the model description of {id} could not be
// read: {error}".
ModelDescription description_or_empty(std::string_view model_id, std::string_view text);
// The run-once body for a position: description_or_empty of its document.
ModelDescription read_model_description(std::size_t position);
// The description at that table position, read on the first call (concurrent
// first callers wait for that one reading) and shared read-only afterwards.
const ModelDescription& model_description(std::size_t position);

// ---------------------------------------------------------------------------
// Capability forms: the declared inputs filled with the worked example
// ---------------------------------------------------------------------------

// One input as the user edits it.
struct InputField {
    std::string symbol;
    std::string meaning;
    std::string kind_unit;  // empty or "1": the input has no unit
    std::string type;       // as declared, "number" when the declaration gives none
    std::vector<std::string> choices;
    std::string value;  // as currently edited
    std::string unit;   // as currently edited
    std::string example_value;
    std::string example_unit;
    bool required = true;

    pack::InputType input_type() const { return pack::input_type_of(type); }
    // Whether the input takes a unit of its own (its kind's unit is not "1").
    bool has_unit() const { return !kind_unit.empty() && kind_unit != "1"; }
};

struct CapabilityForm {
    std::string key;
    std::vector<InputField> inputs;  // declared order
    std::optional<std::string> target;
    std::optional<std::string> default_target;
    std::string model;
    bool is_formula = false;
};

// The input form of a capability of the built-in model: the pack's formula
// capability or procedure with that key (formulas searched first, byte for
// byte), its inputs filled from the description's worked example. None for a
// key the pack does not have.
std::optional<CapabilityForm> find_capability(std::string_view key);
// find_capability over a given pack and description.
std::optional<CapabilityForm> capability_form(const pack::Pack& pack,
                                              const ModelDescription& description,
                                              std::string_view key);

// The unit of a declared input kind in the built-in pack; empty for an unknown kind.
std::string kind_unit(std::string_view kind);
std::string kind_unit_in(const pack::Pack& pack, std::string_view kind);

// The first non-empty example question of the model, walking the catalog's
// topics and rows in order; none for another model id or when no row has one.
std::optional<std::string> model_question(std::string_view model_id);
std::optional<std::string> model_question_in(const std::vector<IndexModel>& catalog,
                                             const ModelDescription& description,
                                             std::string_view model_id);

}  // namespace data
