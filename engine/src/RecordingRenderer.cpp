#include "engine/RecordingRenderer.hpp"

#include "engine/Texture.hpp"

namespace engine {

void RecordingRenderer::beginFrame(const Size& /*designSize*/, const Colour4& /*clearColour*/) {
    m_primitives.clear();
    ++m_framesBegun;
}

void RecordingRenderer::drawTexturedQuad(const TexturedQuad& quad) {
    Primitive p{};
    p.kind = Kind::TexturedQuad;
    p.textureKey = quad.texture != nullptr ? quad.texture->getKey() : std::string();
    p.textureRect = quad.textureRect;
    p.transform = quad.transform;
    p.size = quad.size;
    p.colour = quad.tint;
    m_primitives.push_back(std::move(p));
}

void RecordingRenderer::drawSolidQuad(const AffineTransform& transform, const Size& size,
                                      const Colour4& colour) {
    Primitive p{};
    p.kind = Kind::SolidQuad;
    p.transform = transform;
    p.size = size;
    p.colour = colour;
    m_primitives.push_back(std::move(p));
}

void RecordingRenderer::drawLine(const AffineTransform& transform, const Point& from, const Point& to,
                                 float width, const Colour4& colour) {
    Primitive p{};
    p.kind = Kind::Line;
    p.transform = transform;
    p.from = from;
    p.to = to;
    p.width = width;
    p.colour = colour;
    m_primitives.push_back(std::move(p));
}

void RecordingRenderer::beginStencil(float alphaThreshold) {
    Primitive p{};
    p.kind = Kind::BeginStencil;
    p.alphaThreshold = alphaThreshold;
    m_primitives.push_back(std::move(p));
}

void RecordingRenderer::beginClippedContent(bool inverted) {
    Primitive p{};
    p.kind = Kind::BeginClippedContent;
    p.inverted = inverted;
    m_primitives.push_back(std::move(p));
}

void RecordingRenderer::endClipping() {
    Primitive p{};
    p.kind = Kind::EndClipping;
    m_primitives.push_back(std::move(p));
}

} // namespace engine
