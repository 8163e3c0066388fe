/*
 * Renders a scene off screen and compares sampled pixels with the textures they came from.
 * DrawnSession comes first, since it resets the director and points the resource root at the
 * pictures; drawScene then yields a finished frame, and checkPictures reads it. That check walks
 * the node tree in drawing order, so that everything after a sprite in the list can be treated as
 * a possible cover. Positions are taken from the live nodes, so the scene must not change between
 * drawing and checking.
 */
#include "ScreenPictures.h"

#include "engine/AffineTransform.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Climbs to the root because a node that is itself visible still does not show under a hidden or
// fully faded ancestor.
bool shown(const engine::Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible() || node->getDisplayedOpacity() == 0) {
            return false;
        }
    }
    return true;
}

// Sprites and labels in the order they are drawn.
void collectDrawn(engine::Node* node, std::vector<engine::Node*>& drawn) {
    const std::vector<engine::Node*>& children = node->getChildren();
    auto it = children.begin();
    // Needs the children in ascending z order, as the walk stops at the first one that is not
    // negative: with -2, -1, 0, 3 the first two come before the node and the others after it.
    for (; it != children.end() && (*it)->getLocalZOrder() < 0; ++it) {
        collectDrawn(*it, drawn);
    }
    if ((dynamic_cast<engine::Sprite*>(node) != nullptr || dynamic_cast<engine::Label*>(node) != nullptr) &&
        shown(node)) {
        drawn.push_back(node);
    }
    for (; it != children.end(); ++it) {
        collectDrawn(*it, drawn);
    }
}

// Maps only two opposite corners, which is enough for moves, scales and flips. A flip swaps the
// corners, so min and abs keep the origin low and the size positive.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    const engine::AffineTransform t = node->getNodeToWorldTransform();
    const engine::Point a = t.apply(engine::Point(0.f, 0.f));
    const engine::Point b = t.apply(engine::Point(size.width, size.height));
    return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The root belongs to its own subtree, while a null root matches nothing and leaves checkPictures
// with no samples.
bool isInSubtree(const engine::Node* node, const engine::Node* root) {
    for (; node != nullptr; node = node->getParent()) {
        if (node == root) {
            return true;
        }
    }
    return false;
}

} // namespace

DrawnSession::DrawnSession(int language) {
    engine::Director::getInstance()->reset();
    m_oldRoot = engine::FileUtils::getInstance().getResourceRoot();
    engine::FileUtils::getInstance().setResourceRoot(GLIMMERDEEP_RESOURCE_DIR);
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-screens-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern itself becomes the folder's name.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder for the session";
    }
    m_dir = pattern;
    m_session = std::make_unique<SimSession>(m_dir);
    m_session->setLanguage(language);
    m_session->useSystemFonts();
}

DrawnSession::~DrawnSession() {
    // Ended by hand because members are destroyed only after this body, when the folder would
    // already be gone.
    m_session.reset();
    engine::FileUtils::getInstance().setResourceRoot(m_oldRoot);
    // With an error code the removal reports failure without throwing, which in a destructor would
    // end the process.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

std::unique_ptr<engine::render::SoftwareRenderer> drawScene(engine::Scene* scene) {
    auto renderer = std::make_unique<engine::render::SoftwareRenderer>();
    renderer->beginFrame(engine::Director::getInstance()->getWinSize(), engine::Colour4(0, 0, 0, 255));
    scene->visit(*renderer, engine::AffineTransform::IDENTITY);
    renderer->endFrame();
    return renderer;
}

// A result with no wrong samples proves something only if sampled is above zero: small,
// translucent or covered pictures may give none.
PictureCheck checkPictures(const engine::render::SoftwareRenderer& frame, engine::Scene* scene,
                           engine::Node* subtree) {
    std::vector<engine::Node*> drawn;
    collectDrawn(scene, drawn);
    PictureCheck check;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        auto* sprite = dynamic_cast<engine::Sprite*>(drawn[i]);
        if (sprite == nullptr || sprite->getTexture() == nullptr || !isInSubtree(sprite, subtree)) {
            continue;
        }
        std::vector<engine::Rect> later;
        // Nodes outside the subtree count as covers too, and by their whole box, so a transparent
        // corner also excludes a sample.
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            later.push_back(worldBox(drawn[j]));
        }
        const engine::Image& image = sprite->getTexture()->getImage();
        const int w = static_cast<int>(image.getWidth());
        const int h = static_cast<int>(image.getHeight());
        const engine::AffineTransform t = sprite->getNodeToWorldTransform();
        // Steps of 3 from 1 make the 3x3 blocks adjoin without overlapping: a width of 8 gives
        // centres 1 and 4, and a width below 3 gives none.
        for (int ty = 1; ty + 1 < h; ty += 3) {
            for (int tx = 1; tx + 1 < w; tx += 3) {
                // Only where the picture and its neighbours are opaque: its own colours, no background.
                int lo[3] = {255, 255, 255};
                int hi[3] = {0, 0, 0};
                bool opaque = true;
                // The break below leaves only the inner loop, so this condition also has to stop
                // the outer one.
                for (int dy = -1; dy <= 1 && opaque; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const std::uint8_t* p =
                            image.pixelAt(static_cast<unsigned>(tx + dx), static_cast<unsigned>(ty + dy));
                        if (p[3] != 255) {
                            opaque = false;
                            break;
                        }
                        for (int c = 0; c < 3; ++c) {
                            lo[c] = std::min(lo[c], static_cast<int>(p[c]));
                            hi[c] = std::max(hi[c], static_cast<int>(p[c]));
                        }
                    }
                }
                if (!opaque) {
                    continue;
                }
                // Image rows count down from the top and node y counts up, and the half aims at
                // the texel's centre: in a picture 10 high, row 1 lies at y 8.5.
                const engine::Point at =
                    t.apply(engine::Point(static_cast<float>(tx) + 0.5f, static_cast<float>(h - ty) - 0.5f));
                if (at.x < 0.f || at.y < 0.f || at.x >= 720.f || at.y >= 1280.f ||
                    std::any_of(later.begin(), later.end(),
                                [&](const engine::Rect& r) { return r.containsPoint(at); })) {
                    continue;
                }
                ++check.sampled;
                const engine::render::Rgba8 got = frame.getPixelAt(at.x, at.y);
                const int channels[3] = {got.r, got.g, got.b};
                bool ok = true;
                for (int c = 0; c < 3; ++c) {
                    // The slack of 3 applies on both sides: neighbours from 100 to 120 accept 97
                    // to 123.
                    ok = ok && channels[c] >= lo[c] - 3 && channels[c] <= hi[c] + 3;
                }
                if (!ok) {
                    if (check.wrong == 0) {
                        check.firstWrong = sprite->getTexture()->getKey() + " at (" + std::to_string(at.x) +
                                           ", " + std::to_string(at.y) + ")";
                    }
                    ++check.wrong;
                }
            }
        }
    }
    return check;
}
