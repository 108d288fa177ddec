// The per-user data folder, where the event log, the crash logs and the
// renderer record live.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace data_folder {

// The data folder, chosen and created on the first call (thread-safe) and the
// same for every later call: "velnor" under XDG_DATA_HOME when it is an
// absolute path (a relative one is ignored, as the XDG convention says), else
// HOME/.local/share/velnor when HOME is set and not empty, else the same under
// the user's home folder as the password database names it, else "velnor" in
// the temporary folder (TMPDIR when set and not empty, else /tmp).
const std::filesystem::path& path();
// False when files must not be written into the data folder: the temporary
// fallback is refused when it is not a real folder owned by this user. Other
// faults (a folder that could not be made) only make later writes fail.
bool usable();

// Which folder the environment names (the values of XDG_DATA_HOME, HOME and
// TMPDIR, null when unset, and the home folder of the user's entry in the
// password database, null when there is none); `temporary` marks the
// fallback in the temporary folder, which other users can reach.
struct Choice {
    std::filesystem::path path;
    bool temporary = false;
};
Choice choose(const char* xdg_data_home, const char* home, const char* tmpdir,
              const char* account_home = nullptr);
// The home folder of this process's user in the password database; none when
// the user has no entry (or it names no absolute folder).
std::optional<std::string> account_home();
// Creates the chosen folder with its missing parents and tells whether it may
// be written into. The temporary fallback is made private (mode 0700) and
// refused when it is a symbolic link, not a folder, or owned by another user;
// any other folder is always usable.
bool prepare(const Choice& choice);

}  // namespace data_folder
