/*
 * Reads just as much of a picture file as a test needs. A signature check through fileHead comes
 * first, and only a file that passes it is handed to cairo or libjpeg. An unusable file shows up
 * as an empty Picture or an empty optional, so callers test for that before they use the result.
 */
#include "PictureFile.h"

#include <cstdio>
#include <fstream>
#include <jpeglib.h>

namespace glimmerdeep::assets::test {

std::string resourcePath(const std::string& relative) {
    return std::string(GLIMMERDEEP_RESOURCE_DIR) + "/" + relative;
}

Picture::Picture(const std::string& path) {
    if (fileHead(path, 8) != "\x89PNG\r\n\x1a\n") {
        return;
    }
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    // Set only after success, so ok() tells a loaded picture from a failed one; from here on the
    // destructor releases the surface.
    m_surface = surface;
    m_width = cairo_image_surface_get_width(surface);
    m_height = cairo_image_surface_get_height(surface);
}

Picture::~Picture() {
    if (m_surface != nullptr) {
        cairo_surface_destroy(m_surface);
    }
}

uint32_t Picture::pixel(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    // The stride counts bytes and may exceed width times 4, so the row offset is added before the
    // cast.
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x];
}

std::optional<JpegSize> readJpegSize(const std::string& path) {
    if (fileHead(path, 3) != "\xff\xd8\xff") {
        return std::nullopt;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return std::nullopt;
    }
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    std::optional<JpegSize> size;
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
        size = JpegSize{static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    }
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    return size;
}

std::string fileHead(const std::string& path, size_t bytes) {
    std::ifstream in(path, std::ios::binary);
    std::string head(bytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(bytes));
    // A short or missing file leaves fewer bytes, even none, so a signature comparison fails.
    head.resize(static_cast<size_t>(in.gcount()));
    return head;
}

} // namespace glimmerdeep::assets::test
