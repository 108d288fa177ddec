// Whole files read and written in one call, and output files that are never
// seen half written: a file is written whole under a temporary name in its
// own folder, flushed to the disk and renamed over its final name only once
// it is complete, so that a full disk, a failed write or a process that is
// killed leaves the earlier file of that name as it was. The temporary is
// always made new (never opened through a symbolic link), and the rename
// replaces a symbolic link standing at the final name rather than writing
// through it to the link's target. A name where something other than a
// regular file or a link stands (a device, a FIFO, a socket, a folder) is
// never replaced: the final name's folder is opened once and what stands at
// the name is looked at in it before the temporary is made and again just
// before the rename.
//
// Every error names the file it is about: `reason` is the system's text
// ("No such file or directory"), `message` the sentence for the user
// ("could not write out/a.png: No such file or directory"). Callers that
// word the sentence themselves use the reason.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

// What stands at a name that a file may not take the place of: "Is a
// directory" (the system's text), "it is a device, not a regular file", "it
// is a FIFO, not a regular file", "it is a socket, not a regular file"; none
// when the name is free, a regular file or a symbolic link.
std::optional<std::string> not_replaceable(const std::filesystem::path& path);

// The system's cause of a failed write when the call that failed did not say
// it: "No space left on device" when the file system of the path (or of its
// folder, when the path is not there) has no free block left for this
// process; none otherwise.
std::optional<std::string> space_cause(const std::filesystem::path& path);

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
    // {reason}", also when something not_replaceable stands at target.
    static vn::Result<Staged, Error> create(
        const std::filesystem::path& target,
        const std::optional<std::string>& fixed_name = std::nullopt);
    // The same with a name of the caller's: name_for(tag) for a tag of six
    // random letters and digits, a new tag for each name taken already.
    static vn::Result<Staged, Error> create_named(
        const std::filesystem::path& target,
        const std::function<std::string(std::string_view tag)>& name_for);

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
    // Renames the temporary over the target, when what stands there may be
    // replaced. Error "could not write {target}: {reason}" (the temporary is
    // then removed).
    vn::Result<vn::Unit, Error> commit();
    // Makes commit put the temporary at another path (in the same folder).
    void retarget(const std::filesystem::path& target);
    // Removes the temporary now.
    void discard();
    // Forgets the temporary without removing it (it was renamed elsewhere).
    void release();

  private:
    Error error(int e) const;
    // Opens the target's folder; Error when it cannot be opened.
    vn::Result<vn::Unit, Error> open_folder();

    std::filesystem::path temp_;
    std::filesystem::path target_;
    int fd_ = -1;
    int folder_ = -1;  // the folder of temp_ and target_, opened once
};

// Renames the file `from` over `target` (both in one folder) as Staged's
// commit does: only over a regular file, a link or nothing. Error "could not
// write {target}: {reason}"; `from` stays where it was then.
vn::Result<vn::Unit, Error> place(const std::filesystem::path& from,
                                  const std::filesystem::path& target);

// A lock that one run at a time holds on an output name: an advisory lock
// (flock) on a small file of its own, made when missing and removed when the
// lock is let go. Move-only.
class NameLock {
  public:
    // Takes the lock of the file at path at once, or fails: "another run is
    // writing {what}" when another process holds it, "could not write
    // {path}: {reason}" when the lock file cannot be made (or is no regular
    // file).
    static vn::Result<NameLock, Error> take(const std::filesystem::path& path,
                                            std::string_view what);

    NameLock() = default;
    NameLock(NameLock&& o) noexcept;
    NameLock& operator=(NameLock&& o) noexcept;
    NameLock(const NameLock&) = delete;
    NameLock& operator=(const NameLock&) = delete;
    ~NameLock();

    bool held() const { return fd_ >= 0; }
    // Removes the lock file and lets the lock go.
    void release();

  private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// A new private folder beside target ("{name}.{random}.part", permissions
// as a new folder gets them) that becomes target with replace_folder. Error
// "could not make {target}: {reason}", also when something other than a
// folder, a regular file or a link stands at target.
vn::Result<std::filesystem::path, Error> make_staging_folder(const std::filesystem::path& target);
// Puts the folder staged in place of target in one step (an older target,
// or a link there, changes places with it and is then removed with its
// contents). Error "could not write {target}: {reason}", also when a device,
// a FIFO or a socket stands at target.
vn::Result<vn::Unit, Error> replace_folder(const std::filesystem::path& staged,
                                           const std::filesystem::path& target);

// Whether a file name is a temporary of this module made for `base`:
// "{base}.{six letters or digits}.part".
bool temporary_of(std::string_view name, std::string_view base);

}  // namespace files
