// SVG reading and drawing on librsvg and cairo, confined to the fonts built
// into the program. A font set is a private fontconfig configuration that
// holds only some of the built-in fonts (written once per process into a
// private 0700 folder) and maps the generic family names; each thread that
// draws gives its pango font map that configuration, so no system font is
// ever used and text looks the same on every machine.
//
// The figure font set (DejaVu Sans, DejaVu Sans Bold, DejaVu Sans Mono) draws
// the figures; the title-card font set (Liberation Sans Regular and Bold,
// DejaVu Sans and DejaVu Sans Bold) draws the recorder's title cards.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace svg {

// The font folder a run makes, "velnor-fonts-XXXXXX" beside the temporary
// files, holds the lock file kFontLockName, on which the run keeps an
// advisory lock (flock) while it lives. The run removes its folder when it
// ends; a folder left by a run that was killed is removed by the next run
// that draws (or starts a window): its lock is free. A folder without a lock
// file is removed only when it is older than kUnlockedFontFolderAge.
inline constexpr std::string_view kFontFolderPrefix = "velnor-fonts-";
inline constexpr std::string_view kFontLockName = ".lock";
inline constexpr std::chrono::hours kUnlockedFontFolderAge{1};

// Removes the font folders that killed runs of this user left, once per
// process (the first font folder of the process does it, too).
void remove_left_font_folders();

// A font set: the fonts it holds, its generic families and its default
// family. Built once per process on first use; read-only afterwards.
struct FontSet;

// The figure font set: serif and sans-serif are "DejaVu Sans", monospace is
// "DejaVu Sans Mono", the default family "DejaVu Sans".
const FontSet& figure_font_set();
// The title-card font set: sans-serif and the default family are
// "Liberation Sans".
const FontSet& title_font_set();

// The family names the set holds, sorted.
std::vector<std::string> font_families(const FontSet& set);
// The family that the set draws a family list (CSS font-family) in, at normal
// or bold weight; empty when the set cannot be used.
std::string matched_family(const FontSet& set, std::string_view families, bool bold);

// Premultiplied pixels as cairo draws them: one 32-bit ARGB word per pixel
// (alpha in the top byte), rows from top to bottom.
struct Canvas {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> argb;
};

// A rectangle in a document's own units.
struct Box {
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// A parsed SVG document.
class Document {
  public:
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();
    // The document's size in its own units (width and height, else the
    // viewBox).
    double width() const { return width_; }
    double height() const { return height_; }

  private:
    friend vn::Result<Document, std::string> parse(std::string_view text);
    friend vn::Result<vn::Unit, std::string> render_into(const Document& document,
                                                         const FontSet& fonts, double scale,
                                                         std::uint32_t width, std::uint32_t height,
                                                         std::span<std::uint32_t> argb);
    friend vn::Result<Box, std::string> measure(const Document& document, const FontSet& fonts);
    Document() = default;
    void* handle_ = nullptr;  // RsvgHandle
    double width_ = 0.0;
    double height_ = 0.0;
};

// Reads an SVG text. Errors: the reader's message, "the document has no size".
// No external file is ever loaded (the document has no base location).
vn::Result<Document, std::string> parse(std::string_view text);

// Draws the document scaled by `scale` on both axes into a transparent canvas
// of width x height (each at least 1) with the fonts of the set. Errors: the
// drawing library's message, "the font set could not be built".
vn::Result<Canvas, std::string> render(const Document& document, const FontSet& fonts, double scale,
                                       std::uint32_t width, std::uint32_t height);

// As render, into pixels the caller holds: `argb` holds width x height words
// (each side at least 1), premultiplied ARGB as Canvas has them, rows from
// top to bottom. They are made transparent first, so whatever they held does
// not matter; a caller that draws many documents reuses one buffer instead of
// fresh memory for each. Errors: those of render, and "the pixel buffer does
// not match the size" when argb has another length.
vn::Result<vn::Unit, std::string> render_into(const Document& document, const FontSet& fonts,
                                              double scale, std::uint32_t width,
                                              std::uint32_t height, std::span<std::uint32_t> argb);

// The logical extent of everything the document draws, in its own units:
// fills and text as laid out with the fonts of the set, strokes not widened
// (an empty box when nothing is drawn). Errors: the drawing library's message,
// "the font set could not be built".
vn::Result<Box, std::string> measure(const Document& document, const FontSet& fonts);

namespace detail {
// Makes a font folder in base with its lock taken (the lock's descriptor in
// *lock); empty when it cannot be made.
std::string make_font_folder(const std::string& base, int* lock);
// Whether a file name has the form of a font folder's.
bool font_folder_name(std::string_view name);
// Removes the font folders left in base, as remove_left_font_folders does.
void remove_left_font_folders_in(const std::string& base);
}  // namespace detail

}  // namespace svg
