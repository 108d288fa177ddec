// Where the data folder lies when the environment says little or something
// odd: a relative XDG_DATA_HOME is passed over, and without HOME the user's
// own home folder from the password database serves before the shared
// temporary folder does.
#include "platform/data_folder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace {
namespace VN_FILE_ID {

TEST(DataFolderChoice, OddEnvironments) {
    struct Case {
        const char *xdg, *home, *tmpdir, *account;
        const char* want;
        bool temporary;
    };
    const Case kCases[] = {
        // Mend: a relative XDG_DATA_HOME is ignored, as the convention says.
        {"rel/data", "/home/u", "/t", "/home/a", "/home/u/.local/share/velnor", false},
        {"./data", nullptr, nullptr, "/home/a", "/home/a/.local/share/velnor", false},
        // Mend: without HOME (or with an empty one), the account's home.
        {nullptr, nullptr, "/t", "/home/a", "/home/a/.local/share/velnor", false},
        {"", "", "/t", "/home/a", "/home/a/.local/share/velnor", false},
        // No account home, or one that is no absolute folder: the shared
        // temporary folder, made private.
        {nullptr, nullptr, "/t", nullptr, "/t/velnor", true},
        {nullptr, nullptr, "/t", "home/a", "/t/velnor", true},
        {"/x/data", nullptr, nullptr, "/home/a", "/x/data/velnor", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.want);
        data_folder::Choice got = data_folder::choose(c.xdg, c.home, c.tmpdir, c.account);
        EXPECT_EQ(got.path, std::filesystem::path(c.want));
        EXPECT_EQ(got.temporary, c.temporary);
    }
}

TEST(DataFolderChoice, TheAccountsHomeIsThePasswordDatabasesOwn) {
    const passwd* entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') {
        EXPECT_EQ(data_folder::account_home(), std::nullopt);
        return;
    }
    EXPECT_EQ(data_folder::account_home(), std::optional<std::string>(entry->pw_dir));
}

}  // namespace VN_FILE_ID
}  // namespace
