/*
 * Copies one box of an RGBA frame into an SDL surface, stretched over a target rectangle by taking
 * the nearest frame pixel. The box is first turned into surface coordinates with firstShowing()
 * and clipped, then filled row by row with the pixels frameOf() names. The two functions must stay
 * exact counterparts, or a changed frame pixel could be left out of the area redrawn for it. The
 * result is the surface area written, empty when there was none.
 */
#include "engine/desktop/FrameBlitter.hpp"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace engine::desktop {

namespace {

// The frame pixel that target pixel `d` shows, of `from` frame pixels stretched over `to`: the one under its
// centre, floor((d + 0.5) * from / to).
int frameOf(int d, int from, int to) {
    return static_cast<int>((2 * static_cast<std::int64_t>(d) + 1) * from /
                            (2 * static_cast<std::int64_t>(to)));
}

// The first target pixel that shows frame pixel `s` or one after it (`to` when none does): the smallest d
// with (2d + 1) * from >= 2 * s * to.
int firstShowing(int s, int from, int to) {
    // Doubling both sides keeps the half pixel in whole numbers. With 2 frame pixels over 4 target
    // pixels, s = 1 gives over = 6 and step = 4, so 9 / 4 = 2, and frameOf(2, 2, 4) is indeed 1.
    const std::int64_t over = 2 * static_cast<std::int64_t>(s) * to - from;
    if (over <= 0) {
        return 0;
    }
    const std::int64_t step = 2 * static_cast<std::int64_t>(from);
    return static_cast<int>(std::min<std::int64_t>(to, (over + step - 1) / step));
}

} // namespace

PixelBox FrameBlitter::copy(const render::ImageView& frame, const PixelBox& box, SDL_Surface& surface,
                            const PixelBox& target) {
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 || target.width <= 0 ||
        target.height <= 0) {
        return {};
    }
    // A box's far edge is computed like the near edge of its neighbour, so adjoining boxes neither
    // overlap nor leave a gap.
    const int x0 = std::max(0, target.x + firstShowing(box.x, frame.width, target.width));
    const int x1 = std::min(surface.w, target.x + firstShowing(box.x + box.width, frame.width, target.width));
    const int y0 = std::max(0, target.y + firstShowing(box.y, frame.height, target.height));
    const int y1 =
        std::min(surface.h, target.y + firstShowing(box.y + box.height, frame.height, target.height));
    // Besides a box outside the surface, this catches one that a shrunken target shows no pixel
    // of.
    if (x0 >= x1 || y0 >= y1) {
        return {};
    }
    const int count = x1 - x0;
    const SDL_PixelFormat& format = *surface.format;
    // With 8 bits per colour in 4 bytes, a pixel can be put together by shifts alone; other
    // formats go through SDL's converter below.
    const bool packed =
        format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 && format.Bloss == 0;
    const bool unscaled = target.width == frame.width;
    // The column mapping is the same for the whole box, so its divisions are done once here and
    // not again for each row.
    if (!unscaled) {
        m_columns.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            m_columns[static_cast<std::size_t>(i)] = frameOf(x0 + i - target.x, frame.width, target.width);
        }
    }
    if (!packed) {
        m_row.resize(static_cast<std::size_t>(count) * 4);
    }
    const std::size_t frameStride = static_cast<std::size_t>(frame.width) * 4;
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* source =
            frame.pixels +
            frameStride * static_cast<std::size_t>(frameOf(y - target.y, frame.height, target.height));
        auto* out = static_cast<std::uint8_t*>(surface.pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface.pitch +
                    static_cast<std::ptrdiff_t>(x0) * format.BytesPerPixel;
        // The frame column of surface column x0 + i.
        const auto column = [&](int i) {
            return unscaled ? x0 + i - target.x : m_columns[static_cast<std::size_t>(i)];
        };
        if (packed) {
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* p = source + 4 * column(i);
                const std::uint32_t pixel = static_cast<std::uint32_t>(p[0]) << format.Rshift |
                                            static_cast<std::uint32_t>(p[1]) << format.Gshift |
                                            static_cast<std::uint32_t>(p[2]) << format.Bshift | format.Amask;
                // The alpha mask in the pixel makes it opaque whatever alpha the frame holds, as
                // the 255 does on the slower path.
                std::memcpy(out + 4 * i, &pixel, 4);
            }
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const std::uint8_t* p = source + 4 * column(i);
            std::uint8_t* q = m_row.data() + 4 * i;
            q[0] = p[0];
            q[1] = p[1];
            q[2] = p[2];
            q[3] = 255;
        }
        SDL_ConvertPixels(count, 1, SDL_PIXELFORMAT_RGBA32, m_row.data(), count * 4, format.format, out,
                          surface.pitch);
    }
    return {x0, y0, count, y1 - y0};
}

} // namespace engine::desktop
