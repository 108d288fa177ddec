// Drawing through a cairo image surface: the opaque RGBA picture is copied
// into cairo's native premultiplied ARGB words, drawn on, and copied back.
#include "platform/paint.h"

#include <cairo.h>

#include <climits>
#include <cstring>

namespace paint {

// The four builders only append a PathOp; nothing reaches cairo until trace replays the list in
// the same order. Coordinates that a verb does not use are stored as 0.
void move_to(Path& path, double x, double y) { path.push_back({Verb::Move, {x, 0, 0}, {y, 0, 0}}); }
void line_to(Path& path, double x, double y) { path.push_back({Verb::Line, {x, 0, 0}, {y, 0, 0}}); }
void curve_to(Path& path, double x1, double y1, double x2, double y2, double x3, double y3) {
    path.push_back({Verb::Curve, {x1, x2, x3}, {y1, y2, y3}});
}
void close(Path& path) { path.push_back({Verb::Close, {0, 0, 0}, {0, 0, 0}}); }

namespace {

// Replays the operations as cr's current path, which the caller then fills or strokes. Starting
// from an empty path keeps leftovers of an earlier item out of this one.
void trace(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const PathOp& op : path) {
        switch (op.verb) {
        case Verb::Move:
            cairo_move_to(cr, op.x[0], op.y[0]);
            break;
        case Verb::Line:
            cairo_line_to(cr, op.x[0], op.y[0]);
            break;
        case Verb::Curve:
            cairo_curve_to(cr, op.x[0], op.y[0], op.x[1], op.y[1], op.x[2], op.y[2]);
            break;
        case Verb::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

void set_color(cairo_t* cr, Color c) {
    // Cairo wants 0 to 1, so 255 becomes 1.0 and 51 becomes 0.2. The colour goes in straight, not
    // multiplied by alpha.
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.alpha);
}

// Premultiplied RGBA bytes as cairo's ARGB words.
std::vector<std::uint32_t> argb_of(const Picture& p) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(p.width) * p.height);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* s = &p.rgba[i * 4];
        // Shifts build the word by value, so the result is right for either byte order: bytes 16,
        // 32, 48, 255 become 0xff102030.
        out[i] = (std::uint32_t{s[3]} << 24) | (std::uint32_t{s[0]} << 16) |
                 (std::uint32_t{s[1]} << 8) | s[2];
    }
    return out;
}

void draw_image(cairo_t* cr, const Item& item) {
    const Picture& p = *item.picture;
    // A picture with fewer bytes than its size calls for is skipped without an error. The width
    // limit keeps w * 4 below within an int.
    if (p.width == 0 || p.height == 0 || p.width > INT_MAX / 4 || p.height > INT_MAX ||
        p.rgba.size() < static_cast<std::size_t>(p.width) * p.height * 4)
        return;
    // The surface made below borrows this memory rather than copying it, so words has to outlive
    // src.
    std::vector<std::uint32_t> words = argb_of(p);
    int w = static_cast<int>(p.width);
    cairo_surface_t* src = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(words.data()), CAIRO_FORMAT_ARGB32, w,
        static_cast<int>(p.height), w * 4);
    cairo_save(cr);
    cairo_set_source_surface(cr, src, item.x, item.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr, item.opacity);
    // Restoring drops the context's hold on src as its source, so that no later item can reach
    // words after this function has returned.
    cairo_restore(cr);
    cairo_surface_destroy(src);
}

}  // namespace

void draw(std::span<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
          std::span<const Item> items) {
    if (width == 0 || height == 0 || width > INT_MAX / 4 || height > INT_MAX) return;
    std::size_t count = static_cast<std::size_t>(width) * height;
    if (rgba.size() < count * 4 || items.empty()) return;
    std::vector<std::uint32_t> words(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = &rgba[i * 4];
        // The alpha byte passed in is ignored and taken as 255. At full alpha premultiplied and
        // straight colour are equal, so no multiplication is needed.
        words[i] = 0xff000000u | (std::uint32_t{s[0]} << 16) | (std::uint32_t{s[1]} << 8) | s[2];
    }
    int w = static_cast<int>(width);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(words.data()), CAIRO_FORMAT_ARGB32, w,
        static_cast<int>(height), w * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    for (const Item& item : items) {
        switch (item.kind) {
        case Kind::Fill:
            trace(cr, item.path);
            set_color(cr, item.color);
            cairo_fill(cr);
            break;
        case Kind::Stroke:
            trace(cr, item.path);
            set_color(cr, item.color);
            // These settings stay on the context from item to item, so each stroke sets all of
            // them.
            cairo_set_line_width(cr, item.width);
            cairo_set_line_cap(cr,
                               item.cap == Cap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(
                cr, item.join == Join::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
            cairo_set_miter_limit(cr, item.miter_limit);
            cairo_stroke(cr);
            break;
        case Kind::Image:
            if (item.picture != nullptr) draw_image(cr, item);
            break;
        }
    }
    cairo_destroy(cr);
    // The words may be read only after cairo has finished any pending drawing into them.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    // The destination was opaque and every operation blends over it, so it
    // stays opaque: the words hold straight colour.
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* d = &rgba[i * 4];
        // The casts keep the low 8 bits: 0xff102030 gives 16, 32, 48.
        d[0] = static_cast<std::uint8_t>(words[i] >> 16);
        d[1] = static_cast<std::uint8_t>(words[i] >> 8);
        d[2] = static_cast<std::uint8_t>(words[i]);
        d[3] = 255;
    }
}

}  // namespace paint
