// Detonations inside one clearing: sweeps, chain reactions and what a sweep does to other special pieces.

#include "BoardFixture.h"
#include "board/JewelKinds.h"
#include "board/JewelSprite.h"
#include "engine/RefPtr.hpp"
#include "engine/Texture.hpp"

#include <set>
#include <vector>

// The row piece at 3 sweeps the 8 cells of row 0, and 11 and 19 of the line make 10. A column
// piece at 6 adds the 7 other cells of its column, 17. An area piece at 5 adds cells 12 to 14, as
// the rest of its block is already swept, 13. A piece reached twice counts once.
TEST_F(BoardTest, SweepsRemoveEachPieceOnceAndChainDepthFirst) {
    startGame();
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> extra;
        int count;
        std::size_t bombs;
    };
    // A vertical line 3-11-19 whose bottom piece is a row piece sweeping row 0.
    const Case cases[] = {
        {"the row alone", {}, 10, 1},
        {"a column piece in the row sweeps its column too", {{6, "6v"}}, 17, 2},
        {"an area piece in the row sweeps its block", {{5, "6a"}}, 13, 2},
        {"a colour piece in the row only bursts", {{7, "C"}}, 10, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, std::string>> cells = {{3, "5h"}, {11, "5"}, {27, "5"}};
        cells.insert(cells.end(), c.extra.begin(), c.extra.end());
        setCells(cells);
        ASSERT_TRUE(swapAndSlide(27, 19)) << c.name;
        ASSERT_EQ(m_recorder.scores.size(), 1u) << c.name;
        EXPECT_EQ(m_recorder.scores[0].count, c.count) << c.name;
        // One bomb sound for each line or area piece that goes off; a swept colour piece adds
        // none.
        EXPECT_EQ(m_recorder.bombs.size(), c.bombs) << c.name;
        for (int tag = 0; tag < 64; ++tag)
            EXPECT_NE(cellAt(tag).kind, kCellColourPiece)
                << c.name << ": no colour piece is left to clear colours";
        runUntilStill();
        m_recorder.clear();
    }
}

// Deletes the row piece directly, without a swap or a line, so that the state right after the
// sweep can be read before any frame passes. Row 3 has eight cells, and the stone at 30 leaves
// seven to count.
TEST_F(BoardTest, SweptPiecesAreMarkedAndTheDetonatingPieceGoesAsANormalOne) {
    startGame();
    setCells({{27, "5h"}, {30, "S2"}});
    // Both pointers are taken first, because the cells are empty after the sweep while the sprites
    // are still examined.
    JewelSprite* rowPiece = piece(27);
    JewelSprite* neighbour = piece(28);
    board().deleteSpriteInMatrix(27);
    EXPECT_TRUE(board().getPause()) << "a detonation makes the refill wait";
    EXPECT_EQ(rowPiece->getElimitKind(), kElimitNormal);
    EXPECT_TRUE(neighbour->getHorVerRow());
    EXPECT_EQ(board().getDeleteCount(), 7) << "the stone takes a hit but does not count";
    for (int tag = 24; tag < 32; ++tag) {
        if (tag == 30)
            EXPECT_EQ(token(tag), "S1");
        else
            EXPECT_EQ(cellAt(tag).kind, kCellEmpty) << tag;
    }
}

TEST_F(BoardTest, ABombSoundMutesTheBurstsUntilTheRefillIsAlmostDone) {
    startGame();
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> cells;
        int from, to;
        int bursts;
    };
    const Case cases[] = {
        {"a plain line", {{3, "5"}, {11, "5"}, {27, "5"}}, 27, 19, 3},
        {"a line with a row piece", {{3, "5h"}, {11, "5"}, {27, "5"}}, 27, 19, 0},
    };
    for (const Case& c : cases) {
        setCells(c.cells);
        ASSERT_TRUE(swapAndSlide(c.from, c.to)) << c.name;
        // The bursts are counted before the board comes to rest, so that lines formed by the
        // refill do not add theirs.
        step(20);
        EXPECT_EQ(m_recorder.count("sound/elimiteordina.wav"), c.bursts) << c.name;
        runUntilStill();
        EXPECT_GE(m_recorder.count("sound/falldown.wav"), 1) << c.name << ": the landing is heard";
        // The mute must be lifted again, or later plain lines would be silent, beginning with the
        // next case.
        EXPECT_FALSE(SoundManager::getInstance()->getBombEffect()) << c.name;
        m_recorder.clear();
    }
}

TEST_F(BoardTest, EveryStoneHitPlaysTheWholeBreakFromItsFirstPicture) {
    startGame();
    setCells({{25, "S3"}, {29, "S3"}});
    // The pictures each stone shows, frame by frame, while the row's sweep breaks both at once.
    const auto breakPictures = [this](std::vector<JewelSprite*> stones) {
        std::vector<std::vector<engine::Texture*>> shown(stones.size());
        // The references keep a broken stone alive after the board has dropped it, since its
        // texture is read on each of the frames below.
        std::vector<engine::RefPtr<JewelSprite>> keep(stones.begin(), stones.end());
        board().deleteHorizon(24);
        // 18 frames are 0.3 s, the length of one break.
        for (int frame = 0; frame < 18; ++frame) {
            step(1);
            for (std::size_t i = 0; i < stones.size(); ++i)
                shown[i].push_back(stones[i]->getTexture());
        }
        return shown;
    };
    const auto first = breakPictures({piece(25), piece(29)});
    EXPECT_EQ(first[0], first[1]) << "two stones broken together show the same pictures in step";
    EXPECT_GE(std::set<engine::Texture*>(first[0].begin(), first[0].end()).size(), 9u)
        << "the break runs through its nine pictures";
    step(30);
    ASSERT_EQ(cellAt(25).kind, kCellStone);
    // Cell 25 now holds the weaker stone that replaced the first. Its break must match picture by
    // picture, so playing the break once must not leave the next one starting part-way.
    const auto second = breakPictures({piece(25)});
    EXPECT_EQ(second[0], first[0]) << "a later hit on the same board plays the break again from its start";
}

TEST_F(BoardTest, AStoneLosesAHitPointPerSweepAndItsLastHitEmptiesTheCell) {
    startGame();
    setCells({{27, "5h"}, {30, "S2"}});
    JewelSprite* first = piece(30);
    // Held because the broken stone leaves its parent during the test and is still asked for it
    // afterwards.
    const engine::RefPtr<JewelSprite> keep(first);
    board().deleteSpriteInMatrix(27);
    JewelSprite* weaker = piece(30);
    ASSERT_NE(weaker, first) << "a weaker stone takes the cell at once";
    EXPECT_EQ(cellAt(30).kind, kCellStone);
    EXPECT_FALSE(weaker->isVisible());
    // The two stones overlap in time: the weaker one stays hidden for five frames and shows on the
    // sixth, 0.1 s, while the broken one still plays. Twelve frames more make 18, 0.3 s, and the
    // old sprite is off the board.
    step(5);
    EXPECT_FALSE(weaker->isVisible());
    step(1);
    EXPECT_TRUE(weaker->isVisible()) << "shown when the break reaches its second half, 0.1 s on";
    EXPECT_NE(first->getParent(), nullptr);
    step(12);
    EXPECT_EQ(first->getParent(), nullptr) << "the broken stone is gone after 0.3 s";

    // The S2 has become an S1, so this second sweep of the row is its last hit, and no replacement
    // takes the cell.
    board().deleteHorizon(24);
    EXPECT_EQ(cellAt(30).kind, kCellEmpty) << "the last hit empties the cell at once";
    EXPECT_EQ(cellAt(30).sprite, nullptr);
}
