// Touches to swap requests: taps, drags, the 5-unit threshold and the previous-location rule.
#include "PlayFixture.h"
#include "board/JewelMatrixOper.h"
#include "board/MySprite.h"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "modes/DeadRock.h"
#include "modes/DeadRockLayer.h"
#include "play/PlayUI.h"

#include <list>
#include <utility>
#include <vector>

namespace {

// A Dead Rock board that records the swaps asked of it instead of carrying them out.
class SwapRecordingBoard : public DeadRock {
public:
    struct Request {
        int from;
        int to;
        bool horizontal; // the play layer's horizion when the swap was asked for
    };
    // The layer's direction flag is copied at the moment of the call, because the next swap may
    // change it. Returning false without touching the matrix leaves each piece in its cell, so
    // tags stay valid from one case to the next.
    bool moveAndCheckEliminate(int from, int to) override {
        requests.push_back({from, to, getLayer()->getHorizion()});
        return false;
    }
    std::vector<Request> requests;
};

class RecordingLayer : public DeadRockLayer {
public:
    // The board the base constructor left is deleted and replaced before init runs, so the fill is
    // made on the recording board from the start.
    RecordingLayer() {
        delete getJewelMatrixOper();
        setJewelMatrixOper(new SwapRecordingBoard());
    }
};

class PlayTouchTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Seeding comes before the layer is built, so whatever init draws from this generator is
        // the same in every run.
        srand48(7);
        auto* play = new RecordingLayer();
        ASSERT_TRUE(play->init(true));
        // The reference from new is handed to the autorelease pool only after init has succeeded;
        // the scene then keeps the layer alive as its child.
        play->autorelease();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(play, 0, 0);
        engine::Director::getInstance()->runWithScene(scene);
        step(40); // the fill pops in over 0.5 s
        // The cast holds because RecordingLayer's constructor put a SwapRecordingBoard there.
        m_board = static_cast<SwapRecordingBoard*>(play->getJewelMatrixOper());
    }
    void tap(int tag) {
        touchBegan(pieceCentre(tag));
        touchEnded(pieceCentre(tag));
    }
    // The direction is left out so that a test can compare plain from-to pairs; tests that care
    // about it read requests directly.
    std::vector<std::pair<int, int>> swaps() const {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : m_board->requests) {
            out.emplace_back(r.from, r.to);
        }
        return out;
    }
    bool markerShown() { return layer()->getSelectSprt1()->isVisible(); }

    SwapRecordingBoard* m_board = nullptr;
};

using Swaps = std::vector<std::pair<int, int>>;

// Tags count along rows of eight from the bottom, so 9 and 17 are one above the other. 7 and 8
// differ by one but lie at opposite ends of two rows, which a bare difference test would take for
// neighbours.
TEST_F(PlayTouchTest, TapsOnNeighboursRequestOneSwapOlderFirst) {
    struct Case {
        int first;
        int second;
        Swaps expected;
        std::list<int> selectedAfter;
    };
    const Case cases[] = {
        {9, 10, {{9, 10}}, {}}, // same row
        {10, 9, {{10, 9}}, {}}, // older tap first
        {9, 17, {{9, 17}}, {}}, // one row up
        {9, 11, {}, {11}},      // two apart: only the second stays selected
        {7, 8, {}, {8}},        // end of a row and start of the next are not neighbours
        {9, 9, {}, {9}},        // the same piece twice stays selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "->" + std::to_string(c.second));
        m_board->requests.clear();
        // The cases share one board, and a selection left by the previous case would pair with the
        // first tap of this one.
        touchBegan({700.f, 1270.f}); // off the board: clears the selection
        touchEnded({700.f, 1270.f});
        tap(c.first);
        EXPECT_TRUE(markerShown());
        tap(c.second);
        EXPECT_EQ(swaps(), c.expected);
        EXPECT_EQ(layer()->getSelectedTags(), c.selectedAfter);
        EXPECT_EQ(markerShown(), !c.selectedAfter.empty());
    }
}

// A requested swap empties the selection, so the third tap starts a new pair. The direction must
// come from the cells, as a tap has no drag offset to judge by.
TEST_F(PlayTouchTest, TappedSwapOrientsByTheCellsItJoins) {
    tap(9);
    tap(10);
    tap(9);
    tap(17);
    ASSERT_EQ(m_board->requests.size(), 2u);
    EXPECT_TRUE(m_board->requests[0].horizontal);
    EXPECT_FALSE(m_board->requests[1].horizontal);
}

TEST_F(PlayTouchTest, DragJudgesThePreviousLocationAndNeedsFiveUnits) {
    const engine::Rect box = pieceBox(9);
    // Starting 2 units inside the right edge lets the location leave the piece before it is 5
    // units from the start, so the two conditions can be seen apart.
    const engine::Point begin(box.getMaxX() - 2.f, box.getMidY());
    touchBegan(begin);
    touchMoved(begin + engine::Point(4.f, 0.f)); // previous location still inside the piece
    touchMoved(begin + engine::Point(5.f, 0.f)); // previous location outside, but only 4 units away
    EXPECT_TRUE(swaps().empty());
    // The location judged is now the one from the move before, at offset 5. It is outside the
    // piece and exactly 5 units away, so the threshold itself counts as enough.
    touchMoved(begin + engine::Point(6.f, 0.f)); // previous location 5 units away
    EXPECT_EQ(swaps(), (Swaps{{9, 10}}));
    EXPECT_TRUE(m_board->requests[0].horizontal);
    // The lock set by the swap is what makes the two long moves below request nothing more.
    EXPECT_TRUE(layer()->isTouchLocked());
    touchMoved(begin + engine::Point(60.f, 0.f));
    touchMoved(begin + engine::Point(70.f, 0.f));
    EXPECT_EQ(swaps().size(), 1u) << "the rest of a drag that swapped does nothing";
    EXPECT_FALSE(markerShown());
}

TEST_F(PlayTouchTest, DragInsideTheBegunPieceNeverSwaps) {
    const engine::Rect box = pieceBox(20);
    const engine::Point begin(box.getMinX() + 1.f, box.getMidY());
    touchBegan(begin);
    // The start is 1 unit from the left edge and dx stays below width - 1, so every location lies
    // inside the piece, however far the drag goes past 5 units.
    for (float dx = 2.f; dx < box.size.width - 1.f; dx += 3.f) {
        touchMoved(begin + engine::Point(dx, 0.f));
    }
    EXPECT_TRUE(swaps().empty());
}

// The first move is judged by the touch's start, which is inside the piece, so even a jump of 120
// units does nothing. The next move sees that jump as its previous location and asks for the cell
// above, 20 + 8 = 28.
TEST_F(PlayTouchTest, OneJumpOutOfThePieceSwapsOnlyAtTheNextMove) {
    const engine::Point begin = pieceCentre(20);
    touchBegan(begin);
    touchMoved(begin + engine::Point(0.f, 120.f));
    EXPECT_TRUE(swaps().empty());
    touchMoved(begin + engine::Point(0.f, 121.f));
    EXPECT_EQ(swaps(), (Swaps{{20, 28}}));
    EXPECT_FALSE(m_board->requests[0].horizontal);
}

TEST_F(PlayTouchTest, DragDirectionByTheLargerOffset) {
    struct Case {
        engine::Point offset;
        int target;
    };
    const Case cases[] = {
        {{60.f, 0.f}, 21},    {{-60.f, 0.f}, 19}, {{0.f, 60.f}, 28},
        {{0.f, -60.f}, 12},   {{60.f, 60.f}, 28}, // a tie is vertical
        {{-60.f, -60.f}, 12},                     // a tie downwards too
        {{60.f, 50.f}, 21},                       // the larger offset wins
    };
    for (const Case& c : cases) {
        m_board->requests.clear();
        const engine::Point begin = pieceCentre(20);
        touchBegan(begin);
        touchMoved(begin + c.offset);
        // The second move is the one that triggers the swap, judged by the first move's offset.
        // Scaling by 1.1 keeps the direction the same.
        touchMoved(begin + c.offset * 1.1f);
        touchEnded(begin + c.offset * 1.1f);
        EXPECT_EQ(swaps(), (Swaps{{20, c.target}})) << c.offset.x << "," << c.offset.y;
    }
}

// Piece 3 has no cell below it, so no swap is requested. The touch must stay unlocked then, or the
// same drag could not turn to a neighbour that exists.
TEST_F(PlayTouchTest, DragOffTheBoardEdgeRequestsNothingAndDoesNotLock) {
    const engine::Point begin = pieceCentre(3); // bottom row
    touchBegan(begin);
    touchMoved(begin + engine::Point(0.f, -60.f));
    touchMoved(begin + engine::Point(0.f, -70.f));
    EXPECT_TRUE(swaps().empty());
    EXPECT_FALSE(layer()->isTouchLocked());
    // The same drag turning right still swaps.
    touchMoved(begin + engine::Point(60.f, 0.f));
    // The move before this one was still judged by the downward location at -70. Only here is the
    // previous location the one to the right, which gives 3 to 4.
    touchMoved(begin + engine::Point(70.f, 0.f));
    EXPECT_EQ(swaps(), (Swaps{{3, 4}}));
}

// A touch that begins while the matrix is not static is locked for its whole length. The last move
// comes after the matrix is static again and must still do nothing, and the selection made earlier
// survives.
TEST_F(PlayTouchTest, TouchWhileThePiecesMoveIsIgnoredWithItsMoves) {
    tap(9);
    m_board->setStaticMatrix(false);
    const engine::Point begin = pieceCentre(10);
    touchBegan(begin);
    EXPECT_TRUE(layer()->isTouchLocked());
    touchMoved(begin + engine::Point(60.f, 0.f));
    touchMoved(begin + engine::Point(70.f, 0.f));
    m_board->setStaticMatrix(true);
    touchMoved(begin + engine::Point(80.f, 0.f));
    EXPECT_TRUE(swaps().empty());
    EXPECT_EQ(layer()->getSelectedTags(), (std::list<int>{9})) << "the earlier selection stays";
    EXPECT_TRUE(markerShown());
}

TEST_F(PlayTouchTest, TouchingAStoneClearsTheSelection) {
    tap(9);
    // The kind is changed in the matrix directly. Piece 10 is next to the selected 9, so without
    // the stone this tap would request a swap.
    m_board->getJewelMatrix()[10].kind = 8;
    tap(10);
    EXPECT_TRUE(layer()->getSelectedTags().empty());
    EXPECT_FALSE(markerShown());
    EXPECT_TRUE(swaps().empty());
}

} // namespace
