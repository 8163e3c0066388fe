/*
 * Draws its subtree clipped by a stencil node that is held beside the children, not among them.
 * Calls that reach the children through the node tree therefore miss the stencil, so each enter
 * and exit step is passed on to it by hand, and setStencil() catches up for a stencil swapped
 * while the node runs.
 */
#include "engine/ClippingNode.hpp"

#include "engine/Renderer.hpp"

namespace engine {

ClippingNode* ClippingNode::create() {
    auto* node = new (std::nothrow) ClippingNode();
    return autoreleaseIfOk(node, node != nullptr && node->init());
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new (std::nothrow) ClippingNode();
    return autoreleaseIfOk(node, node != nullptr && node->initWithStencil(stencil));
}

bool ClippingNode::init() {
    return initWithStencil(nullptr);
}

bool ClippingNode::initWithStencil(Node* stencil) {
    if (!Node::init())
        return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (m_stencil.get() == stencil)
        return;
    // The old stencil leaves the stage before reset() drops the reference to it, which may be the
    // last one.
    if (m_stencil && isRunning()) {
        m_stencil->onExitTransitionDidStart();
        m_stencil->onExit();
    }
    m_stencil.reset(stencil);
    if (m_stencil && isRunning()) {
        m_stencil->onEnter();
        m_stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil)
        m_stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (m_stencil)
        m_stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    // The way out mirrors the way in: the stencil enters after the node and leaves before it.
    if (m_stencil)
        m_stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (m_stencil)
        m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!isVisible())
        return;
    if (!m_stencil) {
        // Nothing to clip against: the content shows as it is.
        Node::visit(renderer, parentTransform);
        return;
    }
    // The stencil sits in this node's space, so it needs the combined transform; Node::visit()
    // below gets the parent's, just as in the unclipped case.
    const AffineTransform transform = parentTransform * getNodeToParentTransform();
    renderer.beginStencil(m_alphaThreshold);
    m_stencil->visit(renderer, transform);
    renderer.beginClippedContent(m_inverted);
    Node::visit(renderer, parentTransform);
    renderer.endClipping();
}

} // namespace engine
