#pragma once

#include "SimSession.h"
#include "engine/Geometry.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class PauseLayer;
class PlayUI;

// A headless game of one mode with the front end's dialogs plugged in, stepped by hand, in a fresh
// writable directory.
class PauseTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;
    // Centres of the drawn buttons of the pause dialog, in touch coordinates.
    static constexpr engine::Point kHome{174.5f, 460.f};
    static constexpr engine::Point kReplay{367.5f, 460.f};
    static constexpr engine::Point kContinue{557.5f, 460.f};

    void SetUp() override;
    void TearDown() override;

    // A new session: a reset director with placeholder pictures, nothing of an earlier game left.
    void newSession();
    // A new game of `mode`, at rest, with one legal swap played so that there is a score to store.
    void startScored(int mode);
    void step(int frames = 1);
    void touchBegan(const engine::Point& p);
    void touchMoved(const engine::Point& p);
    void touchEnded(const engine::Point& p);
    void tapAt(const engine::Point& p);
    void backKey();

    PlayUI* layer();
    // The dialog with tag 50 on the running scene, or null.
    PauseLayer* dialog();
    // How many children of the running scene carry tag 50.
    int pauseDialogCount();
    // True when a tap on a cell reached the play layer.
    bool boardTouched();
    bool showsPicture(const std::string& file);

    std::string m_dir;
    std::unique_ptr<SimSession> m_session;
    int m_touch = 0;
};
