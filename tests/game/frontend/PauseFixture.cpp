/*
 * Runs a real game in a simulated session for the dialog tests and drives it with touches, keys
 * and frames. SetUp makes a temporary folder, a session in it and the database; startScored then
 * plays one legal swap, so a test begins with a score and a board at rest. Input goes through the
 * director's dispatcher and takes the same path as a player's, while step runs the frames that
 * scene changes and closing dialogs wait for. The lookups read the running scene afresh on each
 * call.
 */
#include "PauseFixture.h"

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Image.hpp"
#include "engine/KeyCode.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"
#include "frontend/GameDialogs.h"
#include "frontend/PauseLayer.h"
#include "persistence/FigureManager.h"
#include "persistence/Sqlite3DB.h"
#include "play/PlayServices.h"
#include "play/PlayUI.h"

#include <cstdlib>
#include <filesystem>

namespace {
engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}
} // namespace

void PauseTest::SetUp() {
    engine::Director::getInstance()->reset();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
    // afterwards the string holds the real folder name.
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-pause-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    newSession();
    // The game's start-up opens the database and makes the best-score store before any play scene.
    ASSERT_TRUE(Sqlite3DB::initDB("glomzerDB"));
    ASSERT_TRUE(FigureManager::getInstance()->initPropGoldTable());
    // A new best is not sent anywhere from these tests.
    FigureManager::getInstance()->setBestValueSender([](_best_value&) {});
}

void PauseTest::newSession() {
    // The old session is destroyed first; assigning over it would build the new one while the old
    // one still existed.
    m_session.reset();
    m_session = std::make_unique<SimSession>(m_dir);
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    // Pieces at their cell size, so that a touch on a cell lands on its piece.
    for (int colour = 1; colour <= 6; ++colour) {
        // White 85 by 86 images are put in the cache under the names of the six piece pictures, so
        // a lookup by those names finds them without reading a file.
        const std::string name = "playui/jewel/" + std::to_string(colour) + ".png";
        cache->addTexture(engine::Texture::create(engine::Image(85, 86, 0xffffffffu), name), name);
    }
    cache->setMissingImagePlaceholder(true);
}

// The session goes first and the database is closed before its folder is deleted. Removal takes an
// error code, so a failure there does not throw out of the teardown.
void PauseTest::TearDown() {
    m_session.reset();
    Sqlite3DB::closeDB();
    FigureManager::getInstance()->setBestValueSender({});
    playServices().dialogs = &gameDialogs();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

// Fixed seeds make the same mode give the same board and swap each time. A failed ASSERT in here
// leaves only this helper and the calling test goes on.
void PauseTest::startScored(int mode) {
    srand48(7);
    ASSERT_TRUE(m_session->start(mode, 7));
    // The session records dialog requests; the game's own dialogs are what is tested here.
    playServices().dialogs = &gameDialogs();
    int from = 0;
    int to = 0;
    ASSERT_TRUE(m_session->findLegalSwap(from, to));
    m_session->swap(from, to);
    ASSERT_TRUE(m_session->runUntilStill());
}

void PauseTest::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Director::getInstance()->mainLoop(kFrame);
    }
}

// Each new touch gets the next id; moving and ending reuse it, so they must follow a began.
void PauseTest::touchBegan(const engine::Point& p) {
    dispatcher()->dispatchTouchBegan(++m_touch, p);
}

void PauseTest::touchMoved(const engine::Point& p) {
    dispatcher()->dispatchTouchMoved(m_touch, p);
}

void PauseTest::touchEnded(const engine::Point& p) {
    dispatcher()->dispatchTouchEnded(m_touch, p);
}

void PauseTest::tapAt(const engine::Point& p) {
    touchBegan(p);
    touchEnded(p);
}

void PauseTest::backKey() {
    dispatcher()->dispatchKeyReleased(engine::KeyCode::Back);
}

PlayUI* PauseTest::layer() {
    return m_session->layer();
}

PauseLayer* PauseTest::dialog() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene != nullptr ? dynamic_cast<PauseLayer*>(scene->getChildByTag(50)) : nullptr;
}

// Counts tags instead of looking one up, so that a second dialog on top of the first is noticed.
int PauseTest::pauseDialogCount() {
    int count = 0;
    for (const engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
        count += child->getTag() == 50 ? 1 : 0;
    }
    return count;
}

// Puts a marker of (-1, -1) in the layer's start position and taps cell 20; if the touch gets
// through, the layer overwrites the marker. The tap is real, so it can also act on the board.
bool PauseTest::boardTouched() {
    const engine::Point untouched(-1.f, -1.f);
    layer()->setBeginPos(untouched);
    tapAt(m_session->cellCentreOnCanvas(20));
    return layer()->getBeginPos() != untouched;
}

// Returns false when the dialog is closed; otherwise it relies on the cache giving back the very
// texture the state sprite uses.
bool PauseTest::showsPicture(const std::string& file) {
    PauseLayer* open = dialog();
    return open != nullptr && open->getStateSprite() != nullptr &&
           open->getStateSprite()->getTexture() ==
               engine::Director::getInstance()->getTextureCache()->addImage(file);
}
