#pragma once
// An 8-bit RGBA image in memory, rows top to bottom, and its PNG file form.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

struct RasterImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    // Nothing for a size that is not positive or too large to hold.
    static std::optional<RasterImage> Make(int width, int height, Color32 fill = {0, 0, 0, 0});

    Color32 Get(int x, int y) const;
    void Set(int x, int y, Color32 c);
    // Alpha-blends c over the pixels of [x0, x1) x [y0, y1), clipped to the image.
    void FillRect(int x0, int y0, int x1, int y1, Color32 c);
    void StrokeRect(int x0, int y0, int x1, int y1, int thickness, Color32 c);
};

class PngFile {
public:
    // False (and a logged error) when the file cannot be written.
    static bool Write(const std::string& path, const RasterImage& image);
    // The image of a PNG file; nothing (and a logged error) when it cannot be read.
    static std::optional<RasterImage> Read(const std::string& path);
};
