#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine::render {

// One RGBA pixel, straight (not premultiplied) alpha.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

// Maps a source point (x, y) to a canvas pixel position:
//   x' = a * x + c * y + tx,   y' = b * x + d * y + ty
// Canvas pixels grow to the right and downwards; pixel (i, j) has its centre at (i + 0.5, j + 0.5).
struct PixelTransform {
    float a = 1.f;
    float b = 0.f;
    float c = 0.f;
    float d = 1.f;
    float tx = 0.f;
    float ty = 0.f;

    // this ∘ other: apply other first, then this.
    PixelTransform operator*(const PixelTransform& other) const;
};

// A read-only view on RGBA8 pixels, rows from the top.
struct ImageView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// A rectangle of texels inside an image (x, y from the top-left corner).
struct TexelRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
};

enum class Sampling { Nearest, Bilinear };

// The image with its colours multiplied by their alpha, as Canvas::drawImage wants them.
std::vector<std::uint8_t> premultiplied(const ImageView& image);

// The software rasterizer: an RGBA8 colour buffer and an 8-bit stencil buffer of the same size.
//
// Coverage rule: a pixel belongs to a shape when its centre lies inside the shape, left and top edges
// included, right and bottom edges excluded (in source space), so shapes that share an edge never both
// cover a pixel and a quad rotated by a multiple of 90 degrees covers an exact pixel rectangle.
//
// Stencil: every draw is filtered by the current test, (stencil & testMask) == testValue (mask 0 passes
// everything). In stencil-write mode draws leave the colours alone and set the write bit on every pixel
// they cover whose alpha exceeds the alpha threshold (a threshold of 1 or more counts the whole shape,
// transparent texels included).
class Canvas {
public:
    Canvas(int width, int height);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const std::vector<std::uint8_t>& getPixels() const { return m_pixels; }
    const std::vector<std::uint8_t>& getStencil() const { return m_stencil; }
    Rgba8 getPixel(int x, int y) const;
    ImageView view() const { return {m_pixels.data(), m_width, m_height}; }

    void clear(Rgba8 colour);
    void clearStencil() { std::fill(m_stencil.begin(), m_stencil.end(), std::uint8_t{0}); }
    void clearStencilBits(std::uint8_t bits);

    void setStencilTest(std::uint8_t mask, std::uint8_t value);
    void beginStencilWrite(std::uint8_t bit, float alphaThreshold);
    void endStencilWrite();

    // The rectangle (0, 0)-(width, height) of source space, mapped by transform, in one colour.
    void fillQuad(const PixelTransform& transform, float width, float height, Rgba8 colour);

    // The texel rectangle rect of image (premultiplied alpha), with texel space (x right, y down, origin at
    // the rectangle's corner) mapped by transform; texels are multiplied by tint. Sampling clamps to the
    // rectangle so neighbouring parts of a shared image never bleed in.
    void drawImage(const PixelTransform& transform, const ImageView& image, const TexelRect& rect, Rgba8 tint,
                   Sampling sampling);

    // A line of the given width in pixels between two canvas points, square ends at the points.
    void drawLine(float x0, float y0, float x1, float y1, float width, Rgba8 colour);

private:
    struct Span {
        int x0 = 0;
        int x1 = 0;
    };
    struct Inverse {
        bool valid = false;
        PixelTransform m;
    };

    static Inverse invert(const PixelTransform& t);
    // Pixels of row y whose centres map inside [0, w) x [0, h) of source space.
    Span rowSpan(const PixelTransform& inv, int y, float w, float h) const;
    void rowBounds(const PixelTransform& t, float w, float h, int& y0, int& y1) const;

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
    std::vector<std::uint8_t> m_stencil;
    std::uint8_t m_testMask = 0;
    std::uint8_t m_testValue = 0;
    bool m_writingStencil = false;
    std::uint8_t m_writeBit = 0;
    int m_alphaThreshold = -1; // a covered pixel counts when its alpha exceeds this; -1 counts them all
};

} // namespace engine::render
