// Whole files read and written in one call, and output files that are never
// seen half written: a file is written whole under a temporary name in its
// own folder, flushed to the disk and renamed over its final name only once
// it is complete, so that a full disk, a failed write or a process that is
// killed leaves the earlier file of that name as it was. The temporary is
// always made new (never opened through a symbolic link), and the rename
// replaces a symbolic link standing at the final name rather than writing
// through it to the link's target.
//
// Every error names the file it is about: `reason` is the system's text
// ("No such file or directory"), `message` the sentence for the user
// ("could not write out/a.png: No such file or directory"). Callers that
// word the sentence themselves use the reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace files {

// A failed file operation: the file, the system's text and the sentence.
struct Error {
    std::filesystem::path path;
    std::string reason;   // the system's text
    std::string message;  // "could not {read|write|make} {path}: {reason}"
};

// The path as UTF-8 text for messages and replies, each byte that starts no
// well-formed sequence read as U+FFFD.
std::string path_text(const std::filesystem::path& path);

// What read_whole reads at most unless told otherwise: far beyond any script,
// course, list or speech clip the program reads, and still a bound.
inline constexpr std::uint64_t kReadWholeLimit = std::uint64_t{256} << 20;

// The whole file as bytes, at most max_bytes of them (a pipe or a device is
// read to its end, as a script given as a pipe must be). Error "could not
// read {path}: {reason}" (a missing file, a folder, no permission, "larger
// than {max} bytes").
vn::Result<std::string, Error> read_whole(const std::filesystem::path& path,
                                          std::uint64_t max_bytes = kReadWholeLimit);

// Whether read_regular follows a symbolic link standing at the path.
enum class Links : std::uint8_t { Follow, Refuse };

// The whole file as bytes, for files the program reads of its own accord
// (its caches, records and logs), which must neither block nor grow without
// end: opened without waiting (a FIFO gives no writer to wait for), only a
// regular file of at most max_bytes is read, and with Links::Refuse a
// symbolic link is not followed. Errors "could not read {path}: {reason}",
// the reason the system's text, "not a regular file" or "larger than {max}
// bytes".
vn::Result<std::string, Error> read_regular(const std::filesystem::path& path,
                                            std::uint64_t max_bytes, Links links = Links::Follow);

// Writes the bytes as the whole file at path through a staged temporary
// beside it: either the new file stands there afterwards or the earlier one
// does, untouched, and no temporary is left. Error "could not write {path}:
// {reason}".
vn::Result<vn::Unit, Error> write_whole(const std::filesystem::path& path, std::string_view bytes);

// A temporary file that becomes `target` when committed and is removed when
// it goes uncommitted. Move-only. Errors name the target, except create's
// with a fixed name, which names that file.
class Staged {
  public:
    // A new, empty temporary beside target: "{name}.{random}.part" in the
    // target's folder, or, with a fixed name, that file of the folder (an
    // older file or link of that name is removed first; a folder of that
    // name is an error). Open for writing. Error "could not write {path}:
    // {reason}".
    static vn::Result<Staged, Error> create(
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

    // Appends bytes. Error "could not write {target}: {reason}".
    vn::Result<vn::Unit, Error> write(std::string_view bytes);
    // Flushes the file to the disk and closes it (done by commit when not
    // yet). Error "could not write {target}: {reason}".
    vn::Result<vn::Unit, Error> close();
    // Renames the temporary over the target. Error "could not write
    // {target}: {reason}" (the temporary is then removed).
    vn::Result<vn::Unit, Error> commit();
    // Makes commit put the temporary at another path (in the same folder).
    void retarget(const std::filesystem::path& target);
    // Removes the temporary now.
    void discard();
    // Forgets the temporary without removing it (it was renamed elsewhere).
    void release();

  private:
    Error error(int e) const;

    std::filesystem::path temp_;
    std::filesystem::path target_;
    int fd_ = -1;
};

// A new private folder beside target ("{name}.{random}.part", permissions
// as a new folder gets them) that becomes target with replace_folder. Error
// "could not make {target}: {reason}".
vn::Result<std::filesystem::path, Error> make_staging_folder(const std::filesystem::path& target);
// Puts the folder staged in place of target in one step (an older target,
// or a link there, changes places with it and is then removed with its
// contents). Error "could not write {target}: {reason}".
vn::Result<vn::Unit, Error> replace_folder(const std::filesystem::path& staged,
                                           const std::filesystem::path& target);

}  // namespace files
