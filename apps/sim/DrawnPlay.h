#pragma once

#include "SimSession.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine::render {
class SoftwareRenderer;
}

// A headless game drawn as the window draws it: the pictures of a resource folder, the system fonts and the
// software renderer, so that frame tests and frame benchmarks look at what a player sees. Like SimSession,
// one at a time per process.
class DrawnPlay {
public:
    DrawnPlay(const std::string& writableDir, const std::string& resourceDir);
    ~DrawnPlay();
    DrawnPlay(const DrawnPlay&) = delete;
    DrawnPlay& operator=(const DrawnPlay&) = delete;

    SimSession& session() { return *m_session; }
    // On, every frame the session steps is also drawn, as in the window; off (the default), frames are drawn
    // only by draw(), which keeps long stretches of play cheap.
    void drawEveryFrame(bool on);
    // Draws the running scene as it stands; no time passes.
    void draw();
    const engine::render::SoftwareRenderer& renderer() const { return *m_renderer; }
    // FNV-1a over the last frame's pixels: equal frames, equal hashes.
    std::uint64_t frameHash() const;

private:
    std::shared_ptr<engine::render::SoftwareRenderer> m_renderer;
    std::unique_ptr<SimSession> m_session;
};
