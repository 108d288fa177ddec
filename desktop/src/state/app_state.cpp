/*
 * Sets up the channel on which workers report and answers small questions about the state: which
 * capability is open, whether the navigation shows, and which colours a theme has. The palette is
 * worked out from a constant table on each call. The log sink is the one thing kept outside
 * AppState, shared by the whole process and guarded by a mutex.
 */
#include "state/app_state.h"

#include <mutex>

namespace app {

AppState::AppState() {
    auto [tx, rx] = threads::channel<WorkerMessage>();
    worker_tx = std::move(tx);
    worker_rx = std::move(rx);
}

// Null while another page is shown. The pointer leads into the view, so assigning a new view makes
// it invalid.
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
    // Reached only by a value outside the enum, which is treated as ByWidth.
    return screen_width >= 900.0f;
}

namespace {

// 0xRRGGBB as the toolkit packs an opaque colour: 0xAABBGGRR.
constexpr std::uint32_t rgb(std::uint32_t hex) {
    // Swaps red and blue and sets full opacity: 0xf0347a becomes 0xff7a34f0.
    return 0xff000000u | (hex & 0xff) << 16 | (hex & 0xff00) | (hex >> 16 & 0xff);
}

// Each colour of the palette as 0xRRGGBB in the dark and the light theme.
struct PaletteColour {
    std::uint32_t Palette::*colour;
    std::uint32_t dark;
    std::uint32_t light;
};
// palette() fills in just the members listed here, so a new colour needs a row.
constexpr PaletteColour kPaletteColours[] = {
    {&Palette::window, 0x0b0b10, 0xf6f4ef},      {&Palette::panel, 0x101017, 0xefece5},
    {&Palette::card, 0x15151d, 0xffffff},        {&Palette::card_alt, 0x1c1c26, 0xf7f5f1},
    {&Palette::hover, 0x22222e, 0xece8e0},       {&Palette::border, 0x262631, 0xe2ded5},
    {&Palette::text, 0xeeedf3, 0x19171f},        {&Palette::text_secondary, 0xa4a1ad, 0x57545f},
    {&Palette::text_faint, 0x6f6c7a, 0x8e8a95},  {&Palette::accent, 0xf0347a, 0xc8155a},
    {&Palette::accent_soft, 0x3a1628, 0xfbe4ed}, {&Palette::success, 0x3ddc97, 0x0f8055},
    {&Palette::error, 0xff867a, 0xb03528},       {&Palette::error_soft, 0x34181a, 0xfcece9},
};

std::mutex g_log_mutex;
std::function<void(std::string_view)> g_log_sink;

}  // namespace

Palette palette(bool dark) {
    Palette p;
    p.dark = dark;
    for (const PaletteColour& c : kPaletteColours) p.*c.colour = rgb(dark ? c.dark : c.light);
    return p;
}

void log(std::string_view text) {
    // The sink is copied under the lock and called after its release, so a sink that logs or
    // replaces itself does not deadlock.
    std::function<void(std::string_view)> sink;
    {
        std::lock_guard lk(g_log_mutex);
        sink = g_log_sink;
    }
    if (sink) sink(text);
}

// A log call that has already copied the old sink may still call it after this returns. An empty
// function turns logging off.
void set_log_sink(std::function<void(std::string_view)> sink) {
    std::lock_guard lk(g_log_mutex);
    g_log_sink = std::move(sink);
}

}  // namespace app
