#pragma once

// The numbers the rules are written in, by name. The values are fixed: they are stored in saved games and
// passed through every `int kind` of the board, the pieces and the play layer, so the enums are plain
// (unscoped, int-based) and convert to those ints as they are.

/// What a cell holds: `_jewel_sprite_info::kind`, also the kind a saved game stores for it. Area, row and
/// column pieces keep the colour of the line that made them.
enum CellKind : int {
    kCellEmpty = 0,
    /// A piece of colour 1 up to the board's colour count (`getJewels()`, 6 in every mode).
    kCellFirstColour = 1,
    kCellLastColour = 6,
    kCellStone = 8,
    kCellColourPiece = 9,
};

/// The elimination kind: one number space for what a group waiting to be cleared makes, and for what a
/// piece does when it is removed (`JewelSprite::getElimitKind()`).
enum ElimitKind : int {
    /// A group: clear the pieces, make nothing. A piece: a normal piece, removed with a star burst.
    kElimitNormal = 0,
    /// The kinds up to this one are read as a normal piece when a colour piece is swapped with it.
    kElimitLastNormal = 6,
    /// A piece: a stone.
    kElimitStone = 8,
    /// A line of five or more; the colour piece it makes, which clears every piece of one colour.
    kElimitColour = 9,
    /// Crossing lines; the area piece they make, which clears the 3 × 3 block around it.
    kElimitArea = 10,
    /// A line of four after a horizontal drag; the row piece it makes, which clears its row.
    kElimitRow = 11,
    /// A line of four otherwise; the column piece it makes, which clears its column.
    kElimitColumn = 12,
    /// A group: a plain line of three, which makes nothing.
    kElimitThree = 13,
    /// A piece hit by the cross bomb: clears its row and its column.
    kElimitCross = 14,
    /// A piece hit by the bomb (a normal or area piece): clears the 3 × 3 block around it.
    kElimitBomb = 15,
    /// The end of a swap of two area pieces: a large star, then removed.
    kElimitAreaAndArea = 16,
    /// The end of a swap of a row or column piece with an area piece: six beams.
    kElimitLineAndArea = 17,
    /// A row piece hit by the bomb: its row, then the 3 × 3 block.
    kElimitBombOnRow = 19,
    /// A column piece hit by the bomb: its column, then the 3 × 3 block.
    kElimitBombOnColumn = 20,
};

/// The pieces every special combination needs at least one of: colour, area, row and column pieces.
inline bool isSpecialPiece(int elimitKind) {
    return elimitKind >= kElimitColour && elimitKind <= kElimitColumn;
}

/// A drop's type (`CustomSprite::getType()`).
enum DropType : int {
    kDropGold = 1,
    kDropProp = 2,
    kDropTime = 3,
};

/// The engine tag a drop carries on its piece, which picks where it flies.
enum DropTag : int {
    kDropTagSmallGold = 1,
    kDropTagLargeGold = 2,
    kDropTagProp = 3,
    /// A time drop does not fly; it shares the small gold's tag.
    kDropTagTime = 1,
};
