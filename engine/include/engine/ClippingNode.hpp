#pragma once

#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

/// Draws its children only where its stencil node covers (or, inverted, only where it does not). The
/// stencil is a separate node (not a child) drawn for coverage only, in this node's coordinates; a stencil
/// pixel counts when its alpha is above the alpha threshold (1, the default, means every covered pixel
/// counts, transparent or not).
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    bool init() override;
    virtual bool initWithStencil(Node* stencil);

    /// Retained; the stencil enters and leaves the stage with the clipping node.
    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil.get(); }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }
    /// 0 .. 1.
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_alphaThreshold; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    ClippingNode() = default;

private:
    RefPtr<Node> m_stencil;
    bool m_inverted = false;
    float m_alphaThreshold = 1.f;
};

} // namespace engine
