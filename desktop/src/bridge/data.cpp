// Reading the built-in catalog into records, strictly, once per process.
#include "bridge/data.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "base/json.h"
#include "platform/threads.h"
#include "resources_embedded.h"

namespace data {
namespace {

using Error = std::string;

// The members of a record object by key, each key at most once; keys the
// record does not name are skipped.
class Record {
  public:
    // Record's constructor is private, so each Record went through these two checks. The duplicate
    // check covers the object as a whole, before a field is asked for, which is what lets field()
    // take the one match it finds.
    static vn::Result<Record, Error> of(const json::Value& v, std::string_view what) {
        if (!v.is_object()) return vn::Err{std::string(what) + " must be an object"};
        if (auto dup = v.duplicate_key()) return vn::Err{"duplicate field `" + *dup + "`"};
        return Record(v);
    }

    // The pointer leads into the parsed document and lasts only as long as that does; the readers
    // below copy texts out of it. A key present with a JSON null is found here and then refused by
    // text() or array() for its type.
    vn::Result<const json::Value*, Error> field(std::string_view key) const {
        const json::Value* f = v_->find(key);
        if (!f) return vn::Err{"missing field `" + std::string(key) + "`"};
        return f;
    }

    vn::Result<std::string, Error> text(std::string_view key) const {
        VN_TRY(const json::Value* f, field(key));
        if (!f->is_string()) return vn::Err{"field `" + std::string(key) + "` must be a text"};
        return f->as_string();
    }

    vn::Result<const std::vector<json::Value>*, Error> array(std::string_view key) const {
        VN_TRY(const json::Value* f, field(key));
        if (!f->is_array()) return vn::Err{"field `" + std::string(key) + "` must be an array"};
        return &f->items();
    }

  private:
    explicit Record(const json::Value& v) : v_(&v) {}
    // Borrowed, so the value must outlive the Record.
    const json::Value* v_;
};

vn::Result<IndexCap, Error> read_row(const json::Value& v) {
    const Error bad = "a capability row must be three texts";
    // The size is tested before the elements are indexed, so a row of two or four texts is refused
    // as a whole. The kind text is not compared with the known kinds.
    if (!v.is_array() || v.items().size() != 3) return vn::Err{bad};
    for (const json::Value& t : v.items())
        if (!t.is_string()) return vn::Err{bad};
    return IndexCap{v.items()[0].as_string(), v.items()[1].as_string(), v.items()[2].as_string()};
}

vn::Result<IndexTopic, Error> read_topic(const json::Value& v) {
    VN_TRY(Record r, Record::of(v, "a topic"));
    IndexTopic topic;
    VN_TRY(topic.name, r.text("name"));
    VN_TRY(const std::vector<json::Value>* caps, r.array("caps"));
    topic.caps.reserve(caps->size());
    // An error in one row returns at once through read_model and parse_catalog, so a catalog is
    // read completely or not at all. An empty array is accepted and gives a topic without rows.
    for (const json::Value& row : *caps) {
        VN_TRY(IndexCap cap, read_row(row));
        topic.caps.push_back(std::move(cap));
    }
    return topic;
}

vn::Result<IndexModel, Error> read_model(const json::Value& v) {
    VN_TRY(Record r, Record::of(v, "a model entry"));
    IndexModel m;
    // Fields are read in this order, so an entry with several faults reports the first one met
    // here.
    VN_TRY(m.id, r.text("id"));
    VN_TRY(m.display, r.text("display"));
    VN_TRY(m.field, r.text("field"));
    VN_TRY(m.summary, r.text("summary"));
    VN_TRY(m.version, r.text("version"));
    VN_TRY(const std::vector<json::Value>* topics, r.array("topics"));
    m.topics.reserve(topics->size());
    for (const json::Value& t : *topics) {
        VN_TRY(IndexTopic topic, read_topic(t));
        m.topics.push_back(std::move(topic));
    }
    return m;
}

}  // namespace

vn::Result<std::vector<IndexModel>, std::string> parse_catalog(std::string_view text) {
    VN_TRY(json::Value doc, json::parse(text));
    if (!doc.is_array()) return vn::Err{std::string("the catalog must be an array")};
    std::vector<IndexModel> models;
    models.reserve(doc.items().size());
    for (const json::Value& entry : doc.items()) {
        VN_TRY(IndexModel m, read_model(entry));
        models.push_back(std::move(m));
    }
    return models;
}

// The whole document is parsed before it is filtered by id, so a malformed entry of another model
// stops the program too.
std::vector<IndexModel> catalog_from_document(std::string_view text) {
    auto all = parse_catalog(text);
    if (!all.ok()) {
        // The document is compiled into the program; no input reaches it, so a
        // failure here is a broken build.
        std::fprintf(stderr, "the bundled index is valid\n  (%s)\n", all.error().c_str());
        std::fflush(stderr);
        std::abort();
    }
    std::vector<IndexModel> kept;
    // Entries are moved out, and the parsed list is dropped on return. No match is not an error:
    // the result is then an empty list, and display_name falls back to its short form.
    for (IndexModel& m : all.value())
        if (m.id == kCatalogModelId) kept.push_back(std::move(m));
    return kept;
}

const std::vector<IndexModel>& read_catalog() {
    // A function-local static is initialised once; other threads asking
    // meanwhile wait for that reading.
    static const std::vector<IndexModel> catalog =
        catalog_from_document(resources::embedded("catalog.json"));
    return catalog;
}

// The first entry wins when an id occurs twice. The pointer leads into the static list, which is
// not changed after its initialisation, so it may be kept. Since that list holds only
// kCatalogModelId entries, another id gives null.
const IndexModel* catalog_model(std::string_view id) {
    for (const IndexModel& m : read_catalog())
        if (m.id == id) return &m;
    return nullptr;
}

std::string display_name() {
    const IndexModel* m = catalog_model(kCatalogModelId);
    return m ? "VELNOR " + m->display : std::string("VELNOR");
}

}  // namespace data
