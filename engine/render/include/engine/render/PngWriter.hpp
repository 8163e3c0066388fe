#pragma once

#include "engine/render/Canvas.hpp"

#include <string>

namespace engine::render {

// Writes RGBA8 pixels (rows from the top) to a PNG file. The file is written beside its final name and
// renamed into place, so a failure never leaves half a picture under the name. Returns false and logs on
// failure (unwritable folder, empty image).
[[nodiscard]] bool writePng(const std::string& path, const ImageView& image);

} // namespace engine::render
