#pragma once

#include "SimSession.h"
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

// A headless session on a fresh writable folder, drawn with the generated pictures and the system's fonts
// in `language` (1 Chinese, 0 English), on a reset director; the resource root comes back and the folder
// goes when it ends.
class DrawnSession {
public:
    explicit DrawnSession(int language);
    ~DrawnSession();
    DrawnSession(const DrawnSession&) = delete;
    DrawnSession& operator=(const DrawnSession&) = delete;

    SimSession& session() { return *m_session; }

private:
    std::string m_oldRoot;
    std::string m_dir;
    std::unique_ptr<SimSession> m_session;
};
// Checks the sprites of `subtree` (drawn as part of `scene`) on the frame `frame`.
PictureCheck checkPictures(const engine::render::SoftwareRenderer& frame, engine::Scene* scene,
                           engine::Node* subtree);
