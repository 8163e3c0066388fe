#pragma once

#include "engine/render/SoftwareRenderer.hpp"

#include <memory>
#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine

// Draws a scene with the software renderer and checks that each picture in it shows as its own file does:
// every opaque texel of every sprite (where nothing drawn later covers it) must come out in its own
// colours at its place, within the blending of its neighbouring texels. A veil that tints or fades a
// dialog's own pictures fails it.
struct PictureCheck {
    int sampled = 0;
    int wrong = 0;
    std::string firstWrong; // which picture and where, for the failure message
};

std::unique_ptr<engine::render::SoftwareRenderer> drawScene(engine::Scene* scene);
// Checks the sprites of `subtree` (drawn as part of `scene`) on the frame `frame`.
PictureCheck checkPictures(const engine::render::SoftwareRenderer& frame, engine::Scene* scene,
                           engine::Node* subtree);
