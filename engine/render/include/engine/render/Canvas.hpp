#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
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

// A read-only view on RGBA8 pixels, rows from the top. `opaque` promises that every alpha is 255, which lets
// unscaled, untinted draws copy whole rows.
struct ImageView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool opaque = false;
};

// A rectangle of texels inside an image (x, y from the top-left corner).
struct TexelRect {
    float x = 0.f;
    float y = 0.f;
    float width = 0.f;
    float height = 0.f;
};

enum class Sampling { Nearest, Bilinear };

// What an axis-aligned bilinear draw samples: the texels it may read, the first sample of each row and the
// step along it (16.16 texel coordinates), the samples per row and each row's position down the texture.
// Draws with equal keys take the same samples: a piece standing on the board frame after frame, or its twins
// on the same pixel grid.
struct SampleKey {
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    std::int64_t firstU = 0;
    std::int64_t stepU = 0;
    int width = 0;
    std::vector<std::int64_t> rows;
    bool operator==(const SampleKey&) const = default;
};

// The filtered samples of one key, premultiplied, `width` by the key's rows: a draw with that key copies
// them instead of filtering every pixel again, with the same result.
struct PresampledImage {
    SampleKey key;
    std::vector<std::uint8_t> pixels;
};

// The image with its colours multiplied by their alpha, as Canvas::drawImage wants them.
std::vector<std::uint8_t> premultiplied(const ImageView& image);
// Whether every pixel of the image has alpha 255.
bool isOpaque(const ImageView& image);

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
//
// A stencil bit whose only shape is a rectangle drawn whole (a clipping window) is kept as that rectangle
// instead of in the stencil buffer: draws tested against it are cut to the rectangle, or around it when
// inverted, row by row, and nothing has to be written or cleared per pixel. Bits of any other shape live in
// the buffer, and only the rows they touched are ever cleared.
class Canvas {
public:
    Canvas(int width, int height);

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    const std::vector<std::uint8_t>& getPixels() const { return m_pixels; }
    Rgba8 getPixel(int x, int y) const;
    ImageView view() const { return {m_pixels.data(), m_width, m_height}; }

    void clear(Rgba8 colour);
    void clearStencil();
    void clearStencilBits(std::uint8_t bits);

    void setStencilTest(std::uint8_t mask, std::uint8_t value);
    void beginStencilWrite(std::uint8_t bit, float alphaThreshold);
    void endStencilWrite();

    // The rectangle (0, 0)-(width, height) of source space, mapped by transform, in one colour.
    void fillQuad(const PixelTransform& transform, float width, float height, Rgba8 colour);

    // The texel rectangle rect of image (premultiplied alpha), with texel space (x right, y down, origin at
    // the rectangle's corner) mapped by transform; texels are multiplied by tint. Sampling clamps to the
    // rectangle so neighbouring parts of a shared image never bleed in.
    // With `presampled` of the draw's own key, the samples are copied from it.
    void drawImage(const PixelTransform& transform, const ImageView& image, const TexelRect& rect, Rgba8 tint,
                   Sampling sampling, const PresampledImage* presampled = nullptr);

    // The key of drawImage(transform, image, rect, ..., sampling) when it filters an axis-aligned rectangle
    // on this canvas; nothing for any other draw.
    std::optional<SampleKey> bilinearKey(const PixelTransform& transform, const ImageView& image,
                                         const TexelRect& rect, Sampling sampling) const;
    static PresampledImage presample(const ImageView& image, const SampleKey& key);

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
    // Pixels [x0, x1) x [y0, y1).
    struct PixelRect {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
    };
    // How a stencil bit is held: nowhere set, as one rectangle, or in the buffer.
    enum class BitForm : std::uint8_t { Clear, Rect, Pixels };
    // What the current stencil test lets a draw reach: inside one rectangle, outside some others, and where
    // the buffer's bits under `mask` equal `value`.
    struct Clip {
        bool blocked = false;
        PixelRect inside;
        std::array<PixelRect, 8> holes;
        int holeCount = 0;
        std::uint8_t mask = 0;
        std::uint8_t value = 0;
    };

    static Inverse invert(const PixelTransform& t);
    // Pixels of row y whose centres map inside [0, w) x [0, h) of source space.
    Span rowSpan(const PixelTransform& inv, int y, float w, float h) const;
    void rowBounds(const PixelTransform& t, float w, float h, int& y0, int& y1) const;

    Clip currentClip() const;
    // Calls draw(x0, x1) for each run of row y's pixels [x0, x1) that the clip lets through.
    template <typename Draw> static void forEachClippedRun(const Clip& clip, int y, Span span, Draw&& draw);
    // A whole-shape stencil write of (0, 0)-(w, h) through transform, kept as a rectangle when the shape
    // covers one and the bit and the test allow it; false when the write must go to the buffer.
    bool writeStencilRect(const PixelTransform& transform, const PixelTransform& inv, float w, float h);
    // Moves the write bit into the buffer (its rectangle, if it had one) before per-pixel writes.
    void beginPixelStencilWrite();
    void markStencilRows(int y0, int y1);

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
    std::vector<std::uint8_t> m_stencil;
    std::array<BitForm, 8> m_bitForms{};
    std::array<PixelRect, 8> m_bitRects{};
    // Rows of the stencil buffer that may hold a set bit.
    int m_stencilRow0 = 0;
    int m_stencilRow1 = 0;
    std::uint8_t m_testMask = 0;
    std::uint8_t m_testValue = 0;
    bool m_writingStencil = false;
    std::uint8_t m_writeBit = 0;
    int m_alphaThreshold = -1; // a covered pixel counts when its alpha exceeds this; -1 counts them all
};

} // namespace engine::render
