/*
 * Draws filled quads, images and lines into an RGBA8 buffer, with an 8-bit stencil for clipping. A
 * draw inverts its transform, finds the rows it may touch, solves for the pixel span of a row and
 * splits that span by the current clip; a row function picked once per image draw then handles the
 * pixels. A stencil bit is held as empty, as one rectangle or as pixels in the buffer, so plain
 * rectangular clips need no test per pixel. beginStencilWrite turns later draws into stencil
 * writes until endStencilWrite, while setStencilTest governs both kinds of draw.
 */
#include "engine/render/Canvas.hpp"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render {

namespace {

// Exact rounding of x / 255 for x in [0, 255 * 255].
inline std::uint32_t div255(std::uint32_t x) {
    // Adding 128 first makes the shift round to nearest instead of down: 127 becomes 255 and gives
    // 0, while 128 becomes 256, plus its own high byte 257, and gives 1.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Straight-alpha "over". The frame is cleared opaque before a scene is drawn, so the destination
// colour is taken at face value and only its alpha is accumulated.
inline void blendPixel(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    // The two early exits give what the full formula would, without reading the destination. They
    // also cover the common cases of fully clear and fully solid colours.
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
    // With source 200 at alpha 128 over a destination of 100, this is (200 * 128 + 100 * 127) /
    // 255, which rounds to 150. The weights add up to 255, so the sum stays within the range
    // div255 handles.
    const std::uint32_t inv = 255 - a;
    d[0] = static_cast<std::uint8_t>(div255(r * a + d[0] * inv));
    d[1] = static_cast<std::uint8_t>(div255(g * a + d[1] * inv));
    d[2] = static_cast<std::uint8_t>(div255(b * a + d[2] * inv));
    d[3] = static_cast<std::uint8_t>(a + div255(d[3] * inv));
}

// Narrows [lo, hi) of pixel indices to those whose centre x + 0.5 keeps base + coef * (x + 0.5) inside
// [0, limit).
void narrow(double coef, double base, double limit, double& lo, double& hi) {
    // With no dependence on x the whole row is either in or out. The negated test also rejects a
    // NaN base, and setting hi to lo is how an empty span is reported to rowSpan.
    if (coef == 0.0) {
        if (!(base >= 0.0 && base < limit)) {
            hi = lo;
        }
        return;
    }
    // The range is half open so that shapes sharing an edge do not both claim a pixel. With coef
    // 1, base -10.5 and limit 5 the bounds are 10.5 and 15.5, giving pixels 10 to 14; a neighbour
    // starting at 15.5 takes over at pixel 15.
    const double atZero = (0.0 - base) / coef;
    const double atLimit = (limit - base) / coef;
    if (coef > 0.0) {
        // A negative coef swaps the roles of the two bounds, and with them which end is inclusive.
        // That is why the other branch uses floor plus one where this one uses ceil.
        lo = std::max(lo, std::ceil(atZero - 0.5));  // centre >= atZero
        hi = std::min(hi, std::ceil(atLimit - 0.5)); // centre < atLimit
    } else {
        hi = std::min(hi, std::floor(atZero - 0.5) + 1.0);  // centre <= atZero
        lo = std::max(lo, std::floor(atLimit - 0.5) + 1.0); // centre > atLimit
    }
}

// Coefficients this small are rounding noise of cos/sin at multiples of 90 degrees.
float snap(float v) {
    // Exact zeros matter further on: narrow, isUnitScale, bilinearKey and the choice of
    // BilinearRow compare coefficients with 0, and a leftover such as 4e-8 would push an upright
    // draw onto the slower general path.
    return std::fabs(v) < 1e-6f ? 0.f : v;
}

// One row of a textured draw, everything the inner loop needs in locals (writes through byte pointers
// may alias any member, so the loops never read members).
struct RowJob {
    // Both pointers address the first pixel of the run, not of the row. Pixel i of the run is at
    // dst + 4 * i and its stencil byte at stencil[i].
    std::uint8_t* dst = nullptr;
    std::uint8_t* stencil = nullptr;
    int count = 0;
    // A pixel passes when (stencil & testMask) == testValue, so the zero defaults let everything
    // through.
    std::uint8_t testMask = 0;
    std::uint8_t testValue = 0;
    std::uint8_t writeBit = 0;
    // A sample must be strictly above this to count in a stencil write; -1 means the whole shape
    // counts and no alpha is read.
    int alphaThreshold = -1;
    const std::uint8_t* pixels = nullptr;
    int stride = 0;
    // Last texel column and row the draw may read. At these the bilinear fetch repeats the edge
    // texel instead of stepping to a neighbour outside the rectangle.
    int maxX = 0;
    int maxY = 0;
    // 16.16 texel coordinates of the first sample (half a texel back for bilinear) and their steps.
    std::int64_t fu = 0, fv = 0, du = 0, dv = 0;
    // Clamping limits in the same 16.16 format. The upper ones are whole texels with no fraction,
    // so a clamped sample at the far edge gives its neighbour a weight of zero.
    std::int64_t loU = 0, hiU = 0, loV = 0, hiV = 0;
    std::uint32_t tr = 255, tg = 255, tb = 255, ta = 255;
};

using RowFn = void (*)(const RowJob&);

// Copy needs a whole-texel shift, and BilinearRow needs v to stay the same along the row.
// drawImage checks these before choosing them, as the row functions do not check again.
enum class Fetch { Copy, Nearest, BilinearRow, Bilinear };

// Pixels are handled as one 32-bit word, bytes R, G, B, A from the lowest address. Two channels share
// one word in 16-bit lanes ("rb" = red and blue, "ga" = green and alpha), so one multiply scales two.
constexpr std::uint32_t kLanes = 0x00FF00FFu;

// memcpy allows a read from an unaligned byte address without breaking the aliasing rules;
// compilers turn it into a plain load.
inline std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void store(std::uint8_t* p, std::uint32_t v) {
    std::memcpy(p, &v, 4);
}

#if !defined(__SSE2__)
// (256 - w) / 256 of p0 plus w / 256 of p1, w in [0, 256]; no lane can overflow: 255 * 256 < 65536.
inline std::uint32_t lerp(std::uint32_t p0, std::uint32_t p1, std::uint32_t w) {
    // The weights sum to 256, not 255, so the division is a shift and w = 0 returns p0 unchanged.
    // The mask after each shift drops the low bits of the upper lane that slid into the lower one.
    const std::uint32_t iw = 256 - w;
    const std::uint32_t rb = (((p0 & kLanes) * iw + (p1 & kLanes) * w) >> 8) & kLanes;
    const std::uint32_t ga = ((((p0 >> 8) & kLanes) * iw + ((p1 >> 8) & kLanes) * w) >> 8) & kLanes;
    return rb | (ga << 8);
}
#endif

// Two lanes times k / 255, rounded (k in [0, 255]).
inline std::uint32_t scaleLanes(std::uint32_t lanes, std::uint32_t k) {
    // This is div255 done on two lanes at once. The largest lane value is 255 * 255 + 128 = 65153,
    // and adding its high byte gives 65407, so nothing carries into the neighbouring lane.
    const std::uint32_t v = lanes * k + 0x00800080u;
    return ((v + ((v >> 8) & kLanes)) >> 8) & kLanes;
}

// A premultiplied source over the destination. Premultiplied channels never exceed alpha, so every sum
// stays within its byte.
inline void over(std::uint8_t* d, std::uint32_t src) {
    // The two exits skip the destination read. They rely on the source being premultiplied: alpha
    // 0 then implies black, so nothing would be added, and alpha 255 leaves no share for the
    // destination.
    const std::uint32_t a = src >> 24;
    if (a == 0) {
        return;
    }
    if (a == 255) {
        store(d, src);
        return;
    }
    const std::uint32_t dst = load(d);
    const std::uint32_t inv = 255 - a;
    store(d, src + (scaleLanes(dst & kLanes, inv) | (scaleLanes((dst >> 8) & kLanes, inv) << 8)));
}

// The four texels around a sample, filtered; weights are the 8-bit fractions of the position. `next` is 4
// when the texel to the right belongs to the rectangle, 0 at its right edge (the edge texel repeats).
#if defined(__SSE2__)
inline std::uint32_t bilinear(const std::uint8_t* row0, const std::uint8_t* row1, int ix, int next,
                              std::uint32_t wx, std::uint32_t wy) {
    // Both texel pairs as 16-bit lanes: first the vertical blend of the pairs, then the horizontal one.
    const __m128i zero = _mm_setzero_si128();
    __m128i top;
    __m128i bottom;
    const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(ix) * 4;
    // The eight-byte load takes a texel and its right neighbour together. At the right edge the
    // neighbour may lie past the row or even past the image, so the single texel is loaded and
    // duplicated instead.
    if (next != 0) {
        top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + at));
        bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + at));
    } else {
        top = _mm_cvtsi32_si128(static_cast<int>(load(row0 + at)));
        bottom = _mm_cvtsi32_si128(static_cast<int>(load(row1 + at)));
        top = _mm_unpacklo_epi32(top, top);
        bottom = _mm_unpacklo_epi32(bottom, bottom);
    }
    top = _mm_unpacklo_epi8(top, zero);
    bottom = _mm_unpacklo_epi8(bottom, zero);
    const __m128i down = _mm_set1_epi16(static_cast<short>(wy));
    const __m128i up = _mm_set1_epi16(static_cast<short>(256 - wy));
    // 255 * 256 fits an unsigned 16-bit lane, so the low halves of the products are exact.
    const __m128i column =
        _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, up), _mm_mullo_epi16(bottom, down)), 8);
    // The low four lanes hold the left texel and get 256 - wx, the high four hold the right one
    // and get wx. Shifting the product down by eight bytes then lines the halves up for the sum,
    // which again peaks at 255 * 256.
    const __m128i across = _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(256 - wx)),
                                              _mm_set1_epi16(static_cast<short>(wx)));
    __m128i mixed = _mm_mullo_epi16(column, across);
    mixed = _mm_srli_epi16(_mm_add_epi16(mixed, _mm_srli_si128(mixed, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, zero)));
}
#else
inline std::uint32_t bilinear(const std::uint8_t* row0, const std::uint8_t* row1, int ix, int next,
                              std::uint32_t wx, std::uint32_t wy) {
    const std::uint32_t top = lerp(load(row0 + ix * 4), load(row0 + ix * 4 + next), wx);
    const std::uint32_t bottom = lerp(load(row1 + ix * 4), load(row1 + ix * 4 + next), wx);
    return lerp(top, bottom, wy);
}
#endif

// The sample at 16.16 texel coordinates (fu, fv), clamped to the rectangle.
template <Fetch F> inline std::uint32_t fetchAt(const RowJob& j, std::int64_t fu, std::int64_t fv) {
    // Clamping before splitting into texel and fraction keeps both within the rectangle. A
    // position of -0.25, usual for the first pixel of an enlarged image, becomes minX with
    // fraction 0 when minX is 0, so the edge colour is repeated.
    const std::int64_t su = std::clamp(fu, j.loU, j.hiU);
    const std::int64_t sv = std::clamp(fv, j.loV, j.hiV);
    const int ix = static_cast<int>(su >> 16);
    const int iy = static_cast<int>(sv >> 16);
    const std::uint8_t* row0 = j.pixels + static_cast<std::ptrdiff_t>(iy) * j.stride;
    if constexpr (F == Fetch::Nearest) {
        return load(row0 + static_cast<std::ptrdiff_t>(ix) * 4);
    } else {
        // On the last row both pointers are the same, so the vertical blend mixes a texel with
        // itself and nothing below the rectangle is read.
        const std::uint8_t* row1 = row0 + (iy < j.maxY ? j.stride : 0);
        return bilinear(row0, row1, ix, ix < j.maxX ? 4 : 0, static_cast<std::uint32_t>((su >> 8) & 255),
                        static_cast<std::uint32_t>((sv >> 8) & 255));
    }
}

// The tint on a premultiplied sample: colour times tint colour, everything times tint alpha.
inline std::uint32_t tinted(std::uint32_t p, std::uint32_t tr, std::uint32_t tg, std::uint32_t tb,
                            std::uint32_t ta) {
    // Scaling by the tint's alpha as well keeps the result premultiplied: a channel that was at
    // most the sample's alpha stays at most the new alpha, which over() depends on.
    const std::uint32_t r = div255(div255((p & 255) * tr) * ta);
    const std::uint32_t g = div255(div255(((p >> 8) & 255) * tg) * ta);
    const std::uint32_t b = div255(div255(((p >> 16) & 255) * tb) * ta);
    const std::uint32_t a = div255((p >> 24) * ta);
    return r | (g << 8) | (b << 16) | (a << 24);
}

// The flags are template parameters so that the test and the tint cost nothing in the variants
// without them. pickColourRow maps the run-time conditions to an instance once, before the row
// loop starts.
template <Fetch F, bool kTest, bool kTint> void colourRow(const RowJob& job) {
    // Copies: stores through byte pointers could otherwise alias the job and force reloads.
    const RowJob j = job;
    std::uint8_t* d = j.dst;
    const std::uint8_t* s = j.stencil;
    const int n = j.count;
    auto put = [&](std::uint8_t* to, std::uint32_t p) {
        if constexpr (kTint) {
            p = tinted(p, j.tr, j.tg, j.tb, j.ta);
        }
        over(to, p);
    };
    // Coordinates are taken at the pixel centre, so a fraction of one half is present and the
    // shift by 16 drops it to give the texel index. Stepping by one texel per pixel needs no du or
    // clamping.
    if constexpr (F == Fetch::Copy) {
        const std::uint8_t* t =
            j.pixels + static_cast<std::ptrdiff_t>(j.fv >> 16) * j.stride + (j.fu >> 16) * 4;
        // The pointers move in the loop header rather than at the end of the body, so a pixel
        // skipped by the stencil test still advances source and destination together.
        for (int i = 0; i < n; ++i, d += 4, t += 4) {
            if constexpr (kTest) {
                if ((s[i] & j.testMask) != j.testValue) {
                    continue;
                }
            }
            put(d, load(t));
        }
    } else if constexpr (F == Fetch::BilinearRow) {
        // One texel row pair and one vertical weight serve the whole span.
        const std::int64_t sv = std::clamp(j.fv, j.loV, j.hiV);
        const int iy = static_cast<int>(sv >> 16);
        const std::uint32_t wy = static_cast<std::uint32_t>((sv >> 8) & 255);
        const std::uint8_t* row0 = j.pixels + static_cast<std::ptrdiff_t>(iy) * j.stride;
        const std::uint8_t* row1 = row0 + (iy < j.maxY ? j.stride : 0);
        std::int64_t fu = j.fu;
        for (int i = 0; i < n; ++i, d += 4, fu += j.du) {
            if constexpr (kTest) {
                if ((s[i] & j.testMask) != j.testValue) {
                    continue;
                }
            }
            const std::int64_t su = std::clamp(fu, j.loU, j.hiU);
            const int ix = static_cast<int>(su >> 16);
            put(d, bilinear(row0, row1, ix, ix < j.maxX ? 4 : 0, static_cast<std::uint32_t>((su >> 8) & 255),
                            wy));
        }
    } else {
        // Both coordinates step here because a rotated or skewed draw crosses texel rows within
        // one span. Nearest sampling uses this branch too, with coordinates that were not moved
        // back by half a texel.
        std::int64_t fu = j.fu;
        std::int64_t fv = j.fv;
        for (int i = 0; i < n; ++i, d += 4, fu += j.du, fv += j.dv) {
            if constexpr (kTest) {
                if ((s[i] & j.testMask) != j.testValue) {
                    continue;
                }
            }
            put(d, fetchAt<F>(j, fu, fv));
        }
    }
}

// Stencil writes: the sample's alpha (times the tint's) against the threshold, or the whole shape.
template <bool kBilinear, bool kWholeShape> void stencilRow(const RowJob& job) {
    // The copy serves the same purpose as in colourRow, since the writes to s could alias the job.
    const RowJob j = job;
    std::uint8_t* s = j.stencil;
    std::int64_t fu = j.fu;
    std::int64_t fv = j.fv;
    for (int i = 0; i < j.count; ++i, fu += j.du, fv += j.dv) {
        // A pixel outside the tested area keeps its byte as it is, which is how a nested clip
        // stays inside the ones around it.
        if ((s[i] & j.testMask) != j.testValue) {
            continue;
        }
        if constexpr (!kWholeShape) {
            const std::uint32_t a =
                fetchAt < kBilinear ? Fetch::Bilinear : Fetch::Nearest > (j, fu, fv) >> 24;
            // The comparison excludes equality: with threshold 127 a combined alpha of 127 is
            // skipped and 128 sets the bit. A threshold of 0 therefore still leaves out fully
            // transparent texels.
            if (static_cast<int>(div255(a * j.ta)) <= j.alphaThreshold) {
                continue;
            }
        }
        // Setting the bit by OR leaves the other levels' bits alone and makes overlapping shapes
        // of one stencil add up to their union.
        s[i] |= j.writeBit;
    }
}

// An opaque, unscaled, untinted, untested row: the texels are the pixels.
void opaqueCopyRow(const RowJob& j) {
    // Both fixed-point positions are reduced to whole texels as in the Copy branch of colourRow.
    // Overwriting all four bytes equals blending here because the texels have alpha 255.
    const std::uint8_t* t = j.pixels + static_cast<std::ptrdiff_t>(j.fv >> 16) * j.stride + (j.fu >> 16) * 4;
    std::memcpy(j.dst, t, static_cast<std::size_t>(j.count) * 4);
}

template <Fetch F> RowFn pickColourRowFor(bool test, bool tint) {
    if (test) {
        return tint ? &colourRow<F, true, true> : &colourRow<F, true, false>;
    }
    return tint ? &colourRow<F, false, true> : &colourRow<F, false, false>;
}

RowFn pickColourRow(Fetch fetch, bool test, bool tint, bool opaque) {
    switch (fetch) {
    case Fetch::Copy:
        // The plain memcpy is right under all three conditions together: a test could skip pixels,
        // a tint would change them, and a texel that is not opaque needs the destination.
        if (opaque && !test && !tint) {
            return &opaqueCopyRow;
        }
        return pickColourRowFor<Fetch::Copy>(test, tint);
    case Fetch::Nearest:
        return pickColourRowFor<Fetch::Nearest>(test, tint);
    case Fetch::BilinearRow:
        return pickColourRowFor<Fetch::BilinearRow>(test, tint);
    case Fetch::Bilinear:
        break;
    }
    return pickColourRowFor<Fetch::Bilinear>(test, tint);
}

RowFn pickStencilRow(bool bilinear, bool wholeShape) {
    // The sampling kind is irrelevant for a whole shape, because stencilRow then fetches no texel;
    // one instance serves both.
    if (wholeShape) {
        return &stencilRow<false, true>;
    }
    return bilinear ? &stencilRow<true, false> : &stencilRow<false, false>;
}

// The texels a draw of rect may read: the rectangle, clipped to the image.
struct TexelBounds {
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
};

TexelBounds texelBounds(const ImageView& image, const TexelRect& rect) {
    TexelBounds b;
    // Partly covered texels are included: x = 10.5 with width 4 gives 10 to 14, as ceil(14.5) - 1
    // is 14. The upper bound is clamped from minX, so there is at least one texel even for a
    // rectangle outside the image, which then repeats an edge texel. The image must not be empty.
    b.minX = std::clamp(static_cast<int>(std::floor(rect.x)), 0, image.width - 1);
    b.minY = std::clamp(static_cast<int>(std::floor(rect.y)), 0, image.height - 1);
    b.maxX = std::clamp(static_cast<int>(std::ceil(rect.x + rect.width)) - 1, b.minX, image.width - 1);
    b.maxY = std::clamp(static_cast<int>(std::ceil(rect.y + rect.height)) - 1, b.minY, image.height - 1);
    return b;
}

// What every sampling row reads: the image and the texels it may fetch.
void setTexels(RowJob& job, const ImageView& image, const TexelBounds& b) {
    job.pixels = image.pixels;
    job.stride = image.width * 4;
    job.maxX = b.maxX;
    job.maxY = b.maxY;
    job.loU = static_cast<std::int64_t>(b.minX) << 16;
    job.hiU = static_cast<std::int64_t>(b.maxX) << 16;
    job.loV = static_cast<std::int64_t>(b.minY) << 16;
    job.hiV = static_cast<std::int64_t>(b.maxY) << 16;
}

bool isUnitScale(const PixelTransform& inverse) {
    // Exact comparison is intended: a scale of 1.0001 would drift off the texel centres across a
    // wide image, so it has to go through the filter.
    return inverse.a == 1.f && inverse.b == 0.f && inverse.c == 0.f && inverse.d == 1.f;
}

// A pure integer shift of a rectangle inside the image samples texel centres exactly: nearest and bilinear
// agree, and a straight copy of each row is cheapest.
bool isTexelCopy(const PixelTransform& inverse, const ImageView& image, const TexelRect& rect) {
    // The source origin and the total offset are both checked. An origin of 3.5 with a shift of
    // 0.5 would add up to a whole number, yet the rectangle's edges would cut through texels. The
    // range checks matter because the copying rows do not clamp.
    const float offsetX = inverse.tx + rect.x;
    const float offsetY = inverse.ty + rect.y;
    return isUnitScale(inverse) && offsetX == std::floor(offsetX) && offsetY == std::floor(offsetY) &&
           rect.x == std::floor(rect.x) && rect.y == std::floor(rect.y) &&
           rect.width == std::floor(rect.width) && rect.height == std::floor(rect.height) && rect.x >= 0.f &&
           rect.y >= 0.f && rect.x + rect.width <= static_cast<float>(image.width) &&
           rect.y + rect.height <= static_cast<float>(image.height);
}

// 16.16 texel coordinates of the sample for the pixel centre (cx, cy), half a texel back when filtering.
void sampleAt(const PixelTransform& inverse, const TexelRect& rect, double cx, double cy, double half,
              std::int64_t& fu, std::int64_t& fv) {
    // Filtering blends between texel centres, which lie at halves, so subtracting half makes the
    // integer part the left texel and the fraction its neighbour's weight. At unit scale centre
    // 0.5 gives exactly 0; at double size it gives 0.25 - 0.5 = -0.25, stored as -16384. floor
    // rounds negative values down like positive ones, where a cast would pull them towards zero.
    const double u = inverse.a * cx + inverse.c * cy + inverse.tx + rect.x;
    const double v = inverse.b * cx + inverse.d * cy + inverse.ty + rect.y;
    fu = static_cast<std::int64_t>(std::floor((u - half) * 65536.0));
    fv = static_cast<std::int64_t>(std::floor((v - half) * 65536.0));
}

} // namespace

std::vector<std::uint8_t> premultiplied(const ImageView& image) {
    std::vector<std::uint8_t> out;
    // An image without pixels gives an empty vector, so the caller gets no buffer to sample from.
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        return out;
    }
    const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * 4;
    out.assign(image.pixels, image.pixels + bytes);
    for (std::size_t i = 0; i < bytes; i += 4) {
        const std::uint32_t a = out[i + 3];
        // Opaque texels are skipped because multiplying by 255 / 255 changes nothing. Otherwise a
        // channel of 200 at alpha 128 becomes 25600 / 255, rounded to 100.
        if (a != 255) {
            out[i] = static_cast<std::uint8_t>(div255(out[i] * a));
            out[i + 1] = static_cast<std::uint8_t>(div255(out[i + 1] * a));
            out[i + 2] = static_cast<std::uint8_t>(div255(out[i + 2] * a));
        }
    }
    return out;
}

bool isOpaque(const ImageView& image) {
    if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) {
        return false;
    }
    const std::size_t bytes = static_cast<std::size_t>(image.width) * image.height * 4;
    std::uint8_t all = 255;
    for (std::size_t i = 3; i < bytes; i += 4) {
        // The AND over all alpha bytes stays 255 only if every one of them is 255. The loop has no
        // early exit, which keeps it simple enough to vectorise.
        all &= image.pixels[i];
    }
    return all == 255;
}

PixelTransform PixelTransform::operator*(const PixelTransform& o) const {
    // The product applies o first and then this transform, so a parent goes on the left and its
    // child on the right. The translation of o is carried through this matrix before tx and ty are
    // added.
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

// Coordinates outside the canvas are allowed and read as transparent black, so a caller need not
// check them.
Rgba8 Canvas::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return {0, 0, 0, 0};
    }
    const std::uint8_t* p = &m_pixels[(static_cast<std::size_t>(y) * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Canvas::clear(Rgba8 colour) {
    if (m_width == 0 || m_height == 0) {
        return;
    }
    // One row by doubling copies of the first pixel, then that row into every other: whole-block copies
    // instead of four byte stores per pixel.
    std::uint8_t* first = m_pixels.data();
    const std::size_t row = static_cast<std::size_t>(m_width) * 4;
    first[0] = colour.r;
    first[1] = colour.g;
    first[2] = colour.b;
    first[3] = colour.a;
    // The filled part doubles with each pass, and the last copy is cut to what is left. For a row
    // of 20 bytes the passes copy 4, 8 and then 4 bytes. Source and destination do not overlap, as
    // memcpy requires.
    for (std::size_t done = 4; done < row; done *= 2) {
        std::memcpy(first + done, first, std::min(done, row - done));
    }
    for (int y = 1; y < m_height; ++y) {
        std::memcpy(first + row * static_cast<std::size_t>(y), first, row);
    }
}

void Canvas::clearStencil() {
    // Rows outside [m_stencilRow0, m_stencilRow1) still hold zeros, because the code that writes
    // stencil bytes reports its rows through markStencilRows first. Clearing that range is
    // therefore enough to empty the buffer.
    if (m_stencilRow1 > m_stencilRow0) {
        std::memset(m_stencil.data() + static_cast<std::size_t>(m_stencilRow0) * m_width, 0,
                    static_cast<std::size_t>(m_stencilRow1 - m_stencilRow0) * m_width);
    }
    m_stencilRow0 = 0;
    m_stencilRow1 = 0;
    m_bitForms.fill(BitForm::Clear);
}

void Canvas::clearStencilBits(std::uint8_t bits) {
    bool inBuffer = false;
    bool othersInBuffer = false;
    for (std::size_t i = 0; i < m_bitForms.size(); ++i) {
        if ((bits >> i) & 1u) {
            inBuffer = inBuffer || m_bitForms[i] == BitForm::Pixels;
            m_bitForms[i] = BitForm::Clear;
        } else if (m_bitForms[i] == BitForm::Pixels) {
            othersInBuffer = true;
        }
    }
    // A bit held as Clear or Rect has left nothing in the buffer, so resetting its form was all
    // the work.
    if (!inBuffer) {
        return;
    }
    if (!othersInBuffer) {
        clearStencil();
        return;
    }
    // Other bits still have pixels in these rows, so the bytes are masked instead of zeroed, and
    // the marked row range stays as it is.
    const std::uint8_t keep = static_cast<std::uint8_t>(~bits);
    std::uint8_t* s = m_stencil.data() + static_cast<std::size_t>(m_stencilRow0) * m_width;
    const std::size_t count = static_cast<std::size_t>(m_stencilRow1 - m_stencilRow0) * m_width;
    for (std::size_t i = 0; i < count; ++i) {
        s[i] &= keep;
    }
}

void Canvas::setStencilTest(std::uint8_t mask, std::uint8_t value) {
    m_testMask = mask;
    // A value bit outside the mask could not be matched by any masked stencil byte and would make
    // every pixel fail, so such bits are dropped here.
    m_testValue = static_cast<std::uint8_t>(value & mask);
}

void Canvas::beginStencilWrite(std::uint8_t bit, float alphaThreshold) {
    m_writingStencil = true;
    m_writeBit = bit;
    // The threshold is turned into a byte compared with "greater than": 0.5 gives floor(127.5) =
    // 127, so alpha 128 and up counts. From 1 upwards it becomes -1, the mark for the whole shape,
    // and negative values are treated as 0.
    m_alphaThreshold =
        alphaThreshold >= 1.f ? -1 : static_cast<int>(std::floor(std::max(alphaThreshold, 0.f) * 255.f));
}

void Canvas::endStencilWrite() {
    m_writingStencil = false;
    m_writeBit = 0;
}

Canvas::Inverse Canvas::invert(const PixelTransform& t) {
    // The determinant is computed in double because the products of close float values can cancel,
    // and rotated or thin shapes would lose precision. A default Inverse is returned as the
    // invalid result, which callers must check before using m.
    const double det = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
    // A collapsed shape (scale 0) draws nothing; so does a broken one (a NaN or infinite position).
    if (!std::isfinite(det) || std::fabs(det) < 1e-12 || !std::isfinite(t.tx) || !std::isfinite(t.ty)) {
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
    // An affine shape reaches its extremes at its corners, so these four suffice for any rotation
    // or mirroring. The result may include rows in which no pixel centre is covered; rowSpan
    // returns an empty span for those.
    const float ys[4] = {t.ty, t.b * w + t.ty, t.d * h + t.ty, t.b * w + t.d * h + t.ty};
    const float lo = *std::min_element(ys, ys + 4);
    const float hi = *std::max_element(ys, ys + 4);
    y0 = static_cast<int>(std::clamp(std::floor(lo), 0.f, static_cast<float>(m_height)));
    y1 = static_cast<int>(std::clamp(std::ceil(hi), 0.f, static_cast<float>(m_height)));
}

Canvas::Span Canvas::rowSpan(const PixelTransform& inv, int y, float w, float h) const {
    const double py = y + 0.5;
    // Starting from the full canvas width means the span is clipped to the canvas at the same
    // time, so callers can index the row without another check.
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

Canvas::Clip Canvas::currentClip() const {
    Clip clip;
    clip.inside = {0, 0, m_width, m_height};
    for (std::size_t i = 0; i < m_bitForms.size(); ++i) {
        const auto bit = static_cast<std::uint8_t>(1u << i);
        if ((m_testMask & bit) == 0) {
            continue;
        }
        const bool wanted = (m_testValue & bit) != 0;
        const PixelRect& r = m_bitRects[i];
        switch (m_bitForms[i]) {
        // An empty bit that the test wants set can match no pixel, so everything is blocked. If
        // the test wants it unset, it holds everywhere and adds no limit.
        case BitForm::Clear:
            clip.blocked = clip.blocked || wanted;
            break;
        case BitForm::Rect:
            // Wanted rectangles intersect into a single one, while an unwanted rectangle, as an
            // inverted clip gives, becomes a hole. With [0, 100) and [40, 200) wanted across, what
            // remains is [40, 100).
            if (wanted) {
                clip.inside = {std::max(clip.inside.x0, r.x0), std::max(clip.inside.y0, r.y0),
                               std::min(clip.inside.x1, r.x1), std::min(clip.inside.y1, r.y1)};
            } else if (r.x0 < r.x1 && r.y0 < r.y1) {
                clip.holes[static_cast<std::size_t>(clip.holeCount++)] = r;
            }
            break;
        case BitForm::Pixels:
            // Bits that could not be settled by geometry are left for the test per pixel. When
            // none remain the mask is 0 and the faster row functions apply.
            clip.mask = static_cast<std::uint8_t>(clip.mask | bit);
            clip.value = static_cast<std::uint8_t>(clip.value | (wanted ? bit : 0));
            break;
        }
    }
    clip.blocked = clip.blocked || clip.inside.x0 >= clip.inside.x1 || clip.inside.y0 >= clip.inside.y1;
    return clip;
}

template <typename Draw> void Canvas::forEachClippedRun(const Clip& clip, int y, Span span, Draw&& draw) {
    if (clip.blocked || y < clip.inside.y0 || y >= clip.inside.y1) {
        return;
    }
    // At most one more run per hole: eight holes cut a row into nine runs.
    std::array<Span, 9> runs;
    // Limiting the span first means the holes only have to cut what is visible. An empty start
    // gives a count of 0 and no draw call.
    runs[0] = {std::max(span.x0, clip.inside.x0), std::min(span.x1, clip.inside.x1)};
    std::size_t count = runs[0].x0 < runs[0].x1 ? 1 : 0;
    for (int h = 0; h < clip.holeCount && count > 0; ++h) {
        const PixelRect& hole = clip.holes[static_cast<std::size_t>(h)];
        if (y < hole.y0 || y >= hole.y1) {
            continue;
        }
        std::array<Span, 9> cut;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Span run = runs[i];
            // The part left of the hole and the part right of it are kept when not empty. A run
            // [0, 10) with a hole [3, 6) gives [0, 3) and [6, 10); a hole that misses the run
            // returns it whole through one of the two tests.
            if (run.x0 < std::min(run.x1, hole.x0)) {
                cut[kept++] = {run.x0, std::min(run.x1, hole.x0)};
            }
            if (std::max(run.x0, hole.x1) < run.x1) {
                cut[kept++] = {std::max(run.x0, hole.x1), run.x1};
            }
        }
        runs = cut;
        count = kept;
    }
    for (std::size_t i = 0; i < count; ++i) {
        draw(runs[i].x0, runs[i].x1);
    }
}

bool Canvas::writeStencilRect(const PixelTransform& transform, const PixelTransform& inv, float w, float h) {
    // Only a single-bit write into a bit that holds nothing yet, under a test that is itself a rectangle.
    std::size_t index = 0;
    // Finds the index of the write bit. A mask with several bits or none matches nothing and ends
    // at 8, which sends the caller to the pixel path.
    while (index < 8 && m_writeBit != (1u << index)) {
        ++index;
    }
    // A bit that already holds something needs a union with the new shape, and that is not a
    // rectangle in general.
    if (index == 8 || m_bitForms[index] != BitForm::Clear) {
        return false;
    }
    const Clip clip = currentClip();
    if (clip.holeCount != 0 || clip.mask != 0) {
        return false;
    }
    int y0 = 0;
    int y1 = 0;
    rowBounds(transform, w, h, y0, y1);
    PixelRect shape;
    bool ended = false;
    // The shape is judged by the pixels it would really cover, using the same spans as drawing,
    // rather than by its transform. A quad turned by 90 degrees qualifies as well, and the stored
    // rectangle matches the pixel path exactly.
    for (int y = y0; y < y1; ++y) {
        const Span span = rowSpan(inv, y, w, h);
        if (span.x1 <= span.x0) {
            // An empty row before the first covered one is harmless, but one after it closes the
            // rectangle; another covered row would then leave a gap, and the function gives up.
            ended = shape.y1 > shape.y0;
            continue;
        }
        if (shape.y1 == shape.y0) {
            shape = {span.x0, y, span.x1, y + 1};
        } else if (ended || span.x0 != shape.x0 || span.x1 != shape.x1) {
            return false;
        } else {
            shape.y1 = y + 1;
        }
    }
    PixelRect kept;
    if (!clip.blocked) {
        kept = {std::max(shape.x0, clip.inside.x0), std::max(shape.y0, clip.inside.y0),
                std::min(shape.x1, clip.inside.x1), std::min(shape.y1, clip.inside.y1)};
    }
    // An empty result is stored as the zero rectangle and still counts as handled. currentClip
    // then blocks content that wants the bit and adds no hole for content that does not.
    if (kept.x0 >= kept.x1 || kept.y0 >= kept.y1) {
        kept = {};
    }
    m_bitForms[index] = BitForm::Rect;
    m_bitRects[index] = kept;
    return true;
}

void Canvas::beginPixelStencilWrite() {
    for (std::size_t i = 0; i < m_bitForms.size(); ++i) {
        const auto bit = static_cast<std::uint8_t>(1u << i);
        if ((m_writeBit & bit) == 0) {
            continue;
        }
        // The bit so far existed as geometry alone, so its rectangle has to be painted into the
        // buffer before further shapes are added to it; otherwise switching the form to Pixels
        // would lose the first shape.
        if (m_bitForms[i] == BitForm::Rect) {
            const PixelRect r = m_bitRects[i];
            for (int y = r.y0; y < r.y1; ++y) {
                std::uint8_t* s = m_stencil.data() + static_cast<std::size_t>(y) * m_width;
                for (int x = r.x0; x < r.x1; ++x) {
                    s[x] = static_cast<std::uint8_t>(s[x] | bit);
                }
            }
            markStencilRows(r.y0, r.y1);
        }
        m_bitForms[i] = BitForm::Pixels;
    }
}

void Canvas::markStencilRows(int y0, int y1) {
    if (y0 >= y1) {
        return;
    }
    // An empty range is replaced rather than extended. Its rows are 0 and 0, and taking the
    // minimum with them would stretch the range up to the top of the canvas.
    if (m_stencilRow0 >= m_stencilRow1) {
        m_stencilRow0 = y0;
        m_stencilRow1 = y1;
    } else {
        m_stencilRow0 = std::min(m_stencilRow0, y0);
        m_stencilRow1 = std::max(m_stencilRow1, y1);
    }
}

void Canvas::fillQuad(const PixelTransform& transform, float width, float height, Rgba8 colour) {
    const Inverse inv = invert(transform);
    // The comparisons are negated so that a NaN size is rejected together with zero and negative
    // ones.
    if (!inv.valid || !(width > 0.f) || !(height > 0.f)) {
        return;
    }
    // Mirrors the test stencilRow makes per texel, but a single colour decides for the whole quad.
    // Alpha 0 still writes the stencil when the whole shape counts, while an ordinary draw with it
    // is dropped.
    const bool counts = m_alphaThreshold < 0 || colour.a > m_alphaThreshold;
    if ((m_writingStencil && !counts) || (!m_writingStencil && colour.a == 0)) {
        return;
    }
    if (m_writingStencil) {
        // A write bit of 0 means there is nothing to mark, so the shape is discarded rather than
        // drawn as colour. A rectangle that can be kept as geometry also ends here, without
        // touching the buffer.
        if (m_writeBit == 0 || writeStencilRect(transform, inv.m, width, height)) {
            return;
        }
        beginPixelStencilWrite();
    }
    // Must come after beginPixelStencilWrite, which may change the form of a bit that the test
    // also looks at; an earlier clip would describe the old form.
    const Clip clip = currentClip();
    // Locals only inside the loop: byte stores may alias any member.
    const std::uint8_t mask = clip.mask;
    const std::uint8_t value = clip.value;
    const bool writing = m_writingStencil;
    const std::uint8_t bit = m_writeBit;
    const std::uint32_t r = colour.r;
    const std::uint32_t g = colour.g;
    const std::uint32_t b = colour.b;
    const std::uint32_t a = colour.a;
    std::uint8_t* const pixels = m_pixels.data();
    std::uint8_t* const stencil = m_stencil.data();
    const int stride = m_width;
    int y0 = 0;
    int y1 = 0;
    rowBounds(transform, width, height, y0, y1);
    if (writing) {
        markStencilRows(y0, y1);
    }
    for (int y = y0; y < y1; ++y) {
        forEachClippedRun(clip, y, rowSpan(inv.m, y, width, height), [&](int x0, int x1) {
            const std::size_t index = static_cast<std::size_t>(y) * stride + x0;
            std::uint8_t* d = pixels + index * 4;
            std::uint8_t* s = stencil + index;
            for (int i = 0, n = x1 - x0; i < n; ++i, d += 4) {
                // Without remaining pixel bits mask and value are both 0, so the condition never
                // holds and the run is filled completely.
                if ((s[i] & mask) != value) {
                    continue;
                }
                if (writing) {
                    s[i] |= bit;
                } else {
                    blendPixel(d, r, g, b, a);
                }
            }
        });
    }
}

std::optional<SampleKey> Canvas::bilinearKey(const PixelTransform& transform, const ImageView& image,
                                             const TexelRect& rect, Sampling sampling) const {
    const Inverse inv = invert(transform);
    // Draws that gain nothing from stored samples, or cannot be described by one, are refused:
    // nearest sampling, rotation or skew, and plain texel copies, which are already as cheap as
    // reading stored samples.
    if (sampling != Sampling::Bilinear || !inv.valid || image.pixels == nullptr || image.width <= 0 ||
        image.height <= 0 || !(rect.width > 0.f) || !(rect.height > 0.f) || !std::isfinite(rect.x) ||
        !std::isfinite(rect.y) || inv.m.b != 0.f || inv.m.c != 0.f || isTexelCopy(inv.m, image, rect)) {
        return std::nullopt;
    }
    // Axis-aligned, every row covers the same pixels and starts at the same sample; only the rows' positions
    // down the texture differ. The loop is drawImage's own, so the key holds exactly what it samples.
    const TexelBounds b = texelBounds(image, rect);
    SampleKey key{b.minX, b.minY, b.maxX, b.maxY, 0, std::llround(inv.m.a * 65536.0), 0, {}};
    int y0 = 0;
    int y1 = 0;
    rowBounds(transform, rect.width, rect.height, y0, y1);
    for (int y = y0; y < y1; ++y) {
        const Span span = rowSpan(inv.m, y, rect.width, rect.height);
        if (span.x1 <= span.x0) {
            continue;
        }
        std::int64_t fu = 0;
        std::int64_t fv = 0;
        sampleAt(inv.m, rect, span.x0 + 0.5, y + 0.5, 0.5, fu, fv);
        // The first row that covers pixels sets the start and width, and later rows must agree.
        // Empty rows are not recorded, and drawImage counts its rows the same way, so entry n of
        // key.rows belongs to the nth covered row.
        if (key.rows.empty()) {
            key.firstU = fu;
            key.width = span.x1 - span.x0;
        } else if (fu != key.firstU || span.x1 - span.x0 != key.width) {
            return std::nullopt;
        }
        key.rows.push_back(fv);
    }
    if (key.rows.empty()) {
        return std::nullopt;
    }
    return key;
}

PresampledImage Canvas::presample(const ImageView& image, const SampleKey& key) {
    PresampledImage out;
    out.key = key;
    out.pixels.resize(static_cast<std::size_t>(key.width) * key.rows.size() * 4);
    RowJob job;
    // The bounds come from the key and not from a rectangle, so the edge texels repeat exactly as
    // in the draw the key was made for.
    setTexels(job, image, {key.minX, key.minY, key.maxX, key.maxY});
    std::uint8_t* to = out.pixels.data();
    for (const std::int64_t fv : key.rows) {
        std::int64_t fu = key.firstU;
        for (int i = 0; i < key.width; ++i, to += 4, fu += key.stepU) {
            // The samples are stored untinted and without regard to any clip. Tint and stencil
            // test are applied when they are drawn, so one picture serves draws that differ in
            // these.
            store(to, fetchAt<Fetch::Bilinear>(job, fu, fv));
        }
    }
    return out;
}

void Canvas::drawImage(const PixelTransform& transform, const ImageView& image, const TexelRect& rect,
                       Rgba8 tint, Sampling sampling, const PresampledImage* presampled) {
    const Inverse inv = invert(transform);
    if (!inv.valid || image.pixels == nullptr || image.width <= 0 || image.height <= 0 ||
        !(rect.width > 0.f) || !(rect.height > 0.f) || !std::isfinite(rect.x) || !std::isfinite(rect.y)) {
        return;
    }
    // A transparent tint hides a colour draw, but not a stencil write, where the whole shape may
    // count whatever its alpha.
    if (!m_writingStencil && tint.a == 0) {
        return;
    }
    if (m_writingStencil) {
        // The rectangle shortcut needs the whole shape to count; with an alpha threshold the
        // texels decide which pixels are marked, so the buffer is required.
        if (m_writeBit == 0 ||
            (m_alphaThreshold < 0 && writeStencilRect(transform, inv.m, rect.width, rect.height))) {
            return;
        }
        beginPixelStencilWrite();
    }
    const Clip clip = currentClip();
    const PixelTransform& m = inv.m;
    RowJob job;
    const TexelBounds bounds = texelBounds(image, rect);
    setTexels(job, image, bounds);
    job.testMask = clip.mask;
    job.testValue = clip.value;
    job.writeBit = m_writeBit;
    job.alphaThreshold = m_alphaThreshold;
    job.tr = tint.r;
    job.tg = tint.g;
    job.tb = tint.b;
    job.ta = tint.a;

    const bool copy = isTexelCopy(m, image, rect);
    const bool bilinear = sampling == Sampling::Bilinear && !copy;
    Fetch fetch = Fetch::Nearest;
    if (copy) {
        fetch = Fetch::Copy;
    } else if (bilinear) {
        // With m.b at 0, v does not change along a row, so the two texel rows and the vertical
        // weight can be found once per span. A skew through m.c only shifts the start of each row
        // and is allowed.
        fetch = m.b == 0.f ? Fetch::BilinearRow : Fetch::Bilinear;
    }
    // Steps are rounded to the nearest 1/65536 texel, so over 1000 pixels a position drifts by
    // less than 0.01 texel. Every row starts afresh from sampleAt, so the error does not build up
    // down the image.
    job.du = static_cast<std::int64_t>(std::llround(m.a * 65536.0));
    job.dv = static_cast<std::int64_t>(std::llround(m.b * 65536.0));
    const bool tinted = !(tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255);
    const RowFn shade = m_writingStencil ? pickStencilRow(bilinear, m_alphaThreshold < 0)
                                         : pickColourRow(fetch, clip.mask != 0, tinted, image.opaque);
    // The presampled picture stands in row by row while every row is the key's; a row that is not (the
    // caller's key was for another draw) is filtered as usual.
    const SampleKey* key = presampled != nullptr ? &presampled->key : nullptr;
    // These checks cover what is the same for the whole draw: the texel bounds and the horizontal
    // step. The start, width and vertical position are compared row by row below.
    const bool fromPresampled = key != nullptr && !m_writingStencil && fetch == Fetch::BilinearRow &&
                                key->minX == bounds.minX && key->minY == bounds.minY &&
                                key->maxX == bounds.maxX && key->maxY == bounds.maxY && key->stepU == job.du;
    std::size_t keyRow = 0;
    // The stored samples are read with the Copy function, since filtering is already done. Tint
    // and stencil test still follow this draw.
    const RowFn copyShade =
        fromPresampled ? pickColourRow(Fetch::Copy, clip.mask != 0, tinted, false) : nullptr;
    // Nearest sampling and copying want the texel that contains the point, so their coordinates
    // are not moved back.
    const double half = bilinear ? 0.5 : 0.0;

    int y0 = 0;
    int y1 = 0;
    rowBounds(transform, rect.width, rect.height, y0, y1);
    if (m_writingStencil) {
        markStencilRows(y0, y1);
    }
    for (int y = y0; y < y1; ++y) {
        const Span span = rowSpan(m, y, rect.width, rect.height);
        if (span.x1 <= span.x0) {
            continue;
        }
        std::int64_t fu = 0;
        std::int64_t fv = 0;
        sampleAt(m, rect, span.x0 + 0.5, y + 0.5, half, fu, fv);
        // keyRow is checked against the size first because this draw may cover more rows than the
        // key has.
        const bool rowPresampled = fromPresampled && keyRow < key->rows.size() && key->rows[keyRow] == fv &&
                                   key->firstU == fu && key->width == span.x1 - span.x0;
        const std::uint8_t* samples =
            rowPresampled ? presampled->pixels.data() + keyRow * static_cast<std::size_t>(key->width) * 4
                          : nullptr;
        // Advances for every covered row, even one that is then clipped away or did not match, to
        // keep step with the order in which bilinearKey recorded them.
        ++keyRow;
        forEachClippedRun(clip, y, span, [&](int x0, int x1) {
            // The run's first sample steps on from the span's, as the span's own pixels would.
            job.fu = fu + (x0 - span.x0) * job.du;
            job.fv = fv + (x0 - span.x0) * job.dv;
            const std::size_t index = static_cast<std::size_t>(y) * m_width + x0;
            job.dst = &m_pixels[index * 4];
            job.stencil = &m_stencil[index];
            job.count = x1 - x0;
            if (rowPresampled) {
                // The copy leaves job unchanged for rows that do not match. The pixels already
                // point at the stored row, so v is 0 and the stride has no effect; u is the run's
                // offset within the span in whole texels.
                RowJob from = job;
                from.pixels = samples;
                from.fu = static_cast<std::int64_t>(x0 - span.x0) << 16;
                from.fv = 0;
                copyShade(from);
            } else {
                shade(job);
            }
        });
    }
}

void Canvas::drawLine(float x0, float y0, float x1, float y1, float width, Rgba8 colour) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction, and dividing by it would give NaN, so it draws
    // nothing, not even a dot.
    if (!(length > 0.f) || !(width > 0.f)) {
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
    // The quad starts half a width to the side of the first point. From (10, 20) to (30, 20) with
    // width 4 the origin is (10, 18), so rows 18 to 21 are filled. The ends are cut square at the
    // two points.
    t.tx = x0 + uy * width * 0.5f;
    t.ty = y0 - ux * width * 0.5f;
    fillQuad(t, length, width, colour);
}

} // namespace engine::render
