#include "state/app_state.h"

#include <mutex>

namespace app {

AppState::AppState() {
    auto [tx, rx] = threads::channel<WorkerMessage>();
    worker_tx = std::move(tx);
    worker_rx = std::move(rx);
}

OpenCapability* open_capability_of(AppState& state) {
    return std::get_if<OpenCapability>(&state.view);
}
const OpenCapability* open_capability_of(const AppState& state) {
    return std::get_if<OpenCapability>(&state.view);
}

bool navigation_shown(NavShown nav_shown, float screen_width) {
    switch (nav_shown) {
    case NavShown::Hidden:
        return false;
    case NavShown::Shown:
        return true;
    case NavShown::ByWidth:
        return screen_width >= 900.0f;
    }
    return screen_width >= 900.0f;
}

namespace {

// 0xRRGGBB as the toolkit packs an opaque colour: 0xAABBGGRR.
constexpr std::uint32_t rgb(std::uint32_t hex) {
    return 0xff000000u | (hex & 0xff) << 16 | (hex & 0xff00) | (hex >> 16 & 0xff);
}

constexpr std::array<std::uint32_t, 14> kDark = {
    0x0b0b10, 0x101017, 0x15151d, 0x1c1c26, 0x22222e, 0x262631, 0xeeedf3,
    0xa4a1ad, 0x6f6c7a, 0xf0347a, 0x3a1628, 0x3ddc97, 0xff867a, 0x34181a,
};
constexpr std::array<std::uint32_t, 14> kLight = {
    0xf6f4ef, 0xefece5, 0xffffff, 0xf7f5f1, 0xece8e0, 0xe2ded5, 0x19171f,
    0x57545f, 0x8e8a95, 0xc8155a, 0xfbe4ed, 0x0f8055, 0xb03528, 0xfcece9,
};

std::mutex g_log_mutex;
std::function<void(std::string_view)> g_log_sink;

}  // namespace

Palette palette(bool dark) {
    Palette p;
    p.dark = dark;
    const auto& table = dark ? kDark : kLight;
    for (std::size_t i = 0; i < table.size(); ++i) p.slot[i] = rgb(table[i]);
    return p;
}

void log(std::string_view text) {
    std::function<void(std::string_view)> sink;
    {
        std::lock_guard lk(g_log_mutex);
        sink = g_log_sink;
    }
    if (sink) sink(text);
}

void set_log_sink(std::function<void(std::string_view)> sink) {
    std::lock_guard lk(g_log_mutex);
    g_log_sink = std::move(sink);
}

}  // namespace app
