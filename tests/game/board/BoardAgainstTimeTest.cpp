// Against Time on the board: time drops on new pieces, in place of any gold or prop drop.

#include "BoardFixture.h"
#include "board/CustomSprite.h"
#include "board/JewelSprite.h"
#include "board/SmallTimeSprite.h"
#include "engine/RefPtr.hpp"

namespace {

// What the tests compare of one drop, copied out of the sprite; time tells a time drop from the
// other kinds.
struct DropView {
    bool time;
    int tag;
    int zOrder;
    int value;
};

// Children of other types are passed over. A time drop is itself a CustomSprite, so the second
// cast is what separates it from gold and prop drops.
std::vector<DropView> dropsOf(JewelSprite* piece) {
    std::vector<DropView> drops;
    for (engine::Node* child : piece->getChildren()) {
        if (auto* drop = dynamic_cast<CustomSprite*>(child))
            drops.push_back({dynamic_cast<SmallTimeSprite*>(drop) != nullptr, drop->getTag(),
                             drop->getLocalZOrder(), drop->getValue()});
    }
    return drops;
}

} // namespace

// All four counts are high enough for a drop at once. The time drop goes first and resets its own
// count alone, so the other three stay due and reach the next piece together.
TEST_F(BoardTest, ATimeDropTakesThePlaceOfGoldAndPropDropsThatStayDue) {
    startGame(3);
    board().setTimeTotalElimit(20);
    board().setLessTotalElimit(90);
    board().setMoreTotalElimit(200);
    board().setPropTotalElimit(350);

    // Tags 0 to 63 are the board, so 64 is column 0 of the row just above it. The RefPtr keeps the
    // piece alive for the checks.
    const engine::RefPtr<JewelSprite> timed(board().createNewJewels(64));
    ASSERT_NE(timed.get(), nullptr);
    const std::vector<DropView> first = dropsOf(timed.get());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].time);
    EXPECT_EQ(first[0].tag, 1);
    EXPECT_EQ(first[0].zOrder, 10);
    EXPECT_TRUE(first[0].value >= 1 && first[0].value <= 5) << first[0].value;
    EXPECT_GE(timed->getTag(), 1) << "the colour travels in the engine tag";
    EXPECT_LE(timed->getTag(), 6);
    EXPECT_EQ(timed->getPosition(), board().getCellCentre(64));
    EXPECT_EQ(board().getTimeTotalElimit(), 0);
    EXPECT_EQ(board().getLessTotalElimit(), 90) << "still due";
    EXPECT_EQ(board().getMoreTotalElimit(), 200);
    EXPECT_EQ(board().getPropTotalElimit(), 350);

    const engine::RefPtr<JewelSprite> next(board().createNewJewels(65));
    const std::vector<DropView> second = dropsOf(next.get());
    ASSERT_EQ(second.size(), 3u) << "the next piece carries the gold and prop drops";
    for (const DropView& d : second)
        EXPECT_FALSE(d.time);
    EXPECT_EQ(board().getLessTotalElimit(), 0);

    board().setTimeTotalElimit(19);
    const engine::RefPtr<JewelSprite> plain(board().createNewJewels(66));
    EXPECT_TRUE(dropsOf(plain.get()).empty()) << "one removed piece short of a time drop";
    // These pieces stand above the board and fill none of its 64 cells, so the test takes them off
    // their parent itself.
    for (JewelSprite* p : {timed.get(), next.get(), plain.get()})
        static_cast<engine::Node*>(p)->removeFromParent();
}

// The swap moves the 5 at 27 down to 19 and clears 3, 11 and 19. Column 3 then gets new pieces in
// rows 5 to 7, and the lowest has tag 5 * 8 + 3 = 43. The count goes from 17 to 20 in time for
// that same refill.
TEST_F(BoardTest, TheTwentiethRemovedPieceMakesTheNextNewPieceCarryTime) {
    startGame(3);
    setCells({{3, "5"}, {11, "5"}, {27, "5"}});
    board().setTimeTotalElimit(17);
    // Three pieces cleared bring the count to 20.
    ASSERT_TRUE(swapAndSlide(27, 19));
    // The refill has created the new pieces of column 3 already; the first one carries the drop.
    bool found = false;
    for (int tag = 0; tag < 64; ++tag) {
        JewelSprite* p = piece(tag);
        if (p == nullptr || dropsOf(p).empty())
            continue;
        EXPECT_FALSE(found) << "one time drop";
        found = true;
        EXPECT_TRUE(dropsOf(p)[0].time);
        EXPECT_EQ(tag, 43) << "the lowest new piece of the leftmost refilled column";
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(board().getTimeTotalElimit(), 0);
}

TEST_F(BoardTest, AnAgainstTimeBoardIsFilledVisibleWhateverItIsAskedFor) {
    startGame(3);
    std::vector<int> all;
    for (int tag = 0; tag < 64; ++tag)
        all.push_back(tag);
    emptyCells(all);
    // Passing false does not hide the pieces in this mode, and the fill must not contain a
    // ready-made line.
    board().initJewelMatrix(&layer(), false);
    for (int tag = 0; tag < 64; ++tag)
        ASSERT_TRUE(piece(tag)->isVisible()) << tag;
    EXPECT_FALSE(hasLineOfThree());
}
