/*
 * Writes an RGBA image as a PNG under a temporary name and renames it once complete, so a failed
 * write does not leave a partial picture at the requested path.
 */
#include "engine/render/PngWriter.hpp"

#include "engine/Logger.hpp"

#include <cstdio>
#include <png.h>

namespace engine::render {

bool writePng(const std::string& path, const ImageView& image) {
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        logError("writePng: nothing to write to %s (empty image)", path.c_str());
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;

    // Kept in the same directory as the target, so the rename stays within one file system.
    const std::string temporary = path + ".part";
    // The stride counts 8-bit components, four to a pixel.
    if (png_image_write_to_file(&png, temporary.c_str(), 0, image.pixels, image.width * 4, nullptr) == 0) {
        logError("writePng: cannot write %s: %s", temporary.c_str(), png.message);
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        logError("writePng: cannot rename %s to %s", temporary.c_str(), path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace engine::render
