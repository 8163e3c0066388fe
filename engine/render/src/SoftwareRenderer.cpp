/*
 * Draws quads and lines into an in-memory canvas, turning the y-up design space into top-down
 * pixel rows. Textures are drawn from premultiplied copies, cached by texture address and dropped
 * after a spell of disuse; a drawing that repeats also gets presampled pixels. Clipping is a stack
 * of levels, each owning one stencil bit, and the canvas state is always derived from the top of
 * that stack. A clip runs as beginStencil, the mask's drawing, beginClippedContent, the content,
 * then endClipping, all between beginFrame and endFrame.
 */
#include "engine/render/SoftwareRenderer.hpp"

#include "engine/Logger.hpp"
#include "engine/Texture.hpp"
#include "engine/render/PngWriter.hpp"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// One bit for each nested clipping level, as many as the 8-bit masks can hold.
constexpr std::size_t kStencilBits = 8;
// Frames a texture may go undrawn before its premultiplied copy is dropped.
constexpr std::uint64_t kTextureKeepFrames = 120;
// Ways of drawing remembered per texture (a colour of piece on every cell of a board has a few), and the
// largest picture worth presampling (a piece is about 80 by 84).
constexpr std::size_t kSamplesPerTexture = 16;
constexpr std::size_t kMostPresampledTexels = 256 * 256;

Rgba8 toRgba(const Colour4& c) {
    return {c.r, c.g, c.b, c.a};
}

} // namespace

// This size holds until beginFrame asks for another.
SoftwareRenderer::SoftwareRenderer() : m_canvas(720, 1280) {}

PixelTransform SoftwareRenderer::toPixels(const AffineTransform& w) const {
    // Design space has y up from the bottom; frame rows run down from the top.
    const float height = static_cast<float>(m_canvas.getHeight());
    // The y output is negated and measured from the top: in a frame 1280 high, a ty of 100 becomes
    // 1180.
    return {w.a, -w.b, w.c, -w.d, w.tx, height - w.ty};
}

// Starts from a known state: a canvas of the rounded design size, at least 1 by 1, with no
// clipping left from the frame before. The canvas is replaced only when the size changes.
void SoftwareRenderer::beginFrame(const Size& designSize, const Colour4& clearColour) {
    const int width = std::max(1, static_cast<int>(std::lround(designSize.width)));
    const int height = std::max(1, static_cast<int>(std::lround(designSize.height)));
    if (width != m_canvas.getWidth() || height != m_canvas.getHeight()) {
        m_canvas = Canvas(width, height);
    }
    // An opaque frame: what a window would show under a transparent clear colour is black.
    const Rgba8 clear = toRgba(clearColour);
    // Blends the clear colour over black: 200 at alpha 128 gives 200 * 128 / 255 = 100.
    m_canvas.clear({static_cast<std::uint8_t>(clear.r * clear.a / 255),
                    static_cast<std::uint8_t>(clear.g * clear.a / 255),
                    static_cast<std::uint8_t>(clear.b * clear.a / 255), 255});
    m_canvas.clearStencil();
    m_canvas.setStencilTest(0, 0);
    m_canvas.endStencilWrite();
    m_levels.clear();
}

void SoftwareRenderer::endFrame() {
    if (!m_levels.empty()) {
        logWarning("SoftwareRenderer: a frame ended with %zu clipping levels open", m_levels.size());
        m_levels.clear();
        applyEnclosingState();
    }
    // Counted before the sweep, so a texture drawn in this frame has an age of 1. One left undrawn
    // goes at the end of its 120th frame in a row without use, when its age reaches 121.
    ++m_framesDrawn;
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (m_framesDrawn - it->second.lastFrame > kTextureKeepFrames) {
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
}

// Finds or builds the cache entry and marks it as used in this frame. The pixels are converted on
// the first draw only, so a later change to the image is not picked up while the entry lives. An
// unset texture handle is what tells a new entry from a filled one.
SoftwareRenderer::CachedTexture& SoftwareRenderer::premultipliedTexture(const Texture* texture) {
    CachedTexture& entry = m_textures[texture];
    if (!entry.texture) {
        entry.texture.reset(const_cast<Texture*>(texture));
        const Image& image = texture->getImage();
        const ImageView straight{image.getPixels().data(), static_cast<int>(image.getWidth()),
                                 static_cast<int>(image.getHeight())};
        entry.pixels = premultiplied(straight);
        entry.opaque = isOpaque(straight);
    }
    entry.lastFrame = m_framesDrawn;
    return entry;
}

// Returns ready samples for a way of drawing, or null when the canvas must sample by itself. The
// first sighting only stores the key, the second builds the samples and later ones reuse them, so
// a picture that moves each frame does not pay for samples it would use once. The pointer leads
// into entry.samples and must be used before another call changes that vector.
const PresampledImage* SoftwareRenderer::presampledFor(CachedTexture& entry, const ImageView& view,
                                                       SampleKey key) {
    // Widened before multiplying, so that a large key cannot overflow int. A piece of 80 by 84 is
    // 6720 texels, well below the limit of 65536.
    if (static_cast<std::size_t>(key.width) * key.rows.size() > kMostPresampledTexels) {
        return nullptr;
    }
    for (CachedSamples& known : entry.samples) {
        if (known.key == key) {
            known.lastFrame = m_framesDrawn;
            if (known.samples.pixels.empty()) {
                known.samples = Canvas::presample(view, known.key);
            }
            return &known.samples;
        }
    }
    CachedSamples seen;
    seen.key = std::move(key);
    seen.lastFrame = m_framesDrawn;
    // Once the list is full, the way of drawing unused for longest gives up its place.
    if (entry.samples.size() < kSamplesPerTexture) {
        entry.samples.push_back(std::move(seen));
    } else {
        *std::min_element(entry.samples.begin(), entry.samples.end(),
                          [](const CachedSamples& a, const CachedSamples& b) {
                              return a.lastFrame < b.lastFrame;
                          }) = std::move(seen);
    }
    return nullptr;
}

void SoftwareRenderer::drawTexturedQuad(const TexturedQuad& quad) {
    if (quad.texture == nullptr || quad.size.width == 0.f || quad.size.height == 0.f) {
        return;
    }
    const Image& image = quad.texture->getImage();
    const Rect& r = quad.textureRect;
    if (image.isEmpty() || r.size.width <= 0.f || r.size.height <= 0.f) {
        return;
    }
    // Texel space of the rectangle (x right, y down) → the quad's own space (y up, top row at the top).
    const float sx = quad.size.width / r.size.width;
    const float sy = quad.size.height / r.size.height;
    AffineTransform local;
    // A flip negates the scale and moves the origin to the opposite edge. Unflipped, 40 texels on
    // a quad 80 high give sy = 2, d = -2 and ty = 80, so texel row 0 lands at y = 80 and the
    // bottom edge, 40, at y = 0.
    local.a = quad.flippedX ? -sx : sx;
    local.tx = quad.flippedX ? quad.size.width : 0.f;
    local.d = quad.flippedY ? sy : -sy;
    local.ty = quad.flippedY ? 0.f : quad.size.height;
    const PixelTransform t = toPixels(quad.transform * local);
    CachedTexture& cached = premultipliedTexture(quad.texture);
    const ImageView view{cached.pixels.data(), static_cast<int>(image.getWidth()),
                         static_cast<int>(image.getHeight()), cached.opaque};
    const TexelRect rect{r.origin.x, r.origin.y, r.size.width, r.size.height};
    std::optional<SampleKey> key = m_canvas.bilinearKey(t, view, rect, Sampling::Bilinear);
    // Without a key, or on a first sighting, presampled is null and drawImage gets only the view
    // to work from.
    const PresampledImage* presampled = key ? presampledFor(cached, view, std::move(*key)) : nullptr;
    m_canvas.drawImage(t, view, rect, toRgba(quad.tint), Sampling::Bilinear, presampled);
}

void SoftwareRenderer::drawSolidQuad(const AffineTransform& transform, const Size& size,
                                     const Colour4& colour) {
    m_canvas.fillQuad(toPixels(transform), size.width, size.height, toRgba(colour));
}

// Only the end points go through the transform; the width is handed to the canvas as given,
// whatever the scale.
void SoftwareRenderer::drawLine(const AffineTransform& transform, const Point& from, const Point& to,
                                float width, const Colour4& colour) {
    const PixelTransform t = toPixels(transform);
    const float x0 = t.a * from.x + t.c * from.y + t.tx;
    const float y0 = t.b * from.x + t.d * from.y + t.ty;
    const float x1 = t.a * to.x + t.c * to.y + t.tx;
    const float y1 = t.b * to.x + t.d * to.y + t.ty;
    m_canvas.drawLine(x0, y0, x1, y1, width, toRgba(colour));
}

// Opens a level whose mask shape is drawn next. It inherits the outer level's test, which gains
// the outer bit only in beginClippedContent; a level opened while the outer shape is still being
// drawn is therefore not limited by that unfinished shape.
void SoftwareRenderer::beginStencil(float alphaThreshold) {
    Level level;
    level.alphaThreshold = alphaThreshold;
    // The stencil marks only what the enclosing levels let through.
    const std::uint8_t outerMask = m_levels.empty() ? 0 : m_levels.back().testMask;
    const std::uint8_t outerValue = m_levels.empty() ? 0 : m_levels.back().testValue;
    if (m_levels.size() < kStencilBits) {
        // The depth picks the bit: the first level gets 1, the second 2, the third 4. Beyond eight
        // the bit stays 0, and the warning is given once.
        level.bit = static_cast<std::uint8_t>(1u << m_levels.size());
    } else if (!m_warnedDepth) {
        logWarning("SoftwareRenderer: more than %zu nested clipping nodes; the inner ones do not clip",
                   kStencilBits);
        m_warnedDepth = true;
    }
    level.testMask = outerMask;
    level.testValue = outerValue;
    m_levels.push_back(level);
    // An earlier level at the same depth may have left its marks in this bit.
    if (level.bit != 0) {
        m_canvas.clearStencilBits(level.bit);
    }
    applyEnclosingState();
}

// Switches the top level from drawing its shape to drawing what the shape clips. It works once per
// level, since writingStencil is then false.
void SoftwareRenderer::beginClippedContent(bool inverted) {
    if (m_levels.empty() || !m_levels.back().writingStencil) {
        logError("SoftwareRenderer: clipped content without a stencil");
        return;
    }
    Level& level = m_levels.back();
    level.writingStencil = false;
    if (level.bit != 0) {
        // The bit joins the mask either way, and inversion only changes the value wanted. A normal
        // level with bit 1 around an inverted one with bit 2 gives mask 3 and value 1: inside the
        // outer shape and outside the inner.
        level.testMask = static_cast<std::uint8_t>(level.testMask | level.bit);
        level.testValue = static_cast<std::uint8_t>(level.testValue | (inverted ? 0 : level.bit));
    }
    applyEnclosingState();
}

void SoftwareRenderer::endClipping() {
    if (m_levels.empty()) {
        logError("SoftwareRenderer: endClipping without a clipping level");
        return;
    }
    // Each level stores the combined test of all around it, so popping is enough to bring the
    // outer clipping back.
    m_levels.pop_back();
    applyEnclosingState();
}

// Rebuilds the canvas state from the top level, and must run after each change to the stack or its
// top. If a nested clip ends while the outer level is still drawing its shape, this resumes the
// outer stencil write.
void SoftwareRenderer::applyEnclosingState() {
    if (m_levels.empty()) {
        m_canvas.endStencilWrite();
        m_canvas.setStencilTest(0, 0);
        return;
    }
    const Level& level = m_levels.back();
    m_canvas.setStencilTest(level.testMask, level.testValue);
    if (level.writingStencil) {
        if (level.bit != 0) {
            m_canvas.beginStencilWrite(level.bit, level.alphaThreshold);
        } else {
            // Too deep to have a bit: its stencil draws nothing at all.
            m_canvas.beginStencilWrite(0, level.alphaThreshold);
        }
    } else {
        m_canvas.endStencilWrite();
    }
}

// Takes design coordinates: in a frame 1280 high, y = 0.5 reads row 1279. Flooring sends -0.5 to
// -1, where a plain cast would give 0.
Rgba8 SoftwareRenderer::getPixelAt(float x, float y) const {
    const int px = static_cast<int>(std::floor(x));
    const int py = m_canvas.getHeight() - 1 - static_cast<int>(std::floor(y));
    return m_canvas.getPixel(px, py);
}

bool SoftwareRenderer::saveFrame(const std::string& pngPath) const {
    return writePng(pngPath, m_canvas.view());
}

} // namespace engine::render
