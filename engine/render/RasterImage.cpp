/*
 * Holds RGBA pixels in one byte array, fills and outlines rectangles in it, and moves it to and
 * from PNG files through libpng's simplified API. A pixel starts at (y * width + x) * 4. Get, Set
 * and FillRect check or clip coordinates against width and height, while Write also checks the
 * array's length, since the fields are public.
 */
#include "engine/render/RasterImage.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/Log.h"

std::optional<RasterImage> RasterImage::Make(int width, int height, Color32 fill) {
    // A 32-bit channel count bounds what libpng and the buffer can hold.
    constexpr long long kMaxPixels = 1LL << 28;
    // Widened before multiplying: 65536 x 65536 would overflow a 32-bit int. The limit of 2^28
    // pixels comes to 1 GiB at four bytes each.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return std::nullopt;
    RasterImage img;
    img.width = width;
    img.height = height;
    img.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = fill.r;
        img.pixels[i + 1] = fill.g;
        img.pixels[i + 2] = fill.b;
        img.pixels[i + 3] = fill.a;
    }
    return img;
}

Color32 RasterImage::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

void RasterImage::Set(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    pixels[i] = c.r;
    pixels[i + 1] = c.g;
    pixels[i + 2] = c.b;
    pixels[i + 3] = c.a;
}

void RasterImage::FillRect(int x0, int y0, int x1, int y1, Color32 c) {
    // A rectangle wholly outside ends up with x0 >= x1 or y0 >= y1, so nothing is drawn.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width);
    y1 = std::min(y1, height);
    if (c.a == 0) return;
    for (int y = y0; y < y1; ++y) {
        uint8_t* row = pixels.data() + (static_cast<size_t>(y) * static_cast<size_t>(width)) * 4;
        for (int x = x0; x < x1; ++x) {
            uint8_t* p = row + static_cast<size_t>(x) * 4;
            if (c.a == 255) {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = 255;
                continue;
            }
            // Integer blend, rounded down: red 200 at alpha 128 over 100 gives (25600 + 12700) /
            // 255 = 150.
            int a = c.a;
            p[0] = static_cast<uint8_t>((c.r * a + p[0] * (255 - a)) / 255);
            p[1] = static_cast<uint8_t>((c.g * a + p[1] * (255 - a)) / 255);
            p[2] = static_cast<uint8_t>((c.b * a + p[2] * (255 - a)) / 255);
            // Coverage adds up: 128 over 128 gives 128 + 63 = 191.
            p[3] = static_cast<uint8_t>(std::min(255, a + p[3] * (255 - a) / 255));
        }
    }
}

void RasterImage::StrokeRect(int x0, int y0, int x1, int y1, int thickness, Color32 c) {
    if (x1 <= x0 || y1 <= y0 || thickness <= 0) return;
    FillRect(x0, y0, x1, std::min(y1, y0 + thickness), c);
    FillRect(x0, std::max(y0, y1 - thickness), x1, y1, c);
    // The sides leave out the rows of the top and bottom bands, so a translucent colour is not
    // blended twice at the corners: for 10 rows and thickness 2 they cover rows 2 to 7.
    FillRect(x0, y0 + thickness, std::min(x1, x0 + thickness), y1 - thickness, c);
    FillRect(std::max(x0, x1 - thickness), y0 + thickness, x1, y1 - thickness, c);
}

bool PngFile::Write(const std::string& path, const RasterImage& image) {
    // libpng gets only a pointer and would read width * height * 4 bytes whatever the vector
    // holds.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
        Log::Error("[PNG] " + path + ": the image is empty or malformed");
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // A stride of 0 means tightly packed rows, top row first.
    int ok = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr);
    if (!ok) {
        Log::Error("[PNG] could not write " + path + ": " + png.message);
        png_image_free(&png);
        return false;
    }
    return true;
}

std::optional<RasterImage> PngFile::Read(const std::string& path) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        Log::Error("[PNG] could not read " + path + ": " + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    // Set after the header is read, which fills in the file's own format; greys and palettes then
    // decode to the four channels Make allots.
    png.format = PNG_FORMAT_RGBA;
    auto img = RasterImage::Make(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!img) {
        Log::Error("[PNG] " + path + ": image too large");
        // An opened read holds libpng state that a finished one would have released.
        png_image_free(&png);
        return std::nullopt;
    }
    if (!png_image_finish_read(&png, nullptr, img->pixels.data(), 0, nullptr)) {
        Log::Error("[PNG] could not decode " + path + ": " + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    return img;
}
