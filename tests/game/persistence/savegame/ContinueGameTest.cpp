// Continuing a saved game rebuilds the board, the counters and the score as they were when it was paused.
#include "SaveGameFixture.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/SmallGlodSprite.h"
#include "engine/Director.hpp"
#include "engine/Image.hpp"
#include "engine/Label.hpp"
#include "engine/Scene.hpp"
#include "engine/SettingsStore.hpp"
#include "engine/Texture.hpp"
#include "engine/TextureCache.hpp"
#include "modes/AgainstTimeLayer.h"
#include "modes/ExploreEarth.h"
#include "persistence/SaveFileManager.h"
#include "play/MyLabel.h"
#include "play/PlayUI.h"

#include <ostream>

// A cell to be overwritten by hand once the game has been played a little. For kind 8, a stone,
// elimitKind holds the remaining hit points; for the other pieces it is the elimination kind.
struct ShapedCell {
    int tag;
    int kind;
    int elimitKind;
    const char* drop; // "" for none
};

struct RoundTripCase {
    int mode;
    long seed;
    std::vector<ShapedCell> cells;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// output, so it has to stay in the namespace of RoundTripCase.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << "mode " << c.mode << ", seed " << c.seed << ", " << c.cells.size() << " shaped cells";
}

class RoundTripTest : public SaveGameTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RoundTripTest, APlayedGameComesBackAsItWasPaused) {
    const RoundTripCase& c = GetParam();
    ASSERT_TRUE(m_session->start(c.mode, c.seed));
    // Each swap comes to rest before the next is looked for, so the saved board is one that has
    // been played on and refilled, not a fresh one.
    for (int swaps = 0; swaps < 4; ++swaps) {
        int from = 0;
        int to = 0;
        ASSERT_TRUE(m_session->findLegalSwap(from, to));
        m_session->swap(from, to);
        ASSERT_TRUE(m_session->runUntilStill());
    }
    // The cells are shaped after the swaps, which could otherwise clear or move them.
    for (const ShapedCell& cell : c.cells) {
        putPiece(cell.tag, cell.kind, cell.elimitKind);
        if (*cell.drop != '\0')
            addDrop(cell.tag, cell.drop);
    }
    ASSERT_TRUE(m_session->runUntilStill());
    // The counters are set once the board is still, so that no clearing can add to them. All four
    // values differ, so two fields mixed up between writing and reading would show.
    board()->setLessTotalElimit(17);
    board()->setMoreTotalElimit(170);
    board()->setPropTotalElimit(250);
    board()->setTimeTotalElimit(19);
    layer()->setPlayTime(93.5f);
    // Score, best and board are noted before the save, because continuing builds a new scene and
    // the old labels and pieces are gone.
    const int score = layer()->getScoreLabel()->getString();
    const std::string best = layer()->getMaxScoreLabel()->getString();
    const std::vector<CellView> before = view();
    layer()->writeHighScoreAndSaveGameInfo();
    ASSERT_TRUE(SaveFileManager::getInstance()->isFileExist(c.mode));

    ASSERT_TRUE(continueGame(c.mode));
    EXPECT_EQ(view(), before);
    EXPECT_EQ(layer()->getScoreLabel()->getString(), score);
    EXPECT_EQ(layer()->getMaxScoreLabel()->getString(), best);
    EXPECT_EQ(board()->getLessTotalElimit(), 17);
    EXPECT_EQ(board()->getMoreTotalElimit(), 170);
    EXPECT_EQ(board()->getPropTotalElimit(), 250);
    EXPECT_EQ(board()->getTimeTotalElimit(), 19);
    EXPECT_GE(layer()->getPlayTime(), 93.5f) << "the play time goes on from the saved one";
    // The upper limit leaves 1.5 seconds for the time that passes while the continued scene comes
    // up.
    EXPECT_LT(layer()->getPlayTime(), 95.f);
    EXPECT_TRUE(board()->getStaticMatrix());
    for (int tag = 0; tag < board()->getRow() * board()->getCol(); ++tag)
        EXPECT_FALSE(board()->getJewelMatrix()[tag].moving) << tag;
    EXPECT_EQ(board()->getStep(), 0) << "swaps towards the next stone are not saved";
}

// The shaped cells include the ends of the boards: tag 0, tag 63 as the last of 8 x 8 cells, and
// tag 89 as the last of the 10 x 9 cells in mode 2.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, RoundTripTest,
    ::testing::Values(RoundTripCase{1,
                                    5,
                                    {{0, 2, 11, ""},
                                     {1, 4, 12, "gold"},
                                     {10, 8, 1, ""},
                                     {11, 8, 2, ""},
                                     {20, 9, 9, ""},
                                     {30, 5, 10, "gold"}}},
                      RoundTripCase{
                          2, 6, {{0, 8, 3, ""}, {45, 3, 11, "gold"}, {60, 9, 9, ""}, {89, 1, 10, ""}}},
                      RoundTripCase{3, 8, {{7, 6, 12, "time"}, {8, 1, 0, "gold"}, {63, 9, 9, ""}}}),
    [](const ::testing::TestParamInfo<RoundTripCase>& info) {
        // Test names have to be unique and made of letters, digits or underscores, so the mode
        // number is enough as long as each mode appears once.
        return "mode" + std::to_string(info.param.mode);
    });

TEST_F(SaveGameTest, DropsComeBackAsTheirKindWithFreshValues) {
    ASSERT_TRUE(m_session->start(1, 21));
    putPiece(3, 2, 0);
    addDrop(3, "gold"); // worth 8: a large gold drop
    putPiece(4, 5, 0);
    addDrop(4, "prop3");
    // Starts at 120 so that the 0 at the end proves a reset. The round trip above keeps its 250,
    // as none of its shaped cells carries a prop drop.
    board()->setPropTotalElimit(120);
    ASSERT_TRUE(m_session->runUntilStill());
    layer()->writeHighScoreAndSaveGameInfo();

    ASSERT_TRUE(continueGame(1));
    JewelSprite* goldPiece = board()->getJewelMatrix()[3].sprite;
    ASSERT_NE(goldPiece, nullptr);
    auto* gold = dynamic_cast<SmallGlodSprite*>(goldPiece->getChildByTag(1));
    ASSERT_NE(gold, nullptr) << "every gold drop comes back small, tag 1";
    // The file keeps the kind of a drop but not its value, so the 8 is lost and a new value from 1
    // to 5 is drawn.
    EXPECT_GE(gold->getValue(), 1);
    EXPECT_LE(gold->getValue(), 5);
    JewelSprite* propPiece = board()->getJewelMatrix()[4].sprite;
    ASSERT_NE(propPiece, nullptr);
    auto* prop = dynamic_cast<CustomSprite*>(propPiece->getChildByTag(3));
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->getValue(), 3);
    EXPECT_EQ(prop->getFileSrc(), "playui/propbtn/rearrange.png");
    EXPECT_EQ(board()->getPropTotalElimit(), 0) << "a restored prop drop restarts the prop counter";
}

TEST_F(SaveGameTest, AGameSavedMidCascadeComesBackWithoutHoles) {
    ASSERT_TRUE(m_session->start(3, 4));
    // Empties the first cell, the last one and one inside the board, as if the game were saved
    // while pieces were still falling. Each sprite is detached while the matrix still has its
    // pointer.
    for (int tag : {0, 9, 63}) {
        static_cast<engine::Node*>(board()->getJewelMatrix()[tag].sprite)->removeFromParent();
        board()->setMatrixEmptyByTag(tag);
    }
    layer()->writeHighScoreAndSaveGameInfo();
    ASSERT_TRUE(continueGame(3));
    for (int tag = 0; tag < 64; ++tag) {
        const _jewel_sprite_info& c = board()->getJewelMatrix()[tag];
        // Kinds 1 to 6 are the plain pieces, so a hole has to be filled with one of these and not
        // with a stone or a colour piece.
        EXPECT_TRUE(c.sprite != nullptr && c.kind >= 1 && c.kind <= 6) << "cell " << tag;
    }
}

TEST_F(SaveGameTest, ARecordWithoutAPictureStillGivesTheCellAPiece) {
    ASSERT_TRUE(m_session->start(1, 14));
    layer()->writeHighScoreAndSaveGameInfo();
    const std::string path = m_dir + "/deadrockinfo.txt";
    std::string bytes = readFile(path);
    // Cell 5 as a colour piece (kind 9) saved with elimination kind 0: "playui/jewel/9.png" does not exist.
    bytes[29 + 5 * 204] = 9;
    // Records of 204 bytes follow a header of 29, so cell 5 begins at 29 + 1020 = 1049 and its
    // elimination kind at 1053. Numbers are stored low byte first, and kinds this small leave the
    // other three bytes at zero, so changing one byte is enough.
    bytes[29 + 5 * 204 + 4] = 0;
    writeFile(path, bytes);
    // Only the plain pieces have pictures here, so that the missing one shows.
    engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
    for (int colour = 1; colour <= 6; ++colour) {
        const std::string name = "playui/jewel/" + std::to_string(colour) + ".png";
        cache->addTexture(engine::Texture::create(engine::Image(85, 86, 0xffffffffu), name), name);
    }
    cache->setMissingImagePlaceholder(false);
    engine::Scene* scene = PlayUI::createScene(1, false);
    ASSERT_NE(scene, nullptr);
    engine::Director::getInstance()->replaceScene(scene);
    m_session->stepFrames(1);
    const _jewel_sprite_info& c = board()->getJewelMatrix()[5];
    EXPECT_NE(c.sprite, nullptr);
    EXPECT_TRUE(c.kind >= 1 && c.kind <= 6) << c.kind;
}

TEST_F(SaveGameTest, ContinuingWithoutASavedGameStartsANewOne) {
    // The test's directory has no save for mode 2, yet continuing must succeed: it falls back to a
    // new game with a score of 0.
    ASSERT_TRUE(continueGame(2));
    EXPECT_EQ(layer()->getScoreLabel()->getString(), 0);
    const auto* earth = dynamic_cast<ExploreEarth*>(board());
    ASSERT_NE(earth, nullptr);
    EXPECT_EQ(board()->getJewelMatrix()[0].kind, 8) << "a new Explore Earth board has its stone rows";
}

TEST_F(SaveGameTest, AnAgainstTimeGameComesBackWithItsClock) {
    ASSERT_TRUE(m_session->start(3, 12));
    auto* clockLayer = dynamic_cast<AgainstTimeLayer*>(layer());
    ASSERT_NE(clockLayer, nullptr);
    clockLayer->setTimeProgressUI(40.f);
    layer()->writeHighScoreAndSaveGameInfo();
    ASSERT_TRUE(continueGame(3));
    // Continuing replaced the scene, so the layer has to be fetched again; the earlier pointer
    // belongs to the old one.
    clockLayer = dynamic_cast<AgainstTimeLayer*>(layer());
    ASSERT_NE(clockLayer, nullptr);
    // The clock may move a little while the scene comes up, hence the tolerance of one percent.
    EXPECT_NEAR(clockLayer->getClockPercent(), 40.f, 1.f);
}

TEST_F(SaveGameTest, AContinuedGameCanBeSavedAndContinuedAgain) {
    ASSERT_TRUE(m_session->start(1, 9));
    putPiece(12, 8, 2);
    ASSERT_TRUE(m_session->runUntilStill());
    layer()->writeHighScoreAndSaveGameInfo();
    ASSERT_TRUE(continueGame(1));
    // The second restore is compared with the first, not with the played board: this shows that a
    // restored board, here with a stone of two hit points, can itself be saved without losing
    // anything.
    const std::vector<CellView> first = view();
    layer()->writeHighScoreAndSaveGameInfo();
    ASSERT_TRUE(continueGame(1));
    EXPECT_EQ(view(), first);
}
