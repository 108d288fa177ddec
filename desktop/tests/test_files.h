// Files and environment for the program's tests: a temporary folder removed
// with its contents, whole-file reads and writes, an environment variable set
// for one scope, and figure pixels written as a PNG file for review.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/figure_raster.h"
#include "platform/png.h"

namespace testfiles {

// A fresh folder under the system's temporary folder, named from the prefix,
// removed with everything in it (read-only parts included) when it goes.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& prefix = "velnor-test") {
        std::string t = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(t.data()) == nullptr) ADD_FAILURE() << "could not make " << t;
        path = t;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// The whole file as bytes; empty when it cannot be read.
inline std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates or replaces the file with the text.
inline void write_text(const std::filesystem::path& p, std::string_view text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Sets (or, with none, removes) an environment variable for one scope and
// puts back what was there before.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvVar() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Writes a figure's straight RGBA pixels as a PNG file (pictures for review).
inline void write_png(const figure_raster::FigurePixels& p, const std::string& path) {
    auto written = png::write_rgba(std::filesystem::path(path), p.pixels, p.width, p.height);
    EXPECT_TRUE(written.ok()) << path;
}

}  // namespace testfiles
