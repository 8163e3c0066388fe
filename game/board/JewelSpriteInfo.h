#pragma once

#include "engine/Geometry.hpp"

class JewelSprite;

/// One cell of the board. Copies of it are what the match groups and the colour piece's target list hold.
struct _jewel_sprite_info {
    /// A `CellKind` (JewelKinds.h): 0 empty; 1 to the board's colour count a piece of that colour (special
    /// pieces keep their line's colour); 8 a stone; 9 a colour piece.
    int kind = 0;
    /// The cell's own index; every operation that writes a cell writes it (an emptied cell holds 0).
    int tag = 0;
    /// The cell received a piece by a swap or a fall since the board was last still; decides which cell of
    /// a group keeps the special piece the group makes.
    bool moving = false;
    /// The piece or stone in the cell, or null. Not owned: the board layer owns every piece.
    JewelSprite* sprite = nullptr;
};

/// A cell record with the position its piece had when recorded (board-layer coordinates): one target of a
/// colour piece's lines.
struct Sprite_Pos {
    engine::Point pos;
    _jewel_sprite_info cell;
};
