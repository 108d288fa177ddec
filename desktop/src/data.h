// The program's built-in documents as records: the catalog of models with
// their topics and capability rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "result.h"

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

}  // namespace data
