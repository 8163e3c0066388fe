/*
 * Times the software canvas on its own, without scene or director, against the cost of plainly
 * copying a frame of the same size. The source pictures are generated in memory before the timed
 * loop and lent to the canvas as views. Each iteration clears colour and stencil first, so every
 * frame repeats the same work: a clipped background, the pieces, the background again through the
 * opposite clip, then the text-sized quads.
 */
#include "engine/render/Canvas.hpp"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <vector>

using namespace engine::render;

namespace {

struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> rgba;
    // The view points into rgba and owns nothing, so it is good only while this Picture lives and
    // its vector is neither resized nor replaced.
    ImageView view() const { return {rgba.data(), width, height}; }
};

// A round piece: opaque disc, soft edge, transparent corners.
Picture piece(int size) {
    Picture p{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size / 2.f, y + 0.5f - size / 2.f);
            // Alpha falls from 1 to 0 over the last pixel of the radius. For size 86, a pixel
            // centre 42.5 from the middle gets 43 - 42.5 = 0.5, stored as 127.
            const float a = std::clamp(size / 2.f - d, 0.f, 1.f);
            std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            px[0] = static_cast<std::uint8_t>(x * 3);
            px[1] = static_cast<std::uint8_t>(y * 3);
            px[2] = 200;
            px[3] = static_cast<std::uint8_t>(a * 255.f);
        }
    }
    // The colours above are written without regard to alpha, so they are multiplied by it here,
    // before the picture is drawn.
    p.rgba = premultiplied(p.view());
    return p;
}

Picture opaque(int w, int h) {
    Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        p.rgba[i] = static_cast<std::uint8_t>(i);
        p.rgba[i + 1] = 90;
        p.rgba[i + 2] = 40;
        // Full alpha leaves colours unchanged when multiplied, so this picture needs no
        // premultiplying step.
        p.rgba[i + 3] = 255;
    }
    return p;
}

} // namespace

// The floor: copying one 720 x 1280 RGBA frame.
static void BM_FrameCopy(benchmark::State& state) {
    std::vector<std::uint8_t> from(720u * 1280u * 4u, 7);
    std::vector<std::uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        // Together with ClobberMemory this makes the copied bytes count as used, so the compiler
        // cannot drop the memcpy.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMillisecond);

// The primitives of a play frame drawn straight on the canvas: the background twice through two clips
// (inverted around the board window, normal inside it), 150 scaled pieces, a few text-sized quads.
static void BM_CanvasPlayFrame(benchmark::State& state) {
    Canvas canvas(720, 1280);
    const Picture background = opaque(720, 1280);
    const Picture jewel = piece(86);
    const Picture text = piece(200);
    for (auto _ : state) {
        canvas.clear({0, 0, 0, 255});
        canvas.clearStencil();
        // Inside the board window.
        canvas.beginStencilWrite(1, 1.f);
        // Marks the board window in stencil bit 1; the test that follows then lets the background
        // through only where that bit is set.
        canvas.fillQuad({1, 0, 0, 1, 14, 418}, 693, 688, {255, 255, 255, 255});
        canvas.endStencilWrite();
        canvas.setStencilTest(1, 1);
        canvas.drawImage({1, 0, 0, 1, 0, 0}, background.view(), {0, 0, 720, 1280}, {255, 255, 255, 255},
                         Sampling::Bilinear);
        canvas.setStencilTest(0, 0);
        // The pieces fill 10 columns by 8 rows, so pieces 80 to 149 are drawn over the first 70.
        // At scale 0.9 a piece is 77.4 wide on a step of 70, so neighbours overlap too, and
        // blending over earlier pieces is part of the cost.
        for (int i = 0; i < 150; ++i) {
            const float x = 20.f + static_cast<float>(i % 10) * 70.f;
            const float y = 420.f + static_cast<float>(i / 10 % 8) * 85.f;
            canvas.drawImage({0.9f, 0, 0, 0.9f, x, y}, jewel.view(), {0, 0, 86, 86}, {255, 255, 255, 255},
                             Sampling::Bilinear);
        }
        // Outside the board window.
        canvas.clearStencilBits(2);
        canvas.beginStencilWrite(2, 1.f);
        canvas.fillQuad({1, 0, 0, 1, 14, 418}, 693, 688, {255, 255, 255, 255});
        canvas.endStencilWrite();
        // The same window is now marked in bit 2 and the test asks for that bit to be clear, which
        // turns the clip inside out.
        canvas.setStencilTest(2, 0);
        canvas.drawImage({1, 0, 0, 1, 0, 0}, background.view(), {0, 0, 720, 1280}, {255, 255, 255, 255},
                         Sampling::Bilinear);
        canvas.setStencilTest(0, 0);
        for (int i = 0; i < 4; ++i) {
            // Each quad is squeezed to 200 by 60 and they start 120 apart, so each overlaps the
            // next by 80 pixels.
            canvas.drawImage({1, 0, 0, 0.3f, 100.f + i * 120.f, 150}, text.view(), {0, 0, 200, 200},
                             {255, 255, 255, 255}, Sampling::Bilinear);
        }
        benchmark::DoNotOptimize(canvas.getPixels().data());
    }
}
BENCHMARK(BM_CanvasPlayFrame)->Unit(benchmark::kMillisecond);
