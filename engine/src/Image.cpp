/*
 * Holds a picture as rows of four-byte RGBA pixels, filled with one colour or decoded from PNG or
 * JPEG data. loadFromFile() reads the bytes and passes them to loadFromMemory(), which picks a
 * decoder by the leading bytes. Both start by emptying the image, and a failed load leaves it
 * empty. The decoders check the size stated in the header before allocating pixels, and set the
 * members only once decoding has succeeded.
 */
#include "engine/Image.hpp"

#include "engine/Logger.hpp"
#include "engine/RegularFile.hpp"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>

namespace engine {

Image::Image(unsigned width, unsigned height, std::uint32_t rgba)
    // The pixels start as the colour's first byte: a colour of four equal bytes (the white of a missing
    // picture's placeholder) is then made in the one pass that sizes the pixels.
    : m_width(width), m_height(height),
      m_pixels(std::size_t(width) * height * 4, static_cast<std::uint8_t>(rgba >> 24)) {
    // The highest byte comes first in memory: 0x11223344 is stored as 11 22 33 44, whatever the
    // machine's byte order.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(rgba >> 24),
                                   static_cast<std::uint8_t>(rgba >> 16),
                                   static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
    const std::size_t size = m_pixels.size();
    if (size == 0 || (bytes[1] == bytes[0] && bytes[2] == bytes[0] && bytes[3] == bytes[0]))
        return;
    // One pixel, then the filled part copied over the rest, doubling each time: a few copies rather than
    // byte by byte.
    std::memcpy(m_pixels.data(), bytes, 4);
    // For 5 pixels, 20 bytes, the filled part grows from 4 to 8 to 16, and the last copy is cut to
    // 4 bytes. A copy is never longer than the filled part, so source and destination do not
    // overlap, as memcpy requires.
    for (std::size_t filled = 4; filled < size; filled *= 2)
        std::memcpy(m_pixels.data() + filled, m_pixels.data(), std::min(filled, size - filled));
}

bool Image::loadFromFile(const std::string& fullPath) {
    *this = Image();
    std::string data;
    const FileReadStatus status = readRegularFile(fullPath, data, kMaxFileBytes);
    if (status != FileReadStatus::Ok) {
        logError("Image: cannot read '%s': %s", fullPath.c_str(),
                 describeFileReadStatus(status, kMaxFileBytes).c_str());
        return false;
    }
    if (!loadFromMemory(reinterpret_cast<const std::uint8_t*>(data.data()), data.size())) {
        logError("Image: cannot decode '%s'", fullPath.c_str());
        return false;
    }
    return true;
}

namespace {

// Checked against the header's claim, before the pixels are allocated.
bool withinPixelBound(unsigned long width, unsigned long height, const char* format) {
    // Dividing the limit avoids a product that could overflow, and the test for zero protects the
    // division. With a limit of 100 and width 30 the quotient is 3, so height 3 passes and height
    // 4 is refused.
    if (width != 0 && height > Image::kMaxPixels / width) {
        logError("Image: %s of %lu x %lu pixels is larger than the %zu pixels a picture may have", format,
                 width, height, Image::kMaxPixels);
        return false;
    }
    return true;
}

} // namespace

bool Image::loadFromMemory(const std::uint8_t* data, std::size_t size) {
    *this = Image();
    static const std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    bool ok = false;
    // The size is tested first, so short data is never read past its end.
    if (data != nullptr && size >= 8 && std::equal(pngSignature, pngSignature + 8, data))
        ok = decodePng(data, size);
    else if (data != nullptr && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        ok = decodeJpeg(data, size);
    else
        logError("Image: neither PNG nor JPEG data (%zu bytes)", size);
    if (!ok)
        *this = Image();
    return ok;
}

bool Image::decodePng(const std::uint8_t* data, std::size_t size) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, data, size) == 0) {
        logError("Image: PNG header: %s", image.message);
        return false;
    }
    if (!withinPixelBound(image.width, image.height, "PNG")) {
        png_image_free(&image);
        return false;
    }
    // Asks libpng to convert whatever the file holds to RGBA. This must come before
    // PNG_IMAGE_SIZE, which computes the buffer size from the format.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
        logError("Image: PNG data: %s", image.message);
        png_image_free(&image);
        return false;
    }
    m_width = image.width;
    m_height = image.height;
    m_pixels = std::move(pixels);
    return true;
}

namespace {

// The libjpeg manager must stay the first member: jpegErrorExit() casts the pointer libjpeg holds
// back to this whole struct.
struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. libjpeg does not expect this
// function to return, so it saves the message and jumps back to decodeJpegInto().
void jpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Kept free of objects with destructors: libjpeg reports errors by longjmp out of here.
bool decodeJpegInto(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& rgb,
                    unsigned& width, unsigned& height, char* error) {
    // Zeroed so that jpeg_destroy_decompress() also works if an error strikes before the
    // decompressor is fully created.
    jpeg_decompress_struct info{};
    JpegErrorManager manager{};
    info.err = jpeg_std_error(&manager.base);
    manager.base.error_exit = jpegErrorExit;
    // Returns 0 when first called and 1 after a jump from jpegErrorExit(). It has to be set before
    // the first libjpeg call that can fail.
    if (setjmp(manager.jump) != 0) {
        std::snprintf(error, JMSG_LENGTH_MAX, "%s", manager.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    if (!withinPixelBound(info.image_width, info.image_height, "JPEG")) {
        std::snprintf(error, JMSG_LENGTH_MAX, "too many pixels");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set between reading the header, which fills in default output settings, and starting
    // decompression, which uses them.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    rgb.resize(std::size_t(width) * height * 3);
    // Each call decodes one row and advances output_scanline, which also selects where the next
    // row goes.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &rgb[std::size_t(info.output_scanline) * width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

// Widens the decoder's three-byte pixels to four, with alpha fully opaque since JPEG has none.
// Pixel 2 moves from bytes 6 to 8 into bytes 8 to 10, with 255 in byte 11.
bool Image::decodeJpeg(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> rgb;
    unsigned width = 0, height = 0;
    char error[JMSG_LENGTH_MAX] = {};
    if (!decodeJpegInto(data, size, rgb, width, height, error)) {
        logError("Image: JPEG: %s", error);
        return false;
    }
    m_width = width;
    m_height = height;
    m_pixels.resize(std::size_t(width) * height * 4);
    for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
        m_pixels[j] = rgb[i];
        m_pixels[j + 1] = rgb[i + 1];
        m_pixels[j + 2] = rgb[i + 2];
        m_pixels[j + 3] = 255;
    }
    return true;
}

} // namespace engine
