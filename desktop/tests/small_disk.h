// A small disk for the tests of what a full disk does: a body run in a child
// process whose files in a folder lie on a 2 MiB tmpfs mounted there in
// namespaces of the child's own when the machine allows it, else under a 2 MiB
// limit on the size of its files.
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

namespace small_disk {

// Runs body in a child process whose files in dir lie on a small disk, and
// tells the body how the disk was made small: "tmpfs" (a full disk) or "file
// size limit". Gives the body's verdict ("" for a pass) and that how.
inline std::pair<std::string, std::string> run(
    const std::filesystem::path& dir, const std::function<std::string(const std::string&)>& body) {
    int verdict[2];
    if (::pipe(verdict) != 0) return {"no pipe", ""};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(verdict[0]);
        std::string how = "tmpfs";
        const std::string uid = std::to_string(::getuid()), gid = std::to_string(::getgid());
        auto put = [](const char* file, const std::string& text) { std::ofstream(file) << text; };
        bool mounted = ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0;
        if (mounted) {
            put("/proc/self/setgroups", "deny");
            put("/proc/self/uid_map", "0 " + uid + " 1");
            put("/proc/self/gid_map", "0 " + gid + " 1");
            mounted = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                      ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=2m") == 0;
        }
        if (!mounted) {
            how = "file size limit";
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit small{2 << 20, 2 << 20};
            ::setrlimit(RLIMIT_FSIZE, &small);
        }
        std::string text = how + "\n" + body(how);
        (void)!::write(verdict[1], text.data(), text.size());
        std::_Exit(0);
    }
    ::close(verdict[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(verdict[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    ::close(verdict[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    auto nl = text.find('\n');
    if (nl == std::string::npos) return {"the child said nothing", ""};
    return {text.substr(nl + 1), text.substr(0, nl)};
}

}  // namespace small_disk
