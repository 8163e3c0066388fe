#pragma once

#include "SimSession.h"
#include "engine/Geometry.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>

class JewelMatrixOper;
class PlayUI;

// A headless director with a fresh writable directory and placeholder pictures, stepped by hand. Pieces are
// drawn at exactly their cell size so that they tile the board as the real pictures do.
class PlayTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override;
    void TearDown() override;

    void step(int frames = 1);
    // The centre of the piece of a cell, in touch coordinates.
    engine::Point pieceCentre(int tag);
    // The bounding box of the piece of a cell, in touch coordinates.
    engine::Rect pieceBox(int tag);
    void touchBegan(const engine::Point& p);
    void touchMoved(const engine::Point& p);
    void touchEnded(const engine::Point& p);

    // Set by the tests that build their own play layer, or by session().start().
    PlayUI* layer();
    JewelMatrixOper* board();

    std::string m_dir;
    std::unique_ptr<SimSession> m_session;
    int m_touch = 0;
};
