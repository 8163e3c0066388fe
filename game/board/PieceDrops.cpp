/*
 * Builds gold, time and prop drops and hangs them on a piece as child sprites, so they move with
 * it. The random variants only pick a value and pass it to the `Worth` variants, which can also be
 * called directly with a known value. The engine tag set on each drop tells its sort apart later.
 */
#include "board/PieceDrops.h"

#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelSprite.h"
#include "board/SmallGlodSprite.h"
#include "board/SmallPropSprite.h"
#include "board/SmallTimeSprite.h"

#include <cstdlib>

namespace {

constexpr const char* kTimeDropFile = "againsttime/threetime.png";
// Prop drop images by prop kind. A drop shows the picture of its kind, never a name read from a file, so a
// damaged or edited save cannot make the game load an arbitrary file.
constexpr const char* kPropDropFiles[4] = {"playui/propbtn/elimiteone.png",
                                           "playui/propbtn/elimiterowcol.png",
                                           "playui/propbtn/elimitecross.png", "playui/propbtn/rearrange.png"};

} // namespace

void attachGoldDrop(JewelSprite* piece, bool large) {
    // The remainder is 0 to 4, so large gold gets 6 to 10 and small gold 1 to 5. The ranges never
    // meet, which lets `attachGoldDropWorth` recover the size from the value alone.
    attachGoldDropWorth(piece, static_cast<int>(lrand48() % 5) + (large ? 6 : 1));
}

void attachGoldDropWorth(JewelSprite* piece, int value) {
    const bool large = value >= 6;
    SmallGlodSprite* gold = SmallGlodSprite::createSprite(kGoldDropFile, value);
    if (gold == nullptr)
        return;
    gold->setPosition(piece->getContentSize().centre());
    piece->addChild(gold, large ? -1 : 10);
    // Records where the piece stands now, so the piece must be positioned before a drop is
    // attached.
    gold->setParentPos(piece->getPosition());
    gold->setTag(large ? kDropTagLargeGold : kDropTagSmallGold);
    gold->initAnimation_V2();
}

void attachTimeDrop(JewelSprite* piece) {
    attachTimeDropWorth(piece, static_cast<int>(lrand48() % 5) + 1);
}

void attachTimeDropWorth(JewelSprite* piece, int value) {
    SmallTimeSprite* time = SmallTimeSprite::createSprite(kTimeDropFile, value);
    if (time == nullptr)
        return;
    time->setPosition(piece->getContentSize().centre());
    piece->addChild(time, 10);
    time->setParentPos(piece->getPosition());
    time->setTag(kDropTagTime);
}

void attachPropDrop(JewelSprite* piece, int prop) {
    // `prop` indexes the four-entry table unchecked, so it must be 0 to 3.
    SmallPropSprite* drop = SmallPropSprite::createSprite(kPropDropFiles[prop], prop);
    if (drop == nullptr)
        return;
    drop->setPosition(engine::Point(67.f, 20.f));
    piece->addChild(drop, 3);
    drop->setParentPos(piece->getPosition());
    drop->setTag(kDropTagProp);
}
