#pragma once

#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Scene.hpp"

#include <gtest/gtest.h>
#include <string>

namespace engine::test {

/// A fresh director per test, a running scene, and frames stepped by hand at 1/60 s.
class EngineTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.f / 60.f;

    void SetUp() override {
        Director::getInstance()->reset();
        FileUtils::getInstance().reset();
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        step(); // the scene enters the stage
    }

    void TearDown() override {
        Director::getInstance()->reset();
        FileUtils::getInstance().reset();
    }

    static void step(int frames = 1, float dt = FRAME) {
        for (int i = 0; i < frames; ++i)
            Director::getInstance()->mainLoop(dt);
    }

    /// Frames stepped so far since the scene started (the entering frame excluded).
    static int framesSinceStart() { return static_cast<int>(Director::getInstance()->getFrameCount()) - 1; }

    Scene* scene() const { return m_scene; }

private:
    Scene* m_scene = nullptr; // retained by the director
};

} // namespace engine::test
