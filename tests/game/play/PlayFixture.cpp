/*
 * Gives a play test a reset director, its own temporary directory, a SimSession and plain white
 * jewel pictures, then lets the test advance frames and send touches by hand. The board and piece
 * helpers all go through the session, so SetUp has to run first. Piece positions are converted
 * from the board layout's space to world space, which lets a test pass them straight to the touch
 * helpers.
 */
#include "PlayFixture.h"

#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Image.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"
#include "play/PlayUI.h"

#include <cstdlib>
#include <filesystem>

void PlayTest::SetUp() {
    engine::Director::getInstance()->reset();
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-play-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so the pattern holds the real directory name only
    // after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    m_session = std::make_unique<SimSession>(m_dir);
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    for (int colour = 1; colour <= 6; ++colour) {
        const std::string name = "playui/jewel/" + std::to_string(colour) + ".png";
        cache->addTexture(engine::Texture::create(engine::Image(85, 86, 0xffffffffu), name), name);
    }
    cache->setMissingImagePlaceholder(true);
}

void PlayTest::TearDown() {
    // The session goes before the directory it was given is deleted.
    m_session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

void PlayTest::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Director::getInstance()->mainLoop(kFrame);
    }
}

PlayUI* PlayTest::layer() {
    return m_session->layer();
}

JewelMatrixOper* PlayTest::board() {
    return m_session->board();
}

engine::Point PlayTest::pieceCentre(int tag) {
    JewelSprite* piece = board()->getJewelMatrix()[tag].sprite;
    return layer()->getBkLayerout()->convertToWorldSpace(piece->getPosition());
}

engine::Rect PlayTest::pieceBox(int tag) {
    const engine::Rect box = board()->getJewelMatrix()[tag].sprite->getBoundingBox();
    return {layer()->getBkLayerout()->convertToWorldSpace(box.origin), box.size};
}

void PlayTest::touchBegan(const engine::Point& p) {
    // A new number starts a new touch; moves and the end reuse it, so touches cannot overlap.
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(++m_touch, p);
}

void PlayTest::touchMoved(const engine::Point& p) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(m_touch, p);
}

void PlayTest::touchEnded(const engine::Point& p) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(m_touch, p);
}
