#pragma once

#include "engine/desktop/FrameChanges.hpp"
#include "engine/render/Canvas.hpp"

#include <cstdint>
#include <vector>

struct SDL_Surface;

namespace engine::desktop {

// Puts parts of a frame into a window's surface. The whole frame shows stretched over the rectangle `target`
// of the surface, each surface pixel taking the frame pixel under its centre (nearest, as a stretched texture
// is sampled), so a part copied alone lands exactly where it lands when the whole frame is copied. Colours go
// into the surface's own pixel format; the frame's alpha is not shown (the frame is opaque).
class FrameBlitter {
public:
    // Copies the frame pixels inside `box` to the surface pixels that show them, clipped to the surface, and
    // returns those surface pixels (empty when none). The caller locks the surface when it must be locked.
    PixelBox copy(const render::ImageView& frame, const PixelBox& box, SDL_Surface& surface,
                  const PixelBox& target);

private:
    std::vector<int> m_columns;      // the frame column each surface column shows
    std::vector<std::uint8_t> m_row; // one row as RGBA, for surfaces of another layout
};

} // namespace engine::desktop
