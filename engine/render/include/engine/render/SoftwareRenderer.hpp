#pragma once

#include "engine/RefPtr.hpp"
#include "engine/Renderer.hpp"
#include "engine/Texture.hpp"
#include "engine/render/Canvas.hpp"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine::render {

// Draws the scene's primitives into an RGBA frame in memory, one pixel per design unit (720 by 1280 for
// the game's canvas), so any frame can be looked at or saved as a PNG without a display. Textured quads
// are filtered bilinearly (exactly placed, unscaled ones copy their texels; an axis-aligned sprite drawn the
// same way again, as pieces at rest are frame after frame, copies the samples it took before); lines are as
// wide in pixels as asked, whatever the node's scale.
//
// Clipping: each open clipping level owns one bit of the 8-bit stencil (so eight levels nest); its stencil
// subtree only writes that bit, and only inside the enclosing levels' visible area; its content is tested
// against the bits of every open level. A ninth nested level does not clip: its content is clipped by the
// eight around it only (logged once).
class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer();

    void beginFrame(const Size& designSize, const Colour4& clearColour) override;
    void endFrame() override;
    void drawTexturedQuad(const TexturedQuad& quad) override;
    void drawSolidQuad(const AffineTransform& transform, const Size& size, const Colour4& colour) override;
    void drawLine(const AffineTransform& transform, const Point& from, const Point& to, float width,
                  const Colour4& colour) override;
    void beginStencil(float alphaThreshold) override;
    void beginClippedContent(bool inverted) override;
    void endClipping() override;

    // The last frame drawn (or being drawn); rows from the top, so pixel (x, y) of the frame is the design
    // point (x + 0.5, height - y - 0.5).
    const Canvas& getCanvas() const { return m_canvas; }
    // Colour of the frame pixel that holds the design point (x, y).
    Rgba8 getPixelAt(float x, float y) const;
    [[nodiscard]] bool saveFrame(const std::string& pngPath) const;
    std::uint64_t getFramesDrawn() const { return m_framesDrawn; }
    std::size_t getCachedTextureCount() const { return m_textures.size(); }

private:
    struct Level {
        std::uint8_t bit = 0; // 0: beyond the stencil's depth, not clipping
        float alphaThreshold = 1.f;
        bool writingStencil = true;
        std::uint8_t testMask = 0; // what the content of this level is tested against
        std::uint8_t testValue = 0;
    };

    // A way a texture was drawn lately; its samples are made when it is drawn so a second time, so that a
    // piece passing through positions while it falls does not pay for pictures it never reuses.
    struct CachedSamples {
        SampleKey key;
        std::uint64_t lastFrame = 0;
        PresampledImage samples;
    };
    // A texture's pixels premultiplied, made on first use. An entry keeps its texture alive (so its
    // address cannot be reused by another) and goes when the texture has not been drawn for a while.
    struct CachedTexture {
        RefPtr<Texture> texture;
        std::vector<std::uint8_t> pixels;
        bool opaque = false;
        std::uint64_t lastFrame = 0;
        std::vector<CachedSamples> samples;
    };
    CachedTexture& premultipliedTexture(const Texture* texture);
    const PresampledImage* presampledFor(CachedTexture& entry, const ImageView& view, SampleKey key);

    PixelTransform toPixels(const AffineTransform& world) const;
    // The test of the innermost open level's content (or none outside any clip).
    void applyEnclosingState();

    Canvas m_canvas;
    std::unordered_map<const Texture*, CachedTexture> m_textures;
    std::vector<Level> m_levels;
    std::uint64_t m_framesDrawn = 0;
    bool m_warnedDepth = false;
};

} // namespace engine::render
