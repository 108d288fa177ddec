// Things that stand at a file's name without being a regular file, for the
// tests that an output never replaces them: a device (a copy of the null
// device, made with mknod where this process may make devices), a FIFO, a
// socket and a folder.
#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace special_files {

enum class Kind { Device, Fifo, Socket, Folder };

struct Special {
    Kind kind;
    const char* what;    // "a device", ...
    const char* reason;  // what a write there is refused with
};

inline const Special kAll[] = {
    {Kind::Device, "a device", "it is a device, not a regular file"},
    {Kind::Fifo, "a FIFO", "it is a FIFO, not a regular file"},
    {Kind::Socket, "a socket", "it is a socket, not a regular file"},
    {Kind::Folder, "a folder", "Is a directory"},
};

// Makes the thing at path; false when this process may not make it (a device
// needs the right to make devices: root, outside most containers).
inline bool make(Kind kind, const std::filesystem::path& path) {
    switch (kind) {
    case Kind::Device:
        return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    case Kind::Fifo:
        return ::mkfifo(path.c_str(), 0666) == 0;
    case Kind::Socket: {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        if (path.native().size() >= sizeof a.sun_path) return false;
        std::memcpy(a.sun_path, path.c_str(), path.native().size() + 1);
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);  // the socket file stays
        return bound;
    }
    case Kind::Folder:
        return std::filesystem::create_directory(path);
    }
    return false;
}

// Whether the thing at path is still what make made there (a device still the
// null device).
inline bool still(Kind kind, const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    switch (kind) {
    case Kind::Device:
        return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
    case Kind::Fifo:
        return S_ISFIFO(st.st_mode);
    case Kind::Socket:
        return S_ISSOCK(st.st_mode);
    case Kind::Folder:
        return S_ISDIR(st.st_mode);
    }
    return false;
}

}  // namespace special_files
