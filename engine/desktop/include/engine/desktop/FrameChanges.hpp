#pragma once

#include "engine/render/Canvas.hpp"

#include <cstdint>
#include <vector>

namespace engine::desktop {

// Pixels [x, x + width) x [y, y + height) of a frame, rows from the top.
struct PixelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelBox&) const = default;
};

// Which parts of a frame differ from the frame shown before it, so that a window sends only those: between
// moves the board stands still and only small idle animations change, while a frame sent whole costs more
// than drawing it. It keeps a copy of what was shown.
//
// Changed rows close together form one box spanning the columns that changed in any of them; so a moving
// piece is one box, not one per row, and the boxes never overlap.
class FrameChanges {
public:
    // The boxes of `frame` that differ from the last frame given, which then counts as shown; the whole
    // frame when there is none to compare with (the first, one of another size, or after forget()). Empty
    // when the frame is the same. The result lives until the next call.
    const std::vector<PixelBox>& update(const render::ImageView& frame);
    // What was shown is lost (a new window surface): the next frame counts as changed everywhere.
    void forget();

private:
    std::vector<std::uint8_t> m_shown;
    int m_width = 0;
    int m_height = 0;
    std::vector<PixelBox> m_boxes;
};

} // namespace engine::desktop
