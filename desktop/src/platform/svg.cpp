// SVG reading and drawing on librsvg and cairo with fonts confined to the
// built-in ones through private fontconfig configurations.
#include "platform/svg.h"

#include <cairo.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "resources_embedded.h"

#if defined(__SANITIZE_ADDRESS__)
// Leak checking in sanitizer builds, the program's own list (every run of it
// carries it, with or without a suppressions file): fontconfig keeps the
// character sets of scanned fonts behind offsets rather than pointers, and
// pango loads the system configuration once on a thread of its own; the
// D-Bus library, which the window's look-up of the desktop's colour scheme
// uses, keeps one allocation of its own (about 1 KiB, made once) until the
// process ends. None is a leak of ours. Without frame pointers in those
// libraries a leak's stack ends inside them, so the libraries are named
// rather than their functions. (desktop/tests/window/lsan.supp lists the
// graphics libraries that the window tests need beside these.)
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libexpat.so\nleak:libdbus-1.so\n";
}
#endif

namespace svg {

struct FontSet {
    FcConfig* config = nullptr;  // null when the set could not be built
    int index = 0;               // which per-thread font map serves it
};

namespace {

// --- The private font folder ------------------------------------------------------

std::mutex g_folder_mutex;
std::string g_folder;             // created on first use, removed at exit
std::set<std::string> g_written;  // font files already in it
int g_folder_lock = -1;           // the lock this process holds on its folder

void remove_font_folder() {
    // At exit a detached worker may be writing a font: then the folder stays
    // rather than the exit waiting on it (the next start removes it).
    std::unique_lock lock(g_folder_mutex, std::try_to_lock);
    if (!lock.owns_lock() || g_folder.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
    g_folder.clear();
}

// Where font folders are made: XDG_RUNTIME_DIR when it is usable, the
// system's temporary folder, /tmp.
std::vector<std::string> font_folder_bases() {
    std::vector<std::string> bases;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run != nullptr && run[0] == '/')
        bases.emplace_back(run);
    std::error_code ec;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (!ec) bases.push_back(tmp.string());
    bases.emplace_back("/tmp");
    return bases;
}

// A private folder (mode 0700) for this process, under XDG_RUNTIME_DIR when it
// is usable, else the system's temporary folder. Empty when none can be made.
std::string font_folder_locked() {
    if (!g_folder.empty()) return g_folder;
    remove_left_font_folders();
    for (const std::string& base : font_folder_bases()) {
        int lock = -1;
        std::string name = detail::make_font_folder(base, &lock);
        if (!name.empty()) {
            g_folder = name;
            g_folder_lock = lock;  // held until the process ends
            std::atexit(remove_font_folder);
            return g_folder;
        }
    }
    return {};
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The path of a built-in font written into the private folder; empty on failure.
std::string font_file(std::string_view name) {
    std::lock_guard lock(g_folder_mutex);
    std::string folder = font_folder_locked();
    if (folder.empty()) return {};
    std::string path = folder + "/" + std::string(name);
    if (g_written.count(path) != 0) return path;
    std::string_view bytes = resources::embedded(name);
    if (bytes.empty()) return {};
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    bool ok = write_all(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    if (!ok) return {};
    g_written.insert(path);
    return path;
}

}  // namespace

namespace detail {

std::string make_font_folder(const std::string& base, int* lock) {
    std::string name = base + "/" + std::string(kFontFolderPrefix) + "XXXXXX";
    if (mkdtemp(name.data()) == nullptr) return {};  // made with mode 0700
    // The lock is taken on a file of another name, which then takes the
    // lock file's name: no run ever finds the lock file of a live run
    // unlocked.
    const std::string taking = name + "/.lock-new";
    int fd = ::open(taking.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(taking.c_str(), (name + "/" + std::string(kFontLockName)).c_str()) != 0) {
        if (fd >= 0) ::close(fd);
        std::error_code ec;
        std::filesystem::remove_all(name, ec);
        return {};
    }
    *lock = fd;
    return name;
}

bool font_folder_name(std::string_view name) {
    if (!name.starts_with(kFontFolderPrefix) || name.size() != kFontFolderPrefix.size() + 6)
        return false;
    for (char c : name.substr(kFontFolderPrefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

void remove_left_font_folders_in(const std::string& base) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec))
        if (font_folder_name(it->path().filename().string())) found.push_back(it->path());
    const auto now = std::chrono::system_clock::now();
    for (const std::filesystem::path& folder : found) {
        // Only a real folder of this user, never one behind a link.
        struct stat st;
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        int fd = ::open((folder / kFontLockName).c_str(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // No lock: a run killed before it took one, or a program that
            // kept none; removed once it is surely no live run's.
            const auto made = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
            if (errno == ENOENT && now - made > kUnlockedFontFolderAge)
                std::filesystem::remove_all(folder, ec);
            continue;
        }
        // The lock is free only when the run that made the folder is gone.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) std::filesystem::remove_all(folder, ec);
        ::close(fd);
    }
}

}  // namespace detail

void remove_left_font_folders() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const std::string& base : font_folder_bases())
            detail::remove_left_font_folders_in(base);
    });
}

namespace {

// --- Font sets -------------------------------------------------------------------------

struct SetSpec {
    std::vector<std::string_view> files;
    std::string_view rules;  // the fontconfig rules: generic families and the default family
};

// Each generic family maps to its font; every request ends with the default
// family, so a family the set does not hold falls back to it.
constexpr std::string_view kFigureRules =
    "<?xml version=\"1.0\"?><fontconfig>"
    "<alias binding=\"same\"><family>serif</family><prefer><family>DejaVu Sans</family>"
    "</prefer></alias>"
    "<alias binding=\"same\"><family>sans-serif</family><prefer><family>DejaVu Sans</family>"
    "</prefer></alias>"
    "<alias binding=\"same\"><family>monospace</family><prefer><family>DejaVu Sans Mono</family>"
    "</prefer></alias>"
    "<match target=\"pattern\"><edit name=\"family\" mode=\"append_last\" binding=\"weak\">"
    "<string>DejaVu Sans</string></edit></match>"
    "</fontconfig>";

constexpr std::string_view kTitleRules =
    "<?xml version=\"1.0\"?><fontconfig>"
    "<alias binding=\"same\"><family>sans-serif</family><prefer><family>Liberation Sans</family>"
    "</prefer></alias>"
    "<match target=\"pattern\"><edit name=\"family\" mode=\"append_last\" binding=\"weak\">"
    "<string>Liberation Sans</string></edit></match>"
    "</fontconfig>";

FcConfig* build_config(const SetSpec& spec) {
    FcConfig* config = FcConfigCreate();
    if (config == nullptr) return nullptr;
    std::string rules(spec.rules);
    bool ok = FcConfigParseAndLoadFromMemory(
                  config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcTrue) == FcTrue;
    ok = ok && FcConfigBuildFonts(config) == FcTrue;  // an empty system set: no folders
    for (std::string_view file : spec.files) {
        std::string path = ok ? font_file(file) : std::string();
        ok = ok && !path.empty() &&
             FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())) ==
                 FcTrue;
    }
    if (!ok) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

// --- Per-thread font maps ---------------------------------------------------------------

// The pango font maps of this thread, one per font set, each on its set's
// configuration.
struct ThreadMaps {
    PangoFontMap* maps[2] = {nullptr, nullptr};
    ~ThreadMaps() {
        bool any = false;
        for (PangoFontMap* m : maps) {
            if (m == nullptr) continue;
            any = true;
            g_object_unref(m);
        }
        // The thread's default map is one of ours: let it go with the thread.
        if (any) pango_cairo_font_map_set_default(nullptr);
    }
};
thread_local ThreadMaps t_maps;

PangoFontMap* thread_map(const FontSet& set) {
    PangoFontMap*& slot = t_maps.maps[set.index];
    if (slot == nullptr) {
        slot = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
        if (slot == nullptr) return nullptr;
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(slot), set.config);
    }
    return slot;
}

}  // namespace

const FontSet& figure_font_set() {
    static const FontSet set{
        build_config(
            {{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"}, kFigureRules}),
        0};
    return set;
}

const FontSet& title_font_set() {
    static const FontSet set{build_config({{"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf",
                                            "DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
                                           kTitleRules}),
                             1};
    return set;
}

std::vector<std::string> font_families(const FontSet& set) {
    std::set<std::string> names;
    if (set.config == nullptr) return {};
    for (FcSetName which : {FcSetSystem, FcSetApplication}) {
        FcFontSet* fonts = FcConfigGetFonts(set.config, which);
        if (fonts == nullptr) continue;
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* family = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                names.insert(reinterpret_cast<const char*>(family));
        }
    }
    return {names.begin(), names.end()};
}

std::string matched_family(const FontSet& set, std::string_view families, bool bold) {
    if (set.config == nullptr) return {};
    PangoFontMap* map = thread_map(set);
    if (map == nullptr) return {};
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* desc = pango_font_description_new();
    std::string list(families);
    pango_font_description_set_family(desc, list.c_str());
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_size(desc, 12 * PANGO_SCALE);
    std::string out;
    if (PangoFont* font = pango_font_map_load_font(map, context, desc)) {
        PangoFontDescription* got = pango_font_describe(font);
        const char* family = pango_font_description_get_family(got);
        if (family != nullptr) out = family;
        if (pango_font_description_get_weight(got) >= PANGO_WEIGHT_BOLD) out += " Bold";
        pango_font_description_free(got);
        g_object_unref(font);
    }
    pango_font_description_free(desc);
    g_object_unref(context);
    return out;
}

// --- Documents ---------------------------------------------------------------------------

Document::Document(Document&& o) noexcept
    : handle_(std::exchange(o.handle_, nullptr)), width_(o.width_), height_(o.height_) {}

Document& Document::operator=(Document&& o) noexcept {
    if (this != &o) {
        if (handle_ != nullptr) g_object_unref(handle_);
        handle_ = std::exchange(o.handle_, nullptr);
        width_ = o.width_;
        height_ = o.height_;
    }
    return *this;
}

Document::~Document() {
    if (handle_ != nullptr) g_object_unref(handle_);
}

vn::Result<Document, std::string> parse(std::string_view text) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()),
                                                   text.size(), &error);
    if (handle == nullptr) {
        std::string message = error != nullptr ? error->message : "not an SVG document";
        if (error != nullptr) g_error_free(error);
        return vn::Err{message};
    }
    Document doc;
    doc.handle_ = handle;
    rsvg_handle_set_dpi(handle, 96.0);
    double w = 0.0, h = 0.0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) == FALSE) {
        gboolean has_w = FALSE, has_h = FALSE, has_box = FALSE;
        RsvgLength lw, lh;
        RsvgRectangle box;
        rsvg_handle_get_intrinsic_dimensions(handle, &has_w, &lw, &has_h, &lh, &has_box, &box);
        if (has_box == FALSE) return vn::Err{std::string("the document has no size")};
        w = box.width;
        h = box.height;
    }
    doc.width_ = w;
    doc.height_ = h;
    return doc;
}

vn::Result<Canvas, std::string> render(const Document& document, const FontSet& fonts, double scale,
                                       std::uint32_t width, std::uint32_t height) {
    Canvas canvas;
    canvas.width = std::max<std::uint32_t>(width, 1);
    canvas.height = std::max<std::uint32_t>(height, 1);
    canvas.argb.resize(static_cast<std::size_t>(canvas.width) * canvas.height);
    auto drawn = render_into(document, fonts, scale, canvas.width, canvas.height, canvas.argb);
    if (!drawn.ok()) return vn::Err{drawn.error()};
    return canvas;
}

vn::Result<vn::Unit, std::string> render_into(const Document& document, const FontSet& fonts,
                                              double scale, std::uint32_t width,
                                              std::uint32_t height, std::span<std::uint32_t> argb) {
    if (fonts.config == nullptr) return vn::Err{std::string("the font set could not be built")};
    if (width == 0 || height == 0 || argb.size() != static_cast<std::size_t>(width) * height)
        return vn::Err{std::string("the pixel buffer does not match the size")};
    PangoFontMap* map = thread_map(fonts);
    if (map == nullptr) return vn::Err{std::string("the font set could not be built")};
    // librsvg lays text out with this thread's default pango font map.
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));

    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(width));
    if (stride != static_cast<int>(width) * 4) return vn::Err{std::string("unexpected row stride")};
    std::fill(argb.begin(), argb.end(), 0u);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(argb.data()), CAIRO_FORMAT_ARGB32, static_cast<int>(width),
        static_cast<int>(height), stride);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    RsvgRectangle viewport{0.0, 0.0, document.width(), document.height()};
    GError* error = nullptr;
    gboolean ok = rsvg_handle_render_document(static_cast<RsvgHandle*>(document.handle_), cr,
                                              &viewport, &error);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (ok == FALSE) {
        std::string message = error != nullptr ? error->message : "the document cannot be drawn";
        if (error != nullptr) g_error_free(error);
        return vn::Err{message};
    }
    return vn::Unit{};
}

vn::Result<Box, std::string> measure(const Document& document, const FontSet& fonts) {
    if (fonts.config == nullptr) return vn::Err{std::string("the font set could not be built")};
    PangoFontMap* map = thread_map(fonts);
    if (map == nullptr) return vn::Err{std::string("the font set could not be built")};
    // Text is laid out with this thread's default pango font map, as in render.
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
    RsvgRectangle viewport{0.0, 0.0, document.width(), document.height()};
    RsvgRectangle ink{}, logical{};
    GError* error = nullptr;
    gboolean ok = rsvg_handle_get_geometry_for_layer(static_cast<RsvgHandle*>(document.handle_),
                                                     nullptr, &viewport, &ink, &logical, &error);
    if (ok == FALSE) {
        std::string message = error != nullptr ? error->message : "the document cannot be measured";
        if (error != nullptr) g_error_free(error);
        return vn::Err{message};
    }
    return Box{logical.x, logical.y, logical.width, logical.height};
}

}  // namespace svg
