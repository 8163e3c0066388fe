#pragma once

class JewelSprite;

// The drops a piece can carry, attached the same way whether the refill makes them or a continued game
// brings them back. Each draws its value from lrand48 before the drop is built, so the random sequence does
// not depend on whether the picture loads; a drop whose picture cannot be loaded is left out.

/// Small gold (worth 1 to 5, in front of the piece, engine tag 1) or large gold (worth 6 to 10, behind it,
/// engine tag 2), with its twinkling stars.
void attachGoldDrop(JewelSprite* piece, bool large);
/// Gold worth `value`, large from 6 up, else small.
void attachGoldDropWorth(JewelSprite* piece, int value);

/// A time drop worth 1 to 5 seconds, in front of the piece, engine tag 1.
void attachTimeDrop(JewelSprite* piece);
/// A time drop worth `value`.
void attachTimeDropWorth(JewelSprite* piece, int value);

/// A prop drop of kind `prop` (0 hammer, 1 bomb, 2 cross bomb, 3 reshuffle) in the piece's lower right
/// corner, engine tag 3.
void attachPropDrop(JewelSprite* piece, int prop);
