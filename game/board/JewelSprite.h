#pragma once

#include "board/JewelKinds.h"
#include "board/JewelSpriteInfo.h"
#include "engine/Sprite.hpp"

#include <string>
#include <vector>

class JewelMatrixOper;

/// A piece on the board: a sprite with board state of its own.
///
/// The board never removes a piece directly; it asks it (`deleteTheMatrixSprite`) and the piece decides by
/// its elimination kind: a normal piece pulses and bursts into a star, a special or marked piece detonates
/// (sweeping further cells through the board, depth first), a piece merged into a new special piece flies
/// to it. A piece that carries drops hands them to the play layer when it leaves, and the drops remove it.
class JewelSprite : public engine::Sprite {
public:
    /// A piece from image `file` of colour `kind` (9 for a colour piece); null when the image cannot be
    /// loaded. `picture`, when given, is that image's texture, which spares the lookup of `file`.
    static JewelSprite* createJewelSprite(const std::string& file, JewelMatrixOper* board, int kind,
                                          int elimitKind, engine::Texture* picture = nullptr);

    // ---- virtual operations, in slot order ----------------------------------------------------------
    /// Resets the piece's state and starts the idle animation of a special piece.
    virtual void myInit(int elimitKind, const std::string& file, JewelMatrixOper* board);
    /// Takes the piece off cell `tag`; every piece actually removed adds 1 to `count`.
    virtual void deleteTheMatrixSprite(int& count, int tag);
    virtual int getDeleteTag() { return m_deleteTag; }
    virtual void setDeleteTag(int tag) { m_deleteTag = tag; }
    virtual JewelMatrixOper* getJewelMatrixOper() { return m_jewelMatrixOper; }
    virtual void setJewelMatrixOper(JewelMatrixOper* board) { m_jewelMatrixOper = board; }
    /// Final, so that the board's hot tests read the field without a call.
    virtual int getElimitKind() final { return m_elimitKind; }
    virtual void setElimitKind(int kind) { m_elimitKind = kind; }
    virtual int getComposeKind() { return m_composeKind; }
    virtual void setComposeKind(int kind) { m_composeKind = kind; }
    virtual engine::Point getMovePos() { return m_movePos; }
    virtual void setMovePos(engine::Point pos) { m_movePos = pos; }
    virtual int getOverTime() { return m_overTime; }
    virtual void setOverTime(int overTime) { m_overTime = overTime; }
    virtual engine::Sprite* getStarSprite() { return m_starSprite; }
    virtual void setStarSprite(engine::Sprite* star) { m_starSprite = star; }
    virtual std::string getfileSrc() { return m_fileSrc; }
    virtual void setfileSrc(std::string file) { m_fileSrc = std::move(file); }
    virtual int getJewelType() { return m_jewelType; }
    virtual void setJewelType(int type) { m_jewelType = type; }
    virtual bool getBombLight() { return m_bombLight; }
    virtual void setBombLight(bool bombLight) { m_bombLight = bombLight; }
    virtual bool getHorVerRow() { return m_horVerRow; }
    virtual void setHorVerRow(bool swept) { m_horVerRow = swept; }

    // ---- removal --------------------------------------------------------------------------------------
    /// The plain removal: fly to the new special piece, or pulse and burst; the cell empties at once.
    void deleteSelf(int& count);
    /// The star burst of a plain removal.
    void starBomb();
    /// Leaving the board: hands the drops (if any) to the play layer, which then removes the piece;
    /// otherwise removes the piece from its parent with clean-up. Hides the engine's removal on purpose.
    void removeFromParent();
    /// End of a burst: removes the star, then leaves the board.
    void removeSingleBomb(engine::Node* star);
    /// Removes an effect node from its parent with clean-up. Needs no piece: effects may outlive it.
    static void removeEffect(engine::Node* node);
    /// The piece's position in play-layer coordinates.
    engine::Point getChildParentPos();
    /// The target (play-layer coordinates) of each of the first `n` drops the piece carries.
    void getChildParentPos(std::vector<engine::Point>& out, int n);
    /// Asks the play layer to draw the colour piece's lines from `pos` (board-layer coordinates).
    void deleteFive_N_Effect(const engine::Point& pos);

    // ---- detonations ----------------------------------------------------------------------------------
    /// Row piece: beams and halves, then the sweep of the row.
    void deleteHorizon();
    /// Column piece: beams and halves, then the sweep of the column.
    void deleteVertical();
    /// Cross bomb: four pairs of beams, then the row and the column.
    void deleteCross();
    /// Area piece or bomb: a big star, then the 3 × 3 block.
    void deleteThreeRowAndCol();
    /// End of a two-area-piece swap: a large star, then removed as a normal piece.
    void deleteRowCol_RowCol();
    /// End of a row-or-column-with-area-piece swap: six beams; the group removes the cells.
    void deleteRowCol_HV();
    /// Bomb prop on a row or column piece: its line, then the 3 × 3 block.
    void deleteRowCol_HV_Prop();
    /// Shows the piece as a row or column piece and clears the board 0.6 s later.
    void changeJewelType_HorVer(JewelMatrixOper* board, int tag);

    /// Beams from `first` growing right and `second` growing left; unless `noSplit`, the piece's halves fly
    /// to the parent's edges.
    void horizonBomb(const std::string& first, const std::string& second, float scale, bool noSplit);
    /// The same along the column.
    void verticalBomb(const std::string& first, const std::string& second, float scale, bool noSplit);
    /// A big star growing to `scale`.
    void horAndVerBomb(float scale);

protected:
    JewelSprite() = default;

    /// The piece's parent with a new effect sprite from `file` at the piece's position and `scale`; null
    /// when the image cannot be loaded.
    engine::Sprite* addEffectSprite(const std::string& file, const engine::Point& anchor, float scale);
    /// A sprite of `rect` of the piece's texture at the piece's position, added to the parent.
    engine::Sprite* addHalfSprite(const engine::Rect& rect, int zOrder);
    /// The beams and flying halves of `horizonBomb`, or of `verticalBomb` when `vertical`.
    void lineBomb(const std::string& first, const std::string& second, float scale, bool noSplit,
                  bool vertical);

    int m_deleteTag = 0;
    JewelMatrixOper* m_jewelMatrixOper = nullptr; // not owned
    int m_elimitKind = 0;
    int m_composeKind = 0;
    engine::Point m_movePos;
    int m_overTime = 0;
    engine::Sprite* m_starSprite = nullptr; // not owned: a child of the board layer
    std::string m_fileSrc;
    int m_jewelType = 0;
    bool m_bombLight = true;
    bool m_horVerRow = false;
};

/// True when the cell holds a colour, area, row or column piece: one a swap may combine.
inline bool holdsSpecialPiece(const _jewel_sprite_info& cell) {
    return cell.sprite != nullptr && isSpecialPiece(cell.sprite->getElimitKind());
}
