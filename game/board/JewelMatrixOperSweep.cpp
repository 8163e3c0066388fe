// The board sweeps that detonations ask for. Each marks the pieces it reaches as swept (they hit no
// neighbouring stone) and removes them one by one; a special piece among them detonates at once, so a chain
// reaction completes, depth first, inside the sweep that started it.

#include "board/JewelMatrixOper.h"

void JewelMatrixOper::deleteHorizon(int tag) {
    const int row = tag / m_col;
    for (int c = 0; c < m_col; ++c) {
        markSwept(row * m_col + c);
        deleteSpriteInMatrix(row * m_col + c);
    }
}

void JewelMatrixOper::deleteVertical(int tag) {
    const int column = tag % m_col;
    for (int r = 0; r < m_row; ++r) {
        markSwept(r * m_col + column);
        deleteSpriteInMatrix(r * m_col + column);
    }
}

void JewelMatrixOper::deleteCross(int tag) {
    deleteHorizon(tag);
    const int column = tag % m_col;
    for (int r = 0; r < m_row; ++r) {
        const int t = r * m_col + column;
        if (t == tag)
            continue;
        markSwept(t);
        deleteSpriteInMatrix(t);
    }
}

void JewelMatrixOper::deleteThreeRowAndCol(int tag) {
    const int row = tag / m_col;
    const int column = tag % m_col;
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
            if (r < 0 || r >= m_row || c < 0 || c >= m_col)
                continue;
            markSwept(r * m_col + c);
            deleteSpriteInMatrix(r * m_col + c);
        }
    }
}
