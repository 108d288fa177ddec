// The per-user data folder: chosen from the environment, created and checked
// once per process.
#include "platform/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/threads.h"

namespace data_folder {

Choice choose(const char* xdg_data_home, const char* home, const char* tmpdir,
              const char* account_home) {
    // A relative XDG_DATA_HOME would put the folder wherever the program was
    // started: the convention says to ignore it.
    if (xdg_data_home && *xdg_data_home == '/')
        return {std::filesystem::path(xdg_data_home) / "velnor", false};
    if (home && *home) return {std::filesystem::path(home) / ".local" / "share" / "velnor", false};
    // Without HOME (a service, a cleared environment) the user's own home
    // still serves, rather than a folder that every user shares.
    if (account_home && *account_home == '/')
        return {std::filesystem::path(account_home) / ".local" / "share" / "velnor", false};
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

std::optional<std::string> account_home() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) == ERANGE &&
           buf.size() < (std::size_t{1} << 20))
        buf.resize(buf.size() * 2);
    if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return std::nullopt;
    return std::string(found->pw_dir);
}

namespace {

struct DataFolder {
    std::filesystem::path path;
    bool usable = false;
};

const DataFolder& the_data_folder() {
    static threads::OnceCell<DataFolder> cell;
    return cell.get_or_init([] {
        const std::optional<std::string> account = account_home();
        Choice c = choose(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), std::getenv("TMPDIR"),
                          account ? account->c_str() : nullptr);
        bool usable = prepare(c);
        return DataFolder{std::move(c.path), usable};
    });
}

}  // namespace

const std::filesystem::path& path() { return the_data_folder().path; }

bool usable() { return the_data_folder().usable; }

}  // namespace data_folder
