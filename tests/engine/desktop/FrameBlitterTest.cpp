/*
 * Checks the copying of a frame's RGBA pixels into SDL surfaces, scaled to a target box and
 * clipped to the surface. Surfaces are first filled with a known byte, so that what a copy left
 * alone can be told from what it wrote. The main test works out each expected pixel by itself for
 * a copy of the whole frame, then holds a second surface, filled by many small boxes, against the
 * first. The other test covers calls that must write nothing.
 */
#include "engine/desktop/FrameBlitter.hpp"

#include <SDL.h>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

using engine::desktop::FrameBlitter;
using engine::desktop::PixelBox;
using engine::render::ImageView;

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

constexpr int kFrameWidth = 72;
constexpr int kFrameHeight = 128;
constexpr std::uint32_t kUntouched = 0x5A;

SurfacePtr makeSurface(Uint32 format, int width, int height) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format), SDL_FreeSurface);
    if (surface) {
        // A byte no conversion of the frame writes everywhere, to see what was left alone.
        std::memset(surface->pixels, static_cast<int>(kUntouched),
                    static_cast<std::size_t>(surface->pitch) * height);
    }
    return surface;
}

// Copies just the pixel's own bytes into a zeroed value, so 16-bit and 32-bit formats share one
// path. On a little-endian machine the result compares directly with what SDL_MapRGBA gives.
std::uint32_t pixelAt(const SDL_Surface& surface, int x, int y) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel,
                static_cast<const std::uint8_t*>(surface.pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface.pitch +
                    static_cast<std::ptrdiff_t>(x) * surface.format->BytesPerPixel,
                surface.format->BytesPerPixel);
    return pixel;
}

struct Target {
    const char* what;
    int surfaceWidth, surfaceHeight;
    PixelBox target;
};

// The target is where the whole frame goes, in surface pixels, and may reach past the surface. In
// the narrow case a height of 40 asks for a width of 22.5, taken as 23; the last case leaves 40 x
// 80 pixels visible.
const Target kTargets[] = {
    {"unscaled", 72, 128, {0, 0, 72, 128}},
    {"half, bars around", 60, 80, {12, 8, 36, 64}},
    {"narrow, bars beside", 80, 40, {29, 0, 23, 40}},
    {"odd shrink", 51, 91, {1, 1, 50, 89}},
    {"enlarged", 108, 192, {0, 0, 108, 192}},
    {"hanging over the surface", 50, 100, {10, 20, 72, 128}},
};

// Different byte orders, with and without alpha, and one 16-bit format. Whole pixel values are
// compared, so the spare byte of a format without alpha has to match too.
const Uint32 kFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888,
                           SDL_PIXELFORMAT_BGRX8888, SDL_PIXELFORMAT_RGB565};

} // namespace

// Copied whole, each surface pixel of the target holds the frame pixel under its centre in the surface's
// format, opaque, and nothing outside the target is written; copied box by box, the surface ends the same.
TEST(FrameBlitter, PartsLandWhereTheWholeFrameDoesInEveryFormat) {
    // A fixed seed gives the same pixels and the same boxes on each run, so a failure can be
    // repeated.
    std::mt19937 random(3);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4);
    for (std::uint8_t& byte : pixels) {
        byte = static_cast<std::uint8_t>(random());
    }
    const ImageView frame{pixels.data(), kFrameWidth, kFrameHeight};
    for (const Uint32 format : kFormats) {
        for (const Target& t : kTargets) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + ", " + t.what);
            SurfacePtr whole = makeSurface(format, t.surfaceWidth, t.surfaceHeight);
            SurfacePtr parts = makeSurface(format, t.surfaceWidth, t.surfaceHeight);
            ASSERT_TRUE(whole && parts) << SDL_GetError();
            FrameBlitter blitter;
            const PixelBox written = blitter.copy(frame, {0, 0, kFrameWidth, kFrameHeight}, *whole, t.target);
            const int x0 = std::max(0, t.target.x);
            const int y0 = std::max(0, t.target.y);
            // The returned box is the target cut to the surface: {10, 20, 72, 128} on a 50 x 100
            // surface gives {10, 20, 40, 80}.
            EXPECT_EQ(written, (PixelBox{x0, y0, std::min(t.surfaceWidth, t.target.x + t.target.width) - x0,
                                         std::min(t.surfaceHeight, t.target.y + t.target.height) - y0}));
            // Reads the filler back in this format: 0x5A5A5A5A in 32 bits, 0x5A5A in 16.
            SurfacePtr blank = makeSurface(format, 1, 1);
            const std::uint32_t untouched = pixelAt(*blank, 0, 0);
            for (int y = 0; y < t.surfaceHeight; ++y) {
                for (int x = 0; x < t.surfaceWidth; ++x) {
                    const int u = x - t.target.x;
                    const int v = y - t.target.y;
                    std::uint32_t expected = untouched;
                    if (u >= 0 && v >= 0 && u < t.target.width && v < t.target.height) {
                        // Half a pixel is added to sample at the centre: with a target 36 wide, u
                        // = 0 gives 0.5 * 72 / 36 = 1, so frame column 1 is shown and column 0 is
                        // not.
                        const int fx = static_cast<int>(std::floor((u + 0.5) * kFrameWidth / t.target.width));
                        const int fy =
                            static_cast<int>(std::floor((v + 0.5) * kFrameHeight / t.target.height));
                        const std::uint8_t* p =
                            pixels.data() + (static_cast<std::size_t>(fy) * kFrameWidth + fx) * 4;
                        expected = SDL_MapRGBA(whole->format, p[0], p[1], p[2], 255);
                    }
                    ASSERT_EQ(pixelAt(*whole, x, y), expected) << "surface pixel " << x << ", " << y;
                }
            }

            // Boxes that tile the frame, of every size from one pixel up.
            for (int y = 0; y < kFrameHeight;) {
                // Sides run from 1 to 9 pixels and are cut at the frame's edge, so the boxes
                // neither overlap nor leave gaps. When the frame shrinks, some small boxes hold no
                // sampled pixel and add nothing.
                const int h = std::min(kFrameHeight - y, 1 + static_cast<int>(random() % 9));
                for (int x = 0; x < kFrameWidth;) {
                    const int w = std::min(kFrameWidth - x, 1 + static_cast<int>(random() % 9));
                    blitter.copy(frame, {x, y, w, h}, *parts, t.target);
                    x += w;
                }
                y += h;
            }
            // Row padding is compared as well; it holds the filler on both surfaces unless a copy
            // wrote past a row.
            ASSERT_EQ(
                std::memcmp(whole->pixels, parts->pixels, static_cast<std::size_t>(whole->pitch) * whole->h),
                0);
        }
    }
}

TEST(FrameBlitter, NothingToCopyWritesNothing) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4, 200);
    const ImageView frame{pixels.data(), kFrameWidth, kFrameHeight};
    SurfacePtr surface = makeSurface(SDL_PIXELFORMAT_RGB888, 40, 40);
    ASSERT_TRUE(surface) << SDL_GetError();
    FrameBlitter blitter;
    struct Case {
        const char* what;
        ImageView frame;
        PixelBox box;
        PixelBox target;
    };
    // The second case shrinks the frame to half, where surface pixel 0 samples frame pixel 1, so
    // the box holding just frame pixel 0 has nothing to show. The third target starts at x = 40,
    // one past the last column.
    const Case cases[] = {
        {"an empty box", frame, {10, 10, 0, 5}, {0, 0, 40, 40}},
        {"a box no surface pixel shows", frame, {0, 0, 1, 1}, {0, 0, 36, 64}},
        {"a target beside the surface", frame, {0, 0, kFrameWidth, kFrameHeight}, {40, 0, 36, 64}},
        {"an empty target", frame, {0, 0, kFrameWidth, kFrameHeight}, {0, 0, 0, 0}},
        {"no frame", ImageView{}, {0, 0, kFrameWidth, kFrameHeight}, {0, 0, 40, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(blitter.copy(c.frame, c.box, *surface, c.target), PixelBox{});
    }
    // The cases share one surface, so a single look after the last of them finds a stray write by
    // any.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            ASSERT_EQ(pixelAt(*surface, x, y), 0x5A5A5A5Au);
        }
    }
}
