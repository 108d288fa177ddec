// Output files that are never seen half written: a file is written whole
// under a temporary name in its own folder and renamed over its final name
// only once it is complete, so that a full disk, a failed write or a process
// that is killed leaves the earlier file of that name as it was. The
// temporary is always made new (never opened through a symbolic link), and
// the rename replaces a symbolic link standing at the final name rather than
// writing through it to the link's target.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace output_file {

// A temporary file that becomes `target` when committed and is removed when
// it goes uncommitted. Move-only.
class Staged {
  public:
    // A new, empty temporary beside target: "{name}.{random}.part" in the
    // target's folder, or, with a fixed name, that file of the folder (an
    // older file or link of that name is removed first; a folder of that
    // name is an error). Open for writing. Error: the system's text.
    static vn::Result<Staged, std::string> create(
        const std::filesystem::path& target,
        const std::optional<std::string>& fixed_name = std::nullopt);

    Staged() = default;
    Staged(Staged&& o) noexcept;
    Staged& operator=(Staged&& o) noexcept;
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    ~Staged();

    const std::filesystem::path& temp() const { return temp_; }
    const std::filesystem::path& target() const { return target_; }

    // Appends bytes. Error: the system's text.
    vn::Result<vn::Unit, std::string> write(std::string_view bytes);
    // Flushes the file to the disk and closes it (done by commit when not
    // yet). Error: the system's text.
    vn::Result<vn::Unit, std::string> close();
    // Renames the temporary over the target. Error: the system's text (the
    // temporary is then removed).
    vn::Result<vn::Unit, std::string> commit();
    // Removes the temporary now.
    void discard();
    // Forgets the temporary without removing it (it was renamed elsewhere).
    void release();

  private:
    std::filesystem::path temp_;
    std::filesystem::path target_;
    int fd_ = -1;
};

// Writes the bytes as the whole file at path through a staged temporary.
// Error: the system's text.
vn::Result<vn::Unit, std::string> write_whole(const std::filesystem::path& path,
                                              std::string_view bytes);

// A new private folder beside target ("{name}.{random}.part", permissions
// as a new folder gets them) that becomes target with replace_folder. Error:
// the system's text.
vn::Result<std::filesystem::path, std::string> make_staging_folder(
    const std::filesystem::path& target);
// Puts the folder staged in place of target in one step (an older target,
// or a link there, changes places with it and is then removed with its
// contents). Error: the system's text.
vn::Result<vn::Unit, std::string> replace_folder(const std::filesystem::path& staged,
                                                 const std::filesystem::path& target);

}  // namespace output_file
