// The records of an answer's figures on their way to the screen: the
// rasterised pixels of one figure and the figure as the window shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace compute {

// A figure rasterised for the screen: straight-alpha RGBA, rows from the top.
struct FigurePixels {
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes
    float svg_width = 0.0f;            // the SVG document's own size
    float svg_height = 0.0f;
    std::uint32_t width = 0;  // pixel size
    std::uint32_t height = 0;
};

// One figure of an answer, ready for the screen.
struct FigureImage {
    std::string slug;
    std::string title;
    std::string caption;
    std::string svg;
    std::shared_ptr<const FigurePixels> pixels;  // none when it could not be rasterised
};

}  // namespace compute
