/*
 * Owns a cairo surface with its drawing context for one picture and writes the pixels out. Callers
 * draw through cr(), then save; PNG goes through cairo's own writer, while JPEG is fed to libjpeg
 * one row at a time after repacking to RGB.
 */
#include "Canvas.h"

#include "base/Log.h"

#include <cstdint>
#include <jpeglib.h>
#include <vector>

namespace glimmerdeep::assetgen {

// The header declares m_surface before m_cr, and members are initialised in that order; the
// context needs the surface to exist already.
Canvas::Canvas(int width, int height)
    : m_width(width), m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_GOOD);
}

Canvas::~Canvas() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

bool Canvas::savePng(const std::string& path) const {
    cairo_surface_flush(m_surface);
    cairo_status_t status = cairo_surface_write_to_png(m_surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        base::logError("assetgen: cannot write %s: %s", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

bool Canvas::saveJpeg(const std::string& path, int quality) const {
    // Completes any pending drawing before the pixel memory is read directly below.
    cairo_surface_flush(m_surface);
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = static_cast<JDIMENSION>(m_width);
    info.image_height = static_cast<JDIMENSION>(m_height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes afterwards
    // because the defaults would reset it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);

    // The backgrounds are opaque, so the premultiplied pixels are the colours themselves.
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    std::vector<JSAMPLE> row(static_cast<size_t>(m_width) * 3);
    while (info.next_scanline < info.image_height) {
        // Rows are found by cairo's stride, which may be wider than the pixels need.
        const auto* pixels = reinterpret_cast<const uint32_t*>(data + info.next_scanline * stride);
        for (int x = 0; x < m_width; ++x) {
            // ARGB32 is a native-endian word, so the shifts work on any host: 0xff102030 gives 16,
            // 32, 48.
            uint32_t p = pixels[x];
            row[x * 3 + 0] = static_cast<JSAMPLE>((p >> 16) & 0xff);
            row[x * 3 + 1] = static_cast<JSAMPLE>((p >> 8) & 0xff);
            row[x * 3 + 2] = static_cast<JSAMPLE>(p & 0xff);
        }
        JSAMPROW rows[1] = {row.data()};
        // This call advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    bool ok = std::ferror(out) == 0;
    ok = (std::fclose(out) == 0) && ok;
    if (!ok) {
        base::logError("assetgen: cannot write %s", path.c_str());
    }
    return ok;
}

} // namespace glimmerdeep::assetgen
