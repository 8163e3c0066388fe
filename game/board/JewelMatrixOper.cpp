// The board's data, cell geometry, piece creation and the initial fill.

#include "board/JewelMatrixOper.h"

#include "board/BoardHost.h"
#include "board/JewelFiles.h"
#include "board/JewelKinds.h"
#include "board/JewelSprite.h"
#include "board/StoneSprite.h"
#include "engine/Actions.hpp"
#include "engine/Layout.hpp"
#include "engine/Logger.hpp"

#include <cassert>
#include <cstdlib>

// Holds the board's cell array, converts between tags and points, and creates the pieces and
// stones that stand in the cells. The initial fill walks the tags upwards: each cell draws a
// colour until the cells already filled accept it, then its piece is created, put on the board
// layer and recorded in the cell. The grid must be allocated and the play layer set before a piece
// or stone is created. Cells only point at sprites, so changing a record neither moves nor removes
// anything on screen.
bool ElimitGroupLess::operator()(const std::vector<_jewel_sprite_info>& a,
                                 const std::vector<_jewel_sprite_info>& b) const {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Only tags are compared, so groups with the same tags in the same order are one key even
        // if their kinds or sprites differ.
        if (a[i].tag != b[i].tag)
            return a[i].tag < b[i].tag;
    }
    return a.size() < b.size();
}

JewelMatrixOper::JewelMatrixOper() = default;

JewelMatrixOper::~JewelMatrixOper() = default;

void JewelMatrixOper::allocateJewelMatrix() {
    // The trailing () zero-fills the records. The size is fixed here: a later setRow or setCol
    // does not resize the array.
    m_jewelMatrix.reset(new _jewel_sprite_info[static_cast<std::size_t>(m_row * m_col)]());
}

int JewelMatrixOper::pieceKind(int tag) {
    JewelSprite* piece = cell(tag).sprite;
    return piece != nullptr ? piece->getElimitKind() : -1;
}

engine::Point JewelMatrixOper::getCellCentre(int tag) {
    // Floor division, so that the virtual rows below the board (negative tags) get their own row numbers.
    int r = tag / m_col;
    int c = tag % m_col;
    // C++ division truncates towards zero. With 8 columns, tag -3 gives r = 0 and c = -3,
    // corrected to column 5 of row -1; tag -8 already gives row -1, column 0.
    if (c < 0) {
        c += m_col;
        --r;
    }
    // With the default sizes, tag 10 is row 1, column 2: x = 2.5 × 85 + 7 = 219.5, y = 1.5 × 86 +
    // 5 = 134.
    return engine::Point((c + 0.5f) * m_jewelSize.width, (r + 0.5f) * m_jewelSize.height) + m_errorPos;
}

engine::Point JewelMatrixOper::toPlayLayer(const engine::Point& boardPoint) {
    engine::Node* board = m_layer->getBkLayerout();
    return board->getPosition() - board->getContentSize().centre() + boardPoint;
}

engine::Point JewelMatrixOper::piecePosition(int tag) {
    JewelSprite* piece = cell(tag).sprite;
    return piece != nullptr ? piece->getPosition() : getCellCentre(tag);
}

void JewelMatrixOper::markSwept(int tag) {
    if (JewelSprite* piece = cell(tag).sprite)
        piece->setHorVerRow(true);
}

// ---- initial fill ----------------------------------------------------------------------------------------

void JewelMatrixOper::initJewelMatrix(BoardHost* layer, bool visible) {
    // Must come first: createJewel reaches the board layer through m_layer.
    setLayer(layer);
    for (int tag = 0; tag < m_row * m_col; ++tag)
        initJewel(tag, visible);
    setStaticMatrix(true);
}

void JewelMatrixOper::initJewel(int tag, bool visible) {
    int kind = 0;
    do {
        // m_jewels is the divisor, so it must be set above 0 before the fill. At most two colours
        // can be refused for a cell (those directly below and before it), so three or more
        // guarantee that the loop can end.
        kind = static_cast<int>(lrand48() % m_jewels) + 1;
    } while (!isLeftDonwNew(tag, kind));
    createJewel(pieceFile(PieceFile::Normal, kind).c_str(), kind, tag, 0, visible);
}

// Stricter than a line test, because the two directions may mix. With 8 columns, tag 18 looks at
// cells 10 and 17, then 2 and 16; a kind held by 10 and 16 is refused though it makes no line. The
// cells before also wrap into the row below: tag 8 looks at 7 and 6.
bool JewelMatrixOper::isLeftDonwNew(int tag, int kind) {
    for (int d = 1; d <= 2; ++d) {
        const int below = tag - d * m_col;
        const int before = tag - d;
        const bool match =
            (below >= 0 && cell(below).kind == kind) || (before >= 0 && cell(before).kind == kind);
        if (!match)
            return true;
    }
    return false;
}

void JewelMatrixOper::createJewel(const char* file, int kind, int tag, int elimitKind, bool visible) {
    JewelSprite* piece = JewelSprite::createJewelSprite(file, this, kind, elimitKind);
    if (piece == nullptr) {
        engine::logError("board: no piece from %s for cell %d", file, tag);
        return;
    }
    piece->setPosition(getCellCentre(tag));
    m_layer->getBkLayerout()->addChild(piece, 100);
    piece->setVisible(visible);
    piece->setScale(0.f);
    piece->runAction(engine::ScaleTo::create(0.5f, m_jewelScale));
    if (!visible)
        piece->setScale(0.01f);
    // Reached only when a piece was made; after a failed load the cell keeps its earlier record.
    setMatrixValue(tag, kind, piece);
}

bool JewelMatrixOper::isStoneSprite(int kind, int blood, int tag) {
    if (kind != kCellStone)
        return false;
    createStone(kDeadRockStonePattern, tag, blood);
    return true;
}

void JewelMatrixOper::createStone(const char* pattern, int tag, int blood) {
    StoneSprite* stone = StoneSprite::createStoneSprite(pattern, this, blood);
    if (stone == nullptr) {
        engine::logError("board: no stone from %s for cell %d", pattern, tag);
        return;
    }
    stone->setPosition(getCellCentre(tag));
    m_layer->getBkLayerout()->addChild(stone);
    setMatrixValue(tag, 8, stone);
}

// Every hit on a stone plays its break, and every piece made of pictures by name looks each one up and makes
// a frame of it; one animation per board serves them all.
engine::Animation* JewelMatrixOper::sharedAnimation(const char* pattern, int first, int last, float delay) {
    for (const SharedAnimation& shared : m_sharedAnimations) {
        // The delay is compared exactly, so a slightly different value makes a separate animation.
        if (shared.pattern == pattern && shared.first == first && shared.last == last &&
            shared.delay == delay)
            return shared.animation.get();
    }
    engine::Animation* animation = engine::Animation::createWithPattern(pattern, first, last, delay);
    // A failed load is not stored, so the next request tries again. The stored RefPtr keeps the
    // returned raw pointer valid for the board's lifetime.
    if (animation != nullptr)
        m_sharedAnimations.push_back(
            {pattern, first, last, delay, engine::RefPtr<engine::Animation>(animation)});
    return animation;
}

// ---- cells ----------------------------------------------------------------------------------------------

void JewelMatrixOper::setMatrixValue(int tag, int kind, JewelSprite* piece) {
    _jewel_sprite_info& c = cell(tag);
    c.kind = kind;
    c.moving = false;
    c.sprite = piece;
    c.tag = tag;
}

void JewelMatrixOper::setMatrixEmptyByTag(int tag) {
    cell(tag) = _jewel_sprite_info{};
}

void JewelMatrixOper::deleteSpriteInMatrix(int tag) {
    if (JewelSprite* piece = cell(tag).sprite)
        piece->deleteTheMatrixSprite(m_deleteCount, tag);
}

int JewelMatrixOper::getTouchJewelSprite(const engine::Point& point) {
    for (int tag = 0; tag < m_row * m_col; ++tag) {
        JewelSprite* piece = cell(tag).sprite;
        // Where boxes overlap, the lowest tag wins.
        if (piece != nullptr && piece->getBoundingBox().containsPoint(point))
            return tag;
    }
    return -1;
}

bool JewelMatrixOper::isArroundTag(int a, int b) {
    if (!isOnBoard(a) || !isOnBoard(b))
        return false;
    const int d = std::abs(a - b);
    // The row check rejects cells that are neighbours only by index: 7 and 8 differ by 1 but lie
    // in rows 0 and 1.
    return (d == 1 && a / m_col == b / m_col) || d == m_col;
}

bool JewelMatrixOper::getHorizionTag(int tag, int& out, int dir) {
    out = dir > 0 ? tag + 1 : tag - 1;
    // isOnBoard must be tested too: from tag 0 a step back gives -1, and -1 / 8 truncates to 0,
    // which would pass as the same row. `out` is written even when the answer is false.
    return isOnBoard(out) && out / m_col == tag / m_col;
}

bool JewelMatrixOper::getVerticalTag(int tag, int& out, int dir) {
    out = dir > 0 ? tag + m_col : tag - m_col;
    return isOnBoard(out);
}

void JewelMatrixOper::swapJewelPos(int a, int b) {
    std::swap(cell(a), cell(b));
    // The swap carried the tag fields along with the pieces, so each is set back to its own index;
    // the moving flags stay with their pieces.
    cell(a).tag = a;
    cell(b).tag = b;
}

void JewelMatrixOper::setMatrixMoveStatue(bool moving) {
    for (int tag = 0; tag < m_row * m_col; ++tag)
        cell(tag).moving = moving;
}

void JewelMatrixOper::deleteArroundStone(bool /*horVerRow*/, int /*tag*/) {}
