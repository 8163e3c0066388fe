#pragma once

#include "board/JewelKinds.h"
#include "board/JewelSpriteInfo.h"

#include <utility>

/// True when the colour in cell `tag` (column `column` of a grid `cols` wide and `cells` long) stands in a
/// line of three or more equal cells across or down. Stones and empty cells stand in none.
///
/// The dead-board check and the bot's move search ask this twice for every pair of neighbours they try, so
/// it looks at the two cells on each side directly rather than walking the lines, and takes the column
/// from its caller instead of dividing for it.
[[gnu::always_inline]] inline bool standsInLine(const _jewel_sprite_info* grid, int cols, int cells, int tag,
                                                int column) {
    const int kind = grid[tag].kind;
    if (kind == kCellStone || kind == kCellEmpty)
        return false;
    const auto same = [grid, kind](int t) { return grid[t].kind == kind; };
    const bool left = column >= 1 && same(tag - 1);
    const bool right = column + 1 < cols && same(tag + 1);
    if ((left && (right || (column >= 2 && same(tag - 2)))) || (right && column + 2 < cols && same(tag + 2)))
        return true;
    const bool below = tag >= cols && same(tag - cols);
    const bool above = tag + cols < cells && same(tag + cols);
    return (below && (above || (tag >= 2 * cols && same(tag - 2 * cols)))) ||
           (above && tag + 2 * cols < cells && same(tag + 2 * cols));
}

/// Whether either of cells `a` and `b` (in columns `columnA` and `columnB`) stands in a line once their kinds
/// are exchanged: the swap test of two plain pieces. The grid is left as it was.
[[gnu::always_inline]] inline bool swapFormsLine(_jewel_sprite_info* grid, int cols, int cells, int a,
                                                 int columnA, int b, int columnB) {
    std::swap(grid[a].kind, grid[b].kind);
    const bool legal =
        standsInLine(grid, cols, cells, a, columnA) || standsInLine(grid, cols, cells, b, columnB);
    std::swap(grid[a].kind, grid[b].kind);
    return legal;
}
