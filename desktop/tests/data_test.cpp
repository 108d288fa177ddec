// Built-in documents: the catalog as the program holds it, the strict catalog
// reader, and the embedded fonts.
#include "bridge/data.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pack_counts.h"
#include "platform/data_folder.h"
#include "resources_embedded.h"

namespace {
namespace VN_FILE_ID {

// Pins the built-in catalog by value: one model, its texts, and for each topic the number of rows
// with the first and last key. Middle rows are checked only for kind and a name, so a row changed
// in the middle of a topic passes as long as the counts hold.
TEST(DataCatalog, BuiltInEntryTopicsAndRows) {
    const std::vector<data::IndexModel>& catalog = data::read_catalog();
    ASSERT_EQ(catalog.size(), 1u);
    const data::IndexModel& m = catalog[0];
    // Compares addresses, not contents: the lookup must hand back the very element of the list
    // from read_catalog, not a copy of it.
    EXPECT_EQ(data::catalog_model("differential_equations"), &m);
    EXPECT_EQ(data::catalog_model("differential_equations "), nullptr);  // ids match exactly
    EXPECT_EQ(data::catalog_model("circuits"), nullptr);
    EXPECT_EQ(m.id, "differential_equations");
    EXPECT_EQ(m.display, "Differential Equations");
    EXPECT_FALSE(m.field.empty());
    EXPECT_EQ(m.summary,
              "first- and second-order ODEs, linear systems, Laplace transforms, stability and "
              "phase portraits, numerical methods, classic PDEs (heat, wave, Laplace) and "
              "dynamical systems");
    EXPECT_EQ(m.version, "1.5.0");

    struct Topic {
        std::string_view name;
        std::size_t rows;
        std::string_view first, last;
    };
    // Compared by position, so the order of the topics matters as well as their names. The row
    // counts add up to 77, and that sum is held against pack_counts::capabilities() below; a new
    // row in the catalog therefore needs its count changed here too.
    const Topic kTopics[] = {
        {"Classic PDES", 7, "sturm_liouville_eigenvalues", "dalembert_solution"},
        {"Dynamical systems", 10, "brusselator_hopf", "sir_epidemic"},
        {"First-order ODES", 24, "radiometric_age", "exponential_time_to_reach"},
        {"Laplace transforms", 7, "convolution_integral", "ode_step_response"},
        {"Linear systems", 4, "phase_portrait_2x2", "linear_system_stability"},
        {"Numerical methods", 13, "backward_euler_method", "explicit_heat_stability"},
        {"Second-order ODES", 12, "cauchy_euler_ivp", "undetermined_coefficients_polynomial"},
    };
    // Must stop the test on a mismatch, because the loop indexes kTopics with the catalog's own
    // topic count.
    ASSERT_EQ(m.topics.size(), std::size(kTopics));
    std::size_t rows = 0;
    for (std::size_t k = 0; k < m.topics.size(); ++k) {
        const data::IndexTopic& t = m.topics[k];
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.name, kTopics[k].name);
        // Every count in the table is above zero, so passing this check also makes front() and
        // back() valid on the next lines.
        ASSERT_EQ(t.caps.size(), kTopics[k].rows);
        EXPECT_EQ(t.caps.front().key, kTopics[k].first);
        EXPECT_EQ(t.caps.back().key, kTopics[k].last);
        for (const data::IndexCap& c : t.caps) {
            EXPECT_EQ(c.kind, "procedure") << c.key;
            EXPECT_FALSE(c.name.empty()) << c.key;
        }
        rows += t.caps.size();
    }
    EXPECT_EQ(rows, pack_counts::capabilities());
    // The third row of "First-order ODES". The indexes are in range because the checks above have
    // already fixed seven topics and 24 rows for this one.
    const data::IndexCap& doubling = m.topics[2].caps[2];
    EXPECT_EQ(doubling.key, "doubling_time");
    EXPECT_EQ(doubling.name, "Doubling time or half-life from a rate constant");
}

TEST(DataCatalog, OneListForEveryThread) {
    // Sized before any thread starts, so the vector never moves its elements while they are
    // written. Each thread writes only its own slot, which is why no lock is needed.
    std::vector<const std::vector<data::IndexModel>*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (std::size_t k = 0; k < seen.size(); ++k)
        threads.emplace_back([&seen, k] { seen[k] = &data::read_catalog(); });
    // All threads are joined before the slots are read; without this the reads below would race
    // with the writes.
    for (auto& t : threads) t.join();
    for (const auto* p : seen) EXPECT_EQ(p, &data::read_catalog());
}

TEST(DataCatalog, DisplayNameComesFromCatalog) {
    EXPECT_EQ(data::display_name(), "VELNOR Differential Equations");
}

TEST(DataCatalog, EmbeddedDocumentEqualsFile) {
    // The path is relative, so the test depends on the working folder. Binary mode keeps line
    // endings as they are, since the comparison is byte for byte.
    std::ifstream f("resources/catalog.json", std::ios::binary);
    ASSERT_TRUE(f) << "run from the source folder";
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_EQ(resources::embedded("catalog.json"), ss.str());
}

// The smallest entry with one topic and one row. Its id is the one catalog_from_document keeps,
// and the filter test below searches it for the quoted display text "D", so both must stay as they
// are.
constexpr std::string_view kEntry =
    R"({"id":"differential_equations","display":"D","field":"F","summary":"S","version":"1",)"
    R"("topics":[{"name":"T","caps":[["k","n","procedure"]]}]})";

std::string with_entry(std::string_view entry) { return "[" + std::string(entry) + "]"; }

TEST(DataCatalog, StrictReading) {
    struct Case {
        // Owns its text, because with_entry returns a temporary string that a view would outlive.
        std::string text;
        std::string_view want;  // empty: reads
    };
    // Each failing row departs from a readable document in one respect, so the expected message
    // can have only one cause. In the last row the input is one character long, which puts its end
    // at column 2.
    const Case kCases[] = {
        {"[]", ""},
        {with_entry(kEntry), ""},
        // Extra keys are ignored, at every level and in any position.
        {with_entry(R"({"extra":[1,{}],"id":"x","display":"D","field":"F","summary":"S",)"
                    R"("version":"1","topics":[{"name":"T","more":null,"caps":[]}]})"),
         ""},
        {with_entry(R"({"id":"x","display":"D","field":"F","version":"1","topics":[]})"),
         "missing field `summary`"},
        {with_entry(R"({"id":"x","display":"D","field":"F","summary":"S","version":"1"})"),
         "missing field `topics`"},
        {with_entry(R"({"id":"x","id":"y","display":"D","field":"F","summary":"S",)"
                    R"("version":"1","topics":[]})"),
         "duplicate field `id`"},
        {with_entry(
             R"({"id":7,"display":"D","field":"F","summary":"S","version":"1","topics":[]})"),
         "field `id` must be a text"},
        {with_entry(
             R"({"id":"x","display":"D","field":"F","summary":"S","version":"1","topics":{}})"),
         "field `topics` must be an array"},
        {with_entry(R"({"id":"x","display":"D","field":"F","summary":"S","version":"1",)"
                    R"("topics":[{"caps":[]}]})"),
         "missing field `name`"},
        {with_entry(R"({"id":"x","display":"D","field":"F","summary":"S","version":"1",)"
                    R"("topics":[["T",[]]]})"),
         "a topic must be an object"},
        {with_entry(R"({"id":"x","display":"D","field":"F","summary":"S","version":"1",)"
                    R"("topics":[{"name":"T","caps":[["k","n"]]}]})"),
         "a capability row must be three texts"},
        {with_entry(R"({"id":"x","display":"D","field":"F","summary":"S","version":"1",)"
                    R"("topics":[{"name":"T","caps":[["k","n","procedure","x"]]}]})"),
         "a capability row must be three texts"},
        {with_entry(R"({"id":"x","display":"D","field":"F","summary":"S","version":"1",)"
                    R"("topics":[{"name":"T","caps":[["k","n",null]]}]})"),
         "a capability row must be three texts"},
        {"[1]", "a model entry must be an object"},
        {"{}", "the catalog must be an array"},
        {"[", "unexpected end of input at line 1 column 2"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        auto r = data::parse_catalog(c.text);
        if (c.want.empty()) {
            EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
        } else {
            // Leaves the whole test, not just this case, so that error() is never asked of a
            // result that succeeded.
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), c.want);
        }
    }
    // The table only shows that this entry reads; here the values are followed into their fields.
    // A row's three texts become key, name and kind in that order.
    auto r = data::parse_catalog(with_entry(kEntry));
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.value().size(), 1u);
    const data::IndexModel& m = r.value()[0];
    EXPECT_EQ(m.display, "D");
    ASSERT_EQ(m.topics.size(), 1u);
    ASSERT_EQ(m.topics[0].caps.size(), 1u);
    EXPECT_EQ(m.topics[0].caps[0].key, "k");
    EXPECT_EQ(m.topics[0].caps[0].name, "n");
    EXPECT_EQ(m.topics[0].caps[0].kind, "procedure");
}

TEST(DataCatalog, KeepsOnlyThisModelInOrder) {
    const std::string other =
        R"({"id":"other","display":"O","field":"F","summary":"S","version":"1","topics":[]})";
    std::string second(kEntry);
    // The quotes are part of the search, so the first match is the display value and three
    // characters are replaced. If kEntry lost that text, find would return npos and replace would
    // throw.
    second.replace(second.find("\"D\""), 3, "\"D2\"");
    auto kept = data::catalog_from_document("[" + other + "," + std::string(kEntry) + "," + other +
                                            "," + second + "]");
    // Of four entries the second and fourth stay, in document order. Two entries with the same id
    // are both kept, not merged.
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].display, "D");
    EXPECT_EQ(kept[1].display, "D2");
    EXPECT_TRUE(data::catalog_from_document("[" + other + "]").empty());
}

TEST(DataCatalogDeathTest, BrokenDocumentStopsTheProgram) {
    // Makes the child run the test program afresh instead of going on from a bare fork, which is
    // unreliable once a process has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This document is well-formed JSON that lacks fields, while the next one breaks off in the
    // middle; both must end with the same message.
    EXPECT_DEATH(data::catalog_from_document("[{\"id\":\"differential_equations\"}]"),
                 "the bundled index is valid");
    EXPECT_DEATH(data::catalog_from_document("[1,"), "the bundled index is valid");
}

TEST(DataFonts, EmbeddedFontsAreTrueType) {
    const std::string_view kFonts[] = {
        "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "DejaVuSans.ttf",
        "DejaVuSans-Bold.ttf",        "DejaVuSansMono.ttf",      "DejaVuSerif.ttf",
        "DejaVuSerif-Italic.ttf",     "DejaVuSerif-Bold.ttf",    "NotoSansMono-Regular.ttf",
    };
    for (std::string_view name : kFonts) {
        SCOPED_TRACE(name);
        std::string_view bytes = resources::embedded(name);
        // An sfnt header takes 12 bytes. A name that is not embedded gives an empty view, so a
        // missing font stops here.
        ASSERT_GE(bytes.size(), 12u);
        // An sfnt file opens with version 1.0 (TrueType outlines) or "true".
        std::string_view tag = bytes.substr(0, 4);
        // The length is given because the literal starts with a zero byte; without it the view
        // would end there and be empty.
        EXPECT_TRUE(tag == std::string_view("\x00\x01\x00\x00", 4) || tag == "true")
            << "not a TrueType file";
    }
    EXPECT_TRUE(resources::embedded("no-such-file.ttf").empty());
}

// ---------------------------------------------------------------------------
// Data folder
// ---------------------------------------------------------------------------

TEST(DataFolder, ChoiceFromTheEnvironment) {
    struct Case {
        // A null pointer stands for a variable that is not set and "" for one set to nothing; the
        // rows expect the same outcome for both.
        const char *xdg, *home, *tmpdir;
        const char* want;
        bool temporary;
    };
    const Case cases[] = {
        {"/x/data", "/home/u", "/t", "/x/data/velnor", false},
        {"", "/home/u", "/t", "/home/u/.local/share/velnor", false},
        {nullptr, "/home/u", nullptr, "/home/u/.local/share/velnor", false},
        {nullptr, nullptr, "/t", "/t/velnor", true},
        {"", nullptr, nullptr, "/tmp/velnor", true},
        {nullptr, nullptr, "", "/tmp/velnor", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        // No account home is passed here, so the rows without HOME go on to the temporary folder.
        data_folder::Choice got = data_folder::choose(c.xdg, c.home, c.tmpdir);
        EXPECT_EQ(got.path, std::filesystem::path(c.want));
        EXPECT_EQ(got.temporary, c.temporary);
    }
}

TEST(DataFolder, TemporaryFallbackIsPrivateAndOurs) {
    namespace fs = std::filesystem;
    // mkdtemp writes the chosen name over the X characters in place, so the string must be
    // writable and root is taken from it only afterwards.
    std::string tmpl = (fs::temp_directory_path() / "velnor-data-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path root = tmpl;
    // Uses lstat so that a link would report itself and not its target. The mask drops the file
    // type bits and leaves the permissions.
    auto mode_of = [](const fs::path& p) {
        struct stat st;
        ::lstat(p.c_str(), &st);
        return st.st_mode & 07777;
    };

    // Made with its missing parents; the folder itself private whatever the umask.
    data_folder::Choice fresh{root / "tmp" / "velnor", true};
    // With a umask of 0 nothing is filtered out, so 0700 can only come from prepare itself. The
    // umask belongs to the whole process and is put back right after the call.
    mode_t old_mask = ::umask(0);
    EXPECT_TRUE(data_folder::prepare(fresh));
    ::umask(old_mask);
    EXPECT_TRUE(fs::is_directory(fresh.path));
    EXPECT_EQ(mode_of(fresh.path), 0700u);

    // An existing folder of ours is made private.
    data_folder::Choice loose{root / "loose", true};
    fs::create_directory(loose.path);
    ::chmod(loose.path.c_str(), 0777);
    EXPECT_TRUE(data_folder::prepare(loose));
    EXPECT_EQ(mode_of(loose.path), 0700u);

    // A link in its place, or a file, is refused.
    data_folder::Choice linked{root / "linked", true};
    fs::create_directory(root / "real");
    // The target is an ordinary folder of ours, so the refusal can only be due to the link.
    fs::create_directory_symlink(root / "real", linked.path);
    EXPECT_FALSE(data_folder::prepare(linked));
    data_folder::Choice file{root / "file", true};
    std::ofstream(file.path) << "x";
    EXPECT_FALSE(data_folder::prepare(file));

    // A folder that belongs to another user is refused (needs the power to give it away).
    data_folder::Choice foreign{root / "foreign", true};
    fs::create_directory(foreign.path);
    // The order matters: chown is tried only as root, and without root this case is skipped.
    // Otherwise the folder would still be ours and prepare would accept it.
    if (::geteuid() == 0 && ::chown(foreign.path.c_str(), 65534, 65534) == 0) {
        EXPECT_FALSE(data_folder::prepare(foreign));
        // Relies on a umask that leaves group or others some access; 022, for example, gives the
        // new folder 0755, which a refused prepare must not tighten.
        EXPECT_NE(mode_of(foreign.path), 0700u);  // left as it was
    }

    // Elsewhere the folder is used as it is.
    data_folder::Choice home{root / "home" / ".local" / "share" / "velnor", false};
    // Not temporary, so only success and the creation of all missing parents are checked, not the
    // mode.
    EXPECT_TRUE(data_folder::prepare(home));
    EXPECT_TRUE(fs::is_directory(home.path));
    fs::remove_all(root);
}

}  // namespace VN_FILE_ID
}  // namespace
