/*
 * Writes small PNG and JPEG files with known pixels, for tests that need real encoded pictures on
 * disk. The two functions share no state: each takes a path and a size, hands its rows to the
 * library and returns whether the file was written.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <png.h>
#include <string>
#include <vector>

namespace engine::test {

/// Writes a width × height PNG whose pixel (x, y) is (x, y, 7, 200), through libpng.
inline bool writeTestPng(const std::string& path, unsigned width, unsigned height) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            std::uint8_t* p = &pixels[(std::size_t(y) * width + x) * 4];
            // The cast keeps the low eight bits, so the pattern repeats after 256 pixels: x = 300
            // gives red 44.
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
            p[3] = 200;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    // A stride of 0 means tightly packed rows, which is how the vector is laid out.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

/// Writes a width × height JPEG of one grey level, through libjpeg.
inline bool writeTestJpeg(const std::string& path, unsigned width, unsigned height, std::uint8_t grey) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler has to be in place before jpeg_create_compress, which may already report
    // through it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so this call comes after it is set.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One row serves for the whole picture, since its rows are alike.
    std::vector<std::uint8_t> row(std::size_t(width) * 3, grey);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

} // namespace engine::test
