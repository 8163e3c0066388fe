#include "engine/render/Canvas.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace engine::render;

namespace {

// Straight-alpha pixels; view() hands the canvas the premultiplied copy it draws from.
struct Picture {
    int width;
    int height;
    std::vector<std::uint8_t> rgba;
    std::vector<std::uint8_t> premul;
    ImageView view() {
        premul = premultiplied({rgba.data(), width, height});
        return {premul.data(), width, height};
    }
};

Picture solid(int w, int h, Rgba8 c) {
    Picture p{w, h, {}, {}};
    for (int i = 0; i < w * h; ++i) {
        p.rgba.insert(p.rgba.end(), {c.r, c.g, c.b, c.a});
    }
    return p;
}

PixelTransform translate(float x, float y) {
    return {1, 0, 0, 1, x, y};
}

PixelTransform rotation(float degrees) {
    const float r = degrees * 3.14159265358979f / 180.f;
    return {std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0};
}

// Bounding box of the pixels whose colour differs from the background.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
};
Box drawnBox(const Canvas& canvas, Rgba8 background) {
    Box b;
    for (int y = 0; y < canvas.getHeight(); ++y) {
        for (int x = 0; x < canvas.getWidth(); ++x) {
            const Rgba8 p = canvas.getPixel(x, y);
            if (p.r != background.r || p.g != background.g || p.b != background.b) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
                ++b.count;
            }
        }
    }
    return b;
}

constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlue{0, 0, 255, 255};

} // namespace

// An image turned by a multiple of 90 degrees about its centre lands on an exact pixel rectangle, for both
// samplers, with no stray or missing edge pixel.
TEST(CanvasCoverage, QuarterTurnsCoverExactRectangles) {
    struct Case {
        float degrees;
        Sampling sampling;
    };
    const Case cases[] = {{0, Sampling::Nearest},   {90, Sampling::Nearest},  {180, Sampling::Bilinear},
                          {90, Sampling::Bilinear}, {270, Sampling::Nearest}, {-90, Sampling::Bilinear}};
    Picture image = solid(20, 10, kRed);
    for (const Case& c : cases) {
        Canvas canvas(64, 64);
        canvas.clear(kBlack);
        // Centre the 20 x 10 image on (32, 32), then turn it.
        const PixelTransform t = translate(32, 32) * rotation(c.degrees) * translate(-10, -5);
        canvas.drawImage(t, image.view(), {0, 0, 20, 10}, kWhite, c.sampling);
        const bool quarter = std::fmod(std::fabs(c.degrees), 180.f) == 90.f;
        const int w = quarter ? 10 : 20;
        const int h = quarter ? 20 : 10;
        const Box box = drawnBox(canvas, kBlack);
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(box.x0, 32 - w / 2);
        EXPECT_EQ(box.y0, 32 - h / 2);
        EXPECT_EQ(box.x1, 32 + w / 2 - 1);
        EXPECT_EQ(box.y1, 32 + h / 2 - 1);
        EXPECT_EQ(box.count, w * h);
        EXPECT_EQ(canvas.getPixel(32, 32).r, 255);
    }
}

// A pixel is covered when its centre is inside: left/top edges in, right/bottom edges out.
TEST(CanvasCoverage, PixelCentresDecideFractionalEdges) {
    struct Case {
        float x, w;
        int first, count;
    };
    const Case cases[] = {
        {2.4f, 3.2f, 2, 4}, {2.5f, 1.0f, 2, 1}, {2.6f, 0.8f, 3, 0}, {0.f, 3.5f, 0, 3}, {-4.f, 6.f, 0, 2}};
    for (const Case& c : cases) {
        Canvas canvas(16, 1);
        canvas.clear(kBlack);
        canvas.fillQuad(translate(c.x, 0), c.w, 1, kWhite);
        const Box box = drawnBox(canvas, kBlack);
        SCOPED_TRACE(c.x);
        EXPECT_EQ(box.count, c.count);
        if (c.count > 0) {
            EXPECT_EQ(box.x0, c.first);
        }
    }
}

TEST(CanvasBlending, HalfOpacityMixesWithTheBackground) {
    Canvas canvas(4, 4);
    canvas.clear(kBlue);
    Picture image = solid(4, 4, kRed);
    canvas.drawImage(translate(0, 0), image.view(), {0, 0, 2, 4}, {255, 255, 255, 128}, Sampling::Bilinear);
    canvas.fillQuad(translate(2, 0), 2, 4, {255, 0, 0, 128});
    for (int x : {0, 3}) {
        const Rgba8 p = canvas.getPixel(x, 1);
        EXPECT_EQ(p.r, 128) << x;
        EXPECT_EQ(p.g, 0) << x;
        EXPECT_EQ(p.b, 127) << x;
        EXPECT_EQ(p.a, 255) << x;
    }
}

TEST(CanvasBlending, TintMultipliesTexels) {
    Canvas canvas(2, 2);
    canvas.clear(kBlack);
    Picture image = solid(2, 2, {200, 100, 50, 255});
    canvas.drawImage(translate(0, 0), image.view(), {0, 0, 2, 2}, {128, 255, 0, 255}, Sampling::Nearest);
    const Rgba8 p = canvas.getPixel(0, 0);
    EXPECT_EQ(p.r, 100);
    EXPECT_EQ(p.g, 100);
    EXPECT_EQ(p.b, 0);
}

// Drawing one half of an image, even magnified and filtered, shows nothing of the other half.
TEST(CanvasSampling, TexelRectangleDoesNotBleed) {
    Picture image = solid(8, 4, kRed);
    for (int y = 0; y < 4; ++y) {
        for (int x = 4; x < 8; ++x) {
            std::uint8_t* p = &image.rgba[(y * 8 + x) * 4];
            p[0] = 0;
            p[1] = 255;
        }
    }
    Canvas canvas(24, 12);
    canvas.clear(kBlack);
    canvas.drawImage(PixelTransform{3, 0, 0, 3, 0.3f, 0.2f}, image.view(), {4, 0, 4, 4}, kWhite,
                     Sampling::Bilinear);
    for (int y = 1; y < 12; ++y) {
        for (int x = 1; x < 12; ++x) {
            const Rgba8 p = canvas.getPixel(x, y);
            ASSERT_EQ(p.r, 0) << x << "," << y;
            ASSERT_EQ(p.g, 255) << x << "," << y;
        }
    }
}

// Transparent texels keep their neighbours' colour under bilinear filtering instead of darkening the edge.
TEST(CanvasSampling, TransparentTexelsDoNotDarkenEdges) {
    Picture image = solid(2, 1, kWhite);
    image.rgba[4 + 0] = image.rgba[4 + 1] = image.rgba[4 + 2] = image.rgba[4 + 3] = 0;
    Canvas canvas(8, 1);
    canvas.clear(kWhite);
    canvas.drawImage(PixelTransform{4, 0, 0, 1, 0, 0}, image.view(), {0, 0, 2, 1}, kWhite,
                     Sampling::Bilinear);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(canvas.getPixel(x, 0).r, 255) << x;
    }
}

TEST(CanvasLine, ThickLineCoversItsWidth) {
    Canvas canvas(40, 40);
    canvas.clear(kBlack);
    canvas.drawLine(5, 20, 35, 20, 10, kGreen);
    Box box = drawnBox(canvas, kBlack);
    EXPECT_EQ(box.x0, 5);
    EXPECT_EQ(box.x1, 34);
    EXPECT_EQ(box.y0, 15);
    EXPECT_EQ(box.y1, 24);
    EXPECT_EQ(box.count, 300);

    canvas.clear(kBlack);
    canvas.drawLine(0, 0, 30, 30, 10, kGreen);
    box = drawnBox(canvas, kBlack);
    EXPECT_NEAR(box.count, 30 * std::sqrt(2.f) * 10, 25);
    EXPECT_EQ(canvas.getPixel(15, 15).g, 255);
    EXPECT_EQ(canvas.getPixel(30, 2).g, 0);
}

// Stencil with an image whose middle is transparent: a threshold counts only the opaque ring, a
// threshold of 1 the whole image; normal tests draw inside, inverted tests outside.
TEST(CanvasStencil, AlphaThresholdAndInversion) {
    Picture ring = solid(8, 8, kWhite);
    for (int y = 2; y < 6; ++y) {
        for (int x = 2; x < 6; ++x) {
            ring.rgba[(y * 8 + x) * 4 + 3] = 10; // below 0.05 x 255
        }
    }
    struct Case {
        float threshold;
        bool inverted;
        Rgba8 atRing;
        Rgba8 atHole;
        Rgba8 outside;
    };
    const Case cases[] = {
        {0.05f, false, kRed, kBlack, kBlack},
        {0.05f, true, kBlack, kRed, kRed},
        {1.f, false, kRed, kRed, kBlack},
        {1.f, true, kBlack, kBlack, kRed},
    };
    for (const Case& c : cases) {
        Canvas canvas(12, 12);
        canvas.clear(kBlack);
        canvas.clearStencil();
        canvas.beginStencilWrite(1, c.threshold);
        canvas.drawImage(translate(2, 2), ring.view(), {0, 0, 8, 8}, kWhite, Sampling::Nearest);
        canvas.endStencilWrite();
        EXPECT_EQ(drawnBox(canvas, kBlack).count, 0) << "stencil writes leave colours alone";
        canvas.setStencilTest(1, c.inverted ? 0 : 1);
        canvas.fillQuad(translate(0, 0), 12, 12, kRed);
        canvas.setStencilTest(0, 0);
        SCOPED_TRACE(testing::Message() << c.threshold << (c.inverted ? " inverted" : " normal"));
        EXPECT_EQ(canvas.getPixel(2, 2).r, c.atRing.r);
        EXPECT_EQ(canvas.getPixel(5, 5).r, c.atHole.r);
        EXPECT_EQ(canvas.getPixel(11, 11).r, c.outside.r);
    }
}

// A nested clip writes its bit only where the outer clip lets it through.
TEST(CanvasStencil, NestedWritesRespectTheOuterTest) {
    Canvas canvas(10, 1);
    canvas.clear(kBlack);
    canvas.beginStencilWrite(1, 1.f);
    canvas.fillQuad(translate(0, 0), 6, 1, kWhite);
    canvas.endStencilWrite();
    canvas.setStencilTest(1, 1);
    canvas.beginStencilWrite(2, 1.f);
    canvas.fillQuad(translate(4, 0), 6, 1, kWhite);
    canvas.endStencilWrite();
    canvas.setStencilTest(3, 3);
    canvas.fillQuad(translate(0, 0), 10, 1, kRed);
    const Box box = drawnBox(canvas, kBlack);
    EXPECT_EQ(box.x0, 4);
    EXPECT_EQ(box.x1, 5);
}

TEST(CanvasEdges, DegenerateInputDrawsNothing) {
    Canvas canvas(8, 8);
    canvas.clear(kBlack);
    Picture image = solid(2, 2, kRed);
    canvas.drawImage(PixelTransform{0, 0, 0, 0, 1, 1}, image.view(), {0, 0, 2, 2}, kWhite,
                     Sampling::Bilinear);
    canvas.drawImage(translate(1, 1), ImageView{}, {0, 0, 2, 2}, kWhite, Sampling::Bilinear);
    canvas.fillQuad(translate(-100, -100), 50, 50, kRed);
    canvas.fillQuad(translate(1, 1), -3, 3, kRed);
    canvas.drawLine(3, 3, 3, 3, 4, kRed);
    canvas.fillQuad(PixelTransform{1, 0, 0, 1, NAN, 2}, 3, 3, kRed);
    canvas.fillQuad(PixelTransform{INFINITY, 0, 0, 1, 2, 2}, 3, 3, kRed);
    canvas.drawLine(NAN, 1, 5, 5, 2, kRed);
    canvas.fillQuad(translate(1, 1), NAN, 3, kRed);
    canvas.drawImage(translate(1, 1), image.view(), {0, 0, NAN, 2}, kWhite, Sampling::Bilinear);
    EXPECT_EQ(drawnBox(canvas, kBlack).count, 0);
    EXPECT_EQ(canvas.getPixel(-1, 0).a, 0);
}

namespace {

// One clipping level: its stencil shapes (each a rectangle of source space through a transform) and whether
// its content goes outside them.
struct StencilShape {
    PixelTransform transform;
    float w;
    float h;
};
struct ClipLevel {
    std::vector<StencilShape> shapes;
    bool inverted;
};

// Opens the levels one inside the other as the renderer does, draws content at every depth, then closes
// them. Stencil shapes are drawn as solid quads (the canvas may keep them as rectangles) or as opaque images
// under an alpha threshold (always tested per pixel), which must cover exactly the same pixels.
void drawNested(Canvas& canvas, const std::vector<ClipLevel>& levels, bool asImages) {
    Picture block = solid(4, 4, kWhite);
    Picture content = solid(3, 2, kRed);
    content.rgba[3] = 100;
    content.rgba[6] = 40;
    std::uint8_t mask = 0;
    std::uint8_t value = 0;
    canvas.clear(kBlack);
    canvas.clearStencil();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const auto bit = static_cast<std::uint8_t>(1u << i);
        canvas.clearStencilBits(bit);
        canvas.setStencilTest(mask, value);
        canvas.beginStencilWrite(bit, asImages ? 0.5f : 1.f);
        for (const StencilShape& shape : levels[i].shapes) {
            if (asImages) {
                const PixelTransform scale{shape.w / 4.f, 0, 0, shape.h / 4.f, 0, 0};
                canvas.drawImage(shape.transform * scale, block.view(), {0, 0, 4, 4}, kWhite,
                                 Sampling::Bilinear);
            } else {
                canvas.fillQuad(shape.transform, shape.w, shape.h, kWhite);
            }
        }
        canvas.endStencilWrite();
        mask = static_cast<std::uint8_t>(mask | bit);
        value = static_cast<std::uint8_t>(value | (levels[i].inverted ? 0 : bit));
        canvas.setStencilTest(mask, value);
        const auto depth = static_cast<std::uint8_t>(40 * (i + 1));
        canvas.fillQuad(translate(0, 0), 40, 40, {depth, 0, 0, 160});
        canvas.drawImage(translate(1.5f, 2.25f) * rotation(20.f) * PixelTransform{12, 0, 0, 15, 0, 0},
                         content.view(), {0, 0, 3, 2}, {255, 255, depth, 255}, Sampling::Bilinear);
        canvas.drawImage(translate(static_cast<float>(i), 0), content.view(), {0, 0, 3, 2}, kWhite,
                         Sampling::Nearest);
    }
    canvas.setStencilTest(0, 0);
    canvas.fillQuad(translate(30, 30), 10, 10, kGreen);
}

} // namespace

// Clipping windows kept as rectangles clip exactly as stencils tested per pixel: normal and inverted, nested
// either way, a bit drawn from two rectangles, a turned rectangle, a window outside the canvas, and each
// frame after frames that left other stencils behind.
TEST(CanvasStencil, RectangleWindowsClipAsPerPixelStencilsDo) {
    const StencilShape middle{translate(8, 6), 20.f, 18.f};
    const StencilShape corner{translate(20, 16), 30.f, 30.f};
    const StencilShape strip{translate(3, 0), 5.f, 40.f};
    const StencilShape turned{translate(20, 4) * rotation(30.f), 14.f, 10.f};
    const StencilShape away{translate(50, 50), 5.f, 5.f};
    const std::vector<std::vector<ClipLevel>> cases = {
        {{{middle}, false}},
        {{{middle}, true}},
        {{{middle}, false}, {{corner}, false}},
        {{{middle}, false}, {{corner}, true}},
        {{{middle}, true}, {{corner}, false}},
        {{{middle}, true}, {{corner}, true}, {{strip}, true}},
        {{{middle, strip}, false}, {{corner}, true}},
        {{{strip}, true}, {{middle, corner}, false}},
        {{{turned}, false}, {{middle}, false}},
        {{{middle}, false}, {{turned}, true}, {{corner}, false}},
        {{{away}, false}},
        {{{away}, true}, {{middle}, true}},
        {{{corner}, false}, {{strip}, false}},
        {{{strip}, false}},
    };
    Canvas windows(40, 40);
    Canvas perPixel(40, 40);
    // Every case clips differently, so none of them can pass by drawing everything or nothing.
    std::set<std::vector<std::uint8_t>> frames;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        drawNested(windows, cases[i], false);
        drawNested(perPixel, cases[i], true);
        EXPECT_EQ(windows.getPixels(), perPixel.getPixels());
        frames.insert(windows.getPixels());
    }
    EXPECT_EQ(frames.size(), cases.size());
}

// Presampled pictures draw exactly what filtering draws: unscaled at fractions of a pixel, scaled, flipped,
// tinted, cut by the canvas edge and by clipping windows, and when handed the samples of another draw.
TEST(CanvasSampling, PresampledDrawsMatchFilteredDraws) {
    Picture gem = solid(9, 7, kWhite);
    for (int i = 0; i < 9 * 7; ++i) {
        gem.rgba[static_cast<std::size_t>(i) * 4] = static_cast<std::uint8_t>(i * 37);
        gem.rgba[static_cast<std::size_t>(i) * 4 + 1] = static_cast<std::uint8_t>(i * 11);
        gem.rgba[static_cast<std::size_t>(i) * 4 + 3] = static_cast<std::uint8_t>(255 - i * 3);
    }
    const ImageView view = gem.view();
    struct Case {
        PixelTransform transform;
        TexelRect rect;
        Rgba8 tint;
        bool clipped;
    };
    const Case cases[] = {
        {translate(3.5f, 4.f), {0, 0, 9, 7}, kWhite, false},
        {translate(3.25f, 4.75f), {0, 0, 9, 7}, kWhite, true},
        {translate(2.3f, 1.6f) * PixelTransform{0.96f, 0, 0, 0.96f, 0, 0}, {0, 0, 9, 7}, kWhite, false},
        {translate(20.7f, 3.1f) * PixelTransform{-2.5f, 0, 0, 1.7f, 0, 0},
         {1, 1, 7, 5},
         {200, 90, 255, 180},
         true},
        {translate(-3.5f, 18.5f), {0, 0, 9, 7}, {255, 255, 255, 128}, false},
        {translate(14.5f, 20.f) * PixelTransform{1.3f, 0, 0, -0.8f, 0, 0}, {0.5f, 0, 8, 7}, kWhite, true},
    };
    auto drawCase = [&](Canvas& canvas, const Case& c, const PresampledImage* presampled) {
        canvas.clear(kBlue);
        canvas.clearStencil();
        if (c.clipped) {
            canvas.beginStencilWrite(1, 1.f);
            canvas.fillQuad(translate(5, 3), 6, 30, kWhite);
            canvas.endStencilWrite();
            canvas.setStencilTest(1, 0);
        }
        canvas.drawImage(c.transform, view, c.rect, c.tint, Sampling::Bilinear, presampled);
        canvas.setStencilTest(0, 0);
    };
    std::vector<PresampledImage> samples;
    for (const Case& c : cases) {
        Canvas canvas(24, 24);
        const std::optional<SampleKey> key =
            canvas.bilinearKey(c.transform, view, c.rect, Sampling::Bilinear);
        ASSERT_TRUE(key.has_value());
        samples.push_back(Canvas::presample(view, *key));
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Canvas filtered(24, 24);
        drawCase(filtered, cases[i], nullptr);
        for (std::size_t from = 0; from < samples.size(); ++from) {
            SCOPED_TRACE(testing::Message() << "case " << i << " with the samples of " << from);
            Canvas copied(24, 24);
            drawCase(copied, cases[i], &samples[from]);
            EXPECT_EQ(copied.getPixels(), filtered.getPixels());
        }
    }
    // Turned draws and exact texel copies have no key.
    Canvas canvas(24, 24);
    EXPECT_FALSE(
        canvas.bilinearKey(translate(12, 12) * rotation(30), view, {0, 0, 9, 7}, Sampling::Bilinear));
    EXPECT_FALSE(canvas.bilinearKey(translate(2, 3), view, {0, 0, 9, 7}, Sampling::Bilinear));
    EXPECT_FALSE(canvas.bilinearKey(translate(2.5f, 3), view, {0, 0, 9, 7}, Sampling::Nearest));
}
