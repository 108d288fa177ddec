// The layer is named to the Vulkan loader by VK_INSTANCE_LAYERS and set up by
// a settings file named by VK_LAYER_SETTINGS_PATH, both set before the first
// test runs (the loader reads them whenever an instance is made). Set
// VELNOR_VULKAN_VALIDATION=0 to run without it.
#include "vulkan_validation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vulkan_validation {
namespace {

namespace fs = std::filesystem;

constexpr const char* kManifests[] = {
    "/usr/share/vulkan/explicit_layer.d/VkLayer_khronos_validation.json",
    "/usr/local/share/vulkan/explicit_layer.d/VkLayer_khronos_validation.json",
};

struct Layer {
    bool on = false;
    std::string why;
    fs::path folder;
    fs::path log;
    std::size_t read = 0;  // bytes of the log already looked at
};

Layer& layer() {
    static Layer l;
    return l;
}

void switch_on() {
    Layer& l = layer();
    const char* off = std::getenv("VELNOR_VULKAN_VALIDATION");
    if (off && std::string(off) == "0") {
        l.why = "VELNOR_VULKAN_VALIDATION=0";
        return;
    }
    bool installed = false;
    for (const char* m : kManifests) installed = installed || fs::exists(m);
    if (!installed) {
        l.why = "the Khronos validation layer is not installed (package vulkan-validationlayers)";
        return;
    }
    std::string tmpl = (fs::temp_directory_path() / "velnor-vkvalidation-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        l.why = "no folder for the layer's log";
        return;
    }
    l.folder = tmpl;
    l.log = l.folder / "validation.txt";
    std::ofstream settings(l.folder / "vk_layer_settings.txt");
    settings << "khronos_validation.report_flags = error\n"
             << "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
             << "khronos_validation.log_filename = " << l.log.string() << "\n";
    settings.close();
    ::setenv("VK_INSTANCE_LAYERS", "VK_LAYER_KHRONOS_validation", 1);
    ::setenv("VK_LAYER_SETTINGS_PATH", (l.folder / "vk_layer_settings.txt").c_str(), 1);
    l.on = true;
}

// Switches the layer on before any test and fails the program when errors
// are left that no test collected.
class Environment : public testing::Environment {
  public:
    void SetUp() override { switch_on(); }
    void TearDown() override {
        const std::vector<std::string> errors = new_errors();
        for (std::size_t i = 0; i < errors.size() && i < 5; ++i)
            ADD_FAILURE() << "Vulkan validation error " << i + 1 << " of " << errors.size() << ": "
                          << errors[i];
        std::error_code ec;
        if (!layer().folder.empty()) fs::remove_all(layer().folder, ec);
    }
};

[[maybe_unused]] testing::Environment* const g_environment =
    testing::AddGlobalTestEnvironment(new Environment);

}  // namespace

bool active(std::string* why) {
    if (why) *why = layer().why;
    return layer().on;
}

std::vector<std::string> new_errors() {
    Layer& l = layer();
    std::vector<std::string> out;
    if (!l.on) return out;
    std::error_code ec;
    const auto size = fs::file_size(l.log, ec);
    if (ec) return out;
    if (size < l.read) l.read = 0;  // started afresh (a child process's layer)
    std::ifstream in(l.log, std::ios::binary);
    if (!in) return out;
    in.seekg(static_cast<std::streamoff>(l.read));
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    l.read += text.size();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Validation Error") != std::string::npos) out.push_back(line);
    return out;
}

}  // namespace vulkan_validation
