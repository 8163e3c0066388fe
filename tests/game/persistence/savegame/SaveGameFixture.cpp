/*
 * Gives each test a temporary directory with a game session on it, and lets the test shape the
 * live board and read the result back. Pieces and drops are set straight into the board's cells,
 * without a move being played, and a save can then be checked as raw bytes or as a list of plain
 * cell values. A drop hangs on its piece as a child node, so a piece has to be in place before its
 * drops, and replacing it takes them away.
 */
#include "SaveGameFixture.h"

// StoneSprite.h needs the whole Action.
#include "board/JewelFiles.h"
#include "board/JewelMatrixOper.h"
#include "board/JewelSprite.h"
#include "board/SmallGlodSprite.h"
#include "board/SmallPropSprite.h"
#include "board/SmallTimeSprite.h"
#include "board/StoneSprite.h"
#include "engine/Action.hpp"
#include "engine/Director.hpp"
#include "engine/TextureCache.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Indexed by the digit that ends a drop's name: "prop2" takes the cross picture.
const char* kPropFiles[4] = {"playui/propbtn/elimiteone.png", "playui/propbtn/elimiterowcol.png",
                             "playui/propbtn/elimitecross.png", "playui/propbtn/rearrange.png"};

// For "playui/jewel/goldsprite.png" the slash is at 12 and the dot at 23, which gives the 10
// characters "goldsprite". Without a slash, npos + 1 wraps to 0 and the name is taken from its
// start.
std::string stem(const std::string& name) {
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    return name.substr(slash + 1, dot - slash - 1);
}

} // namespace

void SaveGameTest::SetUp() {
    engine::Director::getInstance()->reset();
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmerdeep-save-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so the pattern holds the real directory name only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
    m_session = std::make_unique<SimSession>(m_dir);
    // As the session's start does: headless runs draw the pictures they lack as placeholders.
    engine::Director::getInstance()->getTextureCache()->setMissingImagePlaceholder(true);
}

void SaveGameTest::TearDown() {
    // The session was built on the directory, so it goes first.
    m_session.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

void SaveGameTest::putPiece(int tag, int kind, int elimitKind) {
    JewelMatrixOper* b = board();
    if (JewelSprite* old = b->getJewelMatrix()[tag].sprite) {
        // The engine's own removal: the board's would hand the drops over and score.
        static_cast<engine::Node*>(old)->removeFromParent();
    }
    b->setMatrixEmptyByTag(tag);
    // For a stone the third argument is hit points, so it must not reach the choice of picture
    // below.
    if (kind == 8) {
        ASSERT_TRUE(b->isStoneSprite(8, elimitKind, tag));
        return;
    }
    // Any elimination kind outside 9 to 12 keeps this normal picture. Kind 9 has one picture for
    // all colours.
    std::string file = jewelFile(kNormalJewelFile, kind);
    if (elimitKind == 9)
        file = kColourJewelFile;
    else if (elimitKind == 10)
        file = jewelFile(kAreaJewelFile, kind);
    else if (elimitKind == 11)
        file = jewelFile(kRowJewelFile, kind);
    else if (elimitKind == 12)
        file = jewelFile(kColumnJewelFile, kind);
    b->createJewel(file.c_str(), kind, tag, elimitKind, true);
    // A failed assertion returns from this helper only; the calling test carries on.
    ASSERT_NE(b->getJewelMatrix()[tag].sprite, nullptr);
}

void SaveGameTest::addDrop(int tag, const std::string& what) {
    JewelSprite* piece = board()->getJewelMatrix()[tag].sprite;
    ASSERT_NE(piece, nullptr);
    CustomSprite* drop = nullptr;
    if (what == "gold")
        drop = SmallGlodSprite::createSprite(kGoldDropFile, 8);
    else if (what == "time")
        drop = SmallTimeSprite::createSprite("againsttime/threetime.png", 2);
    else
        drop = SmallPropSprite::createSprite(kPropFiles[what.back() - '0'], what.back() - '0');
    ASSERT_NE(drop, nullptr);
    piece->addChild(drop, 10);
}

bool SaveGameTest::continueGame(int mode) {
    return m_session->continueGame(mode);
}

std::vector<CellView> SaveGameTest::view() {
    std::vector<CellView> cells;
    JewelMatrixOper* b = board();
    // Cells are added in tag order, so an index into the result is the tag. An empty cell keeps 0
    // and no drops.
    for (int tag = 0; tag < b->getRow() * b->getCol(); ++tag) {
        const _jewel_sprite_info& c = b->getJewelMatrix()[tag];
        CellView v;
        v.kind = c.kind;
        if (auto* stone = dynamic_cast<StoneSprite*>(c.sprite))
            v.elimitKindOrBlood = stone->getStoneBlood();
        else if (c.sprite != nullptr)
            v.elimitKindOrBlood = c.sprite->getElimitKind();
        if (c.sprite != nullptr) {
            // Drops are listed in child order, and comparing two views depends on that order.
            for (engine::Node* child : c.sprite->getChildren()) {
                if (auto* drop = dynamic_cast<CustomSprite*>(child))
                    v.drops.push_back(stem(drop->getFileSrc()));
            }
        }
        cells.push_back(v);
    }
    return cells;
}

std::string SaveGameTest::readFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SaveGameTest::writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
