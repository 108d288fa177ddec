// The per-user data folder: chosen from the environment, created and checked
// once per process.
#include "platform/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/threads.h"

namespace data_folder {

Choice choose(const char* xdg_data_home, const char* home, const char* tmpdir) {
    if (xdg_data_home && *xdg_data_home)
        return {std::filesystem::path(xdg_data_home) / "velnor", false};
    if (home) return {std::filesystem::path(home) / ".local" / "share" / "velnor", false};
    // An empty TMPDIR names no folder; the system's own temporary folder serves.
    std::filesystem::path tmp = tmpdir && *tmpdir ? tmpdir : "/tmp";
    return {tmp / "velnor", true};
}

bool prepare(const Choice& choice) {
    std::error_code ec;
    if (!choice.temporary) {
        std::filesystem::create_directories(choice.path, ec);  // failure: later writes fail
        return true;
    }
    // The temporary folder is shared with every user: the folder must be ours
    // and private, or someone else could read our logs or plant links in it.
    if (choice.path.has_parent_path())
        std::filesystem::create_directories(choice.path.parent_path(), ec);
    ::mkdir(choice.path.c_str(), 0700);
    struct stat st;
    if (::lstat(choice.path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 07777) != 0700 && ::chmod(choice.path.c_str(), 0700) != 0) return false;
    return true;
}

namespace {

struct DataFolder {
    std::filesystem::path path;
    bool usable = false;
};

const DataFolder& the_data_folder() {
    static threads::OnceCell<DataFolder> cell;
    return cell.get_or_init([] {
        Choice c = choose(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("TMPDIR"));
        bool usable = prepare(c);
        return DataFolder{std::move(c.path), usable};
    });
}

}  // namespace

const std::filesystem::path& path() { return the_data_folder().path; }

bool usable() { return the_data_folder().usable; }

}  // namespace data_folder
