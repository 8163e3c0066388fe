// Reading generated pictures back for the tests: PNG pixels through cairo, JPEG headers through libjpeg.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <optional>
#include <string>

namespace glimmerdeep::assets::test {

std::string resourcePath(const std::string& relative);

class Picture {
public:
    // An empty picture when the file is missing or not a PNG.
    explicit Picture(const std::string& path);
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return m_surface != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Premultiplied 0xAARRGGBB, (0, 0) at the top left.
    uint32_t pixel(int x, int y) const;
    int alpha(int x, int y) const { return static_cast<int>(pixel(x, y) >> 24); }

private:
    cairo_surface_t* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
};

struct JpegSize {
    int width;
    int height;
};
std::optional<JpegSize> readJpegSize(const std::string& path);

// The first bytes of a file, for signature checks.
std::string fileHead(const std::string& path, size_t bytes);

} // namespace glimmerdeep::assets::test
