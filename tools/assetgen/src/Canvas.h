// A cairo image surface of one picture, and writing it out as PNG or JPEG.
#pragma once

#include <cairo.h>
#include <string>

namespace glimmerdeep::assetgen {

class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // Both return false (and say why on stderr) when the file cannot be written.
    [[nodiscard]] bool savePng(const std::string& path) const;
    [[nodiscard]] bool saveJpeg(const std::string& path, int quality) const;

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

} // namespace glimmerdeep::assetgen
