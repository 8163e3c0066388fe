#include "engine/render/Canvas.hpp"

#include <cmath>

namespace engine::render {

namespace {

// Exact rounding of x / 255 for x in [0, 255 * 255].
inline std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Straight-alpha "over". The frame is cleared opaque before a scene is drawn, so the destination
// colour is taken at face value and only its alpha is accumulated.
inline void blendPixel(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a == 0) {
        return;
    }
    if (a == 255) {
        d[0] = static_cast<std::uint8_t>(r);
        d[1] = static_cast<std::uint8_t>(g);
        d[2] = static_cast<std::uint8_t>(b);
        d[3] = 255;
        return;
    }
    const std::uint32_t inv = 255 - a;
    d[0] = static_cast<std::uint8_t>(div255(r * a + d[0] * inv));
    d[1] = static_cast<std::uint8_t>(div255(g * a + d[1] * inv));
    d[2] = static_cast<std::uint8_t>(div255(b * a + d[2] * inv));
    d[3] = static_cast<std::uint8_t>(a + div255(d[3] * inv));
}

// "Over" with a premultiplied source: the blend of sampled texels, which are premultiplied anyway.
inline void blendPremultiplied(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                               std::uint32_t a) {
    if (a == 0) {
        return;
    }
    if (a == 255) {
        d[0] = static_cast<std::uint8_t>(r);
        d[1] = static_cast<std::uint8_t>(g);
        d[2] = static_cast<std::uint8_t>(b);
        d[3] = 255;
        return;
    }
    const std::uint32_t inv = 255 - a;
    d[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, r + div255(d[0] * inv)));
    d[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, g + div255(d[1] * inv)));
    d[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, b + div255(d[2] * inv)));
    d[3] = static_cast<std::uint8_t>(a + div255(d[3] * inv));
}

// Narrows [lo, hi) of pixel indices to those whose centre x + 0.5 keeps base + coef * (x + 0.5) inside
// [0, limit).
void narrow(double coef, double base, double limit, double& lo, double& hi) {
    if (coef == 0.0) {
        if (!(base >= 0.0 && base < limit)) {
            hi = lo;
        }
        return;
    }
    const double atZero = (0.0 - base) / coef;
    const double atLimit = (limit - base) / coef;
    if (coef > 0.0) {
        lo = std::max(lo, std::ceil(atZero - 0.5));  // centre >= atZero
        hi = std::min(hi, std::ceil(atLimit - 0.5)); // centre < atLimit
    } else {
        hi = std::min(hi, std::floor(atZero - 0.5) + 1.0);  // centre <= atZero
        lo = std::max(lo, std::floor(atLimit - 0.5) + 1.0); // centre > atLimit
    }
}

// Coefficients this small are rounding noise of cos/sin at multiples of 90 degrees.
float snap(float v) {
    return std::fabs(v) < 1e-6f ? 0.f : v;
}

} // namespace

PixelTransform PixelTransform::operator*(const PixelTransform& o) const {
    PixelTransform r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Canvas::Canvas(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * m_height * 4, 0),
      m_stencil(static_cast<std::size_t>(m_width) * m_height, 0) {}

Rgba8 Canvas::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return {0, 0, 0, 0};
    }
    const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::clear(Rgba8 colour) {
    const std::size_t count = static_cast<std::size_t>(m_width) * m_height;
    std::uint8_t* p = m_pixels.data();
    for (std::size_t i = 0; i < count; ++i, p += 4) {
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = colour.a;
    }
}

void Canvas::clearStencilBits(std::uint8_t bits) {
    const std::uint8_t keep = static_cast<std::uint8_t>(~bits);
    for (auto& s : m_stencil) {
        s &= keep;
    }
}

void Canvas::setStencilTest(std::uint8_t mask, std::uint8_t value) {
    m_testMask = mask;
    m_testValue = static_cast<std::uint8_t>(value & mask);
}

void Canvas::beginStencilWrite(std::uint8_t bit, float alphaThreshold) {
    m_writingStencil = true;
    m_writeBit = bit;
    m_alphaThreshold =
        alphaThreshold >= 1.f ? -1 : static_cast<int>(std::floor(std::max(alphaThreshold, 0.f) * 255.f));
}

void Canvas::endStencilWrite() {
    m_writingStencil = false;
    m_writeBit = 0;
}

Canvas::Inverse Canvas::invert(const PixelTransform& t) {
    const double det = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
    if (std::fabs(det) < 1e-12) {
        return {};
    }
    Inverse inv;
    inv.valid = true;
    inv.m.a = snap(static_cast<float>(t.d / det));
    inv.m.b = snap(static_cast<float>(-t.b / det));
    inv.m.c = snap(static_cast<float>(-t.c / det));
    inv.m.d = snap(static_cast<float>(t.a / det));
    inv.m.tx = static_cast<float>((static_cast<double>(t.c) * t.ty - static_cast<double>(t.d) * t.tx) / det);
    inv.m.ty = static_cast<float>((static_cast<double>(t.b) * t.tx - static_cast<double>(t.a) * t.ty) / det);
    return inv;
}

void Canvas::rowBounds(const PixelTransform& t, float w, float h, int& y0, int& y1) const {
    const float ys[4] = {t.ty, t.b * w + t.ty, t.d * h + t.ty, t.b * w + t.d * h + t.ty};
    const float lo = *std::min_element(ys, ys + 4);
    const float hi = *std::max_element(ys, ys + 4);
    y0 = static_cast<int>(std::clamp(std::floor(lo), 0.f, static_cast<float>(m_height)));
    y1 = static_cast<int>(std::clamp(std::ceil(hi), 0.f, static_cast<float>(m_height)));
}

Canvas::Span Canvas::rowSpan(const PixelTransform& inv, int y, float w, float h) const {
    const double py = y + 0.5;
    double lo = 0.0;
    double hi = m_width;
    // u = inv.a * (i + 0.5) + inv.c * py + inv.tx, written as base + coef * centre
    narrow(inv.a, static_cast<double>(inv.c) * py + inv.tx, w, lo, hi);
    narrow(inv.b, static_cast<double>(inv.d) * py + inv.ty, h, lo, hi);
    if (hi <= lo) {
        return {};
    }
    return {static_cast<int>(lo), static_cast<int>(hi)};
}

void Canvas::fillQuad(const PixelTransform& transform, float width, float height, Rgba8 colour) {
    const Inverse inv = invert(transform);
    if (!inv.valid || width <= 0.f || height <= 0.f) {
        return;
    }
    const bool counts = m_alphaThreshold < 0 || colour.a > m_alphaThreshold;
    if ((m_writingStencil && !counts) || (!m_writingStencil && colour.a == 0)) {
        return;
    }
    int y0 = 0;
    int y1 = 0;
    rowBounds(transform, width, height, y0, y1);
    for (int y = y0; y < y1; ++y) {
        const Span span = rowSpan(inv.m, y, width, height);
        std::size_t index = static_cast<std::size_t>(y) * m_width + span.x0;
        std::uint8_t* d = &m_pixels[index * 4];
        for (int x = span.x0; x < span.x1; ++x, ++index, d += 4) {
            if (m_testMask != 0 && !passes(index)) {
                continue;
            }
            if (m_writingStencil) {
                m_stencil[index] |= m_writeBit;
            } else {
                blendPixel(d, colour.r, colour.g, colour.b, colour.a);
            }
        }
    }
}

void Canvas::drawImage(const PixelTransform& transform, const ImageView& image, const TexelRect& rect,
                       Rgba8 tint, Sampling sampling) {
    const Inverse inv = invert(transform);
    if (!inv.valid || image.pixels == nullptr || rect.width <= 0.f || rect.height <= 0.f) {
        return;
    }
    if (!m_writingStencil && tint.a == 0) {
        return;
    }
    // The texels a sample may read: the rectangle, clipped to the image.
    const int minX = std::clamp(static_cast<int>(std::floor(rect.x)), 0, image.width - 1);
    const int minY = std::clamp(static_cast<int>(std::floor(rect.y)), 0, image.height - 1);
    const int maxX = std::clamp(static_cast<int>(std::ceil(rect.x + rect.width)) - 1, minX, image.width - 1);
    const int maxY =
        std::clamp(static_cast<int>(std::ceil(rect.y + rect.height)) - 1, minY, image.height - 1);

    // A pure integer shift samples texel centres exactly: nearest and bilinear agree, and nearest is cheaper.
    const PixelTransform& m = inv.m;
    if (sampling == Sampling::Bilinear && m.a == 1.f && m.b == 0.f && m.c == 0.f && m.d == 1.f &&
        m.tx + rect.x == std::floor(m.tx + rect.x) && m.ty + rect.y == std::floor(m.ty + rect.y)) {
        sampling = Sampling::Nearest;
    }
    const bool plainTint = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    const bool wholeShape = m_writingStencil && m_alphaThreshold < 0;
    const int stride = image.width * 4;

    int y0 = 0;
    int y1 = 0;
    rowBounds(transform, rect.width, rect.height, y0, y1);
    for (int y = y0; y < y1; ++y) {
        const Span span = rowSpan(m, y, rect.width, rect.height);
        if (span.x1 <= span.x0) {
            continue;
        }
        // Texel coordinates of the first centre of the span, then their step per pixel, in 16.16 fixed point.
        const double cx = span.x0 + 0.5;
        const double cy = y + 0.5;
        const double u = m.a * cx + m.c * cy + m.tx + rect.x;
        const double v = m.b * cx + m.d * cy + m.ty + rect.y;
        const bool bilinear = sampling == Sampling::Bilinear;
        std::int64_t fu = static_cast<std::int64_t>(std::floor(((bilinear ? u - 0.5 : u)) * 65536.0));
        std::int64_t fv = static_cast<std::int64_t>(std::floor(((bilinear ? v - 0.5 : v)) * 65536.0));
        const std::int64_t du = static_cast<std::int64_t>(std::llround(m.a * 65536.0));
        const std::int64_t dv = static_cast<std::int64_t>(std::llround(m.b * 65536.0));
        const std::int64_t loU = static_cast<std::int64_t>(minX) << 16;
        const std::int64_t hiU = static_cast<std::int64_t>(maxX) << 16;
        const std::int64_t loV = static_cast<std::int64_t>(minY) << 16;
        const std::int64_t hiV = static_cast<std::int64_t>(maxY) << 16;

        std::size_t index = static_cast<std::size_t>(y) * m_width + span.x0;
        std::uint8_t* d = &m_pixels[index * 4];
        for (int x = span.x0; x < span.x1; ++x, ++index, d += 4, fu += du, fv += dv) {
            if (m_testMask != 0 && !passes(index)) {
                continue;
            }
            if (wholeShape) {
                m_stencil[index] |= m_writeBit;
                continue;
            }
            // Premultiplied colour of the sample.
            std::uint32_t r;
            std::uint32_t g;
            std::uint32_t b;
            std::uint32_t a;
            const std::int64_t su = std::clamp(fu, loU, hiU);
            const std::int64_t sv = std::clamp(fv, loV, hiV);
            const int ix = static_cast<int>(su >> 16);
            const int iy = static_cast<int>(sv >> 16);
            const std::uint8_t* t00 = image.pixels + static_cast<std::size_t>(iy) * stride + ix * 4;
            if (!bilinear) {
                a = t00[3];
                if (a == 255) {
                    r = t00[0];
                    g = t00[1];
                    b = t00[2];
                } else {
                    r = div255(t00[0] * a);
                    g = div255(t00[1] * a);
                    b = div255(t00[2] * a);
                }
            } else {
                // 7-bit weights keep every sum of colour x alpha x weight inside 32 bits.
                const std::uint32_t wx = static_cast<std::uint32_t>((su >> 9) & 127);
                const std::uint32_t wy = static_cast<std::uint32_t>((sv >> 9) & 127);
                const std::uint8_t* t10 = t00 + (ix < maxX ? 4 : 0);
                const std::uint8_t* t01 = t00 + (iy < maxY ? stride : 0);
                const std::uint8_t* t11 = t01 + (ix < maxX ? 4 : 0);
                const std::uint32_t w00 = (128 - wx) * (128 - wy);
                const std::uint32_t w10 = wx * (128 - wy);
                const std::uint32_t w01 = (128 - wx) * wy;
                const std::uint32_t w11 = wx * wy;
                const std::uint32_t a00 = t00[3] * w00;
                const std::uint32_t a10 = t10[3] * w10;
                const std::uint32_t a01 = t01[3] * w01;
                const std::uint32_t a11 = t11[3] * w11;
                a = (a00 + a10 + a01 + a11 + 8192) >> 14;
                if (a == 0) {
                    continue;
                }
                r = div255((t00[0] * a00 + t10[0] * a10 + t01[0] * a01 + t11[0] * a11 + 8192) >> 14);
                g = div255((t00[1] * a00 + t10[1] * a10 + t01[1] * a01 + t11[1] * a11 + 8192) >> 14);
                b = div255((t00[2] * a00 + t10[2] * a10 + t01[2] * a01 + t11[2] * a11 + 8192) >> 14);
            }
            if (!plainTint) {
                // Tint colour, then tint alpha, both on premultiplied values.
                r = div255(div255(r * tint.r) * tint.a);
                g = div255(div255(g * tint.g) * tint.a);
                b = div255(div255(b * tint.b) * tint.a);
                a = div255(a * tint.a);
            }
            if (m_writingStencil) {
                if (static_cast<int>(a) > m_alphaThreshold) {
                    m_stencil[index] |= m_writeBit;
                }
            } else {
                blendPremultiplied(d, r, g, b, a);
            }
        }
    }
}

void Canvas::drawLine(float x0, float y0, float x1, float y1, float width, Rgba8 colour) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= 0.f || width <= 0.f) {
        return;
    }
    // Source space: x along the line, y across it, centred on the line.
    const float ux = dx / length;
    const float uy = dy / length;
    PixelTransform t;
    t.a = ux;
    t.b = uy;
    t.c = -uy;
    t.d = ux;
    t.tx = x0 + uy * width * 0.5f;
    t.ty = y0 - ux * width * 0.5f;
    fillQuad(t, length, width, colour);
}

} // namespace engine::render
